// Render states, texture stages and the texture bindings of the batches, all through caches
// that send the device only what changed.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"

namespace {

// Operation and argument codes of a TextureStageWord as device values.
DWORD StageOperation(TextureStageWord code)
{
    // Codes without a case, 0 among them, switch the operation off.
    switch (code) {
    case 1: return D3DTOP_SELECTARG1;
    case 2: return D3DTOP_SELECTARG2;
    case 3: return D3DTOP_MODULATE;
    case 5: return D3DTOP_ADD;
    case 13: return D3DTOP_BLENDCURRENTALPHA;
    default: return D3DTOP_DISABLE;
    }
}

DWORD StageArgument(TextureStageWord code)
{
    // An argument field is two bits wide, and the mask keeps the index inside the table. Code 0
    // means D3DTA_CURRENT, the same argument SetDefaultStates sends to each stage.
    static const DWORD arguments[4] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SPECULAR, D3DTA_TEXTURE};
    return arguments[code & 3];
}

// Ties one bit field of a TextureStageWord to the device state it controls; `operation` selects
// which of the two decoders above reads the code.
struct StageField {
    TextureStageWord mask;
    int shift;
    D3DTEXTURESTAGESTATETYPE state;
    bool operation;
};

// With these shifts a colour half of 0x73 reads as operation 3, first argument 3 and second
// argument 1: the texture modulated by the diffuse colour.
const StageField kStageFields[] = {
    {kStageColorOpMask, 0, D3DTSS_COLOROP, true},     {kStageColorArg1Mask, 4, D3DTSS_COLORARG1, false},
    {kStageColorArg2Mask, 6, D3DTSS_COLORARG2, false}, {kStageAlphaOpMask, 8, D3DTSS_ALPHAOP, true},
    {kStageAlphaArg1Mask, 12, D3DTSS_ALPHAARG1, false}, {kStageAlphaArg2Mask, 14, D3DTSS_ALPHAARG2, false},
};

// The alpha-test function codes 1 to 6 as device comparisons.
const D3DCMPFUNC kAlphaFunctions[7] = {D3DCMP_ALWAYS,  D3DCMP_EQUAL,   D3DCMP_NOTEQUAL,    D3DCMP_LESS,
                                       D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_GREATEREQUAL};

} // namespace

// Only stores the bits; they reach the device when a later binding passes them to
// ApplyRenderState. Functions outside 1 to 6 store 0, and the reference keeps its low eight bits,
// so 256 becomes 0.
void GraphicsD3D8Impl::SetAlphaTest(int function, int reference)
{
    alphaTestState = (function >= 1 && function <= 6) ? static_cast<RenderStateWord>(function) << kAlphaFuncShift : 0;
    // Any code but 0 sets the reference, even one that leaves the test off.
    if (function != 0)
        alphaTestState |= static_cast<RenderStateWord>(reference & 0xFF) << kAlphaRefShift;
}

void GraphicsD3D8Impl::SetBlendMode(int mode)
{
    // Setting the same mode again leaves stateDirty alone, so BindQuadTexture can still skip its
    // work for a repeated texture.
    if (mode == blendMode)
        return;
    blendMode = mode;
    stateDirty = true;
}

void GraphicsD3D8Impl::SetColorEffect(int code)
{
    if (code == colorEffect)
        return;
    colorEffect = code;
    // Without this, BindQuadTexture would return early for an unchanged texture and the new effect
    // would not show.
    stateDirty = true;
}

void GraphicsD3D8Impl::SetMaskTexture(Material* texture)
{
    // Picked up by the next binding of a quad batch.
    maskTexture = texture;
}

