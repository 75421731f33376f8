/*
 * Implements the lifetime, loss handling, presentation and resource creation of a Direct3D 8
 * device on top of a DeviceBackend. Calls are checked here first, and the backend only sees
 * requests that passed. Open must succeed before the device is used; after that a loss is latched
 * in lost_, reported by TestCooperativeLevel and Present, and cleared only by a successful Reset.
 * The create calls share one path: clear the output, validate, ask the fault table, then build the
 * object. Resources keep a link back to the device, which tracks them in resources_ and counts
 * texture bytes for the memory query.
 */
#include "Platform/graphics/DeviceImpl.h"

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/Direct3D8Impl.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/PixelFormat.h"
#include "Platform/window/SdlWindowAccess.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {
namespace {

// Also limits image surfaces, which aren't checked against the texture caps.
constexpr UINT kMaxBackBufferSide = 16384;

// A power of two has a single bit set, so 64 & 63 is 0, while 96 & 95 leaves 64. Zero is excluded
// separately because it would pass the bit test.
bool IsPowerOfTwo(UINT v) { return v && !(v & (v - 1)); }

} // namespace

// Takes a reference on the Direct3D object, which the destructor gives back, so that object
// outlives the device. The loss generation is recorded here so that only later losses count.
// Nothing is started until Open.
DeviceImpl::DeviceImpl(Direct3D8Impl* d3d, UINT adapter, HWND window, DWORD behavior,
                       std::unique_ptr<DeviceBackend> backend, bool recording)
    : d3d_(d3d), adapter_(adapter), focusWindow_(window), behavior_(behavior), backend_(std::move(backend)),
      recordingDevice_(recording), lossGeneration_(LossGeneration())
{
    d3d_->AddRef();
    if (recordingDevice_)
        RetainCallLog();
}

// The order matters: bindings, resources and shaders go while the backend still exists, and the
// reference on the Direct3D object is dropped last.
DeviceImpl::~DeviceImpl()
{
    ReleaseBindings();
    // Resources the application still holds outlive the device as plain bytes.
    for (ResourceCore* resource : resources_)
        resource->Detach();
    resources_.clear();
    for (auto& shader : shaders_)
        backend_->DeletePixelShader(*shader);
    shaders_.clear();
    backBuffer_.reset();
    // The shader deletes above call into the backend, so it can only be freed after them.
    backend_.reset();
    // A size of 0 by 0 ends full-screen mode on the window that still shows it.
    if (modeWindow_)
        SetFullScreenMode(modeWindow_, 0, 0);
    if (recordingDevice_)
        ReleaseCallLog();
    d3d_->Release();
}

