/*
 * Supplies pixel programs as plain strings for the assembler and shader creation tests. One group
 * turns the texture gray and then applies the vertex colours, another blends two textures, and the
 * last takes its alpha from both. Each leaves its result in r0, the output register of ps.1.1, and
 * a leading + pairs a line with the one before it. The tests check instruction counts and
 * positions, so a line added or moved here must be matched there.
 */
#pragma once
// The seven ps.1.1 programs the renderer assembles, in its layout (opcode, tab,
// operands; lines padded with blanks and tabs).

namespace gfxtest {

// The weights add up to 1, so white stays white and pure red becomes 0.3 gray. The trailing blanks
// and tabs are part of the test input.
inline const char* const kGrayShader = "ps.1.1\n"
                                       "def c0, 0.3f, 0.59f, 0.11f, 1.0f\t\n"
                                       "tex\tt0\n"
                                       "dp3\tr0.rgb, t0, c0\n"
                                       "+mov\tr0.a, t0   \n"
                                       "mul\tr0, r0, v0\n";

// The lrp gives v1.a * v1 + (1 - v1.a) * r0: with v1.a 0.25, v1 0.8 and gray 0.4 the result is
// 0.5. Alpha is left alone.
inline const char* const kGrayLerpShader = "ps.1.1\n"
                                           "def c0, 0.3f, 0.59f, 0.11f, 1.0f\n"
                                           "tex\tt0\n"
                                           "dp3\tr0.rgb, t0, c0\n"
                                           "+mov\tr0.a, t0\n"
                                           "mul\tr0, r0, v0\n"
                                           "lrp\tr0.rgb, v1.a, v1, r0\n";

// The mad writes colour only, so alpha stays the texture's own and v0.a has no effect.
inline const char* const kGrayAddShader = "ps.1.1\n"
                                          "def c0, 0.3f, 0.59f, 0.11f, 1.0f\n"
                                          "tex\tt0\n"
                                          "dp3\tr0.rgb, t0, c0\n"
                                          "+mov\tr0.a, t0.a\n"
                                          "mad\tr0.rgb, r0, v0, v1\n";

// The second mul is masked to colour, so alpha is t0.a * v0.a without v1.a.
inline const char* const kGrayMulShader = "ps.1.1\n"
                                          "def c0, 0.3f, 0.59f, 0.11f, 1.0f\n"
                                          "tex\tt0\n"
                                          "dp3\tr0.rgb, t0, c0\n"
                                          "+mov\tr0.a, t0\n"
                                          "mul\tr0, r0, v0\n"
                                          "mul\tr0.rgb, r0, v1\n";

// cnd picks its first choice when r0.a is above 0.5, so adding 0.45 moves the test to a texture
// alpha of 0.05: at 0.1 a texel keeps its own colour, at 0.02 it borrows the other texture's. r1
// must be finished before the second add overwrites r0. A v0.a of 1 then shows t1, and 0 shows t0.
inline const char* const kCrossfadeShader = "ps.1.1\n"
                                            "def c0, 0.0f, 0.0f, 0.0f, 0.45f\n"
                                            "tex\tt0\n"
                                            "tex\tt1\n"
                                            "add\tr0, t1, c0\n"
                                            "cnd\tr1.rgb, r0.a, r0, t0\n"
                                            "+mov\tr1.a, t1.a\n"
                                            "add\tr0, t0, c0\n"
                                            "cnd\tr0.rgb, r0.a, r0, t1\n"
                                            "+mov\tr0.a, t0.a\n"
                                            "lrp\tr0, v0.a, r1, r0\n"
                                            "mul\tr0.rgb, r0, v0\n";

// Differs from kCrossfadeShader in its last step only, which also adds v1 to the colour.
inline const char* const kCrossfadeAddShader = "ps.1.1\n"
                                               "def c0, 0.0f, 0.0f, 0.0f, 0.45f\n"
                                               "tex\tt0\n"
                                               "tex\tt1\n"
                                               "add\tr0, t1, c0\n"
                                               "cnd\tr1.rgb, r0.a, r0, t0\n"
                                               "+mov\tr1.a, t1.a\n"
                                               "add\tr0, t0, c0\n"
                                               "cnd\tr0.rgb, r0.a, r0, t1\n"
                                               "+mov\tr0.a, t0.a\n"
                                               "lrp\tr0, v0.a, r1, r0\n"
                                               "mad\tr0.rgb, r0, v0, v1\n";

// Colour comes from t0 alone; alphas of 0.5 and 0.5 give 0.25.
inline const char* const kAlphaMaskShader = "ps.1.1\n"
                                            "tex\tt0\n"
                                            "tex\tt1\n"
                                            "mov\tr0.rgb, t0\n"
                                            "+mul\tr0.a, t0.a, t1.a\n";

} // namespace gfxtest
