// The primitive batches: pieces split at the ends of the dynamic buffers, the vertices they
// write, and the failures of buffers and pixel shaders.

#include "RendererTestSupport.h"

#include "Engine/runtime/graphics/DeviceError.h"
#include "Platform/graphics/D3DX8.h"

#include <cstring>

namespace rendertest {
namespace {

// One indexed draw: where its vertices start, how many it uses, its first index and its number of
// triangles or lines.
struct Piece {
    UINT baseVertex, vertexCount, firstIndex, primitives;
};

bool operator==(const Piece& a, const Piece& b)
{
    return a.baseVertex == b.baseVertex && a.vertexCount == b.vertexCount && a.firstIndex == b.firstIndex &&
           a.primitives == b.primitives;
}

std::ostream& operator<<(std::ostream& out, const Piece& p)
{
    return out << "{" << p.baseVertex << ", " << p.vertexCount << ", " << p.firstIndex << ", " << p.primitives << "}";
}

class BatchTest : public RendererTest {
protected:
    // The pieces drawn since the call log was cleared, from SetIndices and DrawIndexedPrimitive.
    static std::vector<Piece> Pieces()
    {
        std::vector<Piece> pieces;
        // In Direct3D 8 the base vertex is set by SetIndices and holds for the draws after it, so
        // it is carried from call to call.
        UINT base = 0;
        for (const std::string& call : Calls()) {
            if (call.rfind("SetIndices(", 0) == 0) {
                // Takes the last argument; stoul stops at the closing bracket, so a call ending in
                // ", 3000)" gives 3000.
                base = static_cast<UINT>(std::stoul(call.substr(call.rfind(", ") + 2)));
            } else if (call.rfind("DrawIndexedPrimitive(", 0) == 0) {
                Piece p{base, 0, 0, 0};
                UINT minIndex = 0;
                char type[16] = {};
                // The type is read up to its comma, at most 15 letters, which leaves room for the
                // terminator. It and the minimum index are not kept in the piece.
                std::sscanf(call.c_str(), "DrawIndexedPrimitive(%15[A-Z], %u, %u, %u, %u)", type, &minIndex,
                            &p.vertexCount, &p.firstIndex, &p.primitives);
                pieces.push_back(p);
            }
        }
        return pieces;
    }

    // Reads back a vertex that an earlier draw wrote. The index counts vertices, not bytes. If the
    // lock gives no memory, the zeroed vertex is returned and the checks fail instead of reading
    // through null.
    template <class Vertex>
    static Vertex ReadVertex(IDirect3DVertexBuffer8* buffer, int index)
    {
        BYTE* data = nullptr;
        Vertex v{};
        EXPECT_EQ(buffer->Lock(static_cast<UINT>(index * sizeof(Vertex)), sizeof(Vertex), &data, 0), D3D_OK);
        if (data)
            std::memcpy(&v, data, sizeof v);
        buffer->Unlock();
        return v;
    }

