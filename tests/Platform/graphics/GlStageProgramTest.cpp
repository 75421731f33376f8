// The texture-stage cascade drawn with a program for each set of stage settings, against the
// one program that reads every setting from uniforms: the same pixels for every operation,
// argument, stage count, coordinate set, alpha test and specular sum, and each program built
// once.

#include "GraphicsTestSupport.h"

namespace gfxtest {
namespace {

// Draws one quad twice for each combination of settings, with allStagesProgram off and then on,
// and demands identical pixels. Apply puts a StageSetting and the states that vary with it on the
// device; Draw then chooses the path through the global configuration, clears, draws and reads
// back. The second test watches the count of built programs instead, to show that a repeated
// setting reuses its program.
struct StageSetting {
    const char* name;
    DWORD words[3];  // stages 0 to 2; 0 ends the cascade
    bool textureOnStage1;
};

// The renderer's words, then operations and arguments it does not use.
const StageSetting kSettings[] = {
    {"0x7373", {0x7373}, false},
    {"0x7173", {0x7173}, false},
    {"0x2173+0x732D", {0x2173, 0x732D}, true},
    {"0x7373+0x0125", {0x7373, 0x0125}, false},
    {"0x7373+0x0123", {0x7373, 0x0123}, false},
    {"0x4242", {0x4242}, false},
    {"untextured", {0x0000}, false},
    {"0x7373+0x0125+0x0123", {0x7373, 0x0125, 0x0123}, true},
    {"select texture, add diffuse", {0x7131 | 0x0500, 0x0000}, false},
    {"texture on both stages", {0x7373, 0x3333}, true},
};

class GlStageProgramTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A texture whose colour and alpha run over the whole range.
        std::vector<uint32_t> texels(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                texels[static_cast<size_t>(y) * 16 + x] = Argb(x * 17, y * 16, 255 - x * 15, (x * y * 7) & 255);
        texture = MakeTexture(16, 16, texels);
    }

    void TearDown() override
    {
        // The bindings are removed while the device still exists, before the base class takes its
        // turn.
        device->SetTexture(0, nullptr);
        device->SetTexture(1, nullptr);
        if (texture)
            texture->Release();
        // Draw leaves this global switch wherever the last call put it, and a failed ASSERT can
        // end a test right after a draw with it on.
        plat::GetGraphicsConfig().allStagesProgram = false;
        GlTest::TearDown();
    }

    // Writes every state that the cases vary, so their order does not matter. An alphaFunc of 0
    // turns the alpha test off; it is no comparison value, since D3DCMP_NEVER is 1.
    void Apply(const StageSetting& setting, DWORD alphaFunc, bool specular, DWORD stage1Coords)
    {
        device->SetTexture(0, texture);
        device->SetTexture(1, setting.textureOnStage1 ? texture : nullptr);
        device->SetTexture(2, nullptr);
        // Four stages are written but a setting has three words. The last stage gets 0, so a
        // three-stage setting still ends and nothing is read past the array.
        for (DWORD stage = 0; stage < 4; ++stage)
            ApplyWord(device, stage, stage < 3 ? setting.words[stage] : 0);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, stage1Coords);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaFunc != 0);
        device->SetRenderState(D3DRS_ALPHAFUNC, alphaFunc ? alphaFunc : D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_ALPHAREF, 100);
        device->SetRenderState(D3DRS_SPECULARENABLE, specular);
    }

    // A quad over most of the target with a colour and a texture coordinate set of each its own
    // at every corner.
    std::vector<uint32_t> Draw(bool allStages)
    {
        plat::GetGraphicsConfig().allStagesProgram = allStages;
        ClearTo(0xFF204060);
        std::vector<QuadVertexEx> quad(4);
        const float xs[4] = {2, 2, 58, 58}, ys[4] = {2, 44, 44, 2};
        const D3DCOLOR diffuse[4] = {Argb(255, 250, 20, 90), Argb(40, 10, 200, 30), Argb(180, 128, 128, 255),
                                     Argb(90, 255, 255, 255)};
        const D3DCOLOR specular[4] = {Argb(0, 0, 0, 0), Argb(255, 60, 10, 200), Argb(128, 200, 200, 0),
                                      Argb(30, 5, 90, 40)};
        for (int i = 0; i < 4; ++i) {
            // Corners run top-left, bottom-left, bottom-right, top-right. The second coordinate
            // set is (1 - v, u), a quarter turn of the first, so a program that reads the wrong
            // set draws a visibly different picture.
            const float u = i >= 2 ? 1.0f : 0.0f, v = i == 1 || i == 2 ? 1.0f : 0.0f;
            // Direct3D 8 puts pixel centres on whole coordinates, so the half-pixel shift makes
            // the quad cover exactly columns 2 to 57 and rows 2 to 43.
            quad[static_cast<size_t>(i)] = {xs[i] - 0.5f, ys[i] - 0.5f, 0, 1, diffuse[i], specular[i], u, v, 1 - v, u};
        }
        DrawQuadsEx(quad);
        return ReadBack();
    }

    IDirect3DTexture8* texture = nullptr;
};

