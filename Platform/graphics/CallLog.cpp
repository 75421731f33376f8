/*
 * Keeps a text log of graphics calls in one process-wide list and turns Direct3D values into
 * readable names for it. A caller checks CallLogActive, adds a line with LogCall, and may then
 * extend that same line through LogObject or LogResult, so nothing else may be logged in between.
 * The name functions search small tables and fall back to a number for values not listed. The
 * functions in the outer namespace give access to the same list for reading, counting and
 * clearing.
 */
#include "Platform/graphics/CallLog.h"

#include "Platform/graphics/D3DX8.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat::gfx {
namespace {

std::vector<std::string> g_lines;
int g_recordingDevices = 0;
// Starts at 1, so 0 is not handed out unless the counter wraps.
uint32_t g_nextId = 1;

struct Named {
    DWORD value;
    const char* name;
};

// Null means the value is not listed; each caller then chooses its own fallback text.
const char* Find(const Named* table, size_t count, DWORD value)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].value == value)
            return table[i].name;
    return nullptr;
}

// FormatName, RenderStateName and StageStateName share this per-thread buffer for unlisted values,
// so use or copy one result before asking for the next. Two unlisted values in one log line would
// both show the later number.
const char* NumberOr(const char* name, DWORD value)
{
    static thread_local char buffer[16];
    if (name)
        return name;
    std::snprintf(buffer, sizeof buffer, "%u", value);
    return buffer;
}

} // namespace

bool CallLogActive()
{
    // With renderFrames off nothing counts as active, not even a recording device. Otherwise one
    // of the three other conditions is enough.
    const GraphicsConfig& config = GetGraphicsConfig();
    return config.renderFrames &&
           (g_recordingDevices > 0 || config.recordCalls || config.backend == GraphicsBackend::Recording);
}
void RetainCallLog() { ++g_recordingDevices; }
// Must pair with one RetainCallLog; an extra release would cancel out another device that is still
// recording.
void ReleaseCallLog() { --g_recordingDevices; }

// Does not check CallLogActive itself. Text beyond 511 characters is cut off.
void LogCall(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_lines.emplace_back(buffer);
}

HRESULT LogResult(HRESULT result)
{
    // The activity check keeps a failure from being attached to an old line when its own call was
    // not logged.
    if (result != D3D_OK && CallLogActive() && !g_lines.empty()) {
        g_lines.back() += " -> ";
        g_lines.back() += ResultName(result);
    }
    return result;
}

void LogObject(const char* name)
{
    if (!g_lines.empty()) {
        g_lines.back() += " -> ";
        g_lines.back() += name;
    }
}

void ClearCallLog() { g_lines.clear(); }
uint32_t NextObjectId() { return g_nextId++; }
// Numbering starts over, so objects that are still alive can share an id with new ones.
void RestartObjectIds() { g_nextId = 1; }

