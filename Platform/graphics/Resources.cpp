/*
 * Implements the lifetime, locking and change tracking of surfaces, textures and buffers, whose
 * bytes live in system memory. A resource given a device registers with it on construction and
 * deletes itself once both its application and binding counts reach zero. Mip levels forward their
 * references to the texture that owns them. A lock hands out a pointer into the stored bytes, and
 * the matching unlock, unless read-only, reports the change: as a dirty bit for a texture level,
 * as a direct call to the device for a buffer.
 */
#include "Platform/graphics/Resources.h"

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/DeviceImpl.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/PixelFormat.h"

#include <cstdio>

namespace plat::gfx {

// --- ResourceCore -------------------------------------------------------------

ResourceCore::ResourceCore(DeviceImpl* device, D3DPOOL pool, const char* prefix) : device_(device), pool_(pool)
{
    name_[0] = 0;
    if (prefix)
        std::snprintf(name_, sizeof name_, "%s%u", prefix, NextObjectId());
    // Runs while the derived object is still unbuilt, so Adopt can record the pointer, but a
    // virtual call through it would not reach the derived override.
    if (device_)
        device_->Adopt(this);
}

ULONG ResourceCore::ReleaseAppRef()
{
    // A surplus Release leaves the binding count alone, so a resource the device still has bound
    // survives.
    if (appRefs_ == 0)
        return bindRefs_;
    --appRefs_;
    // Computed before DestroyIfUnused, which deletes this object; no member can be read after that
    // call.
    const ULONG left = appRefs_ + bindRefs_;
    if (left == 0)
        DestroyIfUnused();
    return left;
}

void ResourceCore::UnbindRef()
{
    // The decrement sits behind the zero check because bindRefs_ is unsigned and would wrap.
    // Unbinding destroys only if the application let go earlier.
    if (bindRefs_ > 0 && --bindRefs_ == 0 && appRefs_ == 0)
        DestroyIfUnused();
}

void ResourceCore::Detach()
{
    // OnDestroy needs the device, so it runs before the pointer is cleared. With device_ null, a
    // later final release skips both device calls and just deletes.
    if (device_)
        OnDestroy(*device_);
    device_ = nullptr;
}

void ResourceCore::DestroyIfUnused()
{
    if (device_) {
        OnDestroy(*device_);
        device_->Forget(this);
    }
    // Valid only for objects made with new and owned by their counts. Level surfaces sit in a
    // unique_ptr instead, and their Release goes to the texture.
    delete this;
}

void PixelStore::Allocate(D3DFORMAT f, UINT w, UINT h)
{
    format = f;
    width = w;
    height = h;
    pitch = RowPitch(f, w);
    // Sets all bytes to zero and may move the buffer, so a pointer from an earlier lock must not
    // be used after this.
    bytes.assign(SurfaceBytes(f, w, h), 0);
}

// --- SurfaceImpl --------------------------------------------------------------

SurfaceImpl::SurfaceImpl(DeviceImpl* device, Kind kind, TextureImpl* container, UINT level, D3DFORMAT format,
                         UINT width, UINT height, D3DPOOL pool, DWORD usage)
    : ResourceCore(kind == Kind::Image ? device : nullptr, pool, kind == Kind::Image ? "surf" : nullptr), kind_(kind), container_(container),
      owner_(device), level_(level), usage_(usage)
{
    store_.Allocate(format, width, height);
    if (kind == Kind::Level)
        std::snprintf(logName_, sizeof logName_, "%s[%u]", container->Name(), level);
    else if (kind == Kind::BackBuffer)
        std::snprintf(logName_, sizeof logName_, "backbuffer");
    else
        std::snprintf(logName_, sizeof logName_, "%s", Name());
}

ULONG SurfaceImpl::AddRef()
{
    // A level shares its texture's count, and the back buffer passes the call to the device and
    // returns a fixed value; only an Image uses its own count in ResourceCore.
    switch (kind_) {
    case Kind::Level: return container_->AddRef();
    case Kind::BackBuffer: owner_->RenderTargetAddRef(); return 1;
    default: return AddAppRef();
    }
}

ULONG SurfaceImpl::Release()
{
    switch (kind_) {
    case Kind::Level: return container_->Release();
    case Kind::BackBuffer: owner_->RenderTargetRelease(); return 0;
    default: return ReleaseAppRef();
    }
}

HRESULT SurfaceImpl::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = store_.format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = Pool();
    desc->Size = static_cast<UINT>(store_.bytes.size());
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = store_.width;
    desc->Height = store_.height;
    return D3D_OK;
}