TEST_F(GlStageProgramTest, EverySettingDrawsThePixelsOfTheProgramThatRunsAllStages)
{
    struct Case {
        const StageSetting* setting;
        DWORD alphaFunc;
        bool specular;
        DWORD stage1Coords;
    };
    // The list holds 50 cases: ten settings with alpha test and specular each off and on make 40,
    // the other comparison functions add 7, and the three settings with a texture on stage 1
    // return with coordinate set 1.
    std::vector<Case> cases;
    for (const StageSetting& setting : kSettings)
        for (DWORD alphaFunc : {0ul, static_cast<unsigned long>(D3DCMP_GREATER)})
            for (bool specular : {false, true})
                cases.push_back({&setting, static_cast<DWORD>(alphaFunc), specular, 0});
    for (DWORD alphaFunc : {D3DCMP_NEVER, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_LESSEQUAL, D3DCMP_NOTEQUAL,
                            D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS})
        cases.push_back({&kSettings[0], alphaFunc, false, 0});
    // The coordinate set of stage 1 matters only when that stage has a texture to sample.
    for (const StageSetting& setting : kSettings)
        if (setting.textureOnStage1)
            cases.push_back({&setting, 0, false, 1});
    for (const Case& c : cases) {
        Apply(*c.setting, c.alphaFunc, c.specular, c.stage1Coords);
        const std::vector<uint32_t> own = Draw(false);
        const std::vector<uint32_t> all = Draw(true);
        ASSERT_EQ(own, all) << c.setting->name << ", alpha function " << c.alphaFunc
                            << (c.specular ? ", specular" : "") << ", stage 1 coordinates " << c.stage1Coords;
    }
}

TEST_F(GlStageProgramTest, EachSettingBuildsItsProgramOnceAndAFrameAfterBuildsNone)
{
    auto frame = [this] {
        for (const StageSetting& setting : kSettings) {
            Apply(setting, D3DCMP_GREATER, false, 0);
            Draw(false);
        }
    };
    // The counter keeps running, so the checks below use differences from this starting value.
    const int before = plat::GraphicsProgramsBuilt();
    frame();
    const int built = plat::GraphicsProgramsBuilt() - before;
    EXPECT_GE(built, 1);
    // Settings may share a program, so the bound is one per setting and not an exact number.
    EXPECT_LE(built, static_cast<int>(std::size(kSettings)));
    frame();
    EXPECT_EQ(plat::GraphicsProgramsBuilt() - before, built) << "the second frame reuses them all";
    // The first setting was already drawn with GREATER, so the comparison function is the only
    // thing that is new.
    Apply(kSettings[0], D3DCMP_LESS, false, 0);
    Draw(false);
    EXPECT_EQ(plat::GraphicsProgramsBuilt() - before, built + 1) << "another alpha test is another program";
}

} // namespace
} // namespace gfxtest
