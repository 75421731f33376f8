// The state caches and the bindings of the batches: only changed states reach the device, the
// colour effects and two-texture modes set up their stages or pixel shaders, with and without
// pixel-shader hardware.

#include "RendererTestSupport.h"

#include "Engine/runtime/resources/Image.h"

#include <functional>

namespace rendertest {
namespace {

// Drives the device through its drawing and state setters, then compares two records with
// expectations: the backend's log of device calls, and the words the renderer keeps about what it
// last sent. A typical test opens a window, adds textures, begins a frame, clears the log, draws
// and inspects. The caches live as long as the device, so rows of one table build on each other
// and their order matters. Clearing the log just before the step under test keeps calls from
// opening, texture creation and frame start out of the counts.
class StateCacheTest : public RendererTest {
protected:
    // A device without pixel shaders uses the fixed-function paths.
    void OpenWithoutShaders()
    {
        // The capability has to be in place before the window opens, because the shaders are
        // created while the mode opens. Version 1.0 lies just below the 1.1 from which shaders
        // exist.
        plat::GetGraphicsConfig().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 0);
        OpenWindowed();
    }

    void Draw(Material* texture, int count = 1)
    {
        const std::vector<QuadRecord> quads = ManyQuads(count);
        device->DrawQuads(texture, count, quads.data());
    }

    // One quad with two materials. Mode 0 selects the crossfade shaders and mode 1 the alpha mask
    // shader when the device has them.
    void DrawEx(int mode, Material* texture0, Material* texture1)
    {
        const QuadRecordEx quad = MakeQuadEx(0, 0, 8, 8, Color32(255, 255, 255, 128), 4, 4);
        device->DrawQuadsEx(mode, texture0, texture1, 1, &quad);
    }

    // The handle of the last SetPixelShader call since the call log was cleared; -1 for none.
    static long LastPixelShader()
    {
        // "SetPixelShader(" is 15 characters long, so substr(15) starts at the handle and stol
        // stops at the closing bracket: "SetPixelShader(3)" gives 3. A result of 0 means a call
        // that unbinds the shader, which differs from -1, no call at all.
        const std::vector<std::string> calls = Calls("SetPixelShader(");
        return calls.empty() ? -1 : std::stol(calls.back().substr(15));
    }

