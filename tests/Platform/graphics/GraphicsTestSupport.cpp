/*
 * Builds the devices, windows, geometry and pixel checks that the graphics tests draw with. One
 * fixture makes a device on the recording backend and a made-up handle; the other opens a real
 * layer window, then an OpenGL device on it, then the dynamic buffers that the draw helpers refill
 * on every call. Drawn pixels come back through a locked render target as packed ARGB rows, which
 * can be compared or saved as PNG. Graphics settings and the list of size messages are shared by
 * the whole process, so set-up and tear-down reset them around each test.
 */
#include "GraphicsTestSupport.h"

#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace gfxtest {

// Only a fixed non-null value: no window is created for it, and each call gives the same handle.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)); }

D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, D3DFORMAT format)
{
    // Zeroing leaves the automatic depth buffer off, which is why the clears in these helpers name
    // the colour target alone.
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = FakeWindow();
    p.Windowed = TRUE;
    return p;
}

D3DPRESENT_PARAMETERS FullScreenParams(UINT width, UINT height, HWND window)
{
    D3DPRESENT_PARAMETERS p = WindowedParams(width, height, D3DFMT_X8R8G8B8);
    p.hDeviceWindow = window;
    p.Windowed = FALSE;
    return p;
}

namespace {

constexpr char16_t kClassName[] = u"GRAPHICS_TEST";

LRESULT CALLBACK NotingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SIZE packs the client width in the low word and the height in the high word: 640 x 480
    // arrives as 0x01E00280 and is noted as 640, 480. The message still goes on to the default
    // procedure.
    if (message == WM_SIZE)
        SizeMessages().push_back({wParam, LOWORD(static_cast<uintptr_t>(lParam)),
                                  HIWORD(static_cast<uintptr_t>(lParam))});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// The window procedure and the tests share this one list by reference, so it has to be emptied
// between windows or old sizes would be counted again.
std::vector<SizeMessage>& SizeMessages()
{
    static std::vector<SizeMessage> messages;
    return messages;
}

HWND CreateLayerWindow(int x, int y, int width, int height)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = NotingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc); // fails harmlessly when a test made it already
    // Cleared before the window is made, so that sizes reported during creation are kept and those
    // of an earlier window are not.
    SizeMessages().clear();
    return CreateWindowExW(0, kClassName, u"graphics test", WS_POPUP, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void DestroyLayerWindows()
{
    // Windows, classes and queued messages all go, without a message.
    plat::ResetWindowLayer();
    SizeMessages().clear();
}

// A failed ASSERT here leaves only this function; the calling test carries on unless it checks for
// the failure itself.
void ExpectClient(HWND window, int width, int height, std::optional<POINT> origin)
{
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    if (!origin)
        return;
    // The client area's own origin, mapped to the screen, gives the place to compare.
    POINT onScreen{0, 0};
    ClientToScreen(window, &onScreen);
    EXPECT_EQ(onScreen.x, origin->x);
    EXPECT_EQ(onScreen.y, origin->y);
}

void QuadCorners(float x, float y, float w, float h, QuadVertex out[4])
{
    // Direct3D 8 puts pixel centres at whole coordinates. With x = 8 and w = 4 the edges become
    // 7.5 and 11.5, so exactly columns 8 to 11 are filled and column 12 keeps the background.
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
    for (int k = 0; k < 4; ++k)
        out[k] = {xs[k] - 0.5f, ys[k] - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0};
}

std::vector<QuadVertex> Quad(float x, float y, float w, float h, D3DCOLOR diffuse, D3DCOLOR specular)
{
    QuadVertex v[4];
    QuadCorners(x, y, w, h, v);
    // Corner by corner, as QuadCorners orders them.
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k) {
        v[k].diffuse = diffuse;
        v[k].specular = specular;
        v[k].u = us[k];
        v[k].v = vs[k];
    }
    return {v, v + 4};
}