HRESULT SurfaceImpl::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (CallLogActive())
        LogCall("LockRect(%s, %s, %s)", logName_, RectText(rect), LockFlagsText(flags));
    HRESULT code = D3D_OK;
    // The back buffer is exempt from injected faults. When a fault fires, Lock is not called, so
    // the surface stays unlocked.
    if (kind_ != Kind::BackBuffer && FaultFires(GraphicsFault::LockRect, &code)) {
        if (locked)
            locked->pBits = nullptr;
    } else {
        code = Lock(locked, rect, flags);
    }
    return LogResult(code);
}

HRESULT SurfaceImpl::Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // One lock at a time: a second one fails until UnlockRect.
    if (!locked || locked_)
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, static_cast<LONG>(store_.width), static_cast<LONG>(store_.height)};
    if (rect) {
        // A partial lock of a block format must fit the block grid, since the address computed
        // below can only point at a whole block.
        if (!RectInside(*rect, store_.width, store_.height) || !OnBlockGrid(store_.format, *rect))
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    // Refreshes store_ before the pointer is taken, because the current pixels come from the
    // device.
    if (kind_ == Kind::BackBuffer)
        ReadStore();
    const FormatLayout layout = LayoutOf(store_.format);
    // Block formats use one pitch per row of 4x4 blocks: with 8-byte blocks, left 8 and top 4 give
    // pitch + 16. Other formats are addressed per pixel.
    const size_t offset = layout.block ? static_cast<size_t>(r.top / 4) * store_.pitch + (r.left / 4) * layout.blockBytes
                                       : static_cast<size_t>(r.top) * store_.pitch + r.left * layout.bytesPerPixel;
    locked->pBits = store_.bytes.data() + offset;
    locked->Pitch = static_cast<INT>(store_.pitch);
    locked_ = true;
    lockFlags_ = flags;
    return D3D_OK;
}

HRESULT SurfaceImpl::UnlockRect()
{
    if (CallLogActive())
        LogCall("UnlockRect(%s)", logName_);
    if (!locked_)
        return LogResult(D3DERR_INVALIDCALL);
    locked_ = false;
    // Lock saved the flags, since the unlock call carries none; a read-only lock leaves the dirty
    // bits unchanged.
    if (!(lockFlags_ & D3DLOCK_READONLY))
        MarkWritten();
    return D3D_OK;
}

const PixelStore& SurfaceImpl::ReadStore()
{
    if (kind_ == Kind::BackBuffer && owner_)
        owner_->FillBackBuffer(store_);
    return store_;
}

void SurfaceImpl::MarkWritten()
{
    // The back buffer takes no writes from the CPU: only draws and clears reach it.
    if (kind_ == Kind::Level)
        container_->dirtyLevels |= 1u << level_;
}

// --- TextureImpl --------------------------------------------------------------

UINT TextureImpl::FullChainLength(UINT width, UINT height)
{
    UINT levels = 1;
    // Halves the longer side until it reaches 1: 640x480 runs 640, 320, 160, 80, 40, 20, 10, 5, 2,
    // 1, which is 10 levels.
    for (UINT size = width > height ? width : height; size > 1; size >>= 1)
        ++levels;
    return levels;
}

TextureImpl::TextureImpl(DeviceImpl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
    : ResourceCore(device, pool, "tex"), usage_(usage), format_(format), width_(width), height_(height)
{
    const UINT full = FullChainLength(width, height);
    // Zero asks for the full chain, and a longer request is cut to it.
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    for (UINT i = 0; i < count; ++i) {
        // The shorter side would reach zero first and is held at 1: level 7 of 256x64 is 2x1.
        const UINT w = width >> i ? width >> i : 1, h = height >> i ? height >> i : 1;
        levels_.push_back(std::make_unique<SurfaceImpl>(device, SurfaceImpl::Kind::Level, this, i, format, w, h,
                                                        pool, usage));
    }
    // Every level starts dirty: 3 levels give the mask 7. Shifting a 32-bit value by 32 is
    // undefined, hence the separate case.
    dirtyLevels = (count >= 32) ? ~0u : (1u << count) - 1;
}

ULONG TextureImpl::AddRef() { return AddAppRef(); }

ULONG TextureImpl::Release() { return ReleaseAppRef(); }

void TextureImpl::OnDestroy(DeviceImpl& device) { device.TextureReleased(*this); }

DWORD TextureImpl::GetLevelCount() { return static_cast<DWORD>(levels_.size()); }

HRESULT TextureImpl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->GetDesc(desc);
}

