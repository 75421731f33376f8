#pragma once
// The Direct3D object: adapters, modes and format checks answered from the
// configuration table, and device creation.

#include "Platform/graphics/D3D8.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <vector>

namespace plat::gfx {

class Direct3D8Impl final : public IDirect3D8 {
public:
    Direct3D8Impl();

    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

    // The adapter's configuration, or null for a bad ordinal.
    const GraphicsAdapter* Adapter(UINT adapter) const;
    const D3DDISPLAYMODE& DesktopMode(UINT adapter) const;
    const std::vector<D3DDISPLAYMODE>& Modes(UINT adapter) const;
    bool HasMode(UINT adapter, UINT width, UINT height) const;

private:
    ~Direct3D8Impl() override = default;

    ULONG refs_ = 1;
    // Adapter 0's display as SDL reported it at creation (when asked to).
    bool sdlDisplay_ = false;
    D3DDISPLAYMODE sdlDesktop_{};
    std::vector<D3DDISPLAYMODE> sdlModes_;
};

} // namespace plat::gfx
