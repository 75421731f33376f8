/*
 * Turns widget hooks into lines of text that tests can compare, and builds font files out of
 * strings. A probe formats each recorded hook as one line and appends it to a journal the test
 * owns, so probes sharing a journal leave one trace in call order. The font helpers work from the
 * inside out: UTF-16 characters become UTF-8, then escaped "char" elements, then a whole XML
 * document that FontFolder writes and loads back as a font.
 */
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "tools/XmlText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace guitest {

namespace {

// "%g" drops trailing zeros, so 50.0f is journaled as "50" and tests can spell whole coordinates
// plainly.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

Probe::Probe(Journal& journal, std::string name, Rect bounds) : journal_(journal), name_(std::move(name))
{
    rect = bounds;
}

Probe::~Probe()
{
    // The destructor still writes to the journal, so the journal must outlive every probe that has
    // this flag set.
    if (recordDeletion)
        Note("deleted");
}

void Probe::Note(const std::string& event)
{
    journal_.push_back(name_ + " " + event);
}

void Probe::OnUpdate(float)
{
    Note("update");
    // Runs after the note, so whatever the callback causes is journaled below "update". The check
    // matters because calling an empty std::function throws.
    if (onUpdate)
        onUpdate();
}

void Probe::OnAttached() { Note("attached"); }
void Probe::OnDetached() { Note("detached"); }
void Probe::OnFocusGained() { Note("focus"); }
void Probe::OnFocusLost() { Note("blur"); }
void Probe::OnChar(int character) { Note("char " + std::to_string(character)); }
void Probe::OnKeyDown(int virtualKey) { Note("keydown " + std::to_string(virtualKey)); }
void Probe::OnKeyUp(int virtualKey) { Note("keyup " + std::to_string(virtualKey)); }
void Probe::OnMouseEnter() { Note("enter"); }
void Probe::OnMouseLeave() { Note("leave"); }
void Probe::OnMouseMove(float x, float y) { Note("move " + Number(x) + " " + Number(y)); }
void Probe::OnMouseWheel(int notches) { Note("wheel " + std::to_string(notches)); }

void Probe::OnMouseDown(float x, float y, int button)
{
    Note("down " + Number(x) + " " + Number(y) + " " + std::to_string(button));
    if (onMouseDown)
        onMouseDown();
}

void Probe::OnMouseUp(float x, float y, int button)
{
    Note("up " + Number(x) + " " + Number(y) + " " + std::to_string(button));
}

Journal Filtered(const Journal& journal, const std::string& prefix)
{
    Journal picked;
    for (const std::string& line : journal) {
        // A line shorter than the prefix simply compares unequal. End the prefix with a space to
        // match a whole name: "A" would also pick up a probe called "AB".
        if (line.compare(0, prefix.size(), prefix) == 0)
            picked.push_back(line);
    }
    return picked;
}

FontFolder::FontFolder(ResourceManager& resources) : resources_(resources)
{
    resources_.SetBasePath((Root() + "/").c_str());
}

Font* FontFolder::Load(const std::string& name, const std::string& xml)
{
    scratch_.Write(name + ".xml", xml);
    return resources_.GetFont(name.c_str());
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps "\n" as one byte on Windows too. The temporary stream closes at the end of
    // the statement, so the file can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. The length test keeps the read inside the string.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // For example U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string UniformGlyphs(const std::u16string& characters, int advance, int cellWidth, int cellHeight)
{
    std::string body;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Each code unit is converted by itself, so the characters must not need surrogate pairs.
        // With 12 x 16 cells the character at index 2 gets rect "24 0 12 16".
        body += "<char code=\"" + XmlEscape(Utf8(std::u16string(1, characters[i]))) + "\" width=\"" +
                std::to_string(advance) + "\" rect=\"" + std::to_string(static_cast<int>(i) * cellWidth) + " 0 " +
                std::to_string(cellWidth) + " " + std::to_string(cellHeight) + "\" offset=\"0 0\"/>\n";
    }
    return body;
}

std::string FontXml(int height, int spacing, const std::string& body)
{
    // The body goes in as it stands, so callers must pass well-formed, already escaped UTF-8
    // elements.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font height=\"" + std::to_string(height) +
           "\" spacing=\"" + std::to_string(spacing) + "\">\n" + body + "</font>\n";
}

}  // namespace guitest
