// Loads fuzzed font files and wraps, measures and draws a text taken from the same input with
// both line breakers; a font file must never crash the loader or the text operations.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

const std::string& Folder()
{
    static const std::string folder = "/tmp/fuzz_font_" + std::to_string(getpid()) + "/";
    return folder;
}

// Checks that every line lies inside the text and in order.
void CheckLines(const std::u16string& text, const Array<TextLine>& lines)
{
    const char16_t* end = text.c_str() + text.size();
    const char16_t* previous = text.c_str();
    for (const TextLine& line : lines) {
        Check(line.start >= previous && line.length >= 0 && line.start + line.length <= end);
        previous = line.start + line.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        const bool made = std::filesystem::create_directories(Folder());
        std::atexit([] { std::filesystem::remove_all(Folder()); });  // before the name's destructor
        return made;
    }();
    Check(prepared);
    // The first bytes up to a zero are the font file, the rest is UTF-16 text.
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    FILE* file = std::fopen((Folder() + "Font.xml").c_str(), "wb");
    Check(file != nullptr);
    std::fwrite(data, 1, split, file);
    std::fclose(file);
    std::u16string text;
    for (size_t i = split + 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    std::replace(text.begin(), text.end(), u'\0', u' ');

    ResourceManager resources(nullptr);
    resources.SetBasePath(Folder().c_str());
    Font* font = resources.GetFont("Font");
    Check(font != nullptr);
    for (bool japanese : {false, true}) {
        JapaneseTextMode = japanese;
        Array<TextLine> lines;
        font->WrapText(text.c_str(), size % 200, lines);
        CheckLines(text, lines);
    }
    JapaneseTextMode = false;
    font->MeasureText(text.c_str(), static_cast<int>(text.size()));
    Canvas canvas(nullptr);
    font->DrawTextInRect(&canvas, text, Rect(0, 0, 150, 100), Color32(255, 255, 255, 255), 15, 2);
    font->DrawTextWithStyle(&canvas, 0, 0, text.c_str(), static_cast<int>(text.size()), u"plain", 200);
    font->DrawString(&canvas, 0, 0, "Az\xE9", Color32(255, 255, 255, 255));
    return 0;
}
