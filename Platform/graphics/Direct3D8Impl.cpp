/*
 * Answers questions about adapters, modes, formats and caps, and builds devices. Direct3DCreate8
 * makes the object, whose constructor may read adapter 0's modes from SDL; DesktopMode and Modes
 * then choose between those and the configuration table. The public queries check the ordinal
 * through Adapter before they use either one. CreateDevice picks a backend, constructs a
 * DeviceImpl around it and returns it only if Open succeeds.
 */
#include "Platform/graphics/Direct3D8Impl.h"

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/DeviceImpl.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/PixelFormat.h"
#include "Platform/window/SdlWindowAccess.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace plat::gfx {
namespace {

// Every depth other than 16 bits is reported as X8R8G8B8, so SDL modes come out in just two
// formats.
D3DFORMAT FormatFromSdl(Uint32 sdlFormat)
{
    return SDL_BITSPERPIXEL(sdlFormat) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

// The colour layout of a display format without its alpha or unused bits: a back
// buffer must share it with the display.
int ColourLayout(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 1;
    case D3DFMT_R8G8B8: return 2;
    case D3DFMT_R5G6B5: return 3;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5: return 4;
    case D3DFMT_X4R4G4B4: return 5;
    // Formats not listed all give 0 and so compare equal, which is why CheckDeviceType also puts
    // both formats through IsDisplayFormat.
    default: return 0;
    }
}

bool Listed(const std::vector<FormatPair>& list, D3DFORMAT display, D3DFORMAT back)
{
    return std::find(list.begin(), list.end(), FormatPair{display, back}) != list.end();
}

// Cuts long text to fit and always terminates it: 600 characters become the first 511 and a zero.
void CopyText(char (&out)[512], const std::string& text)
{
    const size_t n = std::min(text.size(), sizeof out - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

} // namespace

Direct3D8Impl::Direct3D8Impl()
{
    // Display modes can be read only while SDL's video subsystem is running. On this and the next
    // early return sdlDisplay_ stays false and the table is used.
    if (!GetGraphicsConfig().displayFromSdl || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return;
    sdlDisplay_ = true;
    sdlDesktop_ = {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(mode.refresh_rate),
                   FormatFromSdl(mode.format)};
    const int count = SDL_GetNumDisplayModes(0);
    // Modes that SDL fails to return are skipped. A negative count, SDL's error result, runs the
    // loop zero times.
    for (int i = 0; i < count; ++i)
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            sdlModes_.push_back({static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                                 static_cast<UINT>(mode.refresh_rate), FormatFromSdl(mode.format)});
    // Keeps adapter 0 with at least one mode, the desktop's own, when SDL listed none.
    if (sdlModes_.empty())
        sdlModes_.push_back(sdlDesktop_);
}

ULONG Direct3D8Impl::AddRef() { return ++refs_; }

ULONG Direct3D8Impl::Release()
{
    if (CallLogActive())
        LogCall("Release(d3d)");
    // Copied to a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

const GraphicsAdapter* Direct3D8Impl::Adapter(UINT adapter) const
{
    const auto& adapters = GetGraphicsConfig().adapters;
    return adapter < adapters.size() ? &adapters[adapter] : nullptr;
}

// The ordinal must be valid: outside the SDL case the result of Adapter is used without a null
// test. The same holds for Modes.
const D3DDISPLAYMODE& Direct3D8Impl::DesktopMode(UINT adapter) const
{
    return (adapter == 0 && sdlDisplay_) ? sdlDesktop_ : Adapter(adapter)->desktopMode;
}

const std::vector<D3DDISPLAYMODE>& Direct3D8Impl::Modes(UINT adapter) const
{
    return (adapter == 0 && sdlDisplay_) ? sdlModes_ : Adapter(adapter)->modes;
}

// Compares size only, so a match says nothing about refresh rate or format.
bool Direct3D8Impl::HasMode(UINT adapter, UINT width, UINT height) const
{
    if (!Adapter(adapter))
        return false;
    for (const D3DDISPLAYMODE& m : Modes(adapter))
        if (m.Width == width && m.Height == height)
            return true;
    return false;
}

UINT Direct3D8Impl::GetAdapterCount() { return static_cast<UINT>(GetGraphicsConfig().adapters.size()); }

HRESULT Direct3D8Impl::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier)
{
    const GraphicsAdapter* a = Adapter(adapter);
    // Bad arguments give INVALIDCALL, while a failure set in the configuration gives NOTAVAILABLE.
    // The other adapter queries with such a switch follow the same order.
    if (!a || !identifier)
        return D3DERR_INVALIDCALL;
    if (a->failIdentifier)
        return D3DERR_NOTAVAILABLE;
    *identifier = {};
    CopyText(identifier->Driver, a->driver);
    CopyText(identifier->Description, a->description);
    identifier->DriverVersion.QuadPart = static_cast<LONGLONG>(a->driverVersion);
    return D3D_OK;
}

UINT Direct3D8Impl::GetAdapterModeCount(UINT adapter)
{
    return Adapter(adapter) ? static_cast<UINT>(Modes(adapter).size()) : 0;
}

HRESULT Direct3D8Impl::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out)
{
    // Adapter is tested first because Modes needs a valid ordinal.
    if (!Adapter(adapter) || !out || mode >= Modes(adapter).size())
        return D3DERR_INVALIDCALL;
    *out = Modes(adapter)[mode];
    return D3D_OK;
}

HRESULT Direct3D8Impl::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    const GraphicsAdapter* a = Adapter(adapter);
    if (!a || !out)
        return D3DERR_INVALIDCALL;
    if (a->failDisplayMode)
        return D3DERR_NOTAVAILABLE;
    *out = DesktopMode(adapter);
    return D3D_OK;
}

HRESULT Direct3D8Impl::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                       D3DFORMAT backBufferFormat, BOOL windowed)
{
    const GraphicsAdapter* a = Adapter(adapter);
    if (!a)
        return D3DERR_INVALIDCALL;
    // Alpha does not matter here: A8R8G8B8 shares layout 1 with X8R8G8B8, whereas R5G6B5 has
    // layout 3 and does not match.
    const bool layoutOk = IsDisplayFormat(displayFormat) && IsDisplayFormat(backBufferFormat) &&
                          ColourLayout(displayFormat) == ColourLayout(backBufferFormat);
    // A window shares the desktop's mode, so its display format must be the current one; full
    // screen may ask for another.
    const bool modeOk = !windowed || displayFormat == DesktopMode(adapter).Format;
    // Windowed and full-screen use have separate reject lists, so a pair may be refused in one and
    // allowed in the other.
    const bool rejected = Listed(windowed ? a->rejectedWindowedFormats : a->rejectedFullScreenFormats, displayFormat,
                                 backBufferFormat);
    return (type == D3DDEVTYPE_HAL && layoutOk && modeOk && !rejected) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8Impl::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                         D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    const GraphicsAdapter* a = Adapter(adapter);
    if (!a)
        return D3DERR_INVALIDCALL;
    const bool kindOk = resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE;
    // Render targets are held to the display formats, other uses to the texture formats. The
    // adapter format argument plays no part.
    const bool formatOk = (usage & D3DUSAGE_RENDERTARGET) ? IsDisplayFormat(checkFormat) : IsTextureFormat(checkFormat);
    const auto& rejected = a->rejectedTextureFormats;
    const bool listed = std::find(rejected.begin(), rejected.end(), checkFormat) != rejected.end();
    return (type == D3DDEVTYPE_HAL && kindOk && formatOk && !listed) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8Impl::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps)
{
    const GraphicsAdapter* a = Adapter(adapter);
    if (!a || !caps)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || a->failCaps)
        return D3DERR_NOTAVAILABLE;
    *caps = a->caps;
    // Overwrites the type and ordinal from the table so that they match what the caller asked
    // about.
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT Direct3D8Impl::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                    D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device)
{
    if (CallLogActive())
        LogCall("CreateDevice(%u, %u, 0x%X, %ux%u %s, windowed %d)", adapter, type, behaviorFlags,
                params ? params->BackBufferWidth : 0, params ? params->BackBufferHeight : 0,
                params ? FormatName(params->BackBufferFormat) : "null", params ? params->Windowed : 0);
    // Cleared ahead of the checks, so every failure leaves the caller with null.
    if (device)
        *device = nullptr;
    if (!Adapter(adapter) || !params || !device)
        return LogResult(D3DERR_INVALIDCALL);
    if (type != D3DDEVTYPE_HAL)
        return LogResult(D3DERR_NOTAVAILABLE);
    // The software flag wins if mixed is set as well, and with neither the call counts as
    // hardware. Each kind has its own fault, so one can fail while the next attempt succeeds.
    const GraphicsFault fault = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? GraphicsFault::CreateDeviceSoftware
                                : (behaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) ? GraphicsFault::CreateDeviceMixed
                                                                                     : GraphicsFault::CreateDeviceHardware;
    HRESULT code = D3D_OK;
    if (FaultFires(fault, &code))
        return LogResult(code);

    // The device window takes precedence; the focus window is used only when none is given.
    const HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    SDL_Window* sdlWindow = GetSdlWindow(window);
    if (!sdlWindow)
        sdlWindow = TestSdlWindow();
    GraphicsBackend backend = GetGraphicsConfig().backend;
    // Automatic means OpenGL if an SDL window was found and recording if not. Asking for OpenGL
    // outright without a window fails below.
    if (backend == GraphicsBackend::Automatic)
        backend = sdlWindow ? GraphicsBackend::OpenGL : GraphicsBackend::Recording;
    if (backend == GraphicsBackend::OpenGL && !sdlWindow)
        return LogResult(D3DERR_NOTAVAILABLE);
    const bool recording = backend == GraphicsBackend::Recording;

    auto* impl = new DeviceImpl(this, adapter, focusWindow, behaviorFlags,
                                recording ? MakeRecordingBackend() : MakeOpenGlBackend(), recording);
    // The recording backend is opened with a null window even when an SDL window exists.
    code = impl->Open(*params, recording ? nullptr : sdlWindow);
    if (FAILED(code)) {
        // Drops the single reference the device was constructed with; its destructor is private,
        // so delete would not compile here.
        impl->Release();
        return LogResult(code);
    }
    *device = impl;
    return D3D_OK;
}

} // namespace plat::gfx

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    using namespace plat::gfx;
    if (CallLogActive())
        LogCall("Direct3DCreate8(%u)", sdkVersion);
    HRESULT code = D3D_OK;
    // A wrong version returns before the fault is consulted. The fault's code is dropped, since a
    // null pointer is the only failure this function can report.
    if (sdkVersion != D3D_SDK_VERSION || FaultFires(plat::GraphicsFault::CreateDirect3D, &code))
        return nullptr;
    // Starts with one reference, which the caller owns and ends with Release.
    return new Direct3D8Impl();
}
