#pragma once
// What a device needs from the thing that draws: the OpenGL backend renders, the
// recording backend only keeps bytes. The device validates every call first.

#include "Platform/graphics/PixelShader.h"
#include "Platform/graphics/Resources.h"

#include <cstdint>

struct SDL_Window;

namespace plat::gfx {

struct StageState {
    DWORD values[D3DTSS_COUNT] = {};
    TextureImpl* texture = nullptr;
};

struct PixelShaderRecord {
    DWORD handle = 0;
    ShaderProgram program;
    uint32_t backendHandle = 0;
};

struct DeviceState {
    DWORD render[D3DRS_COUNT] = {};
    StageState stages[D3DMAX_TEXTURESTAGES];
    VertexBufferImpl* stream = nullptr;
    UINT stride = 0;
    IndexBufferImpl* indices = nullptr;
    UINT baseVertex = 0;
    DWORD vertexShader = 0; // the FVF
    PixelShaderRecord* pixelShader = nullptr;
    D3DMATERIAL8 material{};
};

// Byte offsets of the vertex elements of an FVF; -1 when absent.
struct VertexLayout {
    int diffuse = -1;
    int specular = -1;
    int texCoord[2] = {-1, -1};
    UINT size = 0;
    static bool FromFvf(DWORD fvf, VertexLayout* out);
};

struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT startIndex;
    UINT indexCount;
    UINT baseVertex;
    VertexLayout layout;
};

struct BackBufferSetup {
    SDL_Window* window = nullptr;
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    int swapInterval = 0;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual bool Start(const BackBufferSetup& setup) = 0;
    virtual bool Restart(const BackBufferSetup& setup) = 0;
    // False for a backend that keeps the back buffer only as surface bytes.
    virtual bool RendersPixels() const = 0;
    virtual DWORD MaxTextureSize() const = 0;
    virtual void Clear(D3DCOLOR color, const RECT* rect) = 0; // rect null: everything
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    // `source` in back-buffer pixels, null for all of it.
    virtual void Present(const RECT* source) = 0;
    // The back buffer as ARGB, top row first, width x height pixels.
    virtual void ReadBackBuffer(uint32_t* argb) = 0;
    virtual void ReleaseTexture(TextureImpl& texture) = 0;
    virtual void ReleaseBuffer(BufferCore& buffer) = 0;
    // After an unlock that may have written: the lock's range and its D3DLOCK flags.
    virtual void BufferWritten(BufferCore& buffer, bool isIndex, UINT offset, UINT size, DWORD lockFlags) = 0;
    virtual bool CreatePixelShader(PixelShaderRecord& shader) = 0;
    virtual void DeletePixelShader(PixelShaderRecord& shader) = 0;
};

std::unique_ptr<DeviceBackend> MakeRecordingBackend();
std::unique_ptr<DeviceBackend> MakeOpenGlBackend();

} // namespace plat::gfx
