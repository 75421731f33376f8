#include "Engine/runtime/graphics/PixelShaders.h"

namespace {

// The grey of texture 0; each grey shader goes on from here.
#define ZV_GRAY_START                     \
    "ps.1.1\n"                            \
    "def c0, 0.3f, 0.59f, 0.11f, 1.0f\n"  \
    "tex\tt0\n"                           \
    "dp3\tr0.rgb, t0, c0\n"

// Both textures faded by the diffuse alpha. A transparent pixel of either (alpha 0.05 or less:
// cnd compares alpha + 0.45 with 0.5) takes the other texture's colour, so that the fade shows
// no dark fringes.
#define ZV_CROSSFADE_START                \
    "ps.1.1\n"                            \
    "def c0, 0.0f, 0.0f, 0.0f, 0.45f\n"   \
    "tex\tt0\n"                           \
    "tex\tt1\n"                           \
    "add\tr0, t1, c0\n"                   \
    "cnd\tr1.rgb, r0.a, r0, t0\n"         \
    "+mov\tr1.a, t1.a\n"                  \
    "add\tr0, t0, c0\n"                   \
    "cnd\tr0.rgb, r0.a, r0, t1\n"         \
    "+mov\tr0.a, t0.a\n"                  \
    "lrp\tr0, v0.a, r1, r0\n"

const char* const kShaderTexts[PixelShaderCount] = {
    ZV_GRAY_START "+mov\tr0.a, t0\n"
                  "mul\tr0, r0, v0\n",
    ZV_GRAY_START "+mov\tr0.a, t0\n"
                  "mul\tr0, r0, v0\n"
                  "lrp\tr0.rgb, v1.a, v1, r0\n",
    ZV_GRAY_START "+mov\tr0.a, t0.a\n"
                  "mad\tr0.rgb, r0, v0, v1\n",
    ZV_GRAY_START "+mov\tr0.a, t0\n"
                  "mul\tr0, r0, v0\n"
                  "mul\tr0.rgb, r0, v1\n",
    ZV_CROSSFADE_START "mul\tr0.rgb, r0, v0\n",
    ZV_CROSSFADE_START "mad\tr0.rgb, r0, v0, v1\n",
    "ps.1.1\n"
    "tex\tt0\n"
    "tex\tt1\n"
    "mov\tr0.rgb, t0\n"
    "+mul\tr0.a, t0.a, t1.a\n",
};

#undef ZV_GRAY_START
#undef ZV_CROSSFADE_START

} // namespace

const char* PixelShaderText(PixelShaderSlot slot)
{
    return (slot >= 0 && slot < PixelShaderCount) ? kShaderTexts[slot] : "";
}

bool HasPixelShaders11(uint32_t versionToken)
{
    const unsigned major = (versionToken >> 8) & 0xFF;
    const unsigned minor = versionToken & 0xFF;
    return major > 1 || (major == 1 && minor >= 1);
}
