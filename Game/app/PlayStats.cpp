/*
 * Turns play statistics into text: XML elements for sessions and levels, and a script that carries
 * the finished XML file to a report page. The functions keep no state of their own and work on the
 * writer, record or bytes they are given. WriteStatsSessionStart has to come before the
 * WriteStatsLevel calls, because it leaves its element open for them to fill and the caller ends
 * it. MakeStatsScript works later on the bytes of the whole file and passes them through
 * EscapeInto one line at a time.
 */
#include "Game/app/PlayStats.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlWriter.h"
#include "Platform/window/WinRegistry.h"

namespace {

const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

uint32_t RandomHalves()
{
    // Two statements fix the order of the draws, which a single expression would leave to the
    // compiler. Halves 0x12AB and 0x00FF give 0x12AB00FF.
    const uint32_t high = static_cast<uint32_t>(RandomInt(65535));
    const uint32_t low = static_cast<uint32_t>(RandomInt(65535));
    return (high << 16) | low;
}

// Numbers are ASCII: widening keeps them as they are.
WString Number(const char* pattern, double value)
{
    return WidenString(FormatString(pattern, value));
}

WString Whole(int value)
{
    return WidenString(FormatString("%i", value));
}

void WriteScene(XmlWriter& writer, const HiddenObjectStats& scene)
{
    writer.WriteStartElement(u"hiddenObjects");
    writer.WriteAttribute(u"exitReason", scene.exitReason);
    writer.WriteAttribute(u"playTime", Number("%0.1f", scene.playTime));
    writer.WriteAttribute(u"usedHints", Whole(scene.hintsUsed));
    // Each found object becomes a closed child, so the scene's attributes must all be written
    // before this loop.
    for (const FoundObjectStats& found : scene.found) {
        writer.WriteStartElement(u"object");
        writer.WriteAttribute(u"name", found.name);
        writer.WriteAttribute(u"searchTime", Number("%0.1f", found.searchTime));
        writer.WriteAttribute(u"hintUsed", found.hintUsed ? u"true" : u"false");
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

// The UTF-8 forms of U+2028 and U+2029 end a line in older script engines.
bool IsScriptLineSeparator(const uint8_t* bytes, size_t left)
{
    // The length test comes first so that a sequence cut off at the end of the buffer is not read
    // past.
    return left >= 3 && bytes[0] == 0xE2 && bytes[1] == 0x80 && (bytes[2] == 0xA8 || bytes[2] == 0xA9);
}

// Escapes bytes into a literal being written; stops after a line end when lines is set, and
// returns the bytes taken.
size_t EscapeInto(std::string& out, const uint8_t* bytes, size_t size, bool lines)
{
    static const char kHex[] = "0123456789ABCDEF";
    size_t i = 0;
    while (i < size) {
        const uint8_t c = bytes[i];
        // CR LF counts as one line end and becomes a single \n. A CR on its own does not match and
        // is escaped further down without ending the literal.
        if (c == '\n' || (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')) {
            out += "\\n";
            i += c == '\r' ? 2 : 1;
            // The line end is already consumed here, so the caller's next literal begins with the
            // next line.
            if (lines)
                break;
            continue;
        }
        // Must be tested before the single-byte cases, which would copy the three bytes unchanged.
        if (IsScriptLineSeparator(bytes + i, size - i)) {
            out += bytes[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
            i += 3;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return i;
}

} // namespace

String MakeStatsSessionId()
{
    const uint32_t first = RandomHalves();
    const uint32_t second = RandomHalves();
    // Zero padding makes the id 16 digits long whatever the numbers are: 1 and 0xAB give
    // 00000001000000AB.
    return FormatString("%08X%08X", first, second);
}

String GetCpuMhz()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return String();
    DWORD mhz = 0;
    DWORD type = 0;
    DWORD size = sizeof(mhz);
    // Only a four-byte REG_DWORD is accepted. Anything else yields the text "0", which is still
    // written to the session, unlike the empty string returned when the key cannot be opened.
    if (RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(mhz))
        mhz = 0;
    RegCloseKey(key);
    return FormatString("%i", static_cast<int>(mhz));
}

WString AdapterText(const String& description)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(description.CStr());
    const int count = description.GetLength();
    std::u16string text;
    for (int i = 0; i < count;) {
        int used = 0;
        // used stays 0 when the bytes at i are not valid UTF-8; that one byte is then widened as
        // it is, 0xAE to U+00AE. Both branches move i forward, so the loop always ends.
        const char16_t c = DecodeUtf8Char(bytes + i, count - i, used);
        if (used == 0) {
            text += static_cast<char16_t>(bytes[i]);
            ++i;
        } else {
            text += c;
            i += used;
        }
    }
    return TrimWString(WString(std::move(text)));
}

void WriteStatsSessionStart(XmlWriter& writer, const StatsSessionRecord& session)
{
    writer.WriteStartElement(u"session");
    writer.WriteAttribute(u"id", WidenString(session.id));
    if (!session.cpuMhz.IsEmpty())
        writer.WriteAttribute(u"cpuMhz", WidenString(session.cpuMhz));
    writer.WriteAttribute(u"memMb", WidenString(FormatString("%u", session.memMb)));
    writer.WriteAttribute(u"videoAdapter", session.videoAdapter);
    writer.WriteAttribute(u"videoMemMb", Whole(static_cast<int>(session.videoMemMb)));
    writer.WriteAttribute(u"loadingTime", Number("%0.1f", session.loadingTime));
}

void WriteStatsLevel(XmlWriter& writer, const StatsLevelRecord& level)
{
    writer.WriteStartElement(u"level");
    writer.WriteAttribute(u"player", level.player);
    writer.WriteAttribute(u"exitReason", level.exitReason);
    writer.WriteAttribute(u"levelName", level.levelName);
    writer.WriteAttribute(u"loadingTime", Number("%0.1f", level.loadingTime));
    writer.WriteAttribute(u"avarageFps", Number("%0.1f", level.averageFps));
    writer.WriteAttribute(u"gameplayTime", Number("%0.1f", level.gameplayTime));
    writer.WriteAttribute(u"dragUsedPercent", WidenString(DragUsedPercent(level.drops, level.buildingClicks)));
    writer.WriteAttribute(u"numberOfStrikes", Whole(level.strikes));
    writer.WriteAttribute(u"avarageStrikeTime", WidenString(AverageStrikeTime(level.strikeTime, level.strikes)));
    // A null list means no scenes; the level element is then written with its attributes alone.
    if (level.scenes) {
        for (const HiddenObjectStats& scene : *level.scenes)
            WriteScene(writer, scene);
    }
    writer.WriteEndElement();
}

String DragUsedPercent(int drops, int buildingClicks)
{
    // Also covers a level with neither drops nor clicks, where the division below would be 0 / 0.
    // With 3 drops and 1 click the result is 300 / 4, "75.0%".
    if (drops == 0)
        return String("0.0%");
    const float share = static_cast<float>(drops) * 100.0f / static_cast<float>(buildingClicks + drops);
    return FormatString("%0.1f%%", static_cast<double>(share));
}

String AverageStrikeTime(float totalTime, int strikes)
{
    // Avoids dividing by zero. Three strikes of 7.5 seconds together give "2.5".
    if (strikes == 0)
        return String("0.0");
    return FormatString("%0.1f", static_cast<double>(totalTime / static_cast<float>(strikes)));
}

std::string MakeStatsScript(const uint8_t* stats, size_t size, const WString& playerName)
{
    std::string out = "var xml=";
    // A rough allowance for escapes, quotes and joins; the string still grows if the text needs
    // more.
    out.reserve(size + size / 4 + 64);
    size_t at = 0;
    // The body runs at least once, so empty statistics still give a valid empty literal.
    // EscapeInto takes at least one byte while some remain, so the loop ends. For a, LF, b it
    // writes two joined literals, the first holding a and \n, the second b; a file that ends in LF
    // gets no empty literal after it.
    do {
        if (at > 0)
            out += " +\r\n        ";
        out += '"';
        at += EscapeInto(out, stats + at, size - at, true);
        out += '"';
    } while (at < size);
    out += ";\n";
    const String name = WStringToUtf8(playerName);
    out += "var playerName=\"";
    // With lines off the whole name goes into one literal, even if it contains a line end.
    EscapeInto(out, reinterpret_cast<const uint8_t*>(name.CStr()), static_cast<size_t>(name.GetLength()), false);
    out += "\";\n";
    return out;
}