// Must run after each creation or reset of the device, when the cached values no longer describe
// it. It clears the caches and sends matching values, so later comparisons start from the truth.
void GraphicsD3D8Impl::SetDefaultStates()
{
    currentTexture = nullptr;
    currentEntry = nullptr;
    vertexFormat = 0;
    // Forgetting the buffer matters after a reset: a recreated one could get the same address, and
    // SetStream would then wrongly take it as already set.
    streamBuffer = nullptr;
    appliedRenderState = 0;
    alphaTestState = 0;
    stateDirty = true;

    // What a RenderStateWord of 0 stands for, and what the word never changes.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // D3DRS_ZFUNC is not sent here: a fresh or reset device starts with D3DCMP_LESSEQUAL, which is
    // what a clear kDepthAlwaysBit stands for.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZBIAS, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);

    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 0.0f;
    device->SetMaterial(&material);
    device->SetPixelShader(0);

    // The device may offer fewer stages than the cache has room for; only those it offers are sent
    // states.
    const int stageCount = Min(static_cast<int>(caps.MaxTextureBlendStages), kMaxStages);
    for (int s = 0; s < kMaxStages; ++s)
        stages[s] = TextureStageCache();
    for (int s = 0; s < stageCount; ++s) {
        const DWORD stage = static_cast<DWORD>(s);
        // Operations off and arguments at D3DTA_CURRENT are what a TextureStageWord of 0 decodes
        // to.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(stage, D3DTSS_MIPMAPLODBIAS, 0);
        device->SetTextureStageState(stage, D3DTSS_MAXMIPLEVEL, 0);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    // Comes last because it compares against the stage caches, which have to be reset and in step
    // with the device by then.
    BindNoTexture();
}

void GraphicsD3D8Impl::ApplyRenderState(RenderStateWord word)
{
    // The exclusive or leaves a bit set wherever the new word differs from the last one. Adding
    // kNoCullingBit to an otherwise equal word therefore sends one state, the cull mode.
    const RenderStateWord changed = word ^ appliedRenderState;
    if (changed & kBlendCodeMask)
        ApplyBlendCode(word & kBlendCodeMask);
    if (changed & kDepthAlwaysBit)
        device->SetRenderState(D3DRS_ZFUNC, (word & kDepthAlwaysBit) ? D3DCMP_ALWAYS : D3DCMP_LESSEQUAL);
    if (changed & kNoDepthWritesBit)
        device->SetRenderState(D3DRS_ZWRITEENABLE, (word & kNoDepthWritesBit) ? FALSE : TRUE);
    if (changed & kNoCullingBit)
        device->SetRenderState(D3DRS_CULLMODE, (word & kNoCullingBit) ? D3DCULL_NONE : D3DCULL_CW);
    if (changed & kAlphaRefMask)
        device->SetRenderState(D3DRS_ALPHAREF, (word & kAlphaRefMask) >> kAlphaRefShift);
    if (changed & kAlphaFuncMask)
        ApplyAlphaFunction((word & kAlphaFuncMask) >> kAlphaFuncShift);
    // The word is stored whole, so a render state changed on the device by another route would go
    // unnoticed here.
    appliedRenderState = word;
}

void GraphicsD3D8Impl::ApplyBlendCode(RenderStateWord code)
{
    if (code == kBlendOff) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        return;
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    // Source times its alpha plus target times the rest: white at half alpha over black gives mid
    // grey.
    if (code == kBlendAlpha) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else if (code == kBlendMultiply) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    } else if (code == kBlendAdditive) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
}

void GraphicsD3D8Impl::ApplyAlphaFunction(RenderStateWord function)
{
    // Also guards the lookup below, whose table ends at index 6.
    if (function == 0 || function > 6) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        return;
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Code 6 with a reference of 128, for example, keeps pixels whose alpha is 128 or more.
    device->SetRenderState(D3DRS_ALPHAFUNC, kAlphaFunctions[function]);
}

void GraphicsD3D8Impl::ApplyStageState(int stage, TextureStageWord word)
{
    // A reference into the cache: it must keep the old word until the loop has compared every
    // field, and is overwritten only after that.
    TextureStageWord& applied = stages[stage].word;
    const TextureStageWord changed = word ^ applied;
    for (const StageField& field : kStageFields) {
        if (!(changed & field.mask))
            continue;
        const TextureStageWord code = (word & field.mask) >> field.shift;
        device->SetTextureStageState(static_cast<DWORD>(stage), field.state,
                                     field.operation ? StageOperation(code) : StageArgument(code));
    }
    applied = word;
}