const char* ResultName(HRESULT result)
{
    // Failure codes are negative as HRESULT, and braces refuse to narrow a negative constant to
    // DWORD without the cast.
    static const Named names[] = {
        {static_cast<DWORD>(D3D_OK), "D3D_OK"},
        {static_cast<DWORD>(E_FAIL), "E_FAIL"},
        {static_cast<DWORD>(E_OUTOFMEMORY), "E_OUTOFMEMORY"},
        {static_cast<DWORD>(E_INVALIDARG), "E_INVALIDARG"},
        {static_cast<DWORD>(E_NOTIMPL), "E_NOTIMPL"},
        {static_cast<DWORD>(D3DERR_WRONGTEXTUREFORMAT), "D3DERR_WRONGTEXTUREFORMAT"},
        {static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY"},
        {static_cast<DWORD>(D3DERR_DRIVERINTERNALERROR), "D3DERR_DRIVERINTERNALERROR"},
        {static_cast<DWORD>(D3DERR_NOTFOUND), "D3DERR_NOTFOUND"},
        {static_cast<DWORD>(D3DERR_MOREDATA), "D3DERR_MOREDATA"},
        {static_cast<DWORD>(D3DERR_DEVICELOST), "D3DERR_DEVICELOST"},
        {static_cast<DWORD>(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET"},
        {static_cast<DWORD>(D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE"},
        {static_cast<DWORD>(D3DERR_INVALIDDEVICE), "D3DERR_INVALIDDEVICE"},
        {static_cast<DWORD>(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL"},
        {static_cast<DWORD>(D3DERR_DRIVERINVALIDCALL), "D3DERR_DRIVERINVALIDCALL"},
        {static_cast<DWORD>(D3DXERR_INVALIDDATA), "D3DXERR_INVALIDDATA"},
    };
    // Separate from the buffer in NumberOr, so an unlisted result and an unlisted state can appear
    // in the same line.
    static thread_local char buffer[16];
    if (const char* name = Find(names, std::size(names), static_cast<DWORD>(result)))
        return name;
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(result));
    return buffer;
}

const char* FormatName(D3DFORMAT format)
{
    static const Named names[] = {
        {D3DFMT_UNKNOWN, "UNKNOWN"},   {D3DFMT_R8G8B8, "R8G8B8"},     {D3DFMT_A8R8G8B8, "A8R8G8B8"},
        {D3DFMT_X8R8G8B8, "X8R8G8B8"}, {D3DFMT_R5G6B5, "R5G6B5"},     {D3DFMT_X1R5G5B5, "X1R5G5B5"},
        {D3DFMT_A1R5G5B5, "A1R5G5B5"}, {D3DFMT_A4R4G4B4, "A4R4G4B4"}, {D3DFMT_R3G3B2, "R3G3B2"},
        {D3DFMT_A8R3G3B2, "A8R3G3B2"}, {D3DFMT_X4R4G4B4, "X4R4G4B4"}, {D3DFMT_DXT1, "DXT1"},
        {D3DFMT_DXT2, "DXT2"},         {D3DFMT_DXT3, "DXT3"},         {D3DFMT_DXT4, "DXT4"},
        {D3DFMT_DXT5, "DXT5"},         {D3DFMT_INDEX16, "INDEX16"},
    };
    // An unlisted value such as 28 comes out as "28".
    return NumberOr(Find(names, std::size(names), format), format);
}

const char* RenderStateName(DWORD state)
{
    static const Named names[] = {
        {D3DRS_ZENABLE, "ZENABLE"},
        {D3DRS_FILLMODE, "FILLMODE"},
        {D3DRS_ZWRITEENABLE, "ZWRITEENABLE"},
        {D3DRS_ALPHATESTENABLE, "ALPHATESTENABLE"},
        {D3DRS_SRCBLEND, "SRCBLEND"},
        {D3DRS_DESTBLEND, "DESTBLEND"},
        {D3DRS_CULLMODE, "CULLMODE"},
        {D3DRS_ZFUNC, "ZFUNC"},
        {D3DRS_ALPHAREF, "ALPHAREF"},
        {D3DRS_ALPHAFUNC, "ALPHAFUNC"},
        {D3DRS_ALPHABLENDENABLE, "ALPHABLENDENABLE"},
        {D3DRS_FOGENABLE, "FOGENABLE"},
        {D3DRS_SPECULARENABLE, "SPECULARENABLE"},
        {D3DRS_FOGTABLEMODE, "FOGTABLEMODE"},
        {D3DRS_ZBIAS, "ZBIAS"},
        {D3DRS_LIGHTING, "LIGHTING"},
        {D3DRS_BLENDOP, "BLENDOP"},
    };
    return NumberOr(Find(names, std::size(names), state), state);
}

const char* StageStateName(DWORD state)
{
    static const Named names[] = {
        {D3DTSS_COLOROP, "COLOROP"},
        {D3DTSS_COLORARG1, "COLORARG1"},
        {D3DTSS_COLORARG2, "COLORARG2"},
        {D3DTSS_ALPHAOP, "ALPHAOP"},
        {D3DTSS_ALPHAARG1, "ALPHAARG1"},
        {D3DTSS_ALPHAARG2, "ALPHAARG2"},
        {D3DTSS_TEXCOORDINDEX, "TEXCOORDINDEX"},
        {D3DTSS_ADDRESSU, "ADDRESSU"},
        {D3DTSS_ADDRESSV, "ADDRESSV"},
        {D3DTSS_MAGFILTER, "MAGFILTER"},
        {D3DTSS_MINFILTER, "MINFILTER"},
        {D3DTSS_MIPFILTER, "MIPFILTER"},
        {D3DTSS_MIPMAPLODBIAS, "MIPMAPLODBIAS"},
        {D3DTSS_MAXMIPLEVEL, "MAXMIPLEVEL"},
        {D3DTSS_TEXTURETRANSFORMFLAGS, "TEXTURETRANSFORMFLAGS"},
    };
    return NumberOr(Find(names, std::size(names), state), state);
}

// Known flags come in table order, and leftover bits follow as one hex number: 0x2010 gives
// "READONLY|DISCARD" and 0x1001 gives "NOOVERWRITE|0x1".
const char* LockFlagsText(DWORD flags)
{
    static thread_local char buffer[96];
    static const Named names[] = {{D3DLOCK_READONLY, "READONLY"},
                                  {D3DLOCK_NOSYSLOCK, "NOSYSLOCK"},
                                  {D3DLOCK_NOOVERWRITE, "NOOVERWRITE"},
                                  {D3DLOCK_DISCARD, "DISCARD"}};
    if (flags == 0)
        return "0";
    // The buffer still holds the previous call's text, and strncat needs a terminated string to
    // append to.
    buffer[0] = 0;
    DWORD rest = flags;
    for (const Named& n : names) {
        if (!(flags & n.value))
            continue;
        rest &= ~n.value;
        if (buffer[0])
            std::strncat(buffer, "|", sizeof buffer - std::strlen(buffer) - 1);
        std::strncat(buffer, n.name, sizeof buffer - std::strlen(buffer) - 1);
    }
    if (rest) {
        char extra[16];
        std::snprintf(extra, sizeof extra, "%s0x%X", buffer[0] ? "|" : "", rest);
        std::strncat(buffer, extra, sizeof buffer - std::strlen(buffer) - 1);
    }
    return buffer;
}

const char* RectText(const RECT* rect)
{
    // A few buffers in turn so that one log line can show two rectangles.
    static thread_local char buffers[4][64];
    static thread_local int next = 0;
    if (!rect)
        return "null";
    // The mask cycles through 0 to 3, so a result lasts until the fourth later call on the same
    // thread overwrites it.
    char* buffer = buffers[next++ & 3];
    std::snprintf(buffer, sizeof buffers[0], "%d,%d,%d,%d", rect->left, rect->top, rect->right, rect->bottom);
    return buffer;
}

} // namespace plat::gfx

namespace plat {

// This is the live list, not a copy: further logging or clearing can invalidate references to its
// lines.
const std::vector<std::string>& GraphicsCallLog() { return gfx::g_lines; }
void ClearGraphicsCallLog() { gfx::ClearCallLog(); }

// Compares only the start of each line, so "SetTexture" also counts lines beginning
// "SetTextureStageState"; add the character that follows the name to tell them apart. An empty
// prefix counts every line.
size_t CountGraphicsCalls(std::string_view prefix)
{
    size_t n = 0;
    for (const std::string& line : gfx::g_lines)
        if (std::string_view(line).substr(0, prefix.size()) == prefix)
            ++n;
    return n;
}

} // namespace plat
