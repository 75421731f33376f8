/*
 * Builds GLSL 3.30 source text that reproduces Direct3D 8 drawing: one vertex program, and
 * fragment programs for texture stages or for a translated pixel shader. The vertex program's
 * outputs carry the same names as the fragment inputs, so the two sides must change together.
 * Texture stages come in two forms, one reading its setup from uniforms and one with the setup
 * written in as literals from a key; both use the same stage functions. Each fragment program is
 * joined from shared pieces in declaration order and ends in Finish, which applies the alpha test
 * and writes the colour. Nothing here calls OpenGL; the functions only return strings.
 */
#include "Platform/graphics/GlslPrograms.h"

#include "Platform/graphics/D3D8.h"

#include <cstdio>

namespace plat::gfx {
namespace {

// Shared by both fragment programs: inputs, texture coordinates per stage and the
// alpha test (round(alpha x 255) against the reference, Direct3D comparison codes).
const char* kFragmentInputs = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex0;
in vec2 vTex1;
out vec4 fragColor;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
uniform int uCoordIndex[8];
uniform int uAlphaFunc;
uniform float uAlphaRef;

vec2 StageCoord(int stage) { return uCoordIndex[stage] == 1 ? vTex1 : vTex0; }
)";

// Rounding to whole steps makes the equality cases meaningful, so uAlphaRef must be on the 0 to
// 255 scale. An alpha of 0.5 gives floor(127.5 + 0.5) = 128, which passes code 7 against a
// reference of 128 and fails code 5.
const char* kAlphaTestByUniform = R"(
bool AlphaPasses(float alpha)
{
    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    switch (uAlphaFunc) {
    case 1: return false;
    case 2: return a < uAlphaRef;
    case 3: return a == uAlphaRef;
    case 4: return a <= uAlphaRef;
    case 5: return a > uAlphaRef;
    case 6: return a != uAlphaRef;
    case 7: return a >= uAlphaRef;
    default: return true;
    }
}
)";

// Calls AlphaPasses, so one of the two alpha test texts must come before it in the program.
const char* kFinish = R"(
void Finish(vec4 colour)
{
    if (!AlphaPasses(colour.a))
        discard;
    fragColor = colour;
}
)";

// Shared by every fragment program: inputs, texture coordinates per stage and the
// alpha test (round(alpha x 255) against the reference, Direct3D comparison codes).
std::string FragmentCommon()
{
    // The inputs must come first because GLSL requires the #version line ahead of any other code.
    return std::string(kFragmentInputs) + kAlphaTestByUniform + kFinish;
}

// The low four bits of an argument pick its source, 16 inverts it and 32 spreads its alpha over
// all channels. So 18 is one minus the texture, and 50 is one minus the texture's alpha in each
// channel. Alpha operation 1 keeps the incoming alpha. Clamping follows the operation, so 0.7 +
// 0.6 leaves the stage as 1.0.
const char* kStageFunctions = R"(
vec4 StageArg(int arg, vec4 current, vec4 tex)
{
    int select = arg & 15;
    vec4 v = select == 0 ? vDiffuse : select == 1 ? current : select == 2 ? tex : select == 4 ? vSpecular : vec4(1.0);
    if ((arg & 16) != 0)
        v = vec4(1.0) - v;
    if ((arg & 32) != 0)
        v = v.aaaa;
    return v;
}

vec4 StageOp(int op, vec4 a1, vec4 a2, float currentAlpha)
{
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 7: return a1 + a2;
    case 16: return a1 * currentAlpha + a2 * (1.0 - currentAlpha);
    default: return a1 * a2;
    }
}

vec4 RunStageWith(int colorOp, int color1, int color2, int alphaOp, int alpha1, int alpha2, vec4 current, vec4 tex)
{
    vec4 c = StageOp(colorOp, StageArg(color1, current, tex), StageArg(color2, current, tex), current.a);
    float a = current.a;
    if (alphaOp != 1)
        a = StageOp(alphaOp, StageArg(alpha1, current, tex), StageArg(alpha2, current, tex), current.a).a;
    return clamp(vec4(c.rgb, a), 0.0, 1.0);
}
)";

// Six integers per stage: colour operation, its two arguments, alpha operation, its two arguments.
// Stage 2 therefore starts at index 12, and 48 values cover eight stages. The text ends inside
// main, which FixedFunctionProgramSource completes.
const char* kUniformStages = R"(
uniform int uStage[48];
uniform int uStageCount;
uniform int uSpecularAdd;

vec4 RunStage(int s, vec4 current, vec4 tex)
{
    int base = s * 6;
    return RunStageWith(uStage[base], uStage[base + 1], uStage[base + 2], uStage[base + 3], uStage[base + 4],
                        uStage[base + 5], current, tex);
}

bool UsesTexture(int s)
{
    int base = s * 6;
    return (uStage[base + 1] & 15) == 2 || (uStage[base + 2] & 15) == 2 || (uStage[base + 4] & 15) == 2 ||
           (uStage[base + 5] & 15) == 2;
}

void main()
{
    vec4 current = vDiffuse;
)";

