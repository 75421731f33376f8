// The dynamic buffers, the pixel shaders and the quad, two-texture quad and line batches.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/DeviceError.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Platform/graphics/D3DX8.h"

#include <cstring>

namespace {

// A piece smaller than this is not worth drawing when the buffers can start over instead.
constexpr int kSmallestPiece = 64;

// How one primitive of a batch is laid out in the buffers.
struct PrimitiveShape {
    const uint16_t* indices; // relative to the primitive's first vertex
    int indexCount;
    int vertexCount;
    D3DPRIMITIVETYPE type;
    int trianglesOrLines; // device primitives per batch primitive
};

const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
const uint16_t kLineIndices[2] = {0, 1};
const PrimitiveShape kQuadShape = {kQuadIndices, 6, 4, D3DPT_TRIANGLELIST, 2};
const PrimitiveShape kLineShape = {kLineIndices, 2, 2, D3DPT_LINELIST, 1};

int Room(const DynamicIndexBuffer& indices, const DynamicVertexBuffer& vertices, const PrimitiveShape& shape)
{
    return Min(indices.Room() / shape.indexCount, vertices.Room() / shape.vertexCount);
}

// The primitives of the next piece: as many of the remaining ones as both buffers still hold.
// When fewer fit, and fewer than kSmallestPiece, both buffers start over first; after that the
// piece takes what fits, however few, so that the small two-texture buffer drains its batch.
int NextPiece(DynamicIndexBuffer& indices, DynamicVertexBuffer& vertices, const PrimitiveShape& shape, int remaining)
{
    int room = Room(indices, vertices, shape);
    if (room < remaining && room < kSmallestPiece) {
        indices.Rewind();
        vertices.Rewind();
        room = Room(indices, vertices, shape);
    }
    return Min(room, remaining);
}

// Draws a batch piece by piece: `write(vertices, first, n)` fills the vertices of primitives
// [first, first + n). A piece whose vertex lock gives no memory is skipped.
template <class Vertex, class WriteVertices>
void DrawPieces(GraphicsD3D8Impl& renderer, DynamicVertexBuffer& vertices, const PrimitiveShape& shape, int count,
                WriteVertices write)
{
    DynamicIndexBuffer& indices = renderer.indexBuffer;
    for (int done = 0; done < count;) {
        const int n = NextPiece(indices, vertices, shape, count - done);
        uint16_t* index = indices.Lock(n * shape.indexCount);
        for (int i = 0; i < n; ++i) {
            const uint16_t base = static_cast<uint16_t>(i * shape.vertexCount);
            for (int k = 0; k < shape.indexCount; ++k)
                *index++ = static_cast<uint16_t>(base + shape.indices[k]);
        }
        indices.Unlock();
        auto* vertex = static_cast<Vertex*>(vertices.Lock(n * shape.vertexCount));
        if (vertex)
            write(vertex, done, n);
        vertices.Unlock();
        if (vertex) {
            IDirect3DDevice8* device = renderer.device;
            device->SetIndices(indices.buffer, static_cast<UINT>(vertices.lockFirst));
            device->DrawIndexedPrimitive(shape.type, 0, static_cast<UINT>(n * shape.vertexCount),
                                         static_cast<UINT>(indices.lockFirst),
                                         static_cast<UINT>(n * shape.trianglesOrLines));
        }
        done += n;
    }
}

struct VertexScale {
    float x;
    float y;
};

float InverseSize(const CachedTexture* entry, bool horizontal)
{
    if (!entry)
        return 1.0f;
    return 1.0f / static_cast<float>(horizontal ? entry->width : entry->height);
}

// Quad corners sit half a pixel before the pixel centres they cover.
template <class Vertex>
void PlaceCorner(Vertex& v, const Vector2& corner, const VertexScale& scale, Color32 color, Color32 effectColor)
{
    v.x = (corner.x - 0.5f) * scale.x;
    v.y = (corner.y - 0.5f) * scale.y;
    v.z = 0.0f;
    v.rhw = 1.0f;
    v.diffuse = color.ToArgb();
    v.specular = effectColor.ToArgb();
}

} // namespace

