#pragma once
// The renderer's three dynamic device buffers. A frame appends to them piece by piece with
// no-overwrite locks; a buffer is discarded (the device may hand out fresh memory) on the first
// lock of a frame and whenever a piece no longer fits.

#include "Platform/graphics/D3D8.h"

#include <cstdint>

// A pre-transformed 2-D vertex (flexible vertex format 0x1C4).
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 32);

// The same with a second texture coordinate pair (format 0x2C4).
struct QuadVertexEx {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(QuadVertexEx) == 40);

constexpr DWORD kQuadVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr DWORD kQuadVertexExFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// Where the next lock goes, in elements, shared by both kinds of buffer.
class DynamicBufferCursor {
public:
    explicit DynamicBufferCursor(int elementCapacity) : capacity(elementCapacity) {}

    // Elements still free this round.
    int Room() const { return capacity - position; }
    // The next lock starts over at 0 and discards.
    void Rewind()
    {
        position = 0;
        discardNext = true;
    }
    // Reserves n elements: their first element and the lock flags (append or discard).
    DWORD Advance(int n);

    int capacity;
    int position = 0;
    bool discardNext = false;
    // The last lock.
    int lockFirst = 0;
    int lockCount = 0;
};

// A dynamic device buffer of either kind: the buffer, its cursor and whether it is locked.
template <class DeviceBuffer>
class DynamicBuffer : public DynamicBufferCursor {
public:
    DynamicBuffer(int elementCapacity, int elementBytes)
        : DynamicBufferCursor(elementCapacity), elementSize(elementBytes)
    {
    }
    DynamicBuffer(const DynamicBuffer&) = delete;
    DynamicBuffer& operator=(const DynamicBuffer&) = delete;
    ~DynamicBuffer() { Release(); }

    void Release()
    {
        if (buffer)
            buffer->Release();
        buffer = nullptr;
        locked_ = false;
    }
    // Ends a lock that succeeded; nothing otherwise.
    void Unlock()
    {
        if (locked_)
            buffer->Unlock();
        locked_ = false;
    }

    DeviceBuffer* buffer = nullptr;
    int elementSize;

protected:
    // Starts a fresh round on a buffer the device just made.
    void Adopt(DeviceBuffer* made)
    {
        buffer = made;
        position = 0;
        discardNext = false;
    }
    // Locks the next n elements: the result of the lock and its memory (null when none).
    HRESULT LockElements(int n, BYTE** data)
    {
        const DWORD flags = Advance(n);
        *data = nullptr;
        if (!buffer)
            return D3DERR_INVALIDCALL;
        const HRESULT result = buffer->Lock(static_cast<UINT>(lockFirst * elementSize),
                                            static_cast<UINT>(n * elementSize), data, flags);
        // A lock that gave no memory still holds the buffer until Unlock.
        locked_ = SUCCEEDED(result);
        return result;
    }

private:
    bool locked_ = false;
};

class DynamicIndexBuffer : public DynamicBuffer<IDirect3DIndexBuffer8> {
public:
    static constexpr int kCapacity = 24576; // 16-bit indices: 4096 quads

    DynamicIndexBuffer() : DynamicBuffer(kCapacity, sizeof(uint16_t)) {}

    // Throws Zorvat::GraphicsDeviceException when the device refuses the buffer.
    void Create(IDirect3DDevice8* device);
    // The n indices of the next piece; throws Zorvat::GraphicsDeviceException when the lock
    // fails or yields no memory.
    uint16_t* Lock(int n);
};

class DynamicVertexBuffer : public DynamicBuffer<IDirect3DVertexBuffer8> {
public:
    DynamicVertexBuffer(DWORD vertexFormat, int vertexStride, int vertexCapacity)
        : DynamicBuffer(vertexCapacity, vertexStride), format(vertexFormat)
    {
    }

    // False when the device refuses the buffer; draws through it are skipped then.
    bool Create(IDirect3DDevice8* device);
    // The n vertices of the next piece; null when the lock fails or yields no memory.
    void* Lock(int n);
    // Bytes from one vertex to the next.
    int Stride() const { return elementSize; }

    DWORD format;
};
