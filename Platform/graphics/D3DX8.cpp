// The D3DX functions: surface loads with conversion and scaling, mip-map filtering
// and the pixel-shader assembler.

#include "Platform/graphics/D3DX8.h"

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/PixelFormat.h"
#include "Platform/graphics/PixelShader.h"
#include "Platform/graphics/Resample.h"
#include "Platform/graphics/Resources.h"

#include <cstring>
#include <vector>

using namespace plat::gfx;

namespace {

// Byte buffer that carries the compiled shader tokens. Its count starts at one, so whoever
// receives it owns a reference and must call Release. The private destructor keeps it off the
// stack, because Release deletes the object.
class BufferImpl final : public ID3DXBuffer {
public:
    explicit BufferImpl(size_t size) : bytes_(size) {}
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        // The new count is kept in a local because the member may no longer exist after the
        // delete.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    ~BufferImpl() override = default;
    std::vector<uint8_t> bytes_;
    ULONG refs_ = 1;
};

// Turns edges into origin and size: left 2, top 4, right 10, bottom 8 becomes x 2, y 4, width 8,
// height 4.
PixelRect ToPixelRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The destination rectangle of a load, checked against the surface.
bool DestRect(SurfaceImpl* surface, const RECT* rect, RECT* out)
{
    // A null rect stands for the whole surface. The result is written to out even when the check
    // fails, so use it only after a true return.
    const PixelStore& s = surface->Store();
    *out = rect ? *rect : RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
    return RectInside(*out, s.width, s.height);
}

// Fast path for loads that need neither conversion nor scaling. It returns false before touching
// the destination, so the caller can then fall back to ConvertInto. Rows are copied one at a time
// because the two pitches may differ.
bool SameSizeCopy(D3DFORMAT srcFormat, const uint8_t* src, UINT srcPitch, const RECT& srcRect, PixelStore& dest,
                  const RECT& destRect)
{
    const PixelRect s = ToPixelRect(srcRect), d = ToPixelRect(destRect);
    if (srcFormat != dest.format || s.width != d.width || s.height != d.height)
        return false;
    const FormatLayout layout = LayoutOf(srcFormat);
    if (layout.block) {
        // Whole blocks only: both corners on the block grid (or on the surface edge).
        const bool aligned = s.x % 4 == 0 && s.y % 4 == 0 && d.x % 4 == 0 && d.y % 4 == 0 &&
                             (s.width % 4 == 0 || destRect.right == static_cast<LONG>(dest.width)) &&
                             (s.height % 4 == 0 || destRect.bottom == static_cast<LONG>(dest.height));
        // Blocks can't be split by a byte copy. A rect at x 4 with width 2 passes if it ends at
        // the right edge of a surface 6 wide; one that starts at x 2 is left to the decoding path.
        if (!aligned)
            return false;
        // Rounding up counts a partial edge block as a whole one: width 6 gives (6 + 3) / 4 = 2
        // blocks, so 16 bytes a row with 8-byte blocks.
        const size_t rowBytes = static_cast<size_t>((s.width + 3) / 4) * layout.blockBytes;
        // Here a row is a row of blocks, so pixel y is divided by 4 before it is multiplied by the
        // pitch: y 8 starts at block row 2.
        for (int by = 0; by < (s.height + 3) / 4; ++by)
            std::memcpy(dest.bytes.data() + static_cast<size_t>(d.y / 4 + by) * dest.pitch +
                            static_cast<size_t>(d.x / 4) * layout.blockBytes,
                        src + static_cast<size_t>(s.y / 4 + by) * srcPitch + static_cast<size_t>(s.x / 4) * layout.blockBytes,
                        rowBytes);
        return true;
    }
    const size_t rowBytes = static_cast<size_t>(s.width) * layout.bytesPerPixel;
    for (int y = 0; y < s.height; ++y)
        std::memcpy(dest.bytes.data() + static_cast<size_t>(d.y + y) * dest.pitch +
                        static_cast<size_t>(d.x) * layout.bytesPerPixel,
                    src + static_cast<size_t>(s.y + y) * srcPitch + static_cast<size_t>(s.x) * layout.bytesPerPixel,
                    rowBytes);
    return true;
}

// Decodes srcRect, scales it onto destRect and encodes it into the destination.
void ConvertInto(D3DFORMAT srcFormat, const uint8_t* src, UINT srcPitch, const RECT& srcRect, SurfaceImpl* dest,
                 const RECT& destRect, DWORD filter, D3DCOLOR colorKey)
{
    // Works through 32-bit pixels: decode into a buffer the size of the source rect, apply the
    // colour key, resample, then encode. This lets the two formats and the two sizes differ
    // freely.
    const PixelRect s = ToPixelRect(srcRect), d = ToPixelRect(destRect);
    std::vector<uint32_t> in(static_cast<size_t>(s.width) * s.height);
    ReadPixels(srcFormat, src, srcPitch, s, in.data(), true);
    // Zero turns keying off. The whole 32-bit value must match, alpha bits included, and a match
    // becomes 0. Keying runs before scaling, so the filter already sees the cleared pixels.
    if (colorKey)
        for (uint32_t& p : in)
            if (p == colorKey)
                p = 0;
    // The default becomes plain triangle filtering, with no dither flag added.
    const DWORD scaling = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter;
    PixelStore& store = dest->Store();
    // Every scaling filter stretches one pixel into that pixel everywhere (the texture cache's
    // clear of every new texture): a fill. Unscaled, it lands once and the rest turns transparent.
    if (s.width == 1 && s.height == 1 && (scaling & 0xFF) != D3DX_FILTER_NONE) {
        // The mask keeps only the filter kind and ignores flags: 0x80001 is NONE with dither, so
        // it doesn't come here, while 0x80004 is a triangle and does.
        FillPixels(store.format, store.bytes.data(), store.pitch, store.width, store.height, d, in[0]);
        return;
    }
    std::vector<uint32_t> out(static_cast<size_t>(d.width) * d.height);
    Resample(in.data(), s.width, s.height, out.data(), d.width, d.height, scaling);
    WritePixels(store.format, store.bytes.data(), store.pitch, store.width, store.height, d, out.data());
}

// Checks the corner, the order of the edges and the block grid, but not the far edges, as no
// source size is known here. Callers must make sure that the source pixels cover the rect. Null
// and empty rects are refused.
bool SourceRectOk(D3DFORMAT format, const RECT* r)
{
    if (!r || r->left < 0 || r->top < 0 || r->left >= r->right || r->top >= r->bottom)
        return false;
    return OnBlockGrid(format, *r);
}

} // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                  const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch, const PALETTEENTRY*,
                                  const RECT* srcRect, DWORD filter, D3DCOLOR colorKey)
{
    auto* dest = static_cast<SurfaceImpl*>(destSurface);
    if (CallLogActive())
        LogCall("D3DXLoadSurfaceFromMemory(%s, %s, %s, %u, %s, 0x%X)", dest ? dest->LogName() : "null",
                RectText(destRect), FormatName(srcFormat), srcPitch, RectText(srcRect), filter);
    RECT to;
    // A source rect is required here, since plain memory has no size that could stand in for a
    // null one.
    if (!dest || !srcMemory || !IsTextureFormat(srcFormat) || !SourceRectOk(srcFormat, srcRect) ||
        !DestRect(dest, destRect, &to))
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    // Faults are looked up only after the arguments pass, so a bad call reports D3DERR_INVALIDCALL
    // whatever the fault table holds.
    if (FaultFires(plat::GraphicsFault::LoadSurfaceFromMemory, &code))
        return LogResult(code);
    const auto* src = static_cast<const uint8_t*>(srcMemory);
    // A colour key rules out the byte copy, which would leave matching pixels as they are. When
    // the byte copy does succeed, the filter has no effect.
    if (colorKey || !SameSizeCopy(srcFormat, src, srcPitch, *srcRect, dest->Store(), to))
        ConvertInto(srcFormat, src, srcPitch, *srcRect, dest, to, filter, colorKey);
    dest->MarkWritten();
    return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface8* srcSurface, const PALETTEENTRY*, const RECT* srcRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    auto* dest = static_cast<SurfaceImpl*>(destSurface);
    auto* source = static_cast<SurfaceImpl*>(srcSurface);
    if (CallLogActive())
        LogCall("D3DXLoadSurfaceFromSurface(%s, %s, %s, %s, 0x%X)", dest ? dest->LogName() : "null",
                RectText(destRect), source ? source->LogName() : "null", RectText(srcRect), filter);
    RECT to;
    // Source and destination must be different surfaces: the fast path uses memcpy, which is
    // undefined for overlapping ranges.
    if (!dest || !source || source == dest || !DestRect(dest, destRect, &to))
        return LogResult(D3DERR_INVALIDCALL);
    const PixelStore& s = source->ReadStore();
    const RECT from = srcRect ? *srcRect : RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
    // The bounds come from the source surface here; SourceRectOk then adds the checks for an empty
    // rect and the block grid.
    if (!RectInside(from, s.width, s.height) || !SourceRectOk(s.format, &from))
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(plat::GraphicsFault::LoadSurfaceFromSurface, &code))
        return LogResult(code);
    if (colorKey || !SameSizeCopy(s.format, s.bytes.data(), s.pitch, from, dest->Store(), to))
        ConvertInto(s.format, s.bytes.data(), s.pitch, from, dest, to, filter, colorKey);
    dest->MarkWritten();
    return D3D_OK;
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* baseTexture, const PALETTEENTRY*, UINT srcLevel, DWORD filter)
{
    // The casts aren't checked at run time, so the base pointer must really be a TextureImpl.
    auto* texture = static_cast<TextureImpl*>(static_cast<IDirect3DTexture8*>(baseTexture));
    if (CallLogActive())
        LogCall("D3DXFilterTexture(%s, %d, 0x%X)", texture ? texture->Name() : "null", static_cast<int>(srcLevel),
                filter);
    // D3DX_DEFAULT is 0xFFFFFFFF and would fail the range check below, so it is replaced first.
    if (srcLevel == D3DX_DEFAULT)
        srcLevel = 0;
    if (!texture || srcLevel >= texture->LevelCount())
        return LogResult(D3DERR_INVALIDCALL);
    HRESULT code = D3D_OK;
    if (FaultFires(plat::GraphicsFault::FilterTexture, &code))
        return LogResult(code);
    // Each level has to be resampled from the one above, so NONE is replaced by a box filter,
    // along with any flags it carried. The default is also box here, unlike the triangle that
    // ConvertInto would pick.
    const DWORD scaling = (filter == D3DX_DEFAULT || (filter & 0xFF) == D3DX_FILTER_NONE) ? D3DX_FILTER_BOX : filter;
    // Levels must be filled in rising order, as each is built from the one just written: 8x8 makes
    // 4x4, which makes 2x2. If srcLevel is the last level, nothing is done and the call succeeds.
    for (UINT level = srcLevel + 1; level < texture->LevelCount(); ++level) {
        const PixelStore& above = texture->Level(level - 1).Store();
        const RECT from{0, 0, static_cast<LONG>(above.width), static_cast<LONG>(above.height)};
        SurfaceImpl& target = texture->Level(level);
        const RECT to{0, 0, static_cast<LONG>(target.Store().width), static_cast<LONG>(target.Store().height)};
        ConvertInto(above.format, above.bytes.data(), above.pitch, from, &target, to, scaling, 0);
        target.MarkWritten();
    }
    return D3D_OK;
}

