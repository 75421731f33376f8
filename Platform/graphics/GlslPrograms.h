#pragma once
// GLSL sources of the OpenGL backend: one vertex stage for pre-transformed
// vertices, the fixed-function texture-stage cascade driven by uniforms, and one
// fragment program per assembled pixel shader.

#include "Platform/graphics/PixelShader.h"

#include <string>

namespace plat::gfx {

// Vertex attribute slots of the vertex stage.
enum GlAttribute { kAttrPosition = 0, kAttrDiffuse = 1, kAttrSpecular = 2, kAttrTex0 = 3, kAttrTex1 = 4 };

// Values per stage in the fixed-function program's uStage array: colour op, colour
// arguments 1 and 2, alpha op, alpha arguments 1 and 2 (Direct3D codes).
constexpr int kStageValues = 6;

std::string VertexProgramSource();
std::string FixedFunctionProgramSource();
std::string PixelShaderProgramSource(const ShaderProgram& program);

} // namespace plat::gfx