HRESULT DeviceImpl::Open(const D3DPRESENT_PARAMETERS& params, SDL_Window* window)
{
    // The caps must be read first, because ValidateParams tests the presentation interval against
    // them.
    d3d_->GetDeviceCaps(adapter_, D3DDEVTYPE_HAL, &caps_);
    const HRESULT valid = ValidateParams(params);
    if (FAILED(valid))
        return valid;
    window_ = window;
    params_ = params;
    if (!backend_->Start(SetupFor(params_)))
        return D3DERR_NOTAVAILABLE;
    // Lowers the advertised limits to what the backend can take: caps of 8192 with a backend limit
    // of 4096 become 4096. CreateTexture validates against these values.
    caps_.MaxTextureWidth = std::min(caps_.MaxTextureWidth, backend_->MaxTextureSize());
    caps_.MaxTextureHeight = std::min(caps_.MaxTextureHeight, backend_->MaxTextureSize());
    backBuffer_ = std::make_unique<SurfaceImpl>(this, SurfaceImpl::Kind::BackBuffer, nullptr, 0,
                                                params.BackBufferFormat, params.BackBufferWidth,
                                                params.BackBufferHeight, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    ApplyDefaultStates();
    ShowDisplayMode();
    return D3D_OK;
}

ULONG DeviceImpl::AddRef() { return ++refs_; }

ULONG DeviceImpl::Release()
{
    if (CallLogActive())
        LogCall("Release(device)");
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// --- Parameters ---------------------------------------------------------------

HRESULT DeviceImpl::ValidateParams(const D3DPRESENT_PARAMETERS& p) const
{
    const bool sizeOk = p.BackBufferWidth > 0 && p.BackBufferHeight > 0 && p.BackBufferWidth <= kMaxBackBufferSide &&
                        p.BackBufferHeight <= kMaxBackBufferSide;
    // Other swap effects are refused. Below, a back buffer count of 0 or 1 is accepted and
    // multisampling is not.
    const bool swapOk = p.SwapEffect == D3DSWAPEFFECT_DISCARD || p.SwapEffect == D3DSWAPEFFECT_FLIP ||
                        p.SwapEffect == D3DSWAPEFFECT_COPY;
    if (!sizeOk || !swapOk || !IsDisplayFormat(p.BackBufferFormat) || p.BackBufferCount > 1 ||
        p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    // In a window, both full-screen fields must be zero, and the display mode list isn't
    // consulted.
    if (p.Windowed)
        return (p.FullScreen_PresentationInterval == 0 && p.FullScreen_RefreshRateInHz == 0) ? D3D_OK
                                                                                           : D3DERR_INVALIDCALL;
    const UINT interval = p.FullScreen_PresentationInterval;
    // The default interval always passes. ONE and IMMEDIATE need their bit in the caps, and other
    // intervals are refused.
    const bool intervalOk = interval == D3DPRESENT_INTERVAL_DEFAULT ||
                            ((interval == D3DPRESENT_INTERVAL_ONE || interval == D3DPRESENT_INTERVAL_IMMEDIATE) &&
                             (caps_.PresentationIntervals & interval));
    if (!intervalOk || !d3d_->HasMode(adapter_, p.BackBufferWidth, p.BackBufferHeight))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

BackBufferSetup DeviceImpl::SetupFor(const D3DPRESENT_PARAMETERS& p) const
{
    BackBufferSetup setup;
    setup.window = window_;
    setup.width = p.BackBufferWidth;
    setup.height = p.BackBufferHeight;
    setup.format = p.BackBufferFormat;
    // Waits for the display only in full screen, and then for the default interval as well as ONE.
    // Windowed and IMMEDIATE give 0.
    setup.swapInterval = (!p.Windowed && p.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) ? 1 : 0;
    return setup;
}

// The focus window stands in when the parameters name no device window.
HWND DeviceImpl::DeviceWindow() const { return params_.hDeviceWindow ? params_.hDeviceWindow : focusWindow_; }

// A full-screen device shows its mode on its window (desktop full screen, with the
// window layer reporting the mode's pixels); windowed or gone, it ends the mode.
void DeviceImpl::ShowDisplayMode()
{
    // Null means that no window should be in full-screen mode.
    const HWND window = params_.Windowed ? nullptr : DeviceWindow();
    // If the device moved to another window or became windowed, the old window leaves the mode
    // first. If the window is unchanged, only the new size is set below.
    if (modeWindow_ && modeWindow_ != window)
        SetFullScreenMode(modeWindow_, 0, 0);
    modeWindow_ = window;
    if (window)
        SetFullScreenMode(window, static_cast<int>(params_.BackBufferWidth), static_cast<int>(params_.BackBufferHeight));
}

// --- Loss and reset -----------------------------------------------------------

bool DeviceImpl::LossCauseLasts()
{
    // An active cause from the loss source counts even for a windowed device. Otherwise only a
    // full-screen device can be lost, while its window is inactive or minimized.
    if (LossCauseActive())
        return true;
    if (params_.Windowed)
        return false;
    const HWND window = DeviceWindow();
    return !IsWindowActive(window) || IsWindowMinimized(window);
}

bool DeviceImpl::CheckLost()
{
    // The flag latches: once set, it stays set after the cause has gone, until Reset clears it.
    // Comparing generations catches a loss that began and ended between two calls: recorded 3, now
    // 4, means lost even if no cause is active any more.
    if (!lost_ && (lossGeneration_ != LossGeneration() || LossCauseLasts()))
        lost_ = true;
    return lost_;
}

HRESULT DeviceImpl::TestCooperativeLevel()
{
    if (CallLogActive())
        LogCall("TestCooperativeLevel()");
    // The caller may poll without pumping messages: fetch the window's news here.
    RefreshWindowState();
    if (!CheckLost())
        return D3D_OK;
    // DEVICELOST tells the caller to keep waiting; DEVICENOTRESET says the cause is over and Reset
    // can be tried.
    return LogResult(LossCauseLasts() ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET);
}

// Only default-pool resources that the application itself still references count. Other pools
// don't stand in the way of a reset.
bool DeviceImpl::HeldDefaultResources() const
{
    for (const ResourceCore* resource : resources_)
        if (resource->Pool() == D3DPOOL_DEFAULT && resource->AppRefs() > 0)
            return true;
    return false;
}

HRESULT DeviceImpl::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (CallLogActive())
        LogCall("Reset(%ux%u %s, windowed %d)", params ? params->BackBufferWidth : 0,
                params ? params->BackBufferHeight : 0, params ? FormatName(params->BackBufferFormat) : "null",
                params ? params->Windowed : 0);
    // Null parameters return without the helper below, so this failure doesn't mark the device as
    // lost.
    if (!params)
        return LogResult(D3DERR_INVALIDCALL);
    // Any failed reset leaves the device waiting for another one.
    auto failed = [this](HRESULT code) {
        lost_ = true;
        return LogResult(code);
    };
    // This still judges by the old parameters, as params_ changes only further down.
    if (LossCauseLasts())
        return failed(D3DERR_DEVICELOST);
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::Reset, &code))
        return failed(code);
    // The back buffer is resized in place below, so no one may hold it or any default-pool
    // resource across a reset.
    if (HeldDefaultResources() || renderTargetRefs_ > 0)
        return failed(D3DERR_INVALIDCALL);
    // The old parameters are kept so that a refused reset can restore them; the window and loss
    // checks read params_ afterwards.
    const D3DPRESENT_PARAMETERS previous = params_;
    params_ = *params;
    code = ValidateParams(params_);
    // Restart runs only if validation passed. The code returned is therefore the validation error,
    // or D3DERR_DRIVERINTERNALERROR when the backend failed.
    if (FAILED(code) || !backend_->Restart(SetupFor(params_))) {
        params_ = previous;
        return failed(FAILED(code) ? code : D3DERR_DRIVERINTERNALERROR);
    }
    backBuffer_->Resize(params_.BackBufferFormat, params_.BackBufferWidth, params_.BackBufferHeight);
    ApplyDefaultStates();
    lost_ = false;
    inScene_ = false;
    // Records the current generation; without this, CheckLost would see the old loss again and
    // mark the device lost at once.
    lossGeneration_ = LossGeneration();
    ShowDisplayMode();
    return D3D_OK;
}

HRESULT DeviceImpl::Present(const RECT* source, const RECT* dest, HWND destWindow, const RGNDATA* dirty)
{
    if (CallLogActive())
        LogCall("Present(%s, %s)", RectText(source), RectText(dest));
    // Loss is checked before the arguments, so a lost device reports DEVICELOST even for a call
    // that is invalid in other ways.
    if (CheckLost())
        return LogResult(D3DERR_DEVICELOST);
    // Only a source rectangle is supported, and only on a copying swap chain.
    if (inScene_ || dest || destWindow || dirty)
        return LogResult(D3DERR_INVALIDCALL);
    // A null source means the whole back buffer and works with each accepted swap effect.
    if (source && (!RectInside(*source, params_.BackBufferWidth, params_.BackBufferHeight) ||
                   params_.SwapEffect != D3DSWAPEFFECT_COPY))
        return LogResult(D3DERR_INVALIDCALL);
    // With frame rendering turned off, the call is still validated and succeeds, but nothing
    // reaches the backend.
    if (GetGraphicsConfig().renderFrames)
        backend_->Present(source);
    return D3D_OK;
}

// --- Information --------------------------------------------------------------

UINT DeviceImpl::GetAvailableTextureMem()
{
    const UINT total = GetGraphicsConfig().textureMemory;
    // The values are unsigned, so a plain subtraction would wrap when more is in use than
    // configured: 100 total with 120 used gives 0.
    return total > textureBytes_ ? total - textureBytes_ : 0;
}

// Returns the device's own copy, with the texture limits already lowered to the backend's by Open.
HRESULT DeviceImpl::GetDeviceCaps(D3DCAPS8* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

// --- Resources ----------------------------------------------------------------

void DeviceImpl::Adopt(ResourceCore* resource) { resources_.insert(resource); }
// The set holds plain pointers and owns nothing, so a resource must be removed before it is
// destroyed. The destructor walks whatever is left and detaches it.
void DeviceImpl::Forget(ResourceCore* resource) { resources_.erase(resource); }

void DeviceImpl::TextureReleased(TextureImpl& texture)
{
    // Takes back what CreateTexture added. The min keeps the unsigned total from wrapping: with
    // 100 counted and 150 released, it ends at 0.
    textureBytes_ -= std::min(textureBytes_, texture.TotalBytes());
    backend_->ReleaseTexture(texture);
}

void DeviceImpl::BufferReleased(BufferCore& buffer) { backend_->ReleaseBuffer(buffer); }

void DeviceImpl::BufferWritten(BufferCore& buffer, bool isIndex, UINT offset, UINT size, bool discard)
{
    backend_->BufferWritten(buffer, isIndex, offset, size, discard);
}

void DeviceImpl::FillBackBuffer(PixelStore& store)
{
    // Such a backend has no picture to read back, so the bytes already in the store are left as
    // they are.
    if (!backend_->RendersPixels())
        return;
    // The scratch buffer stays allocated between calls, one for each thread, so repeated reads of
    // the same size don't allocate again.
    static thread_local std::vector<uint32_t> pixels;
    // ReadBackBuffer writes width x height pixels, so the buffer must have its full size before
    // the call. The store must match the back buffer's dimensions.
    pixels.resize(static_cast<size_t>(store.width) * store.height);
    backend_->ReadBackBuffer(pixels.data());
    WritePixels(store.format, store.bytes.data(), store.pitch, store.width, store.height,
                {0, 0, static_cast<int>(store.width), static_cast<int>(store.height)}, pixels.data());
}

void DeviceImpl::RenderTargetAddRef()
{
    // A hold on the back buffer is counted twice: here, where Reset looks for it, and on the
    // device, which can't be deleted while the surface is held.
    ++renderTargetRefs_;
    AddRef();
}

void DeviceImpl::RenderTargetRelease()
{
    // A surplus release is ignored; passing it on would take away a reference that belongs to
    // another holder of the device.
    if (renderTargetRefs_ == 0)
        return;
    // The count must drop before Release, which may delete this object.
    --renderTargetRefs_;
    Release();
}

HRESULT DeviceImpl::GetRenderTarget(IDirect3DSurface8** surface)
{
    if (CallLogActive())
        LogCall("GetRenderTarget()");
    if (!surface)
        return LogResult(D3DERR_INVALIDCALL);
    *surface = nullptr;
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::GetRenderTarget, &code))
        return LogResult(code);
    // The caller receives a reference and has to release it, or a later Reset fails with
    // D3DERR_INVALIDCALL.
    RenderTargetAddRef();
    *surface = backBuffer_.get();
    return D3D_OK;
}