HRESULT D3DXAssembleShader(const void* srcData, UINT srcDataLength, DWORD, ID3DXBuffer** constants,
                           ID3DXBuffer** compiledShader, ID3DXBuffer** compilationErrors)
{
    if (CallLogActive())
        LogCall("D3DXAssembleShader(%u)", srcDataLength);
    // The optional outputs are cleared before any check, so a failed call leaves no stale pointer
    // in them.
    if (constants)
        *constants = nullptr;
    if (compilationErrors)
        *compilationErrors = nullptr;
    if (!compiledShader || !srcData)
        return LogResult(D3DERR_INVALIDCALL);
    *compiledShader = nullptr;
    HRESULT code = D3D_OK;
    if (FaultFires(plat::GraphicsFault::AssembleShader, &code))
        return LogResult(code);
    ShaderProgram program;
    // The length bounds the text, so it needs no terminating zero.
    code = AssembleShaderText(std::string_view(static_cast<const char*>(srcData), srcDataLength), &program);
    if (FAILED(code))
        return LogResult(code);
    const std::vector<DWORD> tokens = EncodeShader(program);
    // The size is in bytes, so 10 tokens take 40. The buffer's first reference passes to the
    // caller.
    auto* buffer = new BufferImpl(tokens.size() * sizeof(DWORD));
    std::memcpy(buffer->GetBufferPointer(), tokens.data(), tokens.size() * sizeof(DWORD));
    *compiledShader = buffer;
    return D3D_OK;
}