// Must stay a single statement: the uniform program places it after an if without braces. Alpha is
// left alone.
const char* kSpecularSum = "        current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";

// The alpha test of one function, compared as the uniform switch compares.
std::string FixedAlphaTest(int function)
{
    const char* compare = nullptr;
    switch (function) {
    case 1: compare = "false"; break;
    case 2: compare = "a < uAlphaRef"; break;
    case 3: compare = "a == uAlphaRef"; break;
    case 4: compare = "a <= uAlphaRef"; break;
    case 5: compare = "a > uAlphaRef"; break;
    case 6: compare = "a != uAlphaRef"; break;
    case 7: compare = "a >= uAlphaRef"; break;
    // Returning here means compare is set whenever the text below is joined.
    default: return "\nbool AlphaPasses(float alpha) { return true; }\n";
    }
    return std::string("\nbool AlphaPasses(float alpha)\n{\n    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);\n") +
           "    return " + compare + ";\n}\n";
}

std::string RegisterName(ShaderReg reg, int index)
{
    // Indexed by the enum's value, so the order must follow ShaderReg: value 2 with index 5 gives
    // c5. The names must match the variables PixelShaderProgramSource declares.
    static const char* prefixes[] = {"r", "v", "c", "t"};
    return prefixes[static_cast<int>(reg)] + std::to_string(index);
}

std::string SourceText(const ShaderSource& s)
{
    return RegisterName(s.reg, s.index) + (s.replicateAlpha ? ".aaaa" : "");
}

std::string Expression(const ShaderInstruction& in)
{
    // Operands are bare register names with at most a swizzle, so the joined text needs no
    // brackets around them. Sources beyond srcCount are not read.
    const std::string a = SourceText(in.src[0]);
    const std::string b = in.srcCount > 1 ? SourceText(in.src[1]) : "";
    const std::string c = in.srcCount > 2 ? SourceText(in.src[2]) : "";
    switch (in.op) {
    case ShaderOp::Mov: return a;
    case ShaderOp::Add: return a + " + " + b;
    case ShaderOp::Mul: return a + " * " + b;
    case ShaderOp::Mad: return a + " * " + b + " + " + c;
    case ShaderOp::Dp3: return "vec4(dot((" + a + ").rgb, (" + b + ").rgb))";
    case ShaderOp::Lrp: return a + " * " + b + " + (vec4(1.0) - " + a + ") * " + c;
    // Picks b in the channels where a is above 0.5 and c elsewhere; exactly 0.5 picks c.
    case ShaderOp::Cnd: return "mix(" + c + ", " + b + ", vec4(greaterThan(" + a + ", vec4(0.5))))";
    default: return "vec4(0.0)";
    }
}

std::string WriteText(const ShaderDest& d, const std::string& value)
{
    const std::string name = RegisterName(d.reg, d.index);
    // Every register result of ps.1.x saturates to its range [-1, 1].
    if (d.mask == kMaskRgb)
        return "    " + name + ".rgb = clamp((" + value + ").rgb, -1.0, 1.0);\n";
    if (d.mask == kMaskAlpha)
        return "    " + name + ".a = clamp((" + value + ").a, -1.0, 1.0);\n";
    // Any other mask writes all four channels.
    return "    " + name + " = clamp(" + value + ", -1.0, 1.0);\n";
}

std::string FloatText(float v)
{
    char buffer[32];
    // Nine significant digits are enough to recover a float exactly.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    std::string s = buffer;
    // Keeps whole numbers as float literals: 1 becomes 1.0, while 1e+10 already has an exponent
    // and stays as it is.
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

// The position's w holds the reciprocal of the clip-space w. Multiplying x and y by the recovered
// w cancels the later perspective divide, so the vertex stays on its pixel while the outputs
// interpolate with perspective. On a 640 wide target, x = 319.5 gives 320 / 640 * 2 - 1 = 0, the
// centre. A w of zero or less is treated as 1, and depth is constant.
std::string VertexProgramSource()
{
    // Direct3D puts pixel centres on whole coordinates, OpenGL half a pixel further:
    // shift, then map the render target to clip space with y pointing down.
    return R"(#version 330 core
in vec4 aPosition;
in vec4 aDiffuse;
in vec4 aSpecular;
in vec2 aTex0;
in vec2 aTex1;
uniform vec2 uTargetSize;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex0;
out vec2 vTex1;
void main()
{
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 p = (aPosition.xy + 0.5) / uTargetSize * 2.0 - 1.0;
    gl_Position = vec4(p.x * w, -p.y * w, 0.0, w);
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vTex0 = aTex0;
    vTex1 = aTex1;
}
)";
}