    void DrawUntextured(int count)
    {
        const std::vector<QuadRecord> quads = ManyQuads(count);
        device->DrawQuads(nullptr, count, quads.data());
    }
};

struct PieceCase {
    const char* name;
    // Moves the write position on within the same frame, so the tested batch does not start at
    // vertex 0.
    int drawnBefore; // quads already in the buffers this frame
    int count;
    bool lines;
    std::vector<Piece> pieces;
};

void PrintTo(const PieceCase& c, std::ostream* out)
{
    *out << c.name;
}

// A quad takes 4 vertices, 6 indices and 2 triangles, and the buffer holds 4096 vertices, or 1024
// quads. 1500 quads are thus 1024 and 476. After 750 quads the write position is vertex 3000 and
// index 4500, with room for 274 of the next 300; the other 26 start over at 0. After 975 only 49
// fit, and the batch of 100 starts over whole. A line takes 2 vertices, so 3000 lines split at
// 2048.
const PieceCase kPieceCases[] = {
    {"LargeBatchFillsTheVertexBufferThenStartsOver", 0, 1500, false, {{0, 4096, 0, 2048}, {0, 1904, 0, 952}}},
    {"RestOfTheBufferFirst", 750, 300, false, {{3000, 1096, 4500, 548}, {0, 104, 0, 52}}},
    {"TooLittleRoomLeftStartsOver", 975, 100, false, {{0, 400, 0, 200}}},
    {"AppendsWhileThereIsRoom", 10, 20, false, {{40, 80, 60, 40}}},
    {"LinesByTheVertexBuffer", 0, 3000, true, {{0, 4096, 0, 2048}, {0, 1904, 0, 952}}},
};

class PieceTest : public BatchTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceTest, BatchIsDrawnInThesePieces)
{
    const PieceCase& c = GetParam();
    OpenWindowed();
    device->BeginFrame();
    if (c.drawnBefore > 0)
        DrawUntextured(c.drawnBefore);
    // Drops the calls of the quads drawn before, so that Pieces sees the tested batch alone.
    ClearCalls();
    if (c.lines) {
        std::vector<LineRecord> lines(static_cast<size_t>(c.count),
                                      LineRecord{Vector2(1, 1), Vector2(9, 9), Color32(), Color32()});
        device->DrawLines(c.count, lines.data());
    } else {
        DrawUntextured(c.count);
    }
    device->EndFrame();
    EXPECT_EQ(Pieces(), c.pieces);
    // Pieces leaves out the primitive type, so it is checked here on the raw calls.
    for (const std::string& call : Calls("DrawIndexedPrimitive("))
        EXPECT_NE(call.find(c.lines ? "(LINELIST" : "(TRIANGLELIST"), std::string::npos) << call;
}

INSTANTIATE_TEST_SUITE_P(Buffers, PieceTest, ::testing::ValuesIn(kPieceCases),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST_F(BatchTest, TwoTextureBatchesLargerThanTheirBufferAreDrawnInPiecesOfSixteen)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(4, 4, 0xFF00FF00);
    std::vector<QuadRecordEx> quads(40, MakeQuadEx(0, 0, 8, 8, Color32(255, 255, 255, 255), 4, 4));
    device->BeginFrame();
    ClearCalls();
    device->DrawQuadsEx(0, a, b, 40, quads.data());
    device->EndFrame();
    // This buffer holds 16 quads, which are 64 vertices and 32 triangles. 40 quads make pieces of
    // 16, 16 and 8, each written from vertex 0.
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, 64, 0, 32}, {0, 64, 0, 32}, {0, 32, 0, 16}}));
}

