// The device's state setters, draws and pixel shaders.

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/DeviceImpl.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/graphics/PixelFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat::gfx {
namespace {

// CreatePixelShader receives a bare pointer with no length, so this is the bound it gives
// DecodeShader.
constexpr size_t kMaxShaderTokens = 4096;

// Log text only. Types shown as OTHER are the ones CheckDraw refuses.
const char* PrimitiveName(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_LINELIST: return "LINELIST";
    case D3DPT_TRIANGLELIST: return "TRIANGLELIST";
    default: return "OTHER";
    }
}

// Zeroes the whole table first, so a state not set below reads back as 0. The array is taken by
// reference to keep its size for std::end.
void DefaultRenderStates(DWORD (&rs)[D3DRS_COUNT], bool depthBuffer)
{
    std::fill(std::begin(rs), std::end(rs), 0u);
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
}

// Only stage 0 starts active: it multiplies the texture with the current colour and takes alpha
// from the texture. Later stages start disabled, and each stage reads the coordinate set of its
// own number, so stage 1 reads set 1.
void DefaultStageStates(DWORD stage, DWORD (&v)[D3DTSS_COUNT])
{
    std::fill(std::begin(v), std::end(v), 0u);
    v[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    v[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    v[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    v[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    v[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    v[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    v[D3DTSS_TEXCOORDINDEX] = stage;
    v[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    v[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    v[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    v[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    v[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
}

// Swaps a bound resource and moves the bind reference with it. The new value is referenced first
// and the slot is updated before the old one is let go, so the slot never points at an object
// whose last reference has just gone. Binding the same object again leaves its count alone.
template <typename T> void Rebind(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->BindRef();
    T* old = slot;
    slot = value;
    if (old)
        old->UnbindRef();
}

} // namespace

// Turns an FVF code into byte offsets by walking the fields in their fixed order: position,
// diffuse, specular, texture coordinates. For XYZRHW with diffuse and one texture set, diffuse is
// at 16, the coordinates are at 20 and the size is 28. On failure out is left untouched.
bool VertexLayout::FromFvf(DWORD fvf, VertexLayout* out)
{
    constexpr DWORD known = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The position bits must be exactly XYZRHW, which rules out untransformed and blended
    // positions. Bits outside the known set are refused too, including those that give a texture
    // set a size other than two floats, so the fixed step of 8 below holds.
    if ((fvf & 0x00E) != D3DFVF_XYZRHW || (fvf & ~known) || texCount > 2)
        return false;
    VertexLayout l;
    // A transformed position is four floats, x, y, z and rhw, which take 16 bytes.
    UINT offset = 16;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = static_cast<int>(offset);
        offset += 4;
    }
    for (DWORD i = 0; i < texCount; ++i) {
        l.texCoord[i] = static_cast<int>(offset);
        offset += 8;
    }
    l.size = offset;
    *out = l;
    return true;
}

void DeviceImpl::SetTextureBinding(DWORD stage, TextureImpl* texture) { Rebind(state_.stages[stage].texture, texture); }

// Gives back the bind reference on each texture stage, the stream and the indices. Stride and base
// vertex keep their values; ApplyDefaultStates resets those.
void DeviceImpl::ReleaseBindings()
{
    for (DWORD s = 0; s < D3DMAX_TEXTURESTAGES; ++s)
        SetTextureBinding(s, nullptr);
    Rebind(state_.stream, static_cast<VertexBufferImpl*>(nullptr));
    Rebind(state_.indices, static_cast<IndexBufferImpl*>(nullptr));
}

void DeviceImpl::ApplyDefaultStates()
{
    ReleaseBindings();
    // Reads params_, so the parameters of the new mode must be stored before this runs.
    DefaultRenderStates(state_.render, params_.EnableAutoDepthStencil != FALSE);
    for (DWORD s = 0; s < D3DMAX_TEXTURESTAGES; ++s)
        DefaultStageStates(s, state_.stages[s].values);
    state_.stride = 0;
    state_.baseVertex = 0;
    // Zero is not a layout FromFvf accepts, so draws fail until SetVertexShader has been called.
    state_.vertexShader = 0;
    state_.pixelShader = nullptr;
    state_.material = {};
}

HRESULT DeviceImpl::BeginScene()
{
    if (CallLogActive())
        LogCall("BeginScene()");
    // Scenes do not nest: a second BeginScene fails until EndScene has run, and the open scene
    // stays open.
    if (inScene_)
        return LogResult(D3DERR_INVALIDCALL);
    inScene_ = true;
    return D3D_OK;
}

HRESULT DeviceImpl::EndScene()
{
    if (CallLogActive())
        LogCall("EndScene()");
    if (!inScene_)
        return LogResult(D3DERR_INVALIDCALL);
    inScene_ = false;
    return D3D_OK;
}

HRESULT DeviceImpl::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD)
{
    if (CallLogActive())
        LogCall("Clear(%u, 0x%X, 0x%08X)", count, flags, color);
    // The flags must equal D3DCLEAR_TARGET exactly, so a call that also asks for depth or stencil
    // fails. The depth and stencil arguments are ignored.
    if (flags != D3DCLEAR_TARGET || (count > 0 && !rects))
        return LogResult(D3DERR_INVALIDCALL);
    // A lost device reports success and clears nothing, as does one with frame rendering turned
    // off. Arguments are checked first, so a bad call still fails in both cases.
    if (CheckLost() || !GetGraphicsConfig().renderFrames)
        return D3D_OK;
    if (!backend_->RendersPixels()) {
        PixelStore& store = backBuffer_->Store();
        const int w = static_cast<int>(store.width), h = static_cast<int>(store.height);
        PixelRect whole{0, 0, w, h};
        // A count of zero still makes one pass, which fills the whole surface without touching
        // rects.
        for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
            PixelRect r = whole;
            if (count > 0) {
                // Corners are clamped before the size is taken. On a surface 640 wide, x1 = -10
                // and x2 = 700 give x0 = 0 and width 640, while x1 = 600 and x2 = 500 give width
                // -100, which the test below skips.
                const int x0 = std::clamp<int>(rects[i].x1, 0, w), y0 = std::clamp<int>(rects[i].y1, 0, h);
                r = {x0, y0, std::clamp<int>(rects[i].x2, 0, w) - x0, std::clamp<int>(rects[i].y2, 0, h) - y0};
            }
            if (r.width > 0 && r.height > 0)
                FillPixels(store.format, store.bytes.data(), store.pitch, store.width, store.height, r, color);
        }
        return D3D_OK;
    }
    if (count == 0) {
        backend_->Clear(color, nullptr);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        const RECT r{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
        backend_->Clear(color, &r);
    }
    return D3D_OK;
}

HRESULT DeviceImpl::SetMaterial(const D3DMATERIAL8* m)
{
    // The null test is part of the condition because the log arguments read through m before the
    // argument check below.
    if (CallLogActive() && m)
        LogCall("SetMaterial(diffuse %g,%g,%g,%g ambient %g,%g,%g,%g specular %g,%g,%g,%g emissive %g,%g,%g,%g "
                "power %g)",
                m->Diffuse.r, m->Diffuse.g, m->Diffuse.b, m->Diffuse.a, m->Ambient.r, m->Ambient.g, m->Ambient.b,
                m->Ambient.a, m->Specular.r, m->Specular.g, m->Specular.b, m->Specular.a, m->Emissive.r,
                m->Emissive.g, m->Emissive.b, m->Emissive.a, m->Power);
    if (!m)
        return LogResult(D3DERR_INVALIDCALL);
    // Stored by value, so the caller may change or free its struct afterwards.
    state_.material = *m;
    return D3D_OK;
}

HRESULT DeviceImpl::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (CallLogActive())
        LogCall("SetRenderState(%s, %u)", RenderStateName(state), value);
    // Only the index is checked, since it subscripts the table. The value is stored as given and
    // reaches the backend with the next draw.
    if (state >= D3DRS_COUNT)
        return LogResult(D3DERR_INVALIDCALL);
    state_.render[state] = value;
    return D3D_OK;
}

// Unlike the setters, the two state getters write nothing to the call log, not even on failure.
HRESULT DeviceImpl::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.render[state];
    return D3D_OK;
}

HRESULT DeviceImpl::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    // Casts down in two steps through the texture interface. Nothing is checked at run time, so
    // the pointer must be null or one of this layer's own textures.
    auto* impl = static_cast<TextureImpl*>(static_cast<IDirect3DTexture8*>(texture));
    if (CallLogActive())
        LogCall("SetTexture(%u, %s)", stage, impl ? impl->Name() : "null");
    // A texture belongs to the device that made it and cannot be bound on another. Null passes and
    // unbinds the stage.
    if (stage >= D3DMAX_TEXTURESTAGES || (impl && impl->Device() != this))
        return LogResult(D3DERR_INVALIDCALL);
    SetTextureBinding(stage, impl);
    return D3D_OK;
}

HRESULT DeviceImpl::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (CallLogActive())
        LogCall("SetTextureStageState(%u, %s, %u)", stage, StageStateName(type), value);
    if (stage >= D3DMAX_TEXTURESTAGES || type >= D3DTSS_COUNT)
        return LogResult(D3DERR_INVALIDCALL);
    state_.stages[stage].values[type] = value;
    return D3D_OK;
}

HRESULT DeviceImpl::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= D3DMAX_TEXTURESTAGES || type >= D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.stages[stage].values[type];
    return D3D_OK;
}

// The handle is taken as an FVF code. The layout decoded here only proves that the code is usable;
// CheckDraw decodes it again from the stored value.
HRESULT DeviceImpl::SetVertexShader(DWORD handle)
{
    if (CallLogActive())
        LogCall("SetVertexShader(0x%X)", handle);
    VertexLayout layout;
    if (!VertexLayout::FromFvf(handle, &layout))
        return LogResult(D3DERR_INVALIDCALL);
    state_.vertexShader = handle;
    return D3D_OK;
}

HRESULT DeviceImpl::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    auto* impl = static_cast<VertexBufferImpl*>(buffer);
    if (CallLogActive())
        LogCall("SetStreamSource(%u, %s, %u)", stream, impl ? impl->Name() : "null", stride);
    // Stream 0 is the only one supported. Null unbinds the buffer, and the stride is stored either
    // way.
    if (stream != 0 || (impl && impl->Device() != this))
        return LogResult(D3DERR_INVALIDCALL);
    Rebind(state_.stream, impl);
    // Not compared with the vertex size here, because the format may be set after the stream;
    // CheckDraw compares them at draw time.
    state_.stride = stride;
    return D3D_OK;
}

HRESULT DeviceImpl::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    auto* impl = static_cast<IndexBufferImpl*>(buffer);
    if (CallLogActive())
        LogCall("SetIndices(%s, %u)", impl ? impl->Name() : "null", baseVertexIndex);
    if (impl && impl->Device() != this)
        return LogResult(D3DERR_INVALIDCALL);
    Rebind(state_.indices, impl);
    state_.baseVertex = baseVertexIndex;
    return D3D_OK;
}

// Gathers the checks that depend on several states at once, which the setters cannot make because
// they may be called in any order.
HRESULT DeviceImpl::CheckDraw(D3DPRIMITIVETYPE type, UINT startIndex, UINT primitiveCount, DrawCall* call) const
{
    const VertexBufferImpl* vb = state_.stream;
    const IndexBufferImpl* ib = state_.indices;
    if (!inScene_ || !vb || !ib || vb->Locked() || ib->Locked() || primitiveCount == 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DPT_TRIANGLELIST && type != D3DPT_LINELIST)
        return D3DERR_INVALIDCALL;
    // A stride above the layout size is allowed and leaves padding between vertices; a smaller one
    // would make vertices overlap.
    if (!VertexLayout::FromFvf(state_.vertexShader, &call->layout) || state_.stride < call->layout.size)
        return D3DERR_INVALIDCALL;
    // Worked out in 64 bits so that a huge primitive count cannot wrap and pass the length test.
    // Ten triangles from index 6 need (6 + 30) * 2 = 72 bytes, at two bytes an index.
    const uint64_t indexCount = static_cast<uint64_t>(primitiveCount) * (type == D3DPT_LINELIST ? 2 : 3);
    if ((static_cast<uint64_t>(startIndex) + indexCount) * 2 > ib->Length())
        return D3DERR_INVALIDCALL;
    // Every index must name a vertex inside the stream: GL would read past it.
    const uint8_t* bytes = ib->Bytes().data() + static_cast<size_t>(startIndex) * 2;
    uint32_t maxIndex = 0;
    // Reads the indices themselves, low byte first, rather than relying on the range the caller
    // passed to the draw.
    for (uint64_t i = 0; i < indexCount; ++i)
        maxIndex = std::max<uint32_t>(maxIndex, static_cast<uint32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    // The last vertex needs only its layout size, not a full stride. With highest index 3, base 0,
    // stride 32 and size 28, the buffer must hold 3 * 32 + 28 = 124 bytes.
    const uint64_t lastVertexEnd =
        (static_cast<uint64_t>(maxIndex) + state_.baseVertex) * state_.stride + call->layout.size;
    if (lastVertexEnd > vb->Length())
        return D3DERR_INVALIDCALL;
    call->type = type;
    call->startIndex = startIndex;
    call->indexCount = static_cast<UINT>(indexCount);
    call->baseVertex = state_.baseVertex;
    return D3D_OK;
}

// The minIndex and numVertices arguments are only logged; CheckDraw finds the real vertex range.
HRESULT DeviceImpl::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount)
{
    if (CallLogActive())
        LogCall("DrawIndexedPrimitive(%s, %u, %u, %u, %u)", PrimitiveName(type), minIndex, numVertices, startIndex,
                primitiveCount);
    // Comes before validation, so on a lost device even a malformed draw returns D3D_OK.
    if (CheckLost())
        return D3D_OK;
    DrawCall call{};
    const HRESULT code = CheckDraw(type, startIndex, primitiveCount, &call);
    if (FAILED(code))
        return LogResult(code);
    // Tested after CheckDraw, so turning rendering off does not change which draws fail.
    if (GetGraphicsConfig().renderFrames)
        backend_->Draw(state_, call);
    return D3D_OK;
}

PixelShaderRecord* DeviceImpl::FindShader(DWORD handle)
{
    for (auto& shader : shaders_)
        if (shader->handle == handle)
            return shader.get();
    return nullptr;
}

// Sets the caller's handle to zero before anything else can fail, so an error past the null check
// leaves it naming no shader.
HRESULT DeviceImpl::CreatePixelShader(const DWORD* function, DWORD* handle)
{
    if (CallLogActive())
        LogCall("CreatePixelShader()");
    if (!function || !handle)
        return LogResult(D3DERR_INVALIDCALL);
    *handle = 0;
    HRESULT code = D3D_OK;
    if (FaultFires(GraphicsFault::CreatePixelShader, &code))
        return LogResult(code);
    auto record = std::make_unique<PixelShaderRecord>();
    code = DecodeShader(function, kMaxShaderTokens, &record->program);
    if (FAILED(code))
        return LogResult(code);
    // The low 16 bits hold major and minor version: a 1.4 shader has 0x0104, which is above 0x0101
    // and is refused where the caps offer 1.1.
    if ((record->program.version & 0xFFFF) > (caps_.PixelShaderVersion & 0xFFFF))
        return LogResult(D3DERR_INVALIDCALL);
    // Set before the backend sees the record. If the backend then refuses it, the number is used
    // up and not given out again.
    record->handle = nextShaderHandle_++;
    if (!backend_->CreatePixelShader(*record))
        return LogResult(D3DERR_DRIVERINTERNALERROR);
    *handle = record->handle;
    if (CallLogActive()) {
        // The longest name, "ps" with ten digits and the terminator, takes 13 characters.
        char name[16];
        std::snprintf(name, sizeof name, "ps%u", record->handle);
        LogObject(name);
    }
    // Stored only once the backend has accepted it; on the earlier returns the unique_ptr frees
    // the record.
    shaders_.push_back(std::move(record));
    return D3D_OK;
}

HRESULT DeviceImpl::SetPixelShader(DWORD handle)
{
    if (CallLogActive())
        LogCall("SetPixelShader(%u)", handle);
    // Zero selects no shader and succeeds; any other handle must name a live record.
    PixelShaderRecord* shader = handle ? FindShader(handle) : nullptr;
    if (handle && !shader)
        return LogResult(D3DERR_INVALIDCALL);
    state_.pixelShader = shader;
    return D3D_OK;
}

HRESULT DeviceImpl::DeletePixelShader(DWORD handle)
{
    if (CallLogActive())
        LogCall("DeletePixelShader(%u)", handle);
    auto it = std::find_if(shaders_.begin(), shaders_.end(), [&](const auto& s) { return s->handle == handle; });
    if (it == shaders_.end())
        return LogResult(D3DERR_INVALIDCALL);
    // Unselects the shader first, as the state would otherwise keep a pointer to the record erased
    // below.
    if (state_.pixelShader == it->get())
        state_.pixelShader = nullptr;
    // Has to come before erase, which destroys the record being passed.
    backend_->DeletePixelShader(**it);
    shaders_.erase(it);
    return D3D_OK;
}

} // namespace plat::gfx
