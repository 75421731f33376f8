#pragma once
// Fixtures shared by the graphics layer's tests: a recording device, and an OpenGL
// device on a window of the window layer (SDL's offscreen driver) with pixel read-back.

#include "Platform/graphics/D3D8.h"
#include "Platform/graphics/D3DX8.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gfxtest {

struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};

struct QuadVertexEx {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
};

constexpr DWORD kQuadFvf = 0x1C4;
constexpr DWORD kQuadExFvf = 0x2C4;

HWND FakeWindow();
D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8);
// Full screen as the renderer asks for it: no letterbox, refresh and interval default.
D3DPRESENT_PARAMETERS FullScreenParams(UINT width, UINT height, HWND window);

// A window made as the shell makes its own (RegisterClassW, CreateWindowExW) on the
// window layer's current backend: a popup with a client area of width x height at
// (x, y), hidden. Its procedure notes every WM_SIZE it gets.
HWND CreateLayerWindow(int x, int y, int width, int height);
void DestroyLayerWindows();
struct SizeMessage {
    WPARAM kind;
    int width, height;
};
std::vector<SizeMessage>& SizeMessages();
// The window's client area as the shell reads it: its size, and its place on screen
// when `origin` is given.
void ExpectClient(HWND window, int width, int height, std::optional<POINT> origin = std::nullopt);

// Quad corners of a pixel rectangle as the renderer makes them: edges 0.5 before the
// pixel centres, corners top-left, bottom-left, bottom-right, top-right.
void QuadCorners(float x, float y, float w, float h, QuadVertex out[4]);
// A quad of one colour whose texture coordinates span the whole texture.
std::vector<QuadVertex> Quad(float x, float y, float w, float h, D3DCOLOR diffuse, D3DCOLOR specular = 0);
// Untextured colour from the vertex: the renderer's "no texture" stage setup.
void UseVertexColour(IDirect3DDevice8* device);
// One stage word of the renderer's encoding, as Direct3D stage states.
void ApplyWord(IDirect3DDevice8* device, DWORD stage, DWORD word);
D3DCOLOR Argb(int a, int r, int g, int b);

// Writes ARGB pixels, top row first, as a PNG file into the test's scratch folder.
void SavePixels(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels);

struct Rgba {
    int r, g, b, a;
};
Rgba Unpack(uint32_t argb);

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // A window of kWidth x kHeight and a windowed device on it.
    void SetUp() override;
    void TearDown() override;

    // Starts GL with a window of the window layer (SDL backend) and no device yet.
    void OpenWindow(int width, int height);
    // Creates the device with its dynamic buffers and the renderer's 2-D states.
    void OpenDevice(D3DPRESENT_PARAMETERS params);
    // Resets as the renderer does: buffers released first, made again after success.
    HRESULT ResetTo(D3DPRESENT_PARAMETERS params);
    // Buffers, device and Direct3D object released; the window stays.
    void ReleaseDevice();

    // Creates and fills a W x H A8R8G8B8 texture with one level.
    IDirect3DTexture8* MakeTexture(int w, int h, const std::vector<uint32_t>& argb);
    // Draws the vertices as quads (4 each) through dynamic buffers.
    void DrawQuads(const std::vector<QuadVertex>& vertices);
    void DrawQuadsEx(const std::vector<QuadVertexEx>& vertices);
    void DrawLines(const std::vector<QuadVertex>& vertices);
    // The whole back buffer (backWidth x backHeight), top row first.
    std::vector<uint32_t> ReadBack();
    uint32_t PixelAt(int x, int y);
    void SavePng(const std::string& name); // the back buffer
    void ClearTo(D3DCOLOR color);

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    HWND window = nullptr;
    int backWidth = kWidth;
    int backHeight = kHeight;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DVertexBuffer8* vbEx = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;

private:
    void CreateBuffers();
    void ReleaseBuffers();
};

} // namespace gfxtest
