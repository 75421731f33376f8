// Costs of the graphics layer: submitting quad batches (recording and OpenGL),
// presenting on a window of the window layer, surface loads with conversion, and
// shader assembly.

#include "Platform/graphics/D3D8.h"
#include "Platform/graphics/D3DX8.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Measures the Direct3D 8 style layer from batch submission down to single calls. Scene opens a
// device on the chosen backend with one vertex buffer, one index buffer and a texture, and Frame
// fills and draws them as a ring of quads; FrameOf times that for both backends. The clear and
// surface benchmarks borrow a Scene for its device, while the present benchmark builds its own
// window and device, and the shader one needs neither. Open must succeed before Frame is called,
// and the graphics configuration is global, so devices are used one at a time.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};

// Owns everything it points to. The null defaults let the destructor run after an Open that failed
// at any step.
struct Scene {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    IDirect3DTexture8* texture = nullptr;
    SDL_Window* window = nullptr;

    // False means no usable device; what was created up to then stays in the members for the
    // destructor to release.
    bool Open(plat::GraphicsBackend backend)
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = backend;
        plat::GetGraphicsConfig().displayFromSdl = false;
        if (backend == plat::GraphicsBackend::OpenGL) {
            // Set before SDL starts its video part, which is when the driver is chosen; the 0
            // keeps a value already in the environment.
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return false;
            window = plat::CreateTestSdlWindow(1024, 768);
            plat::SetTestSdlWindow(window);
        }
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 1024;
        p.BackBufferHeight = 768;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
        p.Windowed = TRUE;
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, p.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                      &device) != D3D_OK)
            return false;
        const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
        // Room for 1024 quads: 0x20000 bytes are 4096 vertices of 32 bytes. Frame's wrap relies on
        // that number. The index buffer would hold 4096 quads at 12 bytes each, so the vertex
        // buffer sets the limit.
        device->CreateVertexBuffer(0x20000, usage, 0x1C4, D3DPOOL_DEFAULT, &vb);
        device->CreateIndexBuffer(0xC000, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib);
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, texture);
        // The vertex format code has to match the fields of Vertex, here and in
        // CreateVertexBuffer; change them together. These states are set once and hold for all
        // frames.
        device->SetVertexShader(0x1C4);
        device->SetStreamSource(0, vb, sizeof(Vertex));
        return true;
    }

    // One frame of `batches` batches of `quads` small quads each, as the renderer sends them.
    void Frame(int batches, int quads)
    {
        device->BeginScene();
        // Counted in quads, not bytes or vertices. It starts at 0 in each frame, so the first
        // batch always discards. quads must lie between 1 and 1024, or the wrap below divides by
        // zero.
        UINT position = 0;
        for (int b = 0; b < batches; ++b) {
            // At the start of the ring the old contents are given up, so the driver need not wait
            // for draws still reading them. Further on, NOOVERWRITE promises that the range was
            // not used since that discard.
            const DWORD flags = (position == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE) | D3DLOCK_NOSYSLOCK;
            BYTE* data = nullptr;
            ib->Lock(position * 6 * 2, quads * 6 * 2, &data, flags);
            auto* indices = reinterpret_cast<uint16_t*>(data);
            for (int i = 0; i < quads; ++i) {
                // Indices count from the batch's own first vertex: the second quad is 4,5,6,6,7,4.
                // With 256 quads the highest is 1023, well within 16 bits.
                const uint16_t v = static_cast<uint16_t>(i * 4);
                const uint16_t q[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                       static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v};
                std::memcpy(indices + i * 6, q, sizeof q);
            }
            ib->Unlock();
            vb->Lock(position * 4 * sizeof(Vertex), quads * 4 * sizeof(Vertex), &data, flags);
            auto* vertices = reinterpret_cast<Vertex*>(data);
            for (int i = 0; i < quads * 4; ++i) {
                // A grid of 32 quads per row, each cell 32 x 24 pixels: quad 33 starts at 32,24,
                // and 256 quads fill eight rows.
                const float x = static_cast<float>((i / 4) % 32) * 32, y = static_cast<float>((i / 4) / 32) * 24;
                // The corners go top left, bottom left, bottom right, top right for i % 4 = 0 to
                // 3. The half-pixel shift lines texels up with pixel centres, as Direct3D 8 places
                // them.
                vertices[i] = {x + ((i & 2) ? 31.5f : -0.5f), y + ((i % 4 == 1 || i % 4 == 2) ? 23.5f : -0.5f), 0, 1,
                               0xC0FFFFFF, 0, (i & 2) ? 1.0f : 0.0f, (i % 4 == 1 || i % 4 == 2) ? 1.0f : 0.0f};
            }
            vb->Unlock();
            // The base vertex moves the batch-relative indices to this batch's place in the ring,
            // so it must be set again for every batch.
            device->SetIndices(ib, position * 4);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, quads * 4, position * 6, quads * 2);
            // Wraps at the largest multiple of quads within 1024, so no batch crosses the buffer's
            // end. For 256 the positions are 0, 256, 512, 768, 0; for 100 the wrap would come at
            // 1000.
            position = (position + quads) % (1024 / quads * quads);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    ~Scene()
    {
        // Resources go before the device and the device before the interface that made it. The
        // window follows last, once the layer has been told to forget it.
        for (IUnknownLite* o : std::initializer_list<IUnknownLite*>{texture, vb, ib, device, d3d})
            if (o)
                o->Release();
        plat::SetTestSdlWindow(nullptr);
        if (window)
            SDL_DestroyWindow(window);
    }
};