    // Handle stored for the slot; it is 0 on a device without pixel shaders.
    long Shader(PixelShaderSlot slot) { return static_cast<long>(Impl().shaders[slot]); }
    TextureStageWord Word(int stage) { return Impl().stages[stage].word; }
    IDirect3DBaseTexture8* StageTexture(int stage) { return Impl().stages[stage].texture; }
    // The bitmap must already have a cache entry, since the result of the lookup is dereferenced
    // straight away.
    IDirect3DTexture8* TextureOf(Bitmap* bitmap) { return Impl().FindTexture(bitmap)->texture; }
};

TEST_F(StateCacheTest, AlphaTestWordKeepsTheFunctionAndTheLowByteOfTheReference)
{
    struct Case {
        int function, reference;
        RenderStateWord word;
    };
    // The function sits in bits 24 and up, the reference in bits 16 to 23. Reference 300 is 0x12C,
    // so its low byte 0x2C remains, and -1 becomes 0xFF. Function 0 clears the whole word,
    // reference included, while 7 and -2 lose the function but keep the reference: (7, 5) gives
    // 0x00050000.
    const Case cases[] = {
        {4, 300, 0x042C0000}, {1, 255, 0x01FF0000}, {6, -1, 0x06FF0000},
        {0, 99, 0},           {7, 5, 0x00050000},   {-2, 17, 0x00110000},
    };
    StartApp();
    MakeDevice();
    for (const Case& c : cases) {
        // The word is built in the setter itself, so this test needs neither a window nor a draw.
        device->SetAlphaTest(c.function, c.reference);
        EXPECT_EQ(Impl().alphaTestState, c.word) << c.function << ", " << c.reference;
    }
}

TEST_F(StateCacheTest, OnlyBlendAndEffectChangesMakeTheQuadStateDirty)
{
    StartApp();
    MakeDevice();
    GraphicsD3D8Impl& impl = Impl();
    // A new device starts in blend mode 1 with the state dirty, so its first batch binds even if
    // no setter was called. The first step below relies on mode 1 being current.
    EXPECT_EQ(impl.blendMode, 1);
    EXPECT_TRUE(impl.stateDirty);
    struct Step {
        std::function<void()> call;
        bool dirty;
    };
    Bitmap mask;
    // The order counts: setting mode 1 again changes nothing and stays clean, mode 2 differs and
    // makes it dirty, and the effect steps follow the same pattern. The mask and alpha test steps
    // do change a value, yet leave the flag alone, so they wait for another reason to bind.
    const Step steps[] = {
        {[&] { device->SetBlendMode(1); }, false},
        {[&] { device->SetBlendMode(2); }, true},
        {[&] { device->SetColorEffect(0); }, false},
        {[&] { device->SetColorEffect(COLOR_EFFECT_ADD); }, true},
        {[&] { device->SetMaskTexture(&mask); }, false},
        {[&] { device->SetAlphaTest(5, 10); }, false},
    };
    for (const Step& step : steps) {
        // The setters raise the flag without lowering it, so it is cleared here to make each
        // step's result its own.
        impl.stateDirty = false;
        step.call();
        // The pointer difference prints the index of the failing step.
        EXPECT_EQ(impl.stateDirty, step.dirty) << &step - steps;
    }
    EXPECT_EQ(impl.maskTexture, &mask);
    // The device holds the plain address of a local bitmap and outlives it, so the address is
    // withdrawn before the bitmap is destroyed.
    device->SetMaskTexture(nullptr);
}

TEST_F(StateCacheTest, RenderStateWordSendsOnlyTheGroupsThatChanged)
{
    struct Case {
        RenderStateWord word;
        std::vector<std::string> calls;
    };
    // Each row starts from the state the row before it left. The low digit picks the blend, 0x7000
    // covers depth function, depth write and culling, and the upper half is the alpha test. Going
    // from 0x05807000 to 0x01807000 keeps the reference 128, so ALPHAREF is not sent again. The
    // function code is translated on the way: code 1 becomes comparison 3, code 4 stays 4. Turning
    // blending or the alpha test off sends the enable flag without the factors or the function.
    const Case cases[] = {
        {0x7001,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(BLENDOP, 1)", "SetRenderState(SRCBLEND, 5)",
          "SetRenderState(DESTBLEND, 6)", "SetRenderState(ZFUNC, 8)", "SetRenderState(ZWRITEENABLE, 0)",
          "SetRenderState(CULLMODE, 1)"}},
        {0x7001, {}},
        {0x7004,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(BLENDOP, 1)", "SetRenderState(SRCBLEND, 2)",
          "SetRenderState(DESTBLEND, 2)"}},
        {0x7002,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(BLENDOP, 1)", "SetRenderState(SRCBLEND, 9)",
          "SetRenderState(DESTBLEND, 1)"}},
        {0x7000, {"SetRenderState(ALPHABLENDENABLE, 0)"}},
        {0x05807000,
         {"SetRenderState(ALPHAREF, 128)", "SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(ALPHAFUNC, 5)"}},
        {0x01807000, {"SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(ALPHAFUNC, 3)"}},
        {0x04807000, {"SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(ALPHAFUNC, 4)"}},
        {0x00000000,
         {"SetRenderState(ZFUNC, 4)", "SetRenderState(ZWRITEENABLE, 1)", "SetRenderState(CULLMODE, 2)",
          "SetRenderState(ALPHAREF, 0)", "SetRenderState(ALPHATESTENABLE, 0)"}},
    };
    OpenWindowed();
    for (const Case& c : cases) {
        ClearCalls();
        Impl().ApplyRenderState(c.word);
        EXPECT_EQ(Calls(), c.calls) << std::hex << c.word;
        // The cached word must match in full even when no call went out, since the next comparison
        // starts from it.
        EXPECT_EQ(Impl().appliedRenderState, c.word);
    }
}

