// The ps.1.1 assembler and the token checks of CreatePixelShader.

#include "GraphicsTestSupport.h"
#include "ShaderTexts.h"

#include "Platform/graphics/PixelShader.h"

#include <cstring>

namespace gfxtest {
namespace {

using plat::gfx::ShaderOp;
using plat::gfx::ShaderProgram;

// The length leaves out the terminating zero. Neither the constants nor the error text is asked
// for, so a caller learns of a failure from the result alone.
HRESULT Assemble(const char* text, ID3DXBuffer** out)
{
    return D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, out, nullptr);
}

TEST(ShaderAssemblerTest, TheRenderersProgramsAssembleAndDecode)
{
    const char* texts[] = {kGrayShader,      kGrayLerpShader,     kGrayAddShader,  kGrayMulShader,
                           kCrossfadeShader, kCrossfadeAddShader, kAlphaMaskShader};
    // Counts leave out the version and def lines, and each half of a pair counts by itself:
    // kGrayShader is tex, dp3, mov and mul, which makes 4.
    const size_t instructions[] = {4, 5, 4, 5, 10, 10, 4};
    for (size_t i = 0; i < std::size(texts); ++i) {
        ID3DXBuffer* code = nullptr;
        ASSERT_EQ(Assemble(texts[i], &code), D3D_OK) << texts[i];
        ShaderProgram program;
        // The buffer reports its size in bytes while the decoder takes a count of tokens, hence
        // the division.
        ASSERT_EQ(plat::gfx::DecodeShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                          code->GetBufferSize() / sizeof(DWORD), &program),
                  D3D_OK);
        EXPECT_EQ(program.version, D3DPS_VERSION(1, 1));
        EXPECT_EQ(program.code.size(), instructions[i]) << texts[i];
        code->Release();
    }
}

TEST(ShaderAssemblerTest, OperandsMasksSelectorsAndPairsAreRead)
{
    ShaderProgram p;
    // Assembles straight into the decoded form, without a token buffer in between. Instructions
    // are checked by position, so reordering the lines of kGrayLerpShader breaks this test.
    ASSERT_EQ(plat::gfx::AssembleShaderText(kGrayLerpShader, &p), D3D_OK);
    EXPECT_FLOAT_EQ(p.constants[0][0], 0.3f);
    EXPECT_FLOAT_EQ(p.constants[0][3], 1.0f);
    EXPECT_EQ(p.code[0].op, ShaderOp::Tex);
    EXPECT_EQ(p.code[1].op, ShaderOp::Dp3);
    EXPECT_EQ(p.code[1].dest.mask, plat::gfx::kMaskRgb);
    EXPECT_TRUE(p.code[2].coissue);
    EXPECT_EQ(p.code[2].dest.mask, plat::gfx::kMaskAlpha);
    // The lrp line reads v1.a and then v1: the same register twice, so only the selector tells the
    // two operands apart.
    const auto& lrp = p.code[4];
    EXPECT_EQ(lrp.op, ShaderOp::Lrp);
    EXPECT_TRUE(lrp.src[0].replicateAlpha);
    EXPECT_EQ(lrp.src[0].reg, plat::gfx::ShaderReg::Input);
    EXPECT_EQ(lrp.src[0].index, 1);
    EXPECT_FALSE(lrp.src[1].replicateAlpha);
}

TEST(ShaderAssemblerTest, CommentsAndBlankLinesAreIgnored)
{
    ShaderProgram p;
    // Covers both comment styles, after code and on a line of their own, as well as blank lines
    // before the version. Only tex and mov remain as instructions.
    EXPECT_EQ(plat::gfx::AssembleShaderText("\n  // header\nps.1.1 ; version\n\n\ttex t0 // sample\n"
                                            "mov r0, t0\n",
                                            &p),
              D3D_OK);
    EXPECT_EQ(p.code.size(), 2u);
}

TEST(ShaderAssemblerTest, BrokenTextIsInvalidData)
{
    const char* broken[] = {
        "",                                         // no version
        "vs.1.1\nmov r0, v0\n",                     // not a pixel shader
        "ps.2.0\nmov r0, v0\n",                     // version not supported
        "ps.1.1\nfoo r0, v0\n",                     // unknown opcode
        "ps.1.1\nmov r0, v0, v1\n",                 // operand count
        "ps.1.1\nmov r2, v0\n",                     // register out of range
        "ps.1.1\nmov r0.g, v0\n",                   // write mask
        "ps.1.1\nmov r0, v0.r\n",                   // selector
        "ps.1.1\nmov r0, -v0\n",                    // negation unsupported
        "ps.1.1\nmov r0, v0\ntex t0\n",             // texture load after arithmetic
        "ps.1.1\nmov r0.rgb, v0\n+mov r0.rgb, v1\n", // pair must split rgb and alpha
        "ps.1.1\n+mov r0.a, v0\n",                  // pair without a first half
        "ps.1.1\ncnd r0, r1.a, v0, v1\n",           // condition must be r0.a
        "ps.1.1\ndef c0, 1.0, 2.0, x, 4.0\n",       // literal
        "ps.1.1\nmov r0, v0,\n",                    // trailing comma
    };
    for (const char* text : broken) {
        // Starts as a non-null marker, so the null check proves that a failed assembly clears the
        // caller's pointer.
        ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
        EXPECT_EQ(Assemble(text, &code), D3DXERR_INVALIDDATA) << text;
        EXPECT_EQ(code, nullptr);
    }
}

TEST_F(RecordingTest, CreatePixelShaderChecksTokensAndCaps)
{
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(Assemble(kCrossfadeShader, &code), D3D_OK);
    const DWORD* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
    DWORD handle = 0;
    EXPECT_EQ(device->CreatePixelShader(tokens, &handle), D3D_OK);
    // Zero is what SetPixelShader takes to mean no shader, so a real handle must differ from it.
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(device->SetPixelShader(handle), D3D_OK);
    // The shader is deleted while it is still the current one. That succeeds, and the handle is
    // refused from then on.
    EXPECT_EQ(device->DeletePixelShader(handle), D3D_OK);
    EXPECT_EQ(device->SetPixelShader(handle), D3DERR_INVALIDCALL);

    // Tokens can reach the device without passing through the assembler, so it checks them itself
    // and answers with its own invalid-call code.
    const DWORD garbage[] = {0x12345678, 0x0000FFFF};
    EXPECT_EQ(device->CreatePixelShader(garbage, &handle), D3DERR_INVALIDCALL);
    // The same tokens were accepted above, so this failure comes from the fault alone.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreatePixelShader, 1, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreatePixelShader(tokens, &handle), D3DERR_OUTOFVIDEOMEMORY);
    code->Release();
}

TEST(ShaderAssemblerTest, InjectedAssemblyFailureReturnsItsCode)
{
    // This test has no fixture to reset the shared configuration, so it does so itself at both
    // ends.
    plat::ResetGraphicsConfig();
    plat::InjectGraphicsFault(plat::GraphicsFault::AssembleShader, 1, D3DERR_NOTAVAILABLE);
    ID3DXBuffer* code = nullptr;
    EXPECT_EQ(Assemble(kGrayShader, &code), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Assemble(kGrayShader, &code), D3D_OK);
    code->Release();
    plat::ResetGraphicsConfig();
}

} // namespace
} // namespace gfxtest
