#pragma once
// The device's resources: surfaces, textures and vertex and index buffers. Every
// surface keeps its bytes in its own format; the backend mirrors what it needs.

#include "Platform/graphics/D3D8.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::gfx {

class DeviceImpl;

// Reference counting and device membership shared by the resources. The
// application's references and the device's binding references (SetTexture,
// SetStreamSource, SetIndices) are counted apart: a reset only cares about the first.
class ResourceCore {
public:
    // A null prefix leaves the resource unnamed (surfaces that belong to something).
    ResourceCore(DeviceImpl* device, D3DPOOL pool, const char* prefix);
    virtual ~ResourceCore() = default;
    ResourceCore(const ResourceCore&) = delete;
    ResourceCore& operator=(const ResourceCore&) = delete;

    DeviceImpl* Device() const { return device_; }
    D3DPOOL Pool() const { return pool_; }
    const char* Name() const { return name_; }
    ULONG AppRefs() const { return appRefs_; }
    // The device is going away: the resource keeps its bytes but no longer talks to it.
    void Detach();
    void BindRef() { ++bindRefs_; }
    void UnbindRef();

    uint32_t backendHandle = 0;    // the backend's object (GL name), 0 = none
    uint32_t backendHandle2 = 0;

protected:
    ULONG AddAppRef() { return ++appRefs_ + bindRefs_; }
    ULONG ReleaseAppRef();
    // The last reference went while the device is still there.
    virtual void OnDestroy(DeviceImpl&) {}

private:
    void DestroyIfUnused();

    DeviceImpl* device_;
    D3DPOOL pool_;
    ULONG appRefs_ = 1;
    ULONG bindRefs_ = 0;
    char name_[16];
};

// Pixel storage in a surface format.
struct PixelStore {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT pitch = 0;
    std::vector<uint8_t> bytes;
    void Allocate(D3DFORMAT f, UINT w, UINT h);
};

class TextureImpl;

class SurfaceImpl final : public IDirect3DSurface8, public ResourceCore {
public:
    enum class Kind { Image, Level, BackBuffer };
    SurfaceImpl(DeviceImpl* device, Kind kind, TextureImpl* container, UINT level, D3DFORMAT format, UINT width,
                UINT height, D3DPOOL pool, DWORD usage);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return kind_; }
    PixelStore& Store() { return store_; }
    // Current pixels: the back buffer is read from the backend first.
    const PixelStore& ReadStore();
    void MarkWritten(); // the bytes changed outside a lock (D3DX loads)
    void Resize(D3DFORMAT format, UINT width, UINT height) { store_.Allocate(format, width, height); }
    const char* LogName() const { return logName_; }

private:
    HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    friend class TextureImpl;

    Kind kind_;
    TextureImpl* container_;
    DeviceImpl* owner_;
    UINT level_;
    DWORD usage_;
    PixelStore store_;
    bool locked_ = false;
    DWORD lockFlags_ = 0;
    char logName_[32];
};

class TextureImpl final : public IDirect3DTexture8, public ResourceCore {
public:
    TextureImpl(DeviceImpl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    static UINT FullChainLength(UINT width, UINT height);
    D3DFORMAT Format() const { return format_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    UINT LevelCount() const { return static_cast<UINT>(levels_.size()); }
    SurfaceImpl& Level(UINT level) { return *levels_[level]; }
    UINT Level0Bytes() const { return static_cast<UINT>(levels_[0]->store_.bytes.size()); }
    UINT TotalBytes() const;

protected:
    void OnDestroy(DeviceImpl& device) override;

public:
    // Levels whose bytes changed since the backend last took them (bit per level).
    uint32_t dirtyLevels = 0;

private:
    DWORD usage_;
    D3DFORMAT format_;
    UINT width_;
    UINT height_;
    std::vector<std::unique_ptr<SurfaceImpl>> levels_;
};

// Storage and lock bookkeeping shared by vertex and index buffers.
class BufferCore : public ResourceCore {
public:
    BufferCore(DeviceImpl* device, UINT length, DWORD usage, D3DPOOL pool, const char* prefix);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }
    DWORD Usage() const { return usage_; }
    bool Locked() const { return locked_; }

protected:
    HRESULT LockBytes(UINT offset, UINT size, BYTE** data, DWORD flags, bool isIndex);
    HRESULT UnlockBytes();
    void OnDestroy(DeviceImpl& device) override;

private:
    std::vector<uint8_t> bytes_;
    DWORD usage_;
    bool locked_ = false;
    bool lockIsIndex_ = false;
    UINT lockOffset_ = 0;
    UINT lockSize_ = 0;
    DWORD lockFlags_ = 0;
};

class VertexBufferImpl final : public IDirect3DVertexBuffer8, public BufferCore {
public:
    VertexBufferImpl(DeviceImpl* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ULONG AddRef() override { return AddAppRef(); }
    ULONG Release() override { return ReleaseAppRef(); }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    DWORD Fvf() const { return fvf_; }

private:
    DWORD fvf_;
};

class IndexBufferImpl final : public IDirect3DIndexBuffer8, public BufferCore {
public:
    IndexBufferImpl(DeviceImpl* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ULONG AddRef() override { return AddAppRef(); }
    ULONG Release() override { return ReleaseAppRef(); }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

private:
    D3DFORMAT format_;
};

} // namespace plat::gfx
