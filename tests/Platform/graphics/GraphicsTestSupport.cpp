#include "GraphicsTestSupport.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace gfxtest {

HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)); }

D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, D3DFORMAT format)
{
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

void QuadCorners(float x, float y, float w, float h, QuadVertex out[4])
{
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
    for (int k = 0; k < 4; ++k)
        out[k] = {xs[k] - 0.5f, ys[k] - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0};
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
    plat::ClearGraphicsCallLog();
}

void RecordingTest::TearDown()
{
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    plat::ResetGraphicsConfig();
}

void GlTest::SetUp()
{
    plat::ResetGraphicsConfig();
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
    plat::GetGraphicsConfig().displayFromSdl = false;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Keep the GL driver loaded for the whole run, so that the leak checker can still
    // name (and the suppressions match) what the driver itself never frees.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(driverLoaded) << SDL_GetError();
    window = plat::CreateTestSdlWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    plat::SetTestSdlWindow(window);
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p = WindowedParams(kWidth, kHeight);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    ASSERT_EQ(device->CreateVertexBuffer(0x20000, usage, kQuadFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(0xA00, usage, kQuadExFvf, D3DPOOL_DEFAULT, &vbEx), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(0xC000, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
    // The states every 2-D draw of the renderer uses.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ClearTo(0xFF000000);
}

void GlTest::TearDown()
{
    for (IUnknownLite* o : std::initializer_list<IUnknownLite*>{vb, vbEx, ib})
        if (o)
            o->Release();
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    plat::SetTestSdlWindow(nullptr);
    if (window)
        SDL_DestroyWindow(window);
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
    for (int i = 0; i < count; ++i) {
        const uint16_t b = static_cast<uint16_t>(i * perPrimitive);
        if (lines)
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1)});
        else
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                           static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b});
    }
    BYTE* data = nullptr;
    ASSERT_EQ(ib->Lock(0, static_cast<UINT>(indices.size() * 2), &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    ASSERT_EQ(vb->Lock(0, static_cast<UINT>(vertices.size() * sizeof(Vertex)), &data,
                       D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK),
              D3D_OK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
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
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    IDirect3DSurface8* target = nullptr;
    EXPECT_EQ(device->GetRenderTarget(&target), D3D_OK);
    if (!target)
        return pixels;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                    4 * kWidth);
    target->UnlockRect();
    target->Release();
    return pixels;
}

uint32_t GlTest::PixelAt(int x, int y) { return ReadBack()[static_cast<size_t>(y) * kWidth + x]; }

void GlTest::ClearTo(D3DCOLOR color) { device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0); }

void GlTest::SavePng(const std::string& name)
{
    const std::vector<uint32_t> pixels = ReadBack();
    std::filesystem::create_directories(ZV_TEST_SCRATCH);
    const std::string path = std::string(ZV_TEST_SCRATCH) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng failed writing " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_bgr(png);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y) * kWidth]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

} // namespace gfxtest
