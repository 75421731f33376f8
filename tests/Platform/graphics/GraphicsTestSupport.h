#pragma once
// Fixtures shared by the graphics layer's tests: a recording device, and an OpenGL
// device on a hidden SDL window (SDL's offscreen driver) with pixel read-back.

#include "Platform/graphics/D3D8.h"
#include "Platform/graphics/D3DX8.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Quad corners of a pixel rectangle as the renderer makes them: edges 0.5 before the
// pixel centres, corners top-left, bottom-left, bottom-right, top-right.
void QuadCorners(float x, float y, float w, float h, QuadVertex out[4]);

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

    void SetUp() override;
    void TearDown() override;

    // Creates and fills a W x H A8R8G8B8 texture with one level.
    IDirect3DTexture8* MakeTexture(int w, int h, const std::vector<uint32_t>& argb);
    // Draws the vertices as quads (4 each) through dynamic buffers.
    void DrawQuads(const std::vector<QuadVertex>& vertices);
    void DrawQuadsEx(const std::vector<QuadVertexEx>& vertices);
    void DrawLines(const std::vector<QuadVertex>& vertices);
    // The whole back buffer, top row first.
    std::vector<uint32_t> ReadBack();
    uint32_t PixelAt(int x, int y);
    void SavePng(const std::string& name);
    void ClearTo(D3DCOLOR color);

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    SDL_Window* window = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DVertexBuffer8* vbEx = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
};

} // namespace gfxtest