HRESULT TextureImpl::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (!surface || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    // The reference is counted on the texture, and the surface's Release gives it back there; the
    // surface lives exactly as long as the texture holds it.
    AddRef();
    *surface = levels_[level].get();
    return D3D_OK;
}

HRESULT TextureImpl::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT TextureImpl::UnlockRect(UINT level)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

UINT TextureImpl::TotalBytes() const
{
    UINT total = 0;
    for (const auto& level : levels_)
        total += static_cast<UINT>(level->store_.bytes.size());
    return total;
}

// --- Buffers ------------------------------------------------------------------

BufferCore::BufferCore(DeviceImpl* device, UINT length, DWORD usage, D3DPOOL pool, const char* prefix)
    : ResourceCore(device, pool, prefix), bytes_(length, 0), usage_(usage)
{
}

void BufferCore::OnDestroy(DeviceImpl& device) { device.BufferReleased(*this); }

HRESULT BufferCore::LockBytes(UINT offset, UINT size, BYTE** data, DWORD flags, bool isIndex)
{
    if (CallLogActive())
        LogCall("Lock(%s, %u, %u, %s)", Name(), offset, size, LockFlagsText(flags));
    HRESULT code = D3D_OK;
    // Subtracting offset only after checking it avoids the wraparound that offset + size could
    // have.
    if (!data || locked_ || offset > bytes_.size() || size > bytes_.size() - offset) {
        code = D3DERR_INVALIDCALL;
        if (data)
            *data = nullptr;
    } else if (FaultFires(isIndex ? GraphicsFault::LockIndexBuffer : GraphicsFault::LockVertexBuffer, &code)) {
        *data = nullptr;
    } else {
        // Size 0 means up to the end: offset 60 in a 100-byte buffer locks 40 bytes.
        if (size == 0)
            size = static_cast<UINT>(bytes_.size()) - offset;
        HRESULT ignored = D3D_OK;
        // This fault reports success with a null pointer. The buffer still counts as locked, so it
        // needs an unlock before the next lock.
        const bool noPointer =
            FaultFires(isIndex ? GraphicsFault::LockIndexBufferNull : GraphicsFault::LockVertexBufferNull, &ignored);
        *data = noPointer ? nullptr : bytes_.data() + offset;
        locked_ = true;
        lockIsIndex_ = isIndex;
        lockOffset_ = offset;
        lockSize_ = size;
        lockFlags_ = flags;
    }
    return LogResult(code);
}

HRESULT BufferCore::UnlockBytes()
{
    if (CallLogActive())
        LogCall("Unlock(%s)", Name());
    if (!locked_)
        return LogResult(D3DERR_INVALIDCALL);
    locked_ = false;
    // After Detach there is no device to tell. The saved range tells it which bytes may have
    // changed.
    if (Device() && !(lockFlags_ & D3DLOCK_READONLY))
        Device()->BufferWritten(*this, lockIsIndex_, lockOffset_, lockSize_, lockFlags_);
    return D3D_OK;
}

VertexBufferImpl::VertexBufferImpl(DeviceImpl* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : BufferCore(device, length, usage, pool, "vb"), fvf_(fvf)
{
}

HRESULT VertexBufferImpl::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    return LockBytes(offset, size, data, flags, false);
}

HRESULT VertexBufferImpl::Unlock() { return UnlockBytes(); }

HRESULT VertexBufferImpl::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage(), Pool(), Length(), fvf_};
    return D3D_OK;
}

IndexBufferImpl::IndexBufferImpl(DeviceImpl* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : BufferCore(device, length, usage, pool, "ib"), format_(format)
{
}

HRESULT IndexBufferImpl::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    return LockBytes(offset, size, data, flags, true);
}

HRESULT IndexBufferImpl::Unlock() { return UnlockBytes(); }

HRESULT IndexBufferImpl::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, Usage(), Pool(), Length()};
    return D3D_OK;
}

} // namespace plat::gfx