TEST_F(StateCacheTest, StageWordSendsOnlyTheFieldsThatChanged)
{
    OpenWindowed();
    GraphicsD3D8Impl& impl = Impl();
    // The lambdas capture nothing, so they convert to plain function pointers and get the renderer
    // as an argument.
    struct Case {
        void (*apply)(GraphicsD3D8Impl&);
        std::vector<std::string> calls;
        TextureStageWord word;
    };
    // The low byte describes colour and the high byte alpha; in both, the low digit is the
    // operation and the high digit the argument pair. In 0x7373, digit 3 becomes operation 4
    // (modulate) and digit 7 the arguments 2 and 0 (texture, diffuse). Disabling clears just the
    // operations: 0x732D turns into 0x7020. Because the arguments survive, the last row, 0x0125,
    // need not send the colour arguments again, as digit 2 is already set.
    const Case cases[] = {
        {[](GraphicsD3D8Impl& r) { r.ApplyStageState(2, kStageModulate); },
         {"SetTextureStageState(2, COLOROP, 4)", "SetTextureStageState(2, COLORARG1, 2)",
          "SetTextureStageState(2, COLORARG2, 0)", "SetTextureStageState(2, ALPHAOP, 4)",
          "SetTextureStageState(2, ALPHAARG1, 2)", "SetTextureStageState(2, ALPHAARG2, 0)"},
         0x7373},
        {[](GraphicsD3D8Impl& r) { r.ApplyStageState(2, kStageModulate); }, {}, 0x7373},
        {[](GraphicsD3D8Impl& r) { r.ApplyStageState(2, kStageModulateTextureAlpha); },
         {"SetTextureStageState(2, ALPHAOP, 2)"}, 0x7173},
        {[](GraphicsD3D8Impl& r) { r.ApplyStageState(2, kStageLerpToSpecular); },
         {"SetTextureStageState(2, COLOROP, 16)", "SetTextureStageState(2, COLORARG1, 4)",
          "SetTextureStageState(2, COLORARG2, 1)", "SetTextureStageState(2, ALPHAOP, 4)"},
         0x732D},
        {[](GraphicsD3D8Impl& r) { r.DisableStage(2); },
         {"SetTextureStageState(2, COLOROP, 1)", "SetTextureStageState(2, ALPHAOP, 1)"}, 0x7020},
        {[](GraphicsD3D8Impl& r) { r.ApplyStageState(2, kStageAddSpecular); },
         {"SetTextureStageState(2, COLOROP, 7)", "SetTextureStageState(2, ALPHAOP, 2)",
          "SetTextureStageState(2, ALPHAARG1, 1)", "SetTextureStageState(2, ALPHAARG2, 1)"},
         0x0125},
    };
    for (const Case& c : cases) {
        ClearCalls();
        c.apply(impl);
        EXPECT_EQ(Calls(), c.calls) << std::hex << c.word;
        EXPECT_EQ(impl.stages[2].word, c.word);
    }
}

