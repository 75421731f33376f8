#include "Engine/runtime/graphics/DynamicBuffer.h"

#include "Engine/runtime/graphics/GraphicsInterface.h"

namespace {

constexpr DWORD kDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

} // namespace

DWORD DynamicBufferCursor::Advance(int n)
{
    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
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
    position = 0;
    discardNext = false;
    if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(capacity * sizeof(uint16_t)), kDynamicUsage,
                                         D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer))) {
        buffer = nullptr;
        throw Zorvat::GraphicsDeviceException("IDirect3DDevice8::CreateIndexBuffer failed.");
    }
}

void DynamicIndexBuffer::Release()
{
    if (buffer)
        buffer->Release();
    buffer = nullptr;
    locked_ = false;
}

uint16_t* DynamicIndexBuffer::Lock(int n)
{
    const DWORD flags = Advance(n);
    BYTE* data = nullptr;
    const HRESULT result =
        buffer ? buffer->Lock(static_cast<UINT>(lockFirst * sizeof(uint16_t)), static_cast<UINT>(n * sizeof(uint16_t)),
                              &data, flags)
               : D3DERR_INVALIDCALL;
    if (FAILED(result) || !data) {
        // A lock that gave no memory still holds the buffer.
        if (SUCCEEDED(result))
            buffer->Unlock();
        throw Zorvat::GraphicsDeviceException("IDirect3DIndexBuffer8::Lock failed.");
    }
    locked_ = true;
    return reinterpret_cast<uint16_t*>(data);
}

void DynamicIndexBuffer::Unlock()
{
    if (locked_)
        buffer->Unlock();
    locked_ = false;
}

bool DynamicVertexBuffer::Create(IDirect3DDevice8* device)
{
    Release();
    position = 0;
    discardNext = false;
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(capacity * stride), kDynamicUsage, format,
                                          D3DPOOL_DEFAULT, &buffer))) {
        buffer = nullptr;
        return false;
    }
    return true;
}

void DynamicVertexBuffer::Release()
{
    if (buffer)
        buffer->Release();
    buffer = nullptr;
    locked_ = false;
}

void* DynamicVertexBuffer::Lock(int n)
{
    const DWORD flags = Advance(n);
    if (!buffer)
        return nullptr;
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(static_cast<UINT>(lockFirst * stride), static_cast<UINT>(n * stride), &data, flags)))
        return nullptr;
    locked_ = true;
    return data;
}

void DynamicVertexBuffer::Unlock()
{
    if (locked_)
        buffer->Unlock();
    locked_ = false;
}
