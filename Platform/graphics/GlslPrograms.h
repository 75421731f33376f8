#pragma once
// GLSL sources of the OpenGL backend: one vertex stage for pre-transformed
// vertices, the fixed-function texture-stage cascade, and one fragment program per
// assembled pixel shader. The cascade comes as one program for each set of stage
// settings a draw uses, which runs only those stages, and as the one program that
// reads every setting from uniforms and can run all eight.

#include "Platform/graphics/D3D8.h"
#include "Platform/graphics/PixelShader.h"

#include <cstddef>
#include <string>

namespace plat::gfx {

// Vertex attribute slots of the vertex stage.
enum GlAttribute { kAttrPosition = 0, kAttrDiffuse = 1, kAttrSpecular = 2, kAttrTex0 = 3, kAttrTex1 = 4 };

// Values per stage in the fixed-function program's uStage array: colour op, colour
// arguments 1 and 2, alpha op, alpha arguments 1 and 2 (Direct3D codes).
constexpr int kStageValues = 6;

// What a cascade program for a set of stage settings runs: the stages before the first
// disabled one with their operations, arguments and coordinate sets, the alpha test's
// function (its reference stays a uniform) and the specular sum.
struct StageProgramKey {
    int stageCount = 0;
    int stages[D3DMAX_TEXTURESTAGES * kStageValues] = {};
    int coords[D3DMAX_TEXTURESTAGES] = {};
    int alphaFunc = 0;
    int specularAdd = 0;
    bool operator==(const StageProgramKey&) const = default;
};

struct StageProgramKeyHash {
    size_t operator()(const StageProgramKey& key) const;
};

std::string VertexProgramSource();
std::string FixedFunctionProgramSource();
std::string StageProgramSource(const StageProgramKey& key);
std::string PixelShaderProgramSource(const ShaderProgram& program);

} // namespace plat::gfx