TEST_F(StateCacheTest, ConsecutiveBatchesOfOneTextureBindOnce)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(4, 4, 0xFF00FF00);
    device->BeginFrame();
    // Cleared after the frame has begun, so the counts cover the two draws alone.
    ClearCalls();
    Draw(a);
    Draw(a);
    EXPECT_EQ(Calls("SetTexture(").size(), 1u);
    // The shader call goes out on every bind, even when the handle stays the same, which makes it
    // the trace of a bind. One call for two draws shows that the second batch skipped binding
    // altogether.
    EXPECT_EQ(Calls("SetPixelShader(").size(), 1u);
    EXPECT_EQ(Calls("DrawIndexedPrimitive(").size(), 2u);
    EXPECT_EQ(Calls("SetVertexShader(").size(), 1u) << "the vertex format is set once";
    EXPECT_EQ(Calls("SetStreamSource(").size(), 1u) << "the stream is set once";

    ClearCalls();
    Draw(b);
    EXPECT_EQ(Calls("SetTexture(").size(), 1u);
    // A state change binds again even for the same texture, but the stage keeps its texture.
    device->SetBlendMode(BLEND_ADDITIVE);
    ClearCalls();
    Draw(b);
    EXPECT_EQ(Calls("SetPixelShader(").size(), 1u);
    EXPECT_TRUE(Calls("SetTexture(").empty());
    // The mask cuts out the blend part, leaving depth, culling and alpha test out of the
    // comparison.
    EXPECT_EQ(Impl().appliedRenderState & kBlendCodeMask, kBlendAdditive);
    device->EndFrame();
}

TEST_F(StateCacheTest, BlendModesAndAlphaTestReachTheRenderStateOfTheNextBatch)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    struct Case {
        int blend;
        RenderStateWord code;
    };
    const Case cases[] = {{BLEND_NONE, kBlendOff},
                          {BLEND_ALPHA, kBlendAlpha},
                          {BLEND_ADDITIVE, kBlendAdditive},
                          {BLEND_MULTIPLY, kBlendMultiply}};
    device->BeginFrame();
    for (const Case& c : cases) {
        // The alpha test does not make the state dirty by itself; it reaches the device with the
        // bind that the change of blend mode brings about.
        device->SetAlphaTest(ALPHA_TEST_GREATER, 7);
        device->SetBlendMode(c.blend);
        Draw(a);
        // Function 5 and reference 7 form 0x05070000; the flat drawing flags and the blend code
        // fill the lower half.
        EXPECT_EQ(Impl().appliedRenderState, 0x05070000u | kFlatDrawing | c.code) << c.blend;
    }
    device->EndFrame();
}

struct EffectCase {
    int effect;
    long shaderSlot; // -1: no shader
    // When set, the stage words must equal those from before the draw, and stage0, stage1 and
    // stage2Disabled are not looked at.
    bool stagesUnchanged;
    TextureStageWord stage0, stage1;
    // False means that stage 2 is not checked, not that it must be enabled.
    bool stage2Disabled;
};

TEST_F(StateCacheTest, ColourEffectsWithPixelShaders)
{
    // Bit 0x8000 asks for grayscale, and the low bits add the blend, add or multiply effect to it.
    // With shaders, the grayscale rows leave the stage words as the multiply row set them. Effect
    // 3 matches none of the handled values: it gets no shader and leaves the stages alone as well.
    const EffectCase cases[] = {
        {COLOR_EFFECT_NONE, -1, false, kStageModulate, DisabledStageWord(0), false},
        {COLOR_EFFECT_BLEND, -1, false, kStageModulateSpecularAlpha, kStageLerpToSpecular, true},
        {COLOR_EFFECT_ADD, -1, false, kStageModulate, kStageAddSpecular, true},
        {COLOR_EFFECT_MULTIPLY, -1, false, kStageModulate, kStageMultiplySpecular, true},
        {0x8000, grayShader, true, 0, 0, false},
        {0x8001, grayLerpShader, true, 0, 0, false},
        {0x8002, grayAddShader, true, 0, 0, false},
        {0x8004, grayMulShader, true, 0, 0, false},
        {3, -1, true, 0, 0, false},
    };
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF8000);
    device->BeginFrame();
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.effect);
        // Taken before the draw, because rows with a shader are judged by what they leave
        // untouched.
        const TextureStageWord before0 = Word(0), before1 = Word(1);
        ClearCalls();
        device->SetColorEffect(c.effect);
        // Forces a bind even if the effect equals the current one; a skipped bind would log no
        // shader call and LastPixelShader would give -1.
        Impl().stateDirty = true;
        Draw(a);
        // Without a shader slot the bind must still send handle 0, which removes a shader that an
        // earlier batch left bound.
        EXPECT_EQ(LastPixelShader(), c.shaderSlot < 0 ? 0 : Shader(static_cast<PixelShaderSlot>(c.shaderSlot)));
        EXPECT_EQ(StageTexture(0), TextureOf(a));
        if (c.stagesUnchanged) {
            EXPECT_EQ(Word(0), before0);
            EXPECT_EQ(Word(1), before1);
            continue;
        }
        EXPECT_EQ(Word(0), c.stage0);
        // Clearing 0xF0F0 removes the argument digits. A disabled stage keeps its former
        // arguments, so its word may be 0x7020 and still count as disabled.
        EXPECT_EQ(Word(1) & ~0xF0F0u, c.stage1 & ~0xF0F0u) << "operations";
        if (c.effect == COLOR_EFFECT_BLEND) {
            // The blend effect takes its final alpha in stage 1 from texture times diffuse, so the
            // texture has to be bound there too.
            EXPECT_EQ(StageTexture(1), TextureOf(a)) << "stage 1 reads the same texture";
        }
        if (c.stage2Disabled) {
            // Both operation digits at 0 mean that colour and alpha of the stage are switched off.
            EXPECT_EQ(Word(2) & 0x0F0Fu, 0u);
        }
    }
    device->EndFrame();
}

