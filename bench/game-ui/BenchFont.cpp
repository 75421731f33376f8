/*
 * Builds a font description as XML text, one entry per character, with each glyph's place computed
 * from its code.
 */
#include "bench/game-ui/BenchFont.h"

#include "tools/XmlText.h"

std::string BenchFontFile()
{
    std::string xml = "<font height=\"18\" spacing=\"1\">\n";
    for (int c = 32; c < 127; ++c) {
        // 'A' is 65, so cell 33: rect "16 40", width 7.
        const int cell = c - 32;
        xml += "<char code=\"" + XmlEscape(std::string(1, static_cast<char>(c))) + "\" width=\"" +
               std::to_string(6 + c % 8) + "\" rect=\"" + std::to_string(cell % 16 * 16) + " " +
               std::to_string(cell / 16 * 20) + " 14 18\" offset=\"0 1\"/>\n";
    }
    return xml + "</font>\n";
}