// The first argument is the number of batches, the second the quads in each. Items are quads, so
// 100 x 8 counts 800 per frame and 4 x 256 counts 1024.
void FrameOf(benchmark::State& state, plat::GraphicsBackend backend)
{
    Scene scene;
    if (!scene.Open(backend)) {
        state.SkipWithError("no device");
        return;
    }
    const int batches = static_cast<int>(state.range(0)), quads = static_cast<int>(state.range(1));
    for (auto _ : state)
        scene.Frame(batches, quads);
    state.SetItemsProcessed(state.iterations() * batches * quads);
}

void BM_FrameRecording(benchmark::State& state) { FrameOf(state, plat::GraphicsBackend::Recording); }
void BM_FrameOpenGl(benchmark::State& state) { FrameOf(state, plat::GraphicsBackend::OpenGL); }
BENCHMARK(BM_FrameRecording)->Args({100, 8})->Args({4, 256});
BENCHMARK(BM_FrameOpenGl)->Args({100, 8})->Args({4, 256})->Unit(benchmark::kMillisecond);

// The shell's clear of every frame on a headless device: the 1024 x 768 back buffer's bytes.
void BM_ClearRecording(benchmark::State& state)
{
    Scene scene;
    if (!scene.Open(plat::GraphicsBackend::Recording)) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
        // The call log is emptied outside the measured time, so it does not grow with the
        // iterations.
        state.PauseTiming();
        plat::ClearGraphicsCallLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearRecording)->Unit(benchmark::kMicrosecond);

// Present alone on a window as large as the desktop: the same-size blit of a windowed
// device, or the stretch of a smaller full-screen mode over the desktop.
void BM_PresentOpenGl(benchmark::State& state)
{
    // Argument 0 is the windowed case with a back buffer of the window's size, 1 the full-screen
    // case with 800 x 600.
    const bool fullScreen = state.range(0) != 0;
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    plat::ResetGraphicsConfig();
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
    plat::GetGraphicsConfig().displayFromSdl = false;
    // Chosen before the class is registered and the window created, so both go through the SDL
    // backend.
    plat::UseSdlWindowBackend();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PRESENT_BENCH";
    RegisterClassW(&wc);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExW(0, u"PRESENT_BENCH", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                  nullptr, nullptr, nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = fullScreen ? 800 : static_cast<UINT>(width);
    p.BackBufferHeight = fullScreen ? 600 : static_cast<UINT>(height);
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = fullScreen ? FALSE : TRUE;
    // Immediate presentation keeps the wait for the display's refresh out of the result. A
    // windowed Direct3D 8 device has to leave this field at 0.
    p.FullScreen_PresentationInterval = fullScreen ? D3DPRESENT_INTERVAL_IMMEDIATE : 0;
    IDirect3DDevice8* device = nullptr;
    if (!window || !d3d ||
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device) != D3D_OK) {
        state.SkipWithError("no device");
    } else {
        for (auto _ : state)
            device->Present(nullptr, nullptr, nullptr, nullptr);
        // Items are the window's pixels in both cases, not those of the smaller back buffer, so
        // the two rates can be compared.
        state.SetItemsProcessed(state.iterations() * width * height);
        device->Release();
    }
    if (d3d)
        d3d->Release();
    // Runs on the failure path as well, so the next benchmark does not inherit this window layer.
    plat::ResetWindowLayer();
}
// Wall-clock time, because time spent waiting in a present is not CPU time of this thread.
BENCHMARK(BM_PresentOpenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSurfaceConvert(benchmark::State& state)
{
    Scene scene;
    scene.Open(plat::GraphicsBackend::Recording);
    const D3DFORMAT format = static_cast<D3DFORMAT>(state.range(0));
    IDirect3DTexture8* texture = nullptr;
    scene.device->CreateTexture(256, 256, 1, 0, format, D3DPOOL_MANAGED, &texture);
    IDirect3DSurface8* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    std::vector<uint32_t> image(256 * 256, 0x80C06040);
    const RECT rect{0, 0, 256, 256};
    // The source pitch of 1024 bytes is 256 pixels of 4 bytes. Source and target have the same
    // size, so no filter is needed and the cost is the copy or the conversion to the argument's
    // format.
    for (auto _ : state)
        D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, image.data(), D3DFMT_A8R8G8B8, 1024, nullptr, &rect,
                                  D3DX_FILTER_NONE, 0);
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    // GetSurfaceLevel added a reference, so the level is released as well as the texture, both
    // before the scene releases its device.
    level->Release();
    texture->Release();
}
BENCHMARK(BM_LoadSurfaceConvert)->Arg(D3DFMT_A8R8G8B8)->Arg(D3DFMT_R5G6B5)->Arg(D3DFMT_DXT5);

void BM_AssembleShader(benchmark::State& state)
{
    const char* text = "ps.1.1\ndef c0, 0.0f, 0.0f, 0.0f, 0.45f\ntex\tt0\ntex\tt1\nadd\tr0, t1, c0\n"
                       "cnd\tr1.rgb, r0.a, r0, t0\n+mov\tr1.a, t1.a\nadd\tr0, t0, c0\ncnd\tr0.rgb, r0.a, r0, t1\n"
                       "+mov\tr0.a, t0.a\nlrp\tr0, v0.a, r1, r0\nmul\tr0.rgb, r0, v0\n";
    // Each pass assembles the same text from scratch and releases the result, so the release and
    // strlen are in the measured time too.
    for (auto _ : state) {
        ID3DXBuffer* code = nullptr;
        D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, &code, nullptr);
        code->Release();
    }
}
BENCHMARK(BM_AssembleShader);

} // namespace

// Defines main, so it stands outside the unnamed namespace and may appear once in a program; it
// runs the benchmarks registered by the BENCHMARK lines.
BENCHMARK_MAIN();