TEST_F(StateCacheTest, GrayscaleWithoutPixelShadersDrawsTheGrayCopy)
{
    // The stage words are those of the effects without grayscale: the gray copy supplies the gray,
    // and the stages do the rest of the effect.
    const EffectCase cases[] = {
        {0x8000, -1, false, kStageModulate, DisabledStageWord(0), false},
        {0x8001, -1, false, kStageModulateSpecularAlpha, kStageLerpToSpecular, true},
        {0x8002, -1, false, kStageModulate, kStageAddSpecular, true},
        {0x8004, -1, false, kStageModulate, kStageMultiplySpecular, true},
    };
    OpenWithoutShaders();
    for (DWORD shader : Impl().shaders)
        EXPECT_EQ(shader, 0u);
    Bitmap* a = AddTexture(4, 4, 0xFFFF8000);
    // The grayscale copy as the texture cache makes it on first need.
    IDirect3DTexture8* gray = nullptr;
    ASSERT_EQ(Impl().device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &gray), D3D_OK);
    // Planting a known texture in the entry lets the test recognise the gray copy by its address,
    // without depending on the conversion of the pixels.
    Impl().FindTexture(a)->grayTexture = gray;
    device->BeginFrame();
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.effect);
        ClearCalls();
        // Each row has a different effect, so the setter makes the state dirty and the draw binds
        // without further help.
        device->SetColorEffect(c.effect);
        Draw(a);
        EXPECT_EQ(LastPixelShader(), 0);
        EXPECT_EQ(StageTexture(0), gray);
        EXPECT_EQ(Word(0), c.stage0);
        EXPECT_EQ(Word(1) & ~0xF0F0u, c.stage1 & ~0xF0F0u);
        if (c.effect == 0x8001) {
            // Stage 1 reads the texture as well, so it must get the same gray copy as stage 0.
            EXPECT_EQ(StageTexture(1), gray);
        }
    }
    device->EndFrame();
}