// SELECTARG2 passes the diffuse colour and alpha through unchanged, and disabling stage 1 ends the
// blending there. The states stay set on the device until something changes them.
void UseVertexColour(IDirect3DDevice8* device)
{
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// The low byte sets colour and the next byte alpha, each as a 4-bit operation and two 2-bit
// arguments. For 0x7373 both bytes give operation 3 (modulate), first argument 3 (texture) and
// second argument 1 (diffuse), so the stage yields texture times diffuse. Operations other than 0
// to 3, 5 and 13 map to 0, which is no Direct3D operation, and bits above 15 are ignored.
void ApplyWord(IDirect3DDevice8* device, DWORD stage, DWORD word)
{
    static const DWORD ops[16] = {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, 0,
                                  D3DTOP_ADD,     0, 0, 0, 0, 0, 0, 0, D3DTOP_BLENDCURRENTALPHA, 0, 0};
    static const DWORD args[4] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SPECULAR, D3DTA_TEXTURE};
    device->SetTextureStageState(stage, D3DTSS_COLOROP, ops[word & 15]);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, args[(word >> 4) & 3]);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, args[(word >> 6) & 3]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, ops[(word >> 8) & 15]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, args[(word >> 12) & 3]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, args[(word >> 14) & 3]);
}

// Components must lie in 0 to 255: nothing is masked, so a larger value would spill into its
// neighbour.
D3DCOLOR Argb(int a, int r, int g, int b)
{
    return (static_cast<D3DCOLOR>(a) << 24) | (static_cast<D3DCOLOR>(r) << 16) | (static_cast<D3DCOLOR>(g) << 8) |
           static_cast<D3DCOLOR>(b);
}

Rgba Unpack(uint32_t p)
{
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
            static_cast<int>(p >> 24)};
}

void RecordingTest::SetUp()
{
    plat::ResetGraphicsConfig();
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
    plat::GetGraphicsConfig().displayFromSdl = false;
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p = WindowedParams(640, 480, D3DFMT_X8R8G8B8);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    // Drops the calls made while creating the device, so a test's log starts with its own.
    plat::ClearGraphicsCallLog();
}

void RecordingTest::TearDown()
{
    // Runs even when SetUp stopped at a failed ASSERT, so either pointer may still be null.
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    plat::ResetGraphicsConfig();
}

void GlTest::SetUp()
{
    OpenWindow(kWidth, kHeight);
    D3DPRESENT_PARAMETERS p = WindowedParams(kWidth, kHeight);
    p.hDeviceWindow = window;
    OpenDevice(p);
}

void GlTest::OpenWindow(int width, int height)
{
    // The reset comes first, as it would otherwise undo the settings that follow.
    plat::ResetGraphicsConfig();
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
    plat::GetGraphicsConfig().displayFromSdl = false;
    plat::UseSdlWindowBackend();
    plat::ResetWindowLayer();
    window = CreateLayerWindow(0, 0, width, height);
    ASSERT_NE(window, nullptr) << SDL_GetError();
}

void GlTest::OpenDevice(D3DPRESENT_PARAMETERS p)
{
    // One device at a time: a test that wants another calls ReleaseDevice first, which sets the
    // pointer back to null.
    ASSERT_EQ(d3d, nullptr);
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    // Read from the copy after creation, since Direct3D may fill in sizes left at zero.
    backWidth = static_cast<int>(p.BackBufferWidth);
    backHeight = static_cast<int>(p.BackBufferHeight);
    CreateBuffers();
}

