// The renderer's seven pixel shaders, assembled, created and drawn on the OpenGL
// backend, against their formulas.

#include "GraphicsTestSupport.h"
#include "ShaderTexts.h"

#include <cmath>
#include <cstring>

namespace gfxtest {
namespace {

// Checks assembled pixel shaders against the same arithmetic done in doubles. Each ShaderCase
// pairs a shader text with a Formula; Compile turns the text into a handle, DrawWith draws a quad
// from one colour set, and the formula gets that set as Inputs. Formulas may leave the range 0 to
// 1, since clamping and rounding happen only in the comparison. A last test puts a shader's output
// through the alpha test.
struct Inputs {
    double t0[4], t1[4], d[4], s[4]; // r, g, b, a in 0..1
};

using Formula = void (*)(const Inputs&, double out[4]);

// The weights add up to 1, so white stays white. The colour 200, 120, 40 gives 60 + 70.8 + 4.4 =
// 135.2 on the byte scale.
double Gray(const double* t) { return 0.3 * t[0] + 0.59 * t[1] + 0.11 * t[2]; }

void GrayFormula(const Inputs& in, double o[4])
{
    for (int i = 0; i < 3; ++i)
        o[i] = Gray(in.t0) * in.d[i];
    o[3] = in.t0[3] * in.d[3];
}

// Starts from the gray result and moves its colour towards the specular colour by the specular
// alpha. The alpha from GrayFormula stays as it was.
void GrayLerpFormula(const Inputs& in, double o[4])
{
    GrayFormula(in, o);
    for (int i = 0; i < 3; ++i)
        o[i] = in.s[3] * in.s[i] + (1 - in.s[3]) * o[i];
}

// Does not build on GrayFormula because the alpha differs: it is the texture's own, without the
// diffuse alpha.
void GrayAddFormula(const Inputs& in, double o[4])
{
    for (int i = 0; i < 3; ++i)
        o[i] = Gray(in.t0) * in.d[i] + in.s[i];
    o[3] = in.t0[3];
}

void GrayMulFormula(const Inputs& in, double o[4])
{
    GrayFormula(in, o);
    for (int i = 0; i < 3; ++i)
        o[i] *= in.s[i];
}

// A takes texture 1's colour where texture 1 shows, B texture 0's; the diffuse alpha
// fades from B to A.
void CrossfadeFormula(const Inputs& in, double o[4])
{
    const double a = in.d[3];
    for (int i = 0; i < 3; ++i) {
        // The comparison is strict and works on unit values. An alpha of 8 is 0.031 and falls
        // below the threshold, so the colour comes from texture 0 instead.
        const double A = in.t1[3] > 0.05 ? in.t1[i] : in.t0[i];
        const double B = in.t0[3] > 0.05 ? in.t0[i] : in.t1[i];
        o[i] = (a * A + (1 - a) * B) * in.d[i];
    }
    // Alpha ignores the threshold: a texture whose colour was replaced still contributes its own
    // low alpha to the mix.
    o[3] = a * in.t1[3] + (1 - a) * in.t0[3];
}

void CrossfadeAddFormula(const Inputs& in, double o[4])
{
    CrossfadeFormula(in, o);
    for (int i = 0; i < 3; ++i)
        o[i] += in.s[i];
}

// Only the textures count here; diffuse and specular colours have no influence.
void AlphaMaskFormula(const Inputs& in, double o[4])
{
    for (int i = 0; i < 3; ++i)
        o[i] = in.t0[i];
    o[3] = in.t0[3] * in.t1[3];
}

struct ShaderCase {
    const char* name;
    const char* text;
    Formula formula;
};

const ShaderCase kShaders[] = {
    {"gray", kGrayShader, GrayFormula},
    {"grayLerp", kGrayLerpShader, GrayLerpFormula},
    {"grayAdd", kGrayAddShader, GrayAddFormula},
    {"grayMul", kGrayMulShader, GrayMulFormula},
    {"crossfade", kCrossfadeShader, CrossfadeFormula},
    {"crossfadeAdd", kCrossfadeAddShader, CrossfadeAddFormula},
    {"alphaMask", kAlphaMaskShader, AlphaMaskFormula},
};

// Colour sets: both textures visible; texture 1 nearly transparent (below the 0.05
// threshold); texture 0 nearly transparent.
const Rgba kSets[][4] = {
    {{200, 120, 40, 220}, {30, 160, 240, 180}, {240, 200, 160, 128}, {60, 40, 20, 90}},
    {{180, 60, 220, 255}, {250, 250, 10, 8}, {200, 255, 120, 200}, {10, 70, 30, 160}},
    {{90, 200, 60, 5}, {40, 80, 200, 230}, {255, 128, 64, 60}, {100, 20, 50, 30}},
};

D3DCOLOR Pack(const Rgba& c)
{
    return (static_cast<D3DCOLOR>(c.a) << 24) | (static_cast<D3DCOLOR>(c.r) << 16) | (static_cast<D3DCOLOR>(c.g) << 8) |
           static_cast<D3DCOLOR>(c.b);
}

void ToUnit(const Rgba& c, double out[4])
{
    out[0] = c.r / 255.0;
    out[1] = c.g / 255.0;
    out[2] = c.b / 255.0;
    out[3] = c.a / 255.0;
}

class GlShaderTest : public GlTest {
protected:
    // Returns 0 when assembling or creating fails. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value, so the caller has to test the handle.
    DWORD Compile(const char* text)
    {
        ID3DXBuffer* code = nullptr;
        EXPECT_EQ(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, &code, nullptr), D3D_OK);
        if (!code)
            return 0;
        DWORD handle = 0;
        EXPECT_EQ(device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &handle), D3D_OK);
        code->Release();
        return handle;
    }