TEST_F(StateCacheTest, MaskTextureCrossfadesInsteadOfTheColourEffect)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* mask = AddTexture(4, 4, 0xFF00FF00);
    Image pixels;
    pixels.width = pixels.height = 4;
    pixels.pixelFormat = PixelFormatA8R8G8B8;
    pixels.pixels.SetCount(4 * 4 * 4);
    // Built directly rather than through AddTexture, so the cache has not met it and must create
    // its texture during the draw below.
    Bitmap withoutTexture(pixels, false);
    device->BeginFrame();
    // The grayscale effect stays set for the whole test. It would select a shader of its own, so
    // seeing the crossfade shader proves that the mask takes precedence.
    device->SetColorEffect(0x8000);
    device->SetMaskTexture(mask);
    ClearCalls();
    Draw(a);
    EXPECT_EQ(LastPixelShader(), Shader(crossfadeShader));
    EXPECT_EQ(StageTexture(1), TextureOf(mask));
    // Plain quads sample the mask with coordinate set 0, the one used for the first texture; the
    // two-texture quads further down use set 1.
    EXPECT_EQ(Calls("SetTextureStageState(1, TEXCOORDINDEX, 0)").size(), 1u);

    // A second texture that gets no cache entry leaves the first drawn plainly.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateTexture, -1);
    device->SetMaskTexture(&withoutTexture);
    // Changing the mask does not make the state dirty and the texture is the same as before, so
    // without this line the draw would keep the old bind.
    Impl().stateDirty = true;
    ClearCalls();
    Draw(a);
    // Handle 0 shows that neither the crossfade nor the grayscale effect, which is still set, is
    // used once the mask fails to load.
    EXPECT_EQ(LastPixelShader(), 0);
    EXPECT_EQ(Word(0), kStageModulate);
    EXPECT_EQ(Word(1) & 0x0F0Fu, 0u);
    // The mask is a local bitmap, so the device must let go of its address before the test
    // returns.
    device->SetMaskTexture(nullptr);
    device->EndFrame();
}

TEST_F(StateCacheTest, TwoTextureModesWithPixelShaders)
{
    struct Case {
        int mode;
        int effect;
        long shaderSlot;
    };
    // In mode 0 the add effect has its own shader, while the blend effect falls back to the plain
    // crossfade.
    const Case cases[] = {
        {0, COLOR_EFFECT_NONE, crossfadeShader},
        {0, COLOR_EFFECT_ADD, crossfadeAddShader},
        {0, COLOR_EFFECT_BLEND, crossfadeShader},
        {1, COLOR_EFFECT_NONE, alphaMaskShader},
    };
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(8, 8, 0xFF00FF00);
    device->BeginFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.effect);
        device->SetColorEffect(c.effect);
        ClearCalls();
        DrawEx(c.mode, a, b);
        const std::vector<std::string> shaders = Calls("SetPixelShader(");
        // Stops here on a wrong count, since both elements are read next.
        ASSERT_EQ(shaders.size(), 2u) << "the mode's shader, then none after the batch";
        EXPECT_EQ(shaders[0], "SetPixelShader(" + std::to_string(Shader(static_cast<PixelShaderSlot>(c.shaderSlot))) + ")");
        EXPECT_EQ(shaders[1], "SetPixelShader(0)");
        // The second texture uses its own coordinate set, so the two textures may differ in size,
        // as 4 x 4 and 8 x 8 do here.
        EXPECT_EQ(Calls("SetTextureStageState(1, TEXCOORDINDEX, 1)").size(), 1u);
        EXPECT_EQ(Calls("DrawIndexedPrimitive(").size(), 1u);
        // With no current texture recorded, the next plain batch binds anew instead of trusting
        // stages that were set up for two textures.
        EXPECT_EQ(Impl().currentTexture, nullptr) << "the batch ends with no texture bound";
    }
    device->EndFrame();
}

TEST_F(StateCacheTest, TwoTexturesWithoutPixelShadersDrawTheFirstOnly)
{
    OpenWithoutShaders();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(4, 4, 0xFF00FF00);
    device->BeginFrame();
    ClearCalls();
    DrawEx(0, a, b);
    const std::vector<std::string> textures = Calls("SetTexture(");
    ASSERT_EQ(textures.size(), 1u);
    // rfind with start position 0 tests for a prefix, so the single texture call must be for stage
    // 0.
    EXPECT_EQ(textures[0].rfind("SetTexture(0, ", 0), 0u);
    // Alpha operation 2 selects the first argument alone, so the quad's own alpha is not
    // multiplied in.
    EXPECT_EQ(Calls("SetTextureStageState(0, ALPHAOP, 2)").size(), 1u) << "alpha from texture 0 alone";
    EXPECT_EQ(Calls("DrawIndexedPrimitive(").size(), 1u);
    device->EndFrame();
}

