/*
 * Declares a Direct3D 8 device that turns API calls into work for a backend it owns. Setters check
 * their arguments and write to one shared DeviceState. A draw tests that state, packs the result
 * into a DrawCall and passes both to the backend. Construction only wires the parts together, so
 * Open has to succeed before the device is handed to a caller. Textures and buffers sit in the
 * state as bind-counted pointers, while pixel shaders belong to the device.
 */
#pragma once
// The device: validates and records every call, keeps the state the backend draws
// with, and runs loss and reset as the platform does.

#include "Platform/graphics/DeviceBackend.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace plat::gfx {

class Direct3D8Impl;

class DeviceImpl final : public IDirect3DDevice8 {
public:
    DeviceImpl(Direct3D8Impl* d3d, UINT adapter, HWND window, DWORD behavior,
               std::unique_ptr<DeviceBackend> backend, bool recording);

    // Validates the parameters and opens the backend; false leaves nothing behind.
    HRESULT Open(const D3DPRESENT_PARAMETERS& params, SDL_Window* window);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const RGNDATA* dirty) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT DeletePixelShader(DWORD handle) override;

    // For the resources.
    bool Logging() const { return logging_; }
    // When this is false, Clear fills the back buffer's PixelStore itself instead of calling the
    // backend.
    bool RendersPixels() const { return backend_->RendersPixels(); }
    void Adopt(ResourceCore* resource);
    void Forget(ResourceCore* resource);
    void TextureReleased(TextureImpl& texture);
    void BufferReleased(BufferCore& buffer);
    void BufferWritten(BufferCore& buffer, bool isIndex, UINT offset, UINT size, DWORD lockFlags);
    void FillBackBuffer(PixelStore& store);
    void RenderTargetAddRef();
    void RenderTargetRelease();

private:
    // Private, so outside code cannot delete a device; CreateDevice drops one that failed to open
    // through Release.
    ~DeviceImpl() override;

    HWND DeviceWindow() const;
    void ShowDisplayMode();
    bool LossCauseLasts();
    bool CheckLost();
    void ApplyDefaultStates();
    void ReleaseBindings();
    HRESULT ValidateParams(const D3DPRESENT_PARAMETERS& params) const;
    BackBufferSetup SetupFor(const D3DPRESENT_PARAMETERS& params) const;
    bool HeldDefaultResources() const;
    // Fills every field of call only on success; after a failure its contents must not be used.
    HRESULT CheckDraw(D3DPRIMITIVETYPE type, UINT startIndex, UINT primitiveCount, DrawCall* call) const;
    PixelShaderRecord* FindShader(DWORD handle);
    // Does not check stage, so callers must keep it below D3DMAX_TEXTURESTAGES.
    void SetTextureBinding(DWORD stage, TextureImpl* texture);

    Direct3D8Impl* d3d_;
    UINT adapter_;
    HWND focusWindow_;
    DWORD behavior_;
    std::unique_ptr<DeviceBackend> backend_;
    bool logging_;
    bool recordingDevice_;
    // Starts at one, the reference that CreateDevice passes to its caller.
    ULONG refs_ = 1;

    SDL_Window* window_ = nullptr;
    HWND modeWindow_ = nullptr; // the window showing this device's full-screen mode
    // EnableAutoDepthStencil in here decides the default of D3DRS_ZENABLE.
    D3DPRESENT_PARAMETERS params_{};
    // CreatePixelShader compares a shader's version with the one in here.
    D3DCAPS8 caps_{};
    bool lost_ = false;
    uint32_t lossGeneration_ = 0;
    bool inScene_ = false;

    // Its pixelShader is a plain pointer into shaders_, so it must be cleared before that record
    // is erased.
    DeviceState state_;
    std::unique_ptr<SurfaceImpl> backBuffer_;
    ULONG renderTargetRefs_ = 0;
    std::unordered_set<ResourceCore*> resources_;
    // Records are held by pointer so that their addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<PixelShaderRecord>> shaders_;
    // Starts at one because SetPixelShader takes handle zero to mean no shader.
    DWORD nextShaderHandle_ = 1;
    UINT textureBytes_ = 0;
};

} // namespace plat::gfx