TEST_F(BatchTest, QuadVerticesSitHalfAPixelBeforeTheirCornersAndLineEndsDoNot)
{
    OpenWindowed();
    Bitmap* a = AddTexture(100, 50, 0xFFFFFFFF);
    // The corner is at (10, 20) and the size is 30 by 40, so the opposite corner is at (40, 60).
    // The texel extent of 50 by 25 is half of the 100 by 50 texture.
    QuadRecord quad = MakeQuad(10, 20, 30, 40, Color32(1, 2, 3, 4), 50, 25, Color32(5, 6, 7, 8));
    const LineRecord line{Vector2(10, 20), Vector2(30, 40), Color32(9, 9, 9, 9), Color32(7, 7, 7, 7)};
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        // The scale factors are set in both rounds but must count only while this flag is on.
        Impl().vistaBlitHack = scaled;
        Impl().vertexScaleX = 2.0f;
        Impl().vertexScaleY = 3.0f;
        const float sx = scaled ? 2.0f : 1.0f, sy = scaled ? 3.0f : 1.0f;
        device->BeginFrame();
        device->DrawQuads(a, 1, &quad);
        device->EndFrame();
        const QuadVertex first = ReadVertex<QuadVertex>(Impl().quadVertices.buffer, 0);
        // Direct3D 8 puts pixel centres on whole coordinates, so quads move by half a pixel to
        // line texels up with pixels. The scale applies after the shift: 9.5 * 2 = 19, not 10 * 2
        // - 0.5.
        EXPECT_FLOAT_EQ(first.x, 9.5f * sx);
        EXPECT_FLOAT_EQ(first.y, 19.5f * sy);
        EXPECT_FLOAT_EQ(first.z, 0.0f);
        EXPECT_FLOAT_EQ(first.rhw, 1.0f);
        // The fourth colour component goes to the top byte and the first three follow it, so (1,
        // 2, 3, 4) packs as 0x04010203.
        EXPECT_EQ(first.diffuse, 0x04010203u);
        EXPECT_EQ(first.specular, 0x08050607u);
        // Vertex 2 is the corner opposite vertex 0, so it shows the size and the texture extent
        // together.
        const QuadVertex third = ReadVertex<QuadVertex>(Impl().quadVertices.buffer, 2);
        EXPECT_FLOAT_EQ(third.x, 39.5f * sx);
        EXPECT_FLOAT_EQ(third.y, 59.5f * sy);
        EXPECT_FLOAT_EQ(third.u, 0.5f) << "texels are divided by the texture's size";
        EXPECT_FLOAT_EQ(third.v, 0.5f);

        device->BeginFrame();
        device->DrawLines(1, &line);
        device->EndFrame();
        // Lines share the quads' vertex buffer, and the first batch of a new frame is written from
        // vertex 0 again.
        const QuadVertex from = ReadVertex<QuadVertex>(Impl().quadVertices.buffer, 0);
        const QuadVertex to = ReadVertex<QuadVertex>(Impl().quadVertices.buffer, 1);
        EXPECT_FLOAT_EQ(from.x, 10.0f * sx);
        EXPECT_FLOAT_EQ(from.y, 20.0f * sy);
        EXPECT_FLOAT_EQ(to.x, 30.0f * sx);
        EXPECT_EQ(from.diffuse, 0x09090909u);
        EXPECT_EQ(to.diffuse, 0x07070707u);
    }
}

TEST_F(BatchTest, UntexturedQuadsKeepTheirTexelsUnscaled)
{
    OpenWindowed();
    QuadRecord quad = MakeQuad(0, 0, 8, 8, Color32(255, 255, 255, 255), 3, 5);
    device->BeginFrame();
    device->DrawQuads(nullptr, 1, &quad);
    device->EndFrame();
    // Without a texture there is no size to divide by, so 3 and 5 arrive as given.
    const QuadVertex third = ReadVertex<QuadVertex>(Impl().quadVertices.buffer, 2);
    EXPECT_FLOAT_EQ(third.u, 3.0f);
    EXPECT_FLOAT_EQ(third.v, 5.0f);
}

TEST_F(BatchTest, PieceWithoutVertexMemoryIsSkipped)
{
    for (plat::GraphicsFault fault : {plat::GraphicsFault::LockVertexBufferNull, plat::GraphicsFault::LockVertexBuffer}) {
        SCOPED_TRACE(static_cast<int>(fault));
        OpenWindowed();
        plat::InjectGraphicsFault(fault, 1);
        device->BeginFrame();
        // Two pieces of 1024 and 476 quads. The fault strikes one lock, so the first piece is lost
        // and the second must still be drawn.
        DrawUntextured(1500);
        EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, 1904, 0, 952}})) << "only the second piece is drawn";
        ClearCalls();
        DrawUntextured(10);
        EXPECT_EQ(Pieces().size(), 1u) << "the buffer was not left locked";
        device->EndFrame();
        // The next fault gets a fresh application and device.
        app.reset();
    }
}

