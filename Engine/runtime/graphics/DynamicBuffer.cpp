/*
 * Hands out successive pieces of the renderer's dynamic index and vertex buffers. Advance decides
 * where the next piece goes and whether the old contents are discarded, and both Lock methods
 * reach it through LockElements. A refused index buffer throws, while a refused vertex buffer
 * shows in the return value.
 */
#include "Engine/runtime/graphics/DynamicBuffer.h"

#include "Engine/runtime/graphics/GraphicsInterface.h"

namespace {

constexpr DWORD kDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

} // namespace

DWORD DynamicBufferCursor::Advance(int n)
{
    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    // An exact fit still appends. With capacity 24576 and position 24570, 6 indices fit, but 12
    // would end at 24582, so they start over at 0. n itself must not exceed the capacity.
    if (discardNext || position + n > capacity) {
        position = 0;
        discardNext = false;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }
    lockFirst = position;
    lockCount = n;
    position += n;
    return flags;
}

void DynamicIndexBuffer::Create(IDirect3DDevice8* device)
{
    Release();
    IDirect3DIndexBuffer8* made = nullptr;
    if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(capacity * elementSize), kDynamicUsage, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &made)))
        throw Zorvat::GraphicsDeviceException("IDirect3DDevice8::CreateIndexBuffer failed.");
    Adopt(made);
}

uint16_t* DynamicIndexBuffer::Lock(int n)
{
    BYTE* data = nullptr;
    if (FAILED(LockElements(n, &data)) || !data) {
        // A lock may succeed without giving memory; it must be ended before the throw.
        Unlock();
        throw Zorvat::GraphicsDeviceException("IDirect3DIndexBuffer8::Lock failed.");
    }
    return reinterpret_cast<uint16_t*>(data);
}

bool DynamicVertexBuffer::Create(IDirect3DDevice8* device)
{
    Release();
    IDirect3DVertexBuffer8* made = nullptr;
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(capacity * elementSize), kDynamicUsage, format,
                                          D3DPOOL_DEFAULT, &made)))
        return false;
    Adopt(made);
    return true;
}

void* DynamicVertexBuffer::Lock(int n)
{
    BYTE* data = nullptr;
    // Null can also follow a lock that succeeded, which then holds the buffer until Unlock.
    return SUCCEEDED(LockElements(n, &data)) ? data : nullptr;
}
