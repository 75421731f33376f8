/*
 * Translates ps.1.0 to ps.1.3 pixel shaders between source text, Direct3D token streams and
 * ShaderProgram. The text parser checks syntax line by line and builds a program, which is then
 * encoded to tokens and decoded again, so text and token input both pass through the same rule
 * checks in DecodeShader. Constants from def lines go into the program's table and not into its
 * instruction list. Both entry points build a local program and hand it over only on success, so a
 * failed call leaves the caller's output unchanged.
 */
#include "Platform/graphics/PixelShader.h"

#include "Platform/graphics/D3DX8.h"

#include <charconv>
#include <cstring>
#include <string>

namespace plat::gfx {
namespace {

constexpr DWORD kEndToken = 0x0000FFFF;
constexpr DWORD kParamBit = 0x80000000u;
constexpr DWORD kCoissueBit = 0x40000000u;
constexpr DWORD kSwizzleIdentity = 0xE4;
constexpr DWORD kSwizzleAlpha = 0xFF;

// Packs a parameter as bit 31 set, register type from bit 28, write mask from bit 16 and register
// number in the low bits. DecodeDest reads the same layout.
DWORD DestToken(const ShaderDest& d)
{
    return kParamBit | (static_cast<DWORD>(d.reg) << 28) | (static_cast<DWORD>(d.mask) << 16) | d.index;
}

// The swizzle byte holds two bits per component: 0xE4 selects each component in its own place,
// 0xFF selects alpha four times. DecodeSource accepts just these two.
DWORD SourceToken(const ShaderSource& s)
{
    return kParamBit | (static_cast<DWORD>(s.reg) << 28) | ((s.replicateAlpha ? kSwizzleAlpha : kSwizzleIdentity) << 16) |
           s.index;
}

int RegisterLimit(ShaderReg reg)
{
    switch (reg) {
    case ShaderReg::Temp: return kTempRegs;
    case ShaderReg::Input: return kInputRegs;
    case ShaderReg::Const: return kConstRegs;
    case ShaderReg::Texture: return kTextureRegs;
    }
    // A value outside the enum has no registers, so any index is rejected.
    return 0;
}

// Shared by both operand decoders. The outputs count only when this returns true: `*reg` may
// already be written when the number turns out to be too large.
bool ParamFields(DWORD token, ShaderReg* reg, uint8_t* index)
{
    if (!(token & kParamBit))
        return false;
    // The register type is read from three bits but just 0 to 3 are supported, so it must be
    // range-checked before the cast.
    const DWORD type = (token >> 28) & 7, number = token & 0x7FF;
    if (type > 3)
        return false;
    *reg = static_cast<ShaderReg>(type);
    if (static_cast<int>(number) >= RegisterLimit(*reg))
        return false;
    *index = static_cast<uint8_t>(number);
    return true;
}

bool DecodeDest(DWORD token, ShaderDest* d)
{
    // Result modifiers and shifts (bits 20-27) are not supported.
    if ((token & 0x0FF00000u) || !ParamFields(token, &d->reg, &d->index))
        return false;
    d->mask = static_cast<uint8_t>((token >> 16) & 0xF);
    // Only full, colour-only and alpha-only writes are supported; a mask such as red alone fails.
    return d->mask == kMaskAll || d->mask == kMaskRgb || d->mask == kMaskAlpha;
}

bool DecodeSource(DWORD token, ShaderSource* s)
{
    // Bits 24 to 27 hold source modifiers such as negation, which are not supported.
    if ((token & 0x0F000000u) || !ParamFields(token, &s->reg, &s->index))
        return false;
    const DWORD swizzle = (token >> 16) & 0xFF;
    if (swizzle != kSwizzleIdentity && swizzle != kSwizzleAlpha)
        return false;
    s->replicateAlpha = swizzle == kSwizzleAlpha;
    return true;
}

// The ps.1.x rules the layer checks beyond each token on its own.
bool ValidInstruction(const ShaderInstruction& in, const ShaderInstruction* previous, bool arithmeticSeen)
{
    // Texture loads write a complete t register, come before all arithmetic and cannot be half of
    // a pair.
    if (in.op == ShaderOp::Tex)
        return !in.coissue && !arithmeticSeen && in.dest.reg == ShaderReg::Texture && in.dest.mask == kMaskAll;
    if (in.dest.reg != ShaderReg::Temp && in.dest.reg != ShaderReg::Texture)
        return false;
    // cnd can test only r0.a, so its first source must be exactly that.
    if (in.op == ShaderOp::Cnd &&
        !(in.src[0].reg == ShaderReg::Temp && in.src[0].index == 0 && in.src[0].replicateAlpha))
        return false;
    if (!in.coissue)
        return true;
    // A paired instruction needs an unpaired arithmetic one directly before it. Refusing a
    // predecessor that is itself paired keeps a group to two.
    if (!previous || previous->coissue || previous->op == ShaderOp::Tex)
        return false;
    // With each mask limited to rgb or alpha, a union of all four channels means one of each. A
    // `mul r0.rgb` followed by `+mov r0.a` passes, while two rgb halves leave alpha out and fail.
    // Either half may come first.
    const uint8_t masks = static_cast<uint8_t>(in.dest.mask | previous->dest.mask);
    return masks == kMaskAll && (in.dest.mask == kMaskRgb || in.dest.mask == kMaskAlpha) &&
           (previous->dest.mask == kMaskRgb || previous->dest.mask == kMaskAlpha);
}

// --- Text --------------------------------------------------------------------

std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    // A blank string has no first character to keep, and substr would throw if given npos as its
    // start.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Expects lower-case text, which ParseDest and ParseSource supply.
bool ParseRegister(std::string_view text, ShaderReg* reg, uint8_t* index)
{
    if (text.size() < 2)
        return false;
    switch (text[0]) {
    case 'r': *reg = ShaderReg::Temp; break;
    case 'v': *reg = ShaderReg::Input; break;
    case 'c': *reg = ShaderReg::Const; break;
    case 't': *reg = ShaderReg::Texture; break;
    default: return false;
    }
    int number = 0;
    const char* end = text.data() + text.size();
    // Parsing must consume the whole rest, so "r1x" fails. from_chars accepts a minus sign for
    // int, which is why negative numbers are tested too.
    auto [ptr, ec] = std::from_chars(text.data() + 1, end, number);
    if (ec != std::errc() || ptr != end || number < 0 || number >= RegisterLimit(*reg))
        return false;
    *index = static_cast<uint8_t>(number);
    return true;
}

bool ParseDest(std::string_view text, ShaderDest* d)
{
    const std::string t = Lower(text);
    const size_t dot = t.find('.');
    d->mask = kMaskAll;
    if (dot != std::string::npos) {
        const std::string mask = t.substr(dot + 1);
        if (mask == "rgb" || mask == "xyz")
            d->mask = kMaskRgb;
        else if (mask == "a" || mask == "w")
            d->mask = kMaskAlpha;
        else if (mask != "rgba" && mask != "xyzw")
            return false;
    }
    // Without a dot, `dot` is npos and the substring is the entire operand.
    return ParseRegister(std::string_view(t).substr(0, dot), &d->reg, &d->index);
}

bool ParseSource(std::string_view text, ShaderSource* s)
{
    const std::string t = Lower(text);
    const size_t dot = t.find('.');
    // No selector means the register is read as it stands; .a or .w spreads alpha over all
    // channels, and other selectors, .rgb included, fail.
    s->replicateAlpha = false;
    if (dot != std::string::npos) {
        const std::string sel = t.substr(dot + 1);
        if (sel == "a" || sel == "w")
            s->replicateAlpha = true;
        else if (sel != "rgba" && sel != "xyzw")
            return false;
    }
    return ParseRegister(std::string_view(t).substr(0, dot), &s->reg, &s->index);
}

bool ParseFloat(std::string_view text, float* out)
{
    // from_chars would stop at the C-style suffix and fail the end test below, so "0.5f" is parsed
    // as "0.5". A lone "f" becomes empty and is rejected.
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseOpcode(const std::string& name, ShaderOp* op)
{
    static const struct {
        const char* name;
        ShaderOp op;
    } ops[] = {{"mov", ShaderOp::Mov}, {"add", ShaderOp::Add}, {"mad", ShaderOp::Mad}, {"mul", ShaderOp::Mul},
               {"dp3", ShaderOp::Dp3}, {"lrp", ShaderOp::Lrp}, {"tex", ShaderOp::Tex}, {"cnd", ShaderOp::Cnd},
               {"def", ShaderOp::Def}};
    for (const auto& o : ops)
        if (name == o.name) {
            *op = o.op;
            return true;
        }
    return false;
}

std::string_view StripComment(std::string_view line)
{
    const size_t slash = line.find("//"), semi = line.find(';');
    // A marker that is absent gives npos, the largest size, so the minimum picks whichever comes
    // first or keeps the full line.
    return line.substr(0, std::min(slash, semi));
}

bool ParseVersion(std::string_view line, DWORD* version)
{
    const std::string t = Lower(line);
    // Length 6 plus the prefix leaves one digit, giving ps.1.0 to ps.1.3, the same range
    // DecodeShader accepts.
    if (t.size() != 6 || t.compare(0, 5, "ps.1.") != 0 || t[5] < '0' || t[5] > '3')
        return false;
    *version = D3DPS_VERSION(1, static_cast<DWORD>(t[5] - '0'));
    return true;
}

// One instruction line (without its version line); appends to `program`.
bool ParseInstruction(std::string_view line, ShaderProgram* program)
{
    ShaderInstruction in;
    // front() needs a non-empty line; AssembleShaderText skips blank ones before calling.
    if (line.front() == '+') {
        in.coissue = true;
        line = Trim(line.substr(1));
    }
    const size_t split = line.find_first_of(" \t");
    if (!ParseOpcode(Lower(line.substr(0, split)), &in.op))
        return false;
    std::vector<std::string_view> operands;
    std::string_view rest = split == std::string_view::npos ? std::string_view() : Trim(line.substr(split));
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        operands.push_back(Trim(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // A trailing comma is caught here because the loop would otherwise end quietly and accept
        // "mov r0, t0,". An empty operand in the middle fails later, by count or as a register.
        if (comma != std::string_view::npos && Trim(rest).empty())
            return false;
    }
    // def takes a full c register and four floats: `def c0, 1, 0, 0, 1` has five operands. A later
    // def of the same register replaces the earlier values.
    if (in.op == ShaderOp::Def) {
        ShaderDest d;
        if (in.coissue || operands.size() != 5 || !ParseDest(operands[0], &d) || d.reg != ShaderReg::Const ||
            d.mask != kMaskAll)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!ParseFloat(operands[i + 1], &program->constants[d.index][i]))
                return false;
        return true;
    }
    const int sources = SourceCount(in.op);
    if (static_cast<int>(operands.size()) != sources + 1 || !ParseDest(operands[0], &in.dest))
        return false;
    for (int i = 0; i < sources; ++i)
        if (!ParseSource(operands[i + 1], &in.src[i]))
            return false;
    in.srcCount = static_cast<uint8_t>(sources);
    program->code.push_back(in);
    return true;
}

} // namespace

// Counts source registers only. def reports 0 because its four floats are not registers, and both
// parsers handle it separately. The final -1 covers opcodes cast from unchecked tokens.
int SourceCount(ShaderOp op)
{
    switch (op) {
    case ShaderOp::Tex: return 0;
    case ShaderOp::Mov: return 1;
    case ShaderOp::Add:
    case ShaderOp::Mul:
    case ShaderOp::Dp3: return 2;
    case ShaderOp::Mad:
    case ShaderOp::Lrp:
    case ShaderOp::Cnd: return 3;
    case ShaderOp::Def: return 0;
    }
    return -1;
}

// Writes the version, then the constants, then the code, so a def placed anywhere in the text ends
// up ahead of the instructions. A ps.1.1 program holding just `mov r0, t0` becomes 5 tokens:
// version, opcode, destination, source and end.
std::vector<DWORD> EncodeShader(const ShaderProgram& program)
{
    std::vector<DWORD> tokens{program.version};
    for (int c = 0; c < kConstRegs; ++c) {
        const float* v = program.constants[c];
        // A constant of four zeros gets no def, so after decoding it has the value a new
        // ShaderProgram starts with. Others take 6 tokens each.
        if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
            continue;
        tokens.push_back(static_cast<DWORD>(ShaderOp::Def));
        tokens.push_back(DestToken({ShaderReg::Const, static_cast<uint8_t>(c), kMaskAll}));
        for (int i = 0; i < 4; ++i) {
            DWORD bits;
            // Copies the bit pattern, since converting the float to an integer would lose its
            // value.
            std::memcpy(&bits, &v[i], sizeof bits);
            tokens.push_back(bits);
        }
    }
    for (const ShaderInstruction& in : program.code) {
        tokens.push_back(static_cast<DWORD>(in.op) | (in.coissue ? kCoissueBit : 0));
        tokens.push_back(DestToken(in.dest));
        for (int i = 0; i < in.srcCount; ++i)
            tokens.push_back(SourceToken(in.src[i]));
    }
    tokens.push_back(kEndToken);
    return tokens;
}

HRESULT DecodeShader(const DWORD* tokens, size_t maxTokens, ShaderProgram* out)
{
    ShaderProgram program;
    // The high word marks a pixel shader, followed by major version 1 and a minor version of at
    // most 3.
    if (maxTokens == 0 || (tokens[0] & 0xFFFF0000u) != 0xFFFF0000u || ((tokens[0] >> 8) & 0xFF) != 1 ||
        (tokens[0] & 0xFF) > 3)
        return D3DERR_INVALIDCALL;
    program.version = tokens[0];
    bool arithmeticSeen = false;
    size_t i = 1;
    while (true) {
        // Running out of tokens before the end token is an error, not an implicit end.
        if (i >= maxTokens)
            return D3DERR_INVALIDCALL;
        const DWORD token = tokens[i++];
        if (token == kEndToken)
            break;
        ShaderInstruction in;
        in.op = static_cast<ShaderOp>(token & 0xFFFF);
        in.coissue = (token & kCoissueBit) != 0;
        const int sources = SourceCount(in.op);
        // Counts the destination as well: mad needs 4 tokens, def needs 5. For an unknown opcode
        // the -1 wraps to 0 here and the next test rejects it.
        const size_t operands = in.op == ShaderOp::Def ? 5 : static_cast<size_t>(sources) + 1;
        // Checking the full operand count now is what lets the reads below advance `i` without
        // testing the bound again. Control bits other than the pairing bit are refused.
        if (sources < 0 || (token & ~(0xFFFFu | kCoissueBit)) || i + operands > maxTokens)
            return D3DERR_INVALIDCALL;
        if (!DecodeDest(tokens[i++], &in.dest))
            return D3DERR_INVALIDCALL;
        // def skips ValidInstruction and is not appended, so it neither counts as arithmetic nor
        // separates the two halves of a pair.
        if (in.op == ShaderOp::Def) {
            if (in.coissue || in.dest.reg != ShaderReg::Const || in.dest.mask != kMaskAll)
                return D3DERR_INVALIDCALL;
            std::memcpy(program.constants[in.dest.index], tokens + i, 4 * sizeof(float));
            i += 4;
            continue;
        }
        for (int s = 0; s < sources; ++s)
            if (!DecodeSource(tokens[i++], &in.src[s]))
                return D3DERR_INVALIDCALL;
        in.srcCount = static_cast<uint8_t>(sources);
        // Points into the vector, so it must be used before push_back, which may move the
        // elements.
        const ShaderInstruction* previous = program.code.empty() ? nullptr : &program.code.back();
        if (!ValidInstruction(in, previous, arithmeticSeen))
            return D3DERR_INVALIDCALL;
        // Updated after the check, so an instruction is judged only by those before it.
        arithmeticSeen |= in.op != ShaderOp::Tex;
        program.code.push_back(in);
    }
    *out = std::move(program);
    return D3D_OK;
}

HRESULT AssembleShaderText(std::string_view text, ShaderProgram* out)
{
    ShaderProgram program;
    bool versionSeen = false;
    while (!text.empty()) {
        // Splitting at either character turns a CRLF ending into one extra empty line, which is
        // skipped.
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = Trim(StripComment(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        // The first line that is not blank or a comment must be the version. A second version line
        // is parsed as an instruction and fails.
        if (!versionSeen) {
            if (!ParseVersion(line, &program.version))
                return D3DXERR_INVALIDDATA;
            versionSeen = true;
        } else if (!ParseInstruction(line, &program)) {
            return D3DXERR_INVALIDDATA;
        }
    }
    if (!versionSeen)
        return D3DXERR_INVALIDDATA;
    // The token checks carry the ps.1.x rules; text that breaks them is invalid data.
    const std::vector<DWORD> tokens = EncodeShader(program);
    // `out` receives the decoded program, not the parsed one, so assembled text and ready-made
    // tokens yield the same form.
    if (FAILED(DecodeShader(tokens.data(), tokens.size(), out)))
        return D3DXERR_INVALIDDATA;
    return D3D_OK;
}

} // namespace plat::gfx