std::string FixedFunctionProgramSource()
{
    std::string s = FragmentCommon();
    s += kStageFunctions;
    s += kUniformStages;
    // Unrolled because each stage has its own named sampler. The stage limit must not exceed
    // eight, the size of the sampler set and the uniform arrays. With uStageCount at 2, stages 0
    // and 1 run.
    for (int stage = 0; stage < static_cast<int>(D3DMAX_TEXTURESTAGES); ++stage) {
        const std::string n = std::to_string(stage);
        s += "    if (uStageCount > " + n + ") {\n";
        // The branches depend on uniforms alone, so neighbouring fragments take the same path and
        // the mip level derivatives stay defined. The black placeholder is never read, since
        // UsesTexture checks all four arguments.
        s += "        vec4 tex = UsesTexture(" + n + ") ? texture(uTex" + n + ", StageCoord(" + n +
             ")) : vec4(0.0, 0.0, 0.0, 1.0);\n";
        s += "        current = RunStage(" + n + ", current, tex);\n";
        s += "    }\n";
    }
    s += "    if (uSpecularAdd != 0)\n";
    s += kSpecularSum;
    s += "    Finish(current);\n}\n";
    return s;
}

// Gives the same result as the uniform program for the same setup, but without branches on stage
// state. The alpha reference remains a uniform. With no stages, the diffuse colour goes straight
// to the specular step and Finish.
std::string StageProgramSource(const StageProgramKey& key)
{
    std::string s = kFragmentInputs;
    s += FixedAlphaTest(key.alphaFunc);
    s += kFinish;
    s += kStageFunctions;
    s += "\nvoid main()\n{\n    vec4 current = vDiffuse;\n";
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const int* v = key.stages + stage * kStageValues;
        // Same test as UsesTexture in the shader text, decided while building; keep the two in
        // step.
        const bool textured = (v[1] & 15) == 2 || (v[2] & 15) == 2 || (v[4] & 15) == 2 || (v[5] & 15) == 2;
        const std::string n = std::to_string(stage);
        s += "    {\n";
        s += textured ? "        vec4 tex = texture(uTex" + n + (key.coords[stage] == 1 ? ", vTex1);\n" : ", vTex0);\n")
                      : std::string("        vec4 tex = vec4(0.0, 0.0, 0.0, 1.0);\n");
        s += "        current = RunStageWith(";
        // The values fill RunStageWith's six integer parameters in order. For 4, 2, 0, 2, 2, 0 the
        // stage yields texture times diffuse for colour and the texture's alpha.
        for (int f = 0; f < kStageValues; ++f)
            s += std::to_string(v[f]) + ", ";
        s += "current, tex);\n    }\n";
    }
    if (key.specularAdd)
        s += kSpecularSum;
    s += "    Finish(current);\n}\n";
    return s;
}

size_t StageProgramKeyHash::operator()(const StageProgramKey& key) const
{
    size_t h = static_cast<size_t>(key.stageCount) * 31 + static_cast<size_t>(key.alphaFunc) * 7 +
               static_cast<size_t>(key.specularAdd);
    // Covers the whole array, including stages past stageCount, so keys should fill unused entries
    // the same way or equal setups will hash apart.
    for (int v : key.stages)
        h = h * 1000003u ^ static_cast<size_t>(v);
    for (int c : key.coords)
        h = h * 31 + static_cast<size_t>(c);
    return h;
}

std::string PixelShaderProgramSource(const ShaderProgram& program)
{
    std::string s = FragmentCommon();
    s += "void main()\n{\n";
    // Registers start at zero, so an instruction reading one before it is written sees zero in
    // each channel.
    s += "    vec4 r0 = vec4(0.0), r1 = vec4(0.0);\n";
    s += "    vec4 t0 = vec4(0.0), t1 = vec4(0.0), t2 = vec4(0.0), t3 = vec4(0.0);\n";
    s += "    vec4 v0 = vDiffuse, v1 = vSpecular;\n";
    // Constants are written into the text, so changing one calls for a new program.
    for (int c = 0; c < kConstRegs; ++c) {
        const float* v = program.constants[c];
        s += "    const vec4 c" + std::to_string(c) + " = vec4(" + FloatText(v[0]) + ", " + FloatText(v[1]) + ", " +
             FloatText(v[2]) + ", " + FloatText(v[3]) + ");\n";
    }
    const auto& code = program.code;
    for (size_t i = 0; i < code.size(); ++i) {
        const ShaderInstruction& in = code[i];
        // The destination index also selects the sampler and the coordinate set: t2 reads uTex2 at
        // StageCoord(2).
        if (in.op == ShaderOp::Tex) {
            const std::string n = std::to_string(in.dest.index);
            s += "    t" + n + " = texture(uTex" + n + ", StageCoord(" + n + "));\n";
            continue;
        }
        // A co-issued pair reads its sources before either half writes.
        const bool paired = i + 1 < code.size() && code[i + 1].coissue;
        // The braces give each step its own first and second, so the names can repeat.
        s += "    {\n";
        s += "    vec4 first = " + Expression(in) + ";\n";
        if (paired)
            s += "    vec4 second = " + Expression(code[i + 1]) + ";\n";
        s += WriteText(in.dest, "first");
        if (paired)
            s += WriteText(code[i + 1].dest, "second");
        s += "    }\n";
        // The second half was already emitted with this one.
        if (paired)
            ++i;
    }
    // r0 is the shader's output; registers may hold values down to -1, so it is clamped before the
    // alpha test.
    s += "    Finish(clamp(r0, 0.0, 1.0));\n}\n";
    return s;
}

} // namespace plat::gfx