void GlTest::CreateBuffers()
{
    // These sizes limit a single draw. At 32 bytes a vertex, 0x20000 bytes hold 4096 vertices or
    // 1024 quads; at 40 bytes, 0xA00 bytes hold 64 vertices or 16 quads. The draw helpers do not
    // split larger batches.
    const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    ASSERT_EQ(device->CreateVertexBuffer(0x20000, usage, kQuadFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(0xA00, usage, kQuadExFvf, D3DPOOL_DEFAULT, &vbEx), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(0xC000, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
    // The states every 2-D draw of the renderer uses.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The quads run top-left, bottom-left, bottom-right, which is counter-clockwise on screen and
    // would be dropped by Direct3D's default culling.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ClearTo(0xFF000000);
}

// Takes the pointer by reference and nulls it, so releasing twice does nothing; TearDown relies on
// this after a test has called ReleaseDevice.
template <typename T>
void Drop(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

void GlTest::ReleaseBuffers()
{
    Drop(vb);
    Drop(vbEx);
    Drop(ib);
}

HRESULT GlTest::ResetTo(D3DPRESENT_PARAMETERS p)
{
    // Direct3D 8 refuses a reset while resources in the default pool exist. If the reset fails,
    // the buffers stay null and the old size is kept, so nothing may be drawn until a later call
    // succeeds.
    ReleaseBuffers();
    const HRESULT hr = device->Reset(&p);
    if (SUCCEEDED(hr)) {
        backWidth = static_cast<int>(p.BackBufferWidth);
        backHeight = static_cast<int>(p.BackBufferHeight);
        CreateBuffers();
    }
    return hr;
}

void GlTest::ReleaseDevice()
{
    ReleaseBuffers();
    Drop(device);
    Drop(d3d);
}

void GlTest::TearDown()
{
    // The device goes before the window it presents to.
    ReleaseDevice();
    DestroyLayerWindows();
    plat::ResetGraphicsConfig();
}

IDirect3DTexture8* GlTest::MakeTexture(int w, int h, const std::vector<uint32_t>& argb)
{
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (!texture)
        return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Copied row by row because the locked pitch may be wider than 4 * w bytes. The vector must
    // hold at least w * h pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &argb[static_cast<size_t>(y) * w], 4 * w);
    texture->UnlockRect(0);
    return texture;
}

namespace {

template <typename Vertex>
void Draw(IDirect3DDevice8* device, IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, DWORD fvf,
          const std::vector<Vertex>& vertices, bool lines)
{
    const int perPrimitive = lines ? 2 : 4;
    const int count = static_cast<int>(vertices.size()) / perPrimitive;
    std::vector<uint16_t> indices;
    // A quad becomes two triangles sharing a diagonal: the second quad starts at vertex 4 and adds
    // 4, 5, 6, 6, 7, 4. Vertices left over from an incomplete primitive are not indexed.
    for (int i = 0; i < count; ++i) {
        const uint16_t b = static_cast<uint16_t>(i * perPrimitive);
        if (lines)
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1)});
        else
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                           static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b});
    }
    BYTE* data = nullptr;
    // Discarding hands out fresh contents, so each draw can write from offset 0 without disturbing
    // earlier draws still in flight.
    ASSERT_EQ(ib->Lock(0, static_cast<UINT>(indices.size() * 2), &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    ASSERT_EQ(vb->Lock(0, static_cast<UINT>(vertices.size() * sizeof(Vertex)), &data,
                       D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK),
              D3D_OK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    // Direct3D 8 takes a vertex format code here in place of a shader handle; it must match the
    // layout of Vertex.
    device->SetVertexShader(fvf);
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetIndices(ib, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, 0,
                                           static_cast<UINT>(vertices.size()), 0,
                                           static_cast<UINT>(lines ? count : count * 2)),
              D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

} // namespace

void GlTest::DrawQuads(const std::vector<QuadVertex>& vertices) { Draw(device, vb, ib, kQuadFvf, vertices, false); }
void GlTest::DrawQuadsEx(const std::vector<QuadVertexEx>& vertices) { Draw(device, vbEx, ib, kQuadExFvf, vertices, false); }
void GlTest::DrawLines(const std::vector<QuadVertex>& vertices) { Draw(device, vb, ib, kQuadFvf, vertices, true); }

std::vector<uint32_t> GlTest::ReadBack()
{
    // Starts as zeros, which is what the caller gets if there is no render target.
    std::vector<uint32_t> pixels(static_cast<size_t>(backWidth) * backHeight);
    IDirect3DSurface8* target = nullptr;
    EXPECT_EQ(device->GetRenderTarget(&target), D3D_OK);
    if (!target)
        return pixels;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < backHeight; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * backWidth],
                    static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 4 * backWidth);
    target->UnlockRect();
    // GetRenderTarget added a reference; keeping it would make a later reset fail.
    target->Release();
    return pixels;
}

// Reads back the whole buffer for one pixel, so call ReadBack once when checking many. The
// coordinates are not range-checked.
uint32_t GlTest::PixelAt(int x, int y) { return ReadBack()[static_cast<size_t>(y) * backWidth + x]; }

void GlTest::ClearTo(D3DCOLOR color) { device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0); }

void GlTest::SavePng(const std::string& name) { SavePixels(name, backWidth, backHeight, ReadBack()); }

void SavePixels(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels)
{
    // The rows below are read straight from the vector, so a short one must stop here.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
    std::filesystem::create_directories(ZV_TEST_SCRATCH);
    const std::string path = std::string(ZV_TEST_SCRATCH) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where the structures and the file are
    // released before the test fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng failed writing " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // On a little-endian machine 0xFF112233 lies in memory as 33 22 11 FF, that is blue first;
    // this makes libpng swap red and blue into the RGBA order declared above.
    png_set_bgr(png);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y) * width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

} // namespace gfxtest
