#pragma once
// The renderer's packed device states. A RenderStateWord holds the render states that the 2-D
// draws change, a TextureStageWord the colour and alpha operations of one texture stage. The
// caches compare a wanted word with the applied one and send only the fields that differ.

#include <cstdint>

using RenderStateWord = uint32_t;
using TextureStageWord = uint32_t;

// Bits 0-3: the blend code.
constexpr RenderStateWord kBlendCodeMask = 0xF;
constexpr RenderStateWord kBlendOff = 0;
constexpr RenderStateWord kBlendAlpha = 1;
constexpr RenderStateWord kBlendMultiply = 2;
constexpr RenderStateWord kBlendAdditive = 4;
constexpr RenderStateWord kDepthAlwaysBit = 1u << 12;
constexpr RenderStateWord kNoDepthWritesBit = 1u << 13;
constexpr RenderStateWord kNoCullingBit = 1u << 14;
// What every 2-D draw sets: no depth test, no depth writes, no culling.
constexpr RenderStateWord kFlatDrawing = kDepthAlwaysBit | kNoDepthWritesBit | kNoCullingBit;
constexpr int kAlphaRefShift = 16;
constexpr RenderStateWord kAlphaRefMask = 0xFFu << kAlphaRefShift;
constexpr int kAlphaFuncShift = 24;
constexpr RenderStateWord kAlphaFuncMask = 0xFu << kAlphaFuncShift;

// The blend code of a blend mode (none, alpha, additive, multiply); 0 for unknown modes.
constexpr RenderStateWord BlendCodeOfMode(int mode)
{
    switch (mode) {
    case 1: return kBlendAlpha;
    case 2: return kBlendAdditive;
    case 3: return kBlendMultiply;
    default: return kBlendOff;
    }
}

// Two-texture quads never multiply: mode 3 draws them unblended.
constexpr RenderStateWord TwoTextureBlendCode(int mode) { return mode == 3 ? kBlendOff : BlendCodeOfMode(mode); }

// Stage fields: operation codes 0 DISABLE, 1 SELECTARG1, 2 SELECTARG2, 3 MODULATE, 5 ADD,
// 13 BLENDCURRENTALPHA; argument codes 0 CURRENT, 1 DIFFUSE, 2 SPECULAR, 3 TEXTURE.
constexpr TextureStageWord kStageColorOpMask = 0x000F;
constexpr TextureStageWord kStageColorArg1Mask = 0x0030;
constexpr TextureStageWord kStageColorArg2Mask = 0x00C0;
constexpr TextureStageWord kStageAlphaOpMask = 0x0F00;
constexpr TextureStageWord kStageAlphaArg1Mask = 0x3000;
constexpr TextureStageWord kStageAlphaArg2Mask = 0xC000;

// The stage words in use, named by what the stage computes (colour, alpha).
constexpr TextureStageWord kStageModulate = 0x7373;               // texture x diffuse, texture x diffuse
constexpr TextureStageWord kStageModulateTextureAlpha = 0x7173;   // texture x diffuse, texture
constexpr TextureStageWord kStageModulateSpecularAlpha = 0x2173;  // texture x diffuse, specular
constexpr TextureStageWord kStageLerpToSpecular = 0x732D;         // current toward specular, texture x diffuse
constexpr TextureStageWord kStageAddSpecular = 0x0125;            // current + specular, current
constexpr TextureStageWord kStageMultiplySpecular = 0x0123;       // current x specular, current
constexpr TextureStageWord kStageDiffuse = 0x4242;                // diffuse, diffuse

// The word with both operations cleared and its arguments kept.
constexpr TextureStageWord DisabledStageWord(TextureStageWord word)
{
    return word & ~(kStageColorOpMask | kStageAlphaOpMask);
}
