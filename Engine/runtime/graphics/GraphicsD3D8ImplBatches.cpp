// The dynamic buffers, the pixel shaders and the quad, two-texture quad and line batches.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/DeviceError.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Platform/graphics/D3DX8.h"

#include <cstring>
#include <iterator>

namespace {

// A piece smaller than this is not worth drawing when the buffers can start over instead.
constexpr int kSmallestPiece = 64;

// How one primitive of a batch is laid out in the buffers; indices are relative to the
// primitive's first vertex.
struct QuadShape {
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
    static constexpr int kVertices = 4;
    static constexpr D3DPRIMITIVETYPE kType = D3DPT_TRIANGLELIST;
    static constexpr int kDevicePrimitives = 2; // triangles
};

struct LineShape {
    static constexpr uint16_t kIndices[2] = {0, 1};
    static constexpr int kVertices = 2;
    static constexpr D3DPRIMITIVETYPE kType = D3DPT_LINELIST;
    static constexpr int kDevicePrimitives = 1;
};

template <class Shape>
int Room(const DynamicIndexBuffer& indices, const DynamicVertexBuffer& vertices)
{
    return Min(indices.Room() / static_cast<int>(std::size(Shape::kIndices)), vertices.Room() / Shape::kVertices);
}

// The primitives of the next piece: as many of the remaining ones as both buffers still hold.
// When fewer fit, and fewer than kSmallestPiece, both buffers start over first; after that the
// piece takes what fits, however few, so that the small two-texture buffer drains its batch.
template <class Shape>
int NextPiece(DynamicIndexBuffer& indices, DynamicVertexBuffer& vertices, int remaining)
{
    int room = Room<Shape>(indices, vertices);
    if (room < remaining && room < kSmallestPiece) {
        indices.Rewind();
        vertices.Rewind();
        room = Room<Shape>(indices, vertices);
    }
    return Min(room, remaining);
}

// Draws a batch piece by piece: `write(vertices, first, n)` fills the vertices of primitives
// [first, first + n). A piece whose vertex lock gives no memory is skipped.
template <class Shape, class Vertex, class WriteVertices>
void DrawPieces(GraphicsD3D8Impl& renderer, DynamicVertexBuffer& vertices, int count, WriteVertices write)
{
    DynamicIndexBuffer& indices = renderer.indexBuffer;
    for (int done = 0; done < count;) {
        const int n = NextPiece<Shape>(indices, vertices, count - done);
        uint16_t* index = indices.Lock(n * static_cast<int>(std::size(Shape::kIndices)));
        for (int i = 0; i < n; ++i) {
            const uint16_t base = static_cast<uint16_t>(i * Shape::kVertices);
            for (uint16_t k : Shape::kIndices)
                *index++ = static_cast<uint16_t>(base + k);
        }
        indices.Unlock();
        auto* vertex = static_cast<Vertex*>(vertices.Lock(n * Shape::kVertices));
        if (vertex)
            write(vertex, done, n);
        vertices.Unlock();
        if (vertex) {
            IDirect3DDevice8* device = renderer.device;
            device->SetIndices(indices.buffer, static_cast<UINT>(vertices.lockFirst));
            device->DrawIndexedPrimitive(Shape::kType, 0, static_cast<UINT>(n * Shape::kVertices),
                                         static_cast<UINT>(indices.lockFirst),
                                         static_cast<UINT>(n * Shape::kDevicePrimitives));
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
void PlaceCorner(Vertex& v, const Vector2& corner, const VertexScale& scale, D3DCOLOR diffuse, D3DCOLOR specular)
{
    v.x = (corner.x - 0.5f) * scale.x;
    v.y = (corner.y - 0.5f) * scale.y;
    v.z = 0.0f;
    v.rhw = 1.0f;
    v.diffuse = diffuse;
    v.specular = specular;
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
        const VertexScale scale{DrawingScaleX(), DrawingScaleY()};
        DrawPieces<QuadShape, QuadVertex>(*this, quadVertices, count, [&](QuadVertex* v, int first, int n) {
            for (const QuadRecord* q = quads + first; q < quads + first + n; ++q) {
                const D3DCOLOR diffuse = q->color.ToArgb();
                const D3DCOLOR specular = q->effectColor.ToArgb();
                for (int k = 0; k < 4; ++k, ++v) {
                    PlaceCorner(*v, q->corners[k], scale, diffuse, specular);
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
        if (!currentEntry || !second) {
            // Without both device textures the quads would show whatever the stages last held.
            BindNoTexture();
            return;
        }
        ApplyRenderState(appliedRenderState | kFlatDrawing);
        const float invW0 = InverseSize(currentEntry, true);
        const float invH0 = InverseSize(currentEntry, false);
        const float invW1 = InverseSize(second, true);
        const float invH1 = InverseSize(second, false);
        const VertexScale scale{DrawingScaleX(), DrawingScaleY()};
        DrawPieces<QuadShape, QuadVertexEx>(*this, quadVerticesEx, count, [&](QuadVertexEx* v, int first, int n) {
            for (const QuadRecordEx* q = quads + first; q < quads + first + n; ++q) {
                const D3DCOLOR diffuse = q->color.ToArgb();
                const D3DCOLOR specular = q->effectColor.ToArgb();
                for (int k = 0; k < 4; ++k, ++v) {
                    PlaceCorner(*v, q->corners[k], scale, diffuse, specular);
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
        const VertexScale scale{DrawingScaleX(), DrawingScaleY()};
        DrawPieces<LineShape, QuadVertex>(*this, quadVertices, count, [&](QuadVertex* v, int first, int n) {
            for (const LineRecord* line = lines + first; line < lines + first + n; ++line) {
                // Line ends stay on the pixel centres: no half-pixel offset.
                *v++ = {line->from.x * scale.x, line->from.y * scale.y, 0.0f, 1.0f, line->fromColor.ToArgb(), 0, 0, 0};
                *v++ = {line->to.x * scale.x, line->to.y * scale.y, 0.0f, 1.0f, line->toColor.ToArgb(), 0, 0, 0};
            }
        });
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::DrawLines")
}
