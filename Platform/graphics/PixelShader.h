#pragma once
// ps.1.x programs: the layer's decoded form, its token encoding (what
// D3DXAssembleShader hands out and CreatePixelShader takes) and the text assembler.

#include "Platform/graphics/D3D8.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace plat::gfx {

enum class ShaderOp : uint16_t {
    Mov = 1,
    Add = 2,
    Mad = 4,
    Mul = 5,
    Dp3 = 8,
    Lrp = 18,
    Tex = 66,
    Cnd = 80,
    Def = 81,
};

enum class ShaderReg : uint8_t { Temp = 0, Input = 1, Const = 2, Texture = 3 };

constexpr int kTempRegs = 2;    // r0, r1
constexpr int kInputRegs = 2;   // v0 diffuse, v1 specular
constexpr int kConstRegs = 8;   // c0..c7
constexpr int kTextureRegs = 4; // t0..t3

constexpr uint8_t kMaskRgb = 0x7;
constexpr uint8_t kMaskAlpha = 0x8;
constexpr uint8_t kMaskAll = 0xF;

struct ShaderSource {
    ShaderReg reg = ShaderReg::Temp;
    uint8_t index = 0;
    bool replicateAlpha = false;
};

struct ShaderDest {
    ShaderReg reg = ShaderReg::Temp;
    uint8_t index = 0;
    uint8_t mask = kMaskAll;
};

struct ShaderInstruction {
    ShaderOp op = ShaderOp::Mov;
    bool coissue = false; // pairs with the instruction before it
    ShaderDest dest;
    ShaderSource src[3];
    uint8_t srcCount = 0;
};

struct ShaderProgram {
    DWORD version = 0;
    std::vector<ShaderInstruction> code; // tex and arithmetic, in order (no def)
    float constants[kConstRegs][4] = {};
};

int SourceCount(ShaderOp op); // -1 for an unknown opcode

std::vector<DWORD> EncodeShader(const ShaderProgram& program);
// Checks the tokens against the rules of ps.1.0 to ps.1.3 (registers, masks, pairs,
// texture loads first, cnd on r0.a); reads at most `maxTokens`.
HRESULT DecodeShader(const DWORD* tokens, size_t maxTokens, ShaderProgram* out);
// Parses assembler text; D3DXERR_INVALIDDATA on any error.
HRESULT AssembleShaderText(std::string_view text, ShaderProgram* out);

} // namespace plat::gfx