void GraphicsD3D8Impl::CreateBuffers()
{
    try {
        indexBuffer.Create(device);
        const bool quadsMade = quadVertices.Create(device);
        const bool quadsExMade = quadVerticesEx.Create(device);
        if (!quadsMade || !quadsExMade)
            Log("error: IDirect3DDevice8::CreateVertexBuffer() failed.\n");
        if (!HasPixelShaders11(caps.PixelShaderVersion))
            return;
        for (int slot = 0; slot < PixelShaderCount; ++slot)
            shaders[slot] = CompilePixelShader(PixelShaderText(static_cast<PixelShaderSlot>(slot)));
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::CreateBuffers")
}

void GraphicsD3D8Impl::ReleaseBuffers()
{
    indexBuffer.Release();
    quadVertices.Release();
    quadVerticesEx.Release();
    for (DWORD& shader : shaders) {
        if (shader)
            device->DeletePixelShader(shader);
        shader = 0;
    }
}

DWORD GraphicsD3D8Impl::CompilePixelShader(const char* text)
{
    try {
        ID3DXBuffer* compiled = nullptr;
        HRESULT result = D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, &compiled, nullptr);
        if (FAILED(result))
            ThrowDeviceError(result);
        DWORD handle = 0;
        result = device->CreatePixelShader(static_cast<const DWORD*>(compiled->GetBufferPointer()), &handle);
        compiled->Release();
        if (FAILED(result))
            ThrowDeviceError(result);
        return handle;
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::CompilePixelShader")
}

void GraphicsD3D8Impl::DrawQuads(Material* texture, int count, const QuadRecord* quads)
{
    try {
        if (!CanDraw() || count <= 0 || !quads || !quadVertices.buffer)
            return;
        SetVertexFormat(kQuadVertexFormat);
        SetStream(quadVertices);
        BindQuadTexture(texture);
        ApplyRenderState(appliedRenderState | kFlatDrawing);
        const float invW = InverseSize(currentEntry, true);
        const float invH = InverseSize(currentEntry, false);
        const VertexScale scale = vistaBlitHack ? VertexScale{vertexScaleX, vertexScaleY} : VertexScale{1.0f, 1.0f};
        DrawPieces<QuadVertex>(*this, quadVertices, kQuadShape, count, [&](QuadVertex* v, int first, int n) {
            for (const QuadRecord* q = quads + first; q < quads + first + n; ++q) {
                for (int k = 0; k < 4; ++k, ++v) {
                    PlaceCorner(*v, q->corners[k], scale, q->color, q->effectColor);
                    v->u = q->texels[k].x * invW;
                    v->v = q->texels[k].y * invH;
                }
            }
        });
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::DrawQuads")
}

void GraphicsD3D8Impl::DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count,
                                   const QuadRecordEx* quads)
{
    try {
        if (!CanDraw() || count <= 0 || !quads || !quadVerticesEx.buffer)
            return;
        SetVertexFormat(kQuadVertexExFormat);
        SetStream(quadVerticesEx);
        const CachedTexture* second = BindTwoTextures(mode, texture0, texture1);
        ApplyRenderState(appliedRenderState | kFlatDrawing);
        const float invW0 = InverseSize(currentEntry, true);
        const float invH0 = InverseSize(currentEntry, false);
        const float invW1 = InverseSize(second, true);
        const float invH1 = InverseSize(second, false);
        const VertexScale scale = vistaBlitHack ? VertexScale{vertexScaleX, vertexScaleY} : VertexScale{1.0f, 1.0f};
        DrawPieces<QuadVertexEx>(*this, quadVerticesEx, kQuadShape, count, [&](QuadVertexEx* v, int first, int n) {
            for (const QuadRecordEx* q = quads + first; q < quads + first + n; ++q) {
                for (int k = 0; k < 4; ++k, ++v) {
                    PlaceCorner(*v, q->corners[k], scale, q->color, q->effectColor);
                    v->u0 = q->texels0[k].x * invW0;
                    v->v0 = q->texels0[k].y * invH0;
                    v->u1 = q->texels1[k].x * invW1;
                    v->v1 = q->texels1[k].y * invH1;
                }
            }
        });
        BindNoTexture();
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::DrawQuadsEx")
}

void GraphicsD3D8Impl::DrawLines(int count, const LineRecord* lines)
{
    try {
        if (!CanDraw() || count <= 0 || !lines || !quadVertices.buffer)
            return;
        SetVertexFormat(kQuadVertexFormat);
        SetStream(quadVertices);
        BindNoTexture();
        // Lines blend by alpha whatever the blend mode, and never take the alpha test.
        ApplyRenderState(kFlatDrawing | kBlendAlpha);
        const VertexScale scale = vistaBlitHack ? VertexScale{vertexScaleX, vertexScaleY} : VertexScale{1.0f, 1.0f};
        DrawPieces<QuadVertex>(*this, quadVertices, kLineShape, count, [&](QuadVertex* v, int first, int n) {
            for (const LineRecord* line = lines + first; line < lines + first + n; ++line) {
                // Line ends stay on the pixel centres: no half-pixel offset.
                *v++ = {line->from.x * scale.x, line->from.y * scale.y, 0.0f, 1.0f, line->fromColor.ToArgb(), 0, 0, 0};
                *v++ = {line->to.x * scale.x, line->to.y * scale.y, 0.0f, 1.0f, line->toColor.ToArgb(), 0, 0, 0};
            }
        });
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::DrawLines")
}
