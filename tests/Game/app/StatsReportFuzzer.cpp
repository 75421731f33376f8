// Feeds bytes as stats.xml and a player's name through the report's script writer: the script
// must be "var xml=" with one well-formed string literal per line of the file, then the name's
// literal, and the literals must give back the file's bytes and the name (line ends as LF).

#include "Engine/foundation/TextEncoding.h"
#include "Game/app/PlayStats.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <cstring>
#include <string>

namespace {

const std::string kJoin = " +\r\n        ";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One literal at `at` into `value`; false when it is not well formed.
bool ReadLiteral(const std::string& s, size_t& at, std::string& value)
{
    if (at >= s.size() || s[at] != '"')
        return false;
    ++at;
    while (at < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c == '"') {
            ++at;
            return true;
        }
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xE2 && at + 2 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0x80 &&
            (static_cast<unsigned char>(s[at + 2]) == 0xA8 || static_cast<unsigned char>(s[at + 2]) == 0xA9))
            return false;
        if (c != '\\') {
            value += static_cast<char>(c);
            ++at;
            continue;
        }
        if (at + 1 >= s.size())
            return false;
        const char e = s[at + 1];
        if (e == '"' || e == '\\') {
            value += e;
            at += 2;
        } else if (e == 'n') {
            value += '\n';
            at += 2;
        } else if (e == 'r') {
            value += '\r';
            at += 2;
        } else if (e == 'u' && at + 5 < s.size()) {
            int code = 0;
            for (int i = 2; i < 6; ++i) {
                const int digit = HexDigit(s[at + static_cast<size_t>(i)]);
                if (digit < 0)
                    return false;
                code = code * 16 + digit;
            }
            if (code == 0x2028 || code == 0x2029)
                value += code == 0x2028 ? "\xE2\x80\xA8" : "\xE2\x80\xA9";
            else if (code < 0x20 || code == 0x7F)
                value += static_cast<char>(code);
            else
                return false;  // nothing else is written as \u
            at += 6;
        } else {
            return false;
        }
    }
    return false;
}

bool Expect(const std::string& s, size_t& at, const std::string& text)
{
    if (s.compare(at, text.size(), text) != 0)
        return false;
    at += text.size();
    return true;
}

// CR LF read back as LF: the script keeps one line end.
std::string LineEndsAsLf(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += bytes[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv,
               {
                   std::string("\x06", 1) + std::string("A\0n\0\"\0\n\0\x28\x20\\\0", 12) +
                       "\xEF\xBB\xBF<session id=\"0001FFFE12345678\" cpuMhz=\"2400\" memMb=\"16000\">\r\n"
                       "  <level player=\"Ann &quot;\n\" exitReason=\"VICTORY\" dragUsedPercent=\"75.0%\" />\r\n"
                       "</session>",
                   std::string("\x00", 1) + "a\rb\r\r\n\x01\x1F\x7F\xE2\x80\xA8\xE2\x80\xA9\xE2\x80",
                   std::string("\x01", 1) + std::string("\x00\xD8", 2) + "\\\"\\\"\n\n",
               });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte gives the name's length in 16-bit units, taken from the bytes after it.
    size_t units = size > 0 ? data[0] % 32 : 0;
    size_t at = size > 0 ? 1 : 0;
    if (units * 2 > size - at)
        units = (size - at) / 2;
    std::u16string name;
    for (size_t i = 0; i < units; ++i)
        name += static_cast<char16_t>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
    at += units * 2;
    const WString playerName{std::u16string(name)};
    const std::string stats(reinterpret_cast<const char*>(data + at), size - at);

    const std::string script = MakeStatsScript(data + at, size - at, playerName);

    size_t p = 0;
    std::string xml;
    if (!Expect(script, p, "var xml=") || !ReadLiteral(script, p, xml))
        __builtin_trap();
    while (script.compare(p, kJoin.size(), kJoin) == 0) {
        p += kJoin.size();
        // Only a line end closes a literal that another follows.
        if (xml.empty() || xml.back() != '\n' || !ReadLiteral(script, p, xml))
            __builtin_trap();
    }
    std::string readName;
    if (!Expect(script, p, ";\nvar playerName=") || !ReadLiteral(script, p, readName) || !Expect(script, p, ";\n") ||
        p != script.size())
        __builtin_trap();
    if (xml != LineEndsAsLf(stats))
        __builtin_trap();
    const String utf8 = WStringToUtf8(playerName);
    if (readName != LineEndsAsLf(std::string(utf8.CStr(), static_cast<size_t>(utf8.GetLength()))))
        __builtin_trap();
    return 0;
}
