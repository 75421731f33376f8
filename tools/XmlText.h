#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// Builds the UTF-8 text of an XML document, indented by two blanks.
class XmlText
{
public:
    XmlText(); // starts with the declaration

    void Open(std::string_view name, const XmlAttributes& attributes = {});
    void Close();
    void Empty(std::string_view name, const XmlAttributes& attributes = {});
    // An element holding plain text; the engine's reader does not decode
    // entities in text, so the text may hold neither '<' nor '&'.
    void Element(std::string_view name, std::string_view text, const XmlAttributes& attributes = {});

    const std::string& Text() const { return text_; }

private:
    // Indent, '<', the name and the attributes; the caller closes the tag.
    void StartTag(std::string_view name, const XmlAttributes& attributes);
    void Tag(std::string_view name, const XmlAttributes& attributes, bool empty);
    void Indent();

    std::string text_;
    std::vector<std::string> open_;
};

// The text that many times over (the long test files).
std::string Repeat(const std::string& text, int times);

// Attribute-value escaping for the five XML specials.
std::string XmlEscape(std::string_view text);