HRESULT DeviceImpl::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture)
{
    if (CallLogActive())
        LogCall("CreateTexture(%u, %u, %u, 0x%X, %s, %u)", width, height, levels, usage, FormatName(format), pool);
    if (!texture)
        return LogResult(D3DERR_INVALIDCALL);
    *texture = nullptr;
    const bool sizeOk = width > 0 && height > 0 && width <= caps_.MaxTextureWidth && height <= caps_.MaxTextureHeight;
    // Sizes must be powers of two only if the caps say so: then 256x128 passes and 200x128 fails.
    // The square rule below works the same way.
    const bool pow2Ok = !(caps_.TextureCaps & D3DPTEXTURECAPS_POW2) || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
    const bool squareOk = !(caps_.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) || width == height;
    if (!sizeOk || !pow2Ok || !squareOk || !IsTextureFormat(format) || pool > D3DPOOL_SYSTEMMEM)
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::CreateTexture, &code))
        return LogResult(code);
    auto* made = new TextureImpl(this, width, height, levels, usage, format, pool);
    // Textures of each pool count towards the total; buffers and image surfaces don't.
    textureBytes_ += made->TotalBytes();
    if (CallLogActive())
        LogObject(made->Name());
    *texture = made;
    return D3D_OK;
}

HRESULT DeviceImpl::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer)
{
    if (CallLogActive())
        LogCall("CreateVertexBuffer(%u, 0x%X, 0x%X, %u)", length, usage, fvf, pool);
    if (!buffer)
        return LogResult(D3DERR_INVALIDCALL);
    *buffer = nullptr;
    // The pool test relies on the order of the pool values, with D3DPOOL_SYSTEMMEM as the highest
    // one accepted.
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::CreateVertexBuffer, &code))
        return LogResult(code);
    auto* made = new VertexBufferImpl(this, length, usage, fvf, pool);
    if (CallLogActive())
        LogObject(made->Name());
    *buffer = made;
    return D3D_OK;
}