TEST_F(BatchTest, IndexLockFailuresThrowTheDeviceException)
{
    struct Draw {
        const char* trace;
        // One signature for the three draws, so that lambdas without captures fit in the table;
        // the two that need no textures ignore them.
        void (*draw)(GraphicsD3D8&, Material*, Material*);
    };
    const Draw draws[] = {
        {"    at GraphicsD3D8Impl::DrawQuads\n",
         [](GraphicsD3D8& d, Material*, Material*) {
             const QuadRecord q = MakeQuad(0, 0, 4, 4, Color32());
             d.DrawQuads(nullptr, 1, &q);
         }},
        {"    at GraphicsD3D8Impl::DrawQuadsEx\n",
         [](GraphicsD3D8& d, Material* a, Material* b) {
             const QuadRecordEx q = MakeQuadEx(0, 0, 4, 4, Color32(), 4, 4);
             d.DrawQuadsEx(1, a, b, 1, &q);
         }},
        {"    at GraphicsD3D8Impl::DrawLines\n",
         [](GraphicsD3D8& d, Material*, Material*) {
             const LineRecord l{Vector2(0, 0), Vector2(1, 1), Color32(), Color32()};
             d.DrawLines(1, &l);
         }},
    };
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(4, 4, 0xFF00FF00);
    device->BeginFrame();
    for (plat::GraphicsFault fault : {plat::GraphicsFault::LockIndexBuffer, plat::GraphicsFault::LockIndexBufferNull}) {
        for (const Draw& draw : draws) {
            SCOPED_TRACE(draw.trace);
            // Armed anew for each draw and good for one lock, so the repeated draw below meets a
            // working buffer.
            plat::InjectGraphicsFault(fault, 1);
            try {
                draw.draw(*device, a, b);
                // Records the failure without leaving the test, so the remaining draws are still
                // tried.
                ADD_FAILURE() << "no exception";
            } catch (const Zorvat::GraphicsDeviceException& e) {
                EXPECT_STREQ(e.GetMessage().CStr(), "IDirect3DIndexBuffer8::Lock failed.");
                EXPECT_STREQ(e.GetTrace().CStr(), draw.trace);
            }
            ClearCalls();
            // The same draw again, in the same frame: an exception must leave the device ready to
            // draw.
            draw.draw(*device, a, b);
            EXPECT_EQ(Pieces().size(), 1u) << "the index buffer was not left locked";
        }
    }
    device->EndFrame();
}

TEST_F(BatchTest, IndexBufferRefusedThrowsTheDeviceException)
{
    // Armed before the device exists, because the buffers are created while the mode is set. The
    // start-up steps are therefore written out here.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateIndexBuffer, 1, E_OUTOFMEMORY);
    StartApp();
    MakeDevice();
    try {
        OpenMode(true);
        FAIL() << "no exception";
    } catch (const Zorvat::GraphicsDeviceException& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "IDirect3DDevice8::CreateIndexBuffer failed.");
        // The trace lists the innermost function first: CreateBuffers failed inside SetMode.
        EXPECT_STREQ(e.GetTrace().CStr(), "    at GraphicsD3D8Impl::CreateBuffers\n    at GraphicsD3D8Impl::SetMode\n");
    }
}