void GraphicsD3D8Impl::DisableStage(int stage)
{
    // Going through ApplyStageState keeps the cached word in step with the device.
    ApplyStageState(stage, DisabledStageWord(stages[stage].word));
}

void GraphicsD3D8Impl::SetStageTexture(int stage, IDirect3DBaseTexture8* texture)
{
    // Texture changes have to come through here; a direct SetTexture call would leave the cached
    // pointer stale and a later binding could be skipped.
    if (stages[stage].texture == texture)
        return;
    device->SetTexture(static_cast<DWORD>(stage), texture);
    stages[stage].texture = texture;
}

void GraphicsD3D8Impl::SetVertexFormat(DWORD format)
{
    if (format != vertexFormat) {
        // In Direct3D 8 a vertex format code is passed as a vertex shader handle, which selects
        // fixed-function vertex processing.
        device->SetVertexShader(format);
        vertexFormat = format;
    }
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

void GraphicsD3D8Impl::SetStream(const DynamicVertexBuffer& vertices)
{
    if (streamBuffer == vertices.buffer)
        return;
    device->SetStreamSource(0, vertices.buffer, static_cast<UINT>(vertices.Stride()));
    streamBuffer = vertices.buffer;
}

namespace {

// Chooses which pair of coordinates in the vertex a stage samples with and turns off the
// coordinate transform that SetDefaultStates enabled. These two states are not cached and are sent
// on each call.
void UseCoordinateSet(IDirect3DDevice8* device, DWORD stage, DWORD set)
{
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, set);
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

} // namespace

void GraphicsD3D8Impl::BindQuadTexture(Material* texture)
{
    // The quick way out for consecutive batches with the same texture; it holds only while no
    // blend mode or colour effect has changed.
    if (!stateDirty && texture == currentTexture)
        return;
    currentTexture = texture;
    currentEntry = texture ? FindOrLoadTexture(texture) : nullptr;
    // Applied before the texture is checked, so that untextured quads get the blend mode and alpha
    // test as well.
    ApplyRenderState(alphaTestState | BlendCodeOfMode(blendMode));
    if (!currentEntry) {
        // This also clears currentTexture, so a texture that failed to load is looked up again on
        // the next call, while a repeated null texture takes the quick way out.
        BindNoTexture();
        stateDirty = false;
        return;
    }
    SetStageTexture(0, currentEntry->texture);
    UseCoordinateSet(device, 0, 0);

    // A handle of 0 leaves the pixels to the texture stages. Each branch below either sets up
    // those stages or picks a shader.
    DWORD shader = 0;
    if (!maskTexture) {
        shader = ApplyColorEffect(*currentEntry);
    } else if (CachedTexture* mask = FindOrLoadTexture(maskTexture)) {
        // Crossfading with the second texture replaces the colour effect.
        SetStageTexture(1, mask->texture);
        // The second texture shares the first one's coordinates, as a quad vertex of this batch
        // carries a single set.
        UseCoordinateSet(device, 1, 0);
        shader = shaders[crossfadeShader];
    } else {
        // A second texture without a device texture: the first is drawn plainly.
        ApplyStageState(0, kStageModulate);
        DisableStage(1);
    }
    device->SetPixelShader(shader);
    stateDirty = false;
}

// Sets up the stages for the colour effect and returns its pixel shader (0 for none).
DWORD GraphicsD3D8Impl::ApplyColorEffect(CachedTexture& entry)
{
    // A local copy, so that dropping the grey bit below does not alter the effect that was asked
    // for.
    int effect = colorEffect;
    if ((effect & COLOR_EFFECT_GRAYSCALE) && !shaders[grayShader]) {
        // Without pixel shaders the grey comes from a grayscale copy of the texture.
        effect &= ~COLOR_EFFECT_GRAYSCALE;
        // Made once and kept with the texture's entry; later draws reuse it.
        if (!entry.grayTexture)
            entry.MakeGrayTexture(this);
        // Replaces the coloured texture that BindQuadTexture has just put in stage 0. The rest of
        // the effect, such as adding, then runs through the plain cases below.
        SetStageTexture(0, entry.grayTexture);
    }
    switch (effect) {
    case COLOR_EFFECT_NONE:
        ApplyStageState(0, kStageModulate);
        DisableStage(1);
        return 0;
    case COLOR_EFFECT_BLEND:
        // Stage 0 passes the effect colour's alpha; stage 1 lerps toward the effect colour by it.
        ApplyStageState(0, kStageModulateSpecularAlpha);
        // Takes whatever stage 0 holds rather than entry.texture, so a grey copy bound above is
        // used here too.
        SetStageTexture(1, stages[0].texture);
        UseCoordinateSet(device, 1, 0);
        ApplyStageState(1, kStageLerpToSpecular);
        DisableStage(2);
        return 0;
    case COLOR_EFFECT_ADD:
    case COLOR_EFFECT_MULTIPLY:
        // Stage 0 computes the ordinary texel times vertex colour; stage 1 then combines that with
        // the specular colour, where DrawQuads puts each quad's effect colour.
        ApplyStageState(0, kStageModulate);
        ApplyStageState(1, effect == COLOR_EFFECT_ADD ? kStageAddSpecular : kStageMultiplySpecular);
        DisableStage(2);
        return 0;
    // The stage words are left as they are, since a pixel shader takes the place of the stage
    // operations.
    case COLOR_EFFECT_GRAYSCALE: return shaders[grayShader];
    case COLOR_EFFECT_GRAYSCALE | COLOR_EFFECT_BLEND: return shaders[grayLerpShader];
    case COLOR_EFFECT_GRAYSCALE | COLOR_EFFECT_ADD: return shaders[grayAddShader];
    case COLOR_EFFECT_GRAYSCALE | COLOR_EFFECT_MULTIPLY: return shaders[grayMulShader];
    default: return 0;
    }
}

// Returns the second texture's entry and leaves the first one's in currentEntry. Either may be
// null, and the caller has to check both before it divides texels by their sizes.
CachedTexture* GraphicsD3D8Impl::BindTwoTextures(int mode, Material* texture0, Material* texture1)
{
    ApplyRenderState(alphaTestState | TwoTextureBlendCode(blendMode));
    currentTexture = texture0;
    currentEntry = FindOrLoadTexture(texture0);
    CachedTexture* second = FindOrLoadTexture(texture1);
    stateDirty = false;
    // Nothing has been bound to the stages yet at this point; DrawQuadsEx reacts by calling
    // BindNoTexture and drawing nothing.
    if (!currentEntry || !second)
        return second;
    SetStageTexture(0, currentEntry->texture);
    UseCoordinateSet(device, 0, 0);
    if (!shaders[crossfadeShader]) {
        // Without pixel shaders only the first texture is drawn, with its own alpha.
        ApplyStageState(0, kStageModulateTextureAlpha);
        DisableStage(1);
        return second;
    }
    SetStageTexture(1, second->texture);
    // Unlike the second texture of BindQuadTexture, this one has coordinates of its own, the u1
    // and v1 that DrawQuadsEx writes.
    UseCoordinateSet(device, 1, 1);
    // The adding shader is chosen only when the effect is exactly COLOR_EFFECT_ADD; any other
    // effect gets the plain crossfade.
    if (mode == 0)
        device->SetPixelShader(shaders[colorEffect == COLOR_EFFECT_ADD ? crossfadeAddShader : crossfadeShader]);
    else if (mode == 1)
        device->SetPixelShader(shaders[alphaMaskShader]);
    return second;
}

void GraphicsD3D8Impl::BindNoTexture()
{
    // With no current texture recorded, the next BindQuadTexture for a real texture does its full
    // setup. DrawQuadsEx and DrawLines rely on this, because they change the stages behind its
    // back.
    currentTexture = nullptr;
    currentEntry = nullptr;
    device->SetPixelShader(0);
    // Only the stage words change; textures stay bound, so the pointers cached for SetStageTexture
    // remain correct.
    ApplyStageState(0, kStageDiffuse);
    DisableStage(1);
}
