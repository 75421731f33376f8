/*
 * Parses number tuples, splits and trims text, escapes control bytes and cuts paths into parts.
 * Both public split functions run through one template and differ in how they build a piece from a
 * view of the source. The results go into the caller's objects or into new strings, and no state
 * is kept between calls.
 */
#include "Engine/foundation/StringUtils.h"

#include "Engine/foundation/CRuntime.h"

#include <string>
#include <string_view>

namespace {

template <class Char>
bool IsIn(Char c, const Char* set)
{
    // A null or empty set matches nothing, so Split then returns the whole text as one piece.
    for (; set && *set; ++set) {
        if (*set == c)
            return true;
    }
    return false;
}

// makePiece builds the caller's string type from a run of characters.
template <class Char, class Piece, class MakePiece>
void Split(std::basic_string_view<Char> text, const Char* delimiters, Array<Piece>& pieces, MakePiece makePiece)
{
    pieces.Clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // With "," as the set, "a,,b," gives "a", "" and "b".
        if (IsIn(text[i], delimiters)) {
            pieces.AddGrowing(makePiece(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (start < text.size())
        pieces.AddGrowing(makePiece(text.substr(start)));
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace

bool ParseVector2(const WString& text, Vector2& target)
{
    // Read into locals first, as a scan that fails halfway may already have stored x.
    float x, y;
    if (crt::swscanf(text.CStr(), u"%f %f", &x, &y) != 2)
        return false;
    target.x = x;
    target.y = y;
    return true;
}

bool ParseIntRect(const WString& text, IntRect& target)
{
    int x, y, width, height;
    if (crt::swscanf(text.CStr(), u"%i %i %i %i", &x, &y, &width, &height) != 4)
        return false;
    target = IntRect(x, y, width, height);
    return true;
}

bool ParseRect(const WString& text, Rect& target)
{
    float x, y, width, height;
    if (crt::swscanf(text.CStr(), u"%f %f %f %f", &x, &y, &width, &height) != 4)
        return false;
    target = Rect(x, y, width, height);
    return true;
}

void SplitWString(const WString& text, const char16_t* delimiters, Array<WString>& pieces)
{
    Split(std::u16string_view(text.Std()), delimiters, pieces,
          [](std::u16string_view piece) { return WString(piece.data(), piece.size()); });
}

void SplitString(const String& text, const char* delimiters, Array<String>& pieces)
{
    // Each piece is a view into the bytes of text itself, so the pointer difference is the offset
    // Mid needs.
    Split(std::string_view(text.CStr(), static_cast<size_t>(text.GetLength())), delimiters, pieces,
          [&text](std::string_view piece) { return text.Mid(static_cast<int>(piece.data() - text.CStr()),
                                                            static_cast<int>(piece.size())); });
}

WString TrimWString(const WString& text)
{
    const std::u16string& units = text.Std();
    size_t first = 0;
    size_t last = units.size();
    while (first < last && crt::iswspace(units[first]))
        ++first;
    // Stopping at first keeps an all-blank text from running below it; the length is then 0.
    while (last > first && crt::iswspace(units[last - 1]))
        --last;
    return WString(units.substr(first, last - first));
}

String EscapeControlCharacters(const String& text)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string out;
    const char* bytes = text.CStr();
    for (int i = 0; i < text.GetLength(); ++i) {
        // Unsigned, so that bytes from 128 up pass the test below and stay as they are. A line
        // feed, 10, becomes "\x0A".
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 32 && byte != 127) {
            out += static_cast<char>(byte);
            continue;
        }
        out += "\\x";
        out += Digits[byte >> 4];
        out += Digits[byte & 15];
    }
    return String(out.c_str());
}

// The outputs are cleared before path is read, so path must not be one of them.
void SplitPath(const String& path, String& drive, String& directory, String& name, String& extension)
{
    drive.Clear();
    directory.Clear();
    name.Clear();
    extension.Clear();
    const char* text = path.CStr();
    int length = path.GetLength();
    if (length == 0)
        return;

    // Stops at the last dot or separator, whichever comes later, so a dot in a folder name starts
    // no extension: "a.b/c" stops at the '/', and the name is "c".
    int last = length - 1;
    while (last >= 0 && text[last] != '.' && !IsSeparator(text[last]))
        --last;
    int nameStart = 0;
    int nameEnd = length;
    if (last >= 0 && text[last] == '.') {
        extension = path.Mid(last);
        nameEnd = last;
        nameStart = last;
        while (nameStart > 0 && !IsSeparator(text[nameStart - 1]))
            --nameStart;
    } else if (last >= 0) {
        nameStart = last + 1;
    }
    name = path.Mid(nameStart, nameEnd - nameStart);

    // Index of the separator before the name; -1 means there is none, and drive and directory stay
    // empty.
    int directoryEnd = nameStart - 1;
    if (directoryEnd < 0)
        return;
    int colon = directoryEnd - 1;
    while (colon >= 0 && text[colon] != ':')
        --colon;
    // For "C:/Games/x/app.exe" directoryEnd is 10 and colon 1, so 9 bytes from index 2 give
    // "/Games/x/". Without a colon the index is -1 and the directory starts at 0.
    directory = path.Mid(colon + 1, directoryEnd - colon);
    if (colon >= 0)
        drive = path.Mid(0, colon + 1);
}
