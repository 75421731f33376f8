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

class DynamicIndexBuffer : public DynamicBufferCursor {
public:
    static constexpr int kCapacity = 24576; // 16-bit indices: 4096 quads

    DynamicIndexBuffer() : DynamicBufferCursor(kCapacity) {}
    DynamicIndexBuffer(const DynamicIndexBuffer&) = delete;
    DynamicIndexBuffer& operator=(const DynamicIndexBuffer&) = delete;
    ~DynamicIndexBuffer() { Release(); }

    // Throws Zorvat::GraphicsDeviceException when the device refuses the buffer.
    void Create(IDirect3DDevice8* device);
    void Release();
    // The n indices of the next piece; throws Zorvat::GraphicsDeviceException when the lock
    // fails or yields no memory.
    uint16_t* Lock(int n);
    void Unlock();

    IDirect3DIndexBuffer8* buffer = nullptr;

private:
    bool locked_ = false;
};

class DynamicVertexBuffer : public DynamicBufferCursor {
public:
    DynamicVertexBuffer(DWORD vertexFormat, int vertexStride, int vertexCapacity)
        : DynamicBufferCursor(vertexCapacity), format(vertexFormat), stride(vertexStride)
    {
    }
    DynamicVertexBuffer(const DynamicVertexBuffer&) = delete;
    DynamicVertexBuffer& operator=(const DynamicVertexBuffer&) = delete;
    ~DynamicVertexBuffer() { Release(); }

    // False when the device refuses the buffer; draws through it are skipped then.
    bool Create(IDirect3DDevice8* device);
    void Release();
    // The n vertices of the next piece; null when the lock fails or yields no memory.
    void* Lock(int n);
    // Ends a lock that succeeded; nothing otherwise.
    void Unlock();

    IDirect3DVertexBuffer8* buffer = nullptr;
    DWORD format;
    int stride;

private:
    bool locked_ = false;
};
