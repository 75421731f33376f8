#pragma once
// The renderer's seven ps.1.1 programs, assembled from their text when the device has pixel
// shaders. In them t0 and t1 are the textures of stages 0 and 1, v0 the diffuse and v1 the
// specular vertex colour.

#include <cstdint>

enum PixelShaderSlot {
    grayShader,          // grey of texture 0 (0.3 R + 0.59 G + 0.11 B), times diffuse
    grayLerpShader,      // ... then blended toward specular by specular's alpha
    grayAddShader,       // grey times diffuse plus specular; alpha is texture 0's alone
    grayMulShader,       // ... grey times diffuse, then times specular
    crossfadeShader,     // texture 0 to texture 1 by diffuse alpha, times diffuse
    crossfadeAddShader,  // ... plus specular
    alphaMaskShader,     // texture 0's colour, alpha texture 0's times texture 1's
    PixelShaderCount
};

// The program text of a slot.
const char* PixelShaderText(PixelShaderSlot slot);

// ps.1.1 or later: the low 16 bits of the version token hold major (high byte) and minor.
bool HasPixelShaders11(uint32_t versionToken);