TEST_F(StateCacheTest, TwoTextureQuadsNeverMultiply)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* b = AddTexture(4, 4, 0xFF00FF00);
    // Multiply is the exception: it turns blending off for these quads, just as BLEND_NONE does.
    // The other modes keep their codes.
    const std::pair<int, RenderStateWord> cases[] = {
        {BLEND_MULTIPLY, kBlendOff}, {BLEND_ADDITIVE, kBlendAdditive}, {BLEND_ALPHA, kBlendAlpha}, {BLEND_NONE, kBlendOff}};
    device->BeginFrame();
    for (const auto& [blend, code] : cases) {
        device->SetBlendMode(blend);
        DrawEx(0, a, b);
        EXPECT_EQ(Impl().appliedRenderState & kBlendCodeMask, code) << blend;
    }
    device->EndFrame();
}

TEST_F(StateCacheTest, LinesBlendByAlphaWhateverTheQuadStateAndEndUnbound)
{
    OpenWindowed();
    Bitmap* a = AddTexture(4, 4, 0xFFFF0000);
    device->BeginFrame();
    device->SetBlendMode(BLEND_MULTIPLY);
    device->SetAlphaTest(ALPHA_TEST_GREATER, 100);
    Draw(a);
    const LineRecord line{Vector2(0, 0), Vector2(5, 5), Color32(255, 0, 0, 255), Color32(0, 0, 255, 255)};
    device->DrawLines(1, &line);
    // Comparing the whole word also shows that the alpha test, set just before with reference 100,
    // is off while lines are drawn.
    EXPECT_EQ(Impl().appliedRenderState, kFlatDrawing | kBlendAlpha);
    EXPECT_EQ(Word(0), kStageDiffuse);
    EXPECT_EQ(Impl().currentTexture, nullptr);
    ClearCalls();
    Draw(a);
    EXPECT_EQ(Calls("SetPixelShader(").size(), 1u) << "the quads after the lines bind again";
    // The quads get their own state back: function 5 with reference 100 (0x64) gives 0x05640000,
    // and multiply returns. The lines changed what was applied, not what the setters had stored.
    EXPECT_EQ(Impl().appliedRenderState, 0x05640000u | kFlatDrawing | kBlendMultiply);
    device->EndFrame();
}

TEST_F(StateCacheTest, PixelShadersExistFromVersionOnePointOne)
{
    struct Case {
        DWORD version;
        size_t shaders;
    };
    for (const Case& c : {Case{D3DPS_VERSION(1, 0), 0}, Case{D3DPS_VERSION(1, 1), 7}, Case{D3DPS_VERSION(1, 4), 7},
                          Case{D3DPS_VERSION(2, 0), 7}, Case{0, 0}}) {
        // The version macro puts 0xFFFF in the upper half; the mask leaves major and minor, so
        // version 1.1 shows as 0x0101, printed as 257.
        SCOPED_TRACE(c.version & 0xFFFF);
        plat::GetGraphicsConfig().adapters[0].caps.PixelShaderVersion = c.version;
        StartApp();
        MakeDevice();
        // The shaders are created when the mode opens, so the log is cleared right before that.
        ClearCalls();
        OpenMode(true);
        EXPECT_EQ(Calls("CreatePixelShader(").size(), c.shaders);
        // Checks the slots one by one: on a device below 1.1 they hold 0, and from 1.1 on they
        // hold real handles.
        for (DWORD shader : Impl().shaders)
            EXPECT_EQ(shader != 0, c.shaders != 0);
        // Ends the application so that the next round builds a new device, which reads the changed
        // capability.
        app.reset();
    }
}

} // namespace
} // namespace rendertest
