// Fuzzed bytes as the level end's Letters.xml: read, then two captions laid out from the letters,
// the game's two-line caption and one spelt from the input's first characters. Every entry of a
// character gives one sprite on its line, whatever the file holds.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/ui/frontend/LevelEndScreen.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <algorithm>

namespace {

void Check(LevelEndScreen& screen, const WString& caption)
{
    screen.LayOutCaption(caption, "english");
    int expected = 0, lines = 1;
    for (int i = 0; i < caption.GetLength(); ++i) {
        lines += caption[i] == u'\n' && i + 1 < caption.GetLength() ? 1 : 0;
        expected += static_cast<int>(std::count_if(screen.letters.begin(), screen.letters.end(),
                                                   [&](const CaptionLetter& l) { return l.character == caption[i]; }));
    }
    if (screen.sprites.GetCount() != expected)
        __builtin_trap();
    for (const CaptionLetterSprite& sprite : screen.sprites)
        if (sprite.line < 0 || sprite.line >= lines || sprite.image != nullptr)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv,
               {R"(<?xml version="1.0" encoding="utf-8"?>
<Letters>
  <Letter name="W" image="L0057" offsetX="0" offsetY="0"/>
  <Letter name="!" image="L0021" offsetX="0" offsetY="0"/>
  <Letter name="!" image="L0021b" offsetX="-17" offsetY="-6"/>
  <Letter name=" " image="L0020"/>
</Letters>
)",
                "<Letters><Group><Letter name=\"e\" offsetX=\"2147483647\"/></Group><Letter name=\"l\" offsetY=\"-9\"/></Letters>",
                "<Letters><Letter name=\"A\"", ""});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Array<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.Add(data[i]);
    XmlReader reader(bytes);
    LevelEndScreen screen;
    LevelEndScreen::ReadLetters(reader, screen.letters);
    Check(screen, u"Well done!\nLevel complete");
    std::u16string spelt;
    for (size_t i = 0; i < std::min<size_t>(size, 24); ++i)
        spelt += static_cast<char16_t>(data[i]);
    Check(screen, WString(spelt));
    return 0;
}