HRESULT DeviceImpl::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer)
{
    if (CallLogActive())
        LogCall("CreateIndexBuffer(%u, 0x%X, %s, %u)", length, usage, FormatName(format), pool);
    if (!buffer)
        return LogResult(D3DERR_INVALIDCALL);
    *buffer = nullptr;
    // The smallest index buffer holds one 16-bit index, which is 2 bytes. No other index format is
    // accepted.
    if (length < 2 || format != D3DFMT_INDEX16 || pool > D3DPOOL_SYSTEMMEM)
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::CreateIndexBuffer, &code))
        return LogResult(code);
    auto* made = new IndexBufferImpl(this, length, usage, format, pool);
    if (CallLogActive())
        LogObject(made->Name());
    *buffer = made;
    return D3D_OK;
}

HRESULT DeviceImpl::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (CallLogActive())
        LogCall("CreateImageSurface(%u, %u, %s)", width, height, FormatName(format));
    if (!surface)
        return LogResult(D3DERR_INVALIDCALL);
    *surface = nullptr;
    if (width == 0 || height == 0 || width > kMaxBackBufferSide || height > kMaxBackBufferSide ||
        !IsTextureFormat(format))
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::CreateImageSurface, &code))
        return LogResult(code);
    // An image surface stands alone: it has no parent texture, is level 0 and lives in system
    // memory, so it doesn't block a reset.
    auto* made = new SurfaceImpl(this, SurfaceImpl::Kind::Image, nullptr, 0, format, width, height,
                                 D3DPOOL_SYSTEMMEM, 0);
    if (CallLogActive())
        LogObject(made->Name());
    *surface = made;
    return D3D_OK;
}

} // namespace plat::gfx