TEST_F(BatchTest, VertexBufferRefusedIsLoggedAndItsDrawsSkipped)
{
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateVertexBuffer, 1);
    StartApp();
    MakeDevice();
    OpenMode(true);
    EXPECT_NE(LogText().find("error: IDirect3DDevice8::CreateVertexBuffer() failed.\n"), std::string::npos);
    // The first vertex buffer created is the one for plain quads, so it is the one refused; the
    // two-texture buffer after it is still made.
    EXPECT_EQ(Impl().quadVertices.buffer, nullptr);
    EXPECT_NE(Impl().quadVerticesEx.buffer, nullptr);
    ClearCalls();
    device->BeginFrame();
    DrawUntextured(5);
    const LineRecord line{Vector2(0, 0), Vector2(1, 1), Color32(), Color32()};
    // Lines write into the quads' vertex buffer, so they are skipped along with the quads. Unlike
    // a refused index buffer, this failure does not throw.
    device->DrawLines(1, &line);
    device->EndFrame();
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(BatchTest, PixelShaderFailuresCarryTheMessageOfTheirCode)
{
    struct Case {
        plat::GraphicsFault fault;
        HRESULT code;
        const char* message;
    };
    const Case cases[] = {
        {plat::GraphicsFault::AssembleShader, D3DXERR_INVALIDDATA, "The data is invalid."},
        {plat::GraphicsFault::CreatePixelShader, E_OUTOFMEMORY,
         "Direct3D could not allocate sufficient memory to complete the call."},
        {plat::GraphicsFault::CreatePixelShader, static_cast<HRESULT>(0x80001234u), "Unspecified error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        plat::InjectGraphicsFault(c.fault, 1, c.code, 3);
        StartApp();
        MakeDevice();
        try {
            OpenMode(true);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // A shader failure must not be the device exception that the index buffers raise. The
            // pointer form of the cast answers null for another type instead of throwing.
            EXPECT_EQ(dynamic_cast<const Zorvat::GraphicsDeviceException*>(&e), nullptr);
            EXPECT_STREQ(e.GetMessage().CStr(), c.message);
            EXPECT_STREQ(e.GetTrace().CStr(), "    at GraphicsD3D8Impl::CompilePixelShader\n"
                                              "    at GraphicsD3D8Impl::CreateBuffers\n"
                                              "    at GraphicsD3D8Impl::SetMode\n");
        }
        app.reset();
        // Takes away what is left of this fault, so the next case meets only its own.
        plat::ClearGraphicsFaults();
    }
}

TEST_F(BatchTest, EmptyBatchesSendNothing)
{
    OpenWindowed();
    device->BeginFrame();
    // Cleared after BeginFrame and checked before EndFrame, so calls made by the frame itself do
    // not count.
    ClearCalls();
    const QuadRecord quad = MakeQuad(0, 0, 4, 4, Color32());
    const QuadRecordEx quadEx = MakeQuadEx(0, 0, 4, 4, Color32(), 1, 1);
    device->DrawQuads(nullptr, 0, &quad);
    // A negative count is treated as empty, and so is a missing array, even with a count of 5.
    device->DrawQuads(nullptr, -3, &quad);
    device->DrawQuads(nullptr, 5, nullptr);
    device->DrawQuadsEx(0, nullptr, nullptr, 0, &quadEx);
    device->DrawLines(0, nullptr);
    EXPECT_TRUE(Calls().empty());
    device->EndFrame();
}

TEST(DeviceErrorTest, CodesGiveTheirMessagesAndUnknownOnesAGeneralOne)
{
    // Samples of the code table, with two that take the general message: E_FAIL, and S_OK, which
    // is no error at all.
    const std::pair<HRESULT, const char*> samples[] = {
        {D3DERR_WRONGTEXTUREFORMAT, "The pixel format of the texture surface is not valid."},
        {E_INVALIDARG, "One or more arguments are invalid."},
        {D3DERR_DEVICELOST,
         "The device is lost but cannot be reset at this time. Therefore, rendering is not possible."},
        {D3DERR_DRIVERINVALIDCALL, "The driver reports that the current method call is invalid."},
        {D3DXERR_LOADEDMESHHASNODATA, "The mesh has no data."},
        {E_FAIL, "Unspecified error."},
        {S_OK, "Unspecified error."},
    };
    for (const auto& [code, message] : samples) {
        try {
            ThrowDeviceError(code);
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), message) << std::hex << code;
            // Thrown directly, the exception has no trace yet; the functions it passes on its way
            // out add their lines.
            EXPECT_TRUE(e.GetTrace().IsEmpty());
        }
    }
}

} // namespace
} // namespace rendertest