    // A two-texture quad with texture 0 on coordinate set 0 and texture 1 on set 1,
    // as the renderer binds its two-texture draws.
    void DrawWith(const Rgba set[4])
    {
        // Single-colour textures keep every shader input constant over the quad, so any inner
        // pixel can be compared with the formula.
        IDirect3DTexture8* t0 = MakeTexture(4, 4, std::vector<uint32_t>(16, Pack(set[0])));
        IDirect3DTexture8* t1 = MakeTexture(4, 4, std::vector<uint32_t>(16, Pack(set[1])));
        device->SetTexture(0, t0);
        device->SetTexture(1, t1);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        QuadVertex corners[4];
        QuadCorners(0, 0, 8, 8, corners);
        std::vector<QuadVertexEx> quad;
        // The coordinates run top-left, bottom-left, bottom-right, top-right, and both sets get
        // the same values.
        const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
        for (int k = 0; k < 4; ++k)
            quad.push_back({corners[k].x, corners[k].y, 0, 1, Pack(set[2]), Pack(set[3]), us[k], vs[k], us[k], vs[k]});
        DrawQuadsEx(quad);
        device->SetTexture(0, nullptr);
        device->SetTexture(1, nullptr);
        t0->Release();
        t1->Release();
    }
};

TEST_F(GlShaderTest, EveryShaderMatchesItsFormula)
{
    for (const ShaderCase& shader : kShaders) {
        const DWORD handle = Compile(shader.text);
        ASSERT_NE(handle, 0u) << shader.name;
        for (const auto& set : kSets) {
            ClearTo(0);
            ASSERT_EQ(device->SetPixelShader(handle), D3D_OK);
            DrawWith(set);
            Inputs in;
            // The order has to match DrawWith: entries 0 and 1 are the textures, 2 the diffuse and
            // 3 the specular colour.
            ToUnit(set[0], in.t0);
            ToUnit(set[1], in.t1);
            ToUnit(set[2], in.d);
            ToUnit(set[3], in.s);
            double expected[4];
            shader.formula(in, expected);
            const Rgba got = Unpack(PixelAt(3, 3));
            const int actual[4] = {got.r, got.g, got.b, got.a};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(actual[i], std::lround(std::clamp(expected[i], 0.0, 1.0) * 255), 1)
                    << shader.name << " channel " << i << " texture 1 alpha " << set[1].a;
        }
        // The shader is taken off the device before its handle is deleted.
        device->SetPixelShader(0);
        EXPECT_EQ(device->DeletePixelShader(handle), D3D_OK);
    }
}

TEST_F(GlShaderTest, AlphaTestAppliesToShaderOutput)
{
    const DWORD handle = Compile(kAlphaMaskShader);
    device->SetPixelShader(handle);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 100);
    // The shader multiplies the two texture alphas, so with 255 in texture 0 the result is texture
    // 1's alpha: 101 passes GREATER 100, and 100 itself does not.
    const Rgba visible[4] = {{255, 0, 0, 255}, {0, 0, 0, 101}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const Rgba hidden[4] = {{0, 255, 0, 255}, {0, 0, 0, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    ClearTo(0);
    DrawWith(visible);
    EXPECT_EQ(Unpack(PixelAt(3, 3)).r, 255);
    // There is no clear in between. The second quad is green, so green would appear over the red
    // if its pixels got through.
    DrawWith(hidden);
    EXPECT_EQ(Unpack(PixelAt(3, 3)).g, 0);
    device->SetPixelShader(0);
    device->DeletePixelShader(handle);
}

} // namespace
} // namespace gfxtest
