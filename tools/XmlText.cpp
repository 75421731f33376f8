/*
 * Appends markup to one growing string, while a stack of open element names supplies both the
 * indent depth and the end tags. Open pushes its name after writing the tag and Close pops before
 * indenting, so both tags of an element line up. The text is a complete document only once each
 * Open has had its Close.
 */
#include "tools/XmlText.h"

#include <stdexcept>

XmlText::XmlText() : text_("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") {}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// With two elements open this adds four blanks.
void XmlText::Indent() { text_.append(open_.size() * 2, ' '); }

void XmlText::StartTag(std::string_view name, const XmlAttributes& attributes)
{
    Indent();
    text_.append("<").append(name);
    for (const auto& [key, value] : attributes)
        text_.append(" ").append(key).append("=\"").append(XmlEscape(value)).append("\"");
}

void XmlText::Tag(std::string_view name, const XmlAttributes& attributes, bool empty)
{
    StartTag(name, attributes);
    text_ += empty ? "/>\n" : ">\n";
}

void XmlText::Open(std::string_view name, const XmlAttributes& attributes)
{
    Tag(name, attributes, false);
    open_.emplace_back(name);
}

void XmlText::Close()
{
    // Needs an open element, as back() on an empty vector is undefined. The name is copied because
    // pop_back destroys the original.
    const std::string name = open_.back();
    open_.pop_back();
    Indent();
    text_.append("</").append(name).append(">\n");
}

void XmlText::Empty(std::string_view name, const XmlAttributes& attributes) { Tag(name, attributes, true); }

void XmlText::Element(std::string_view name, std::string_view text, const XmlAttributes& attributes)
{
    // Checked before anything is appended, so a throw leaves the document unchanged.
    if (text.find_first_of("<&") != std::string_view::npos)
        throw std::logic_error("XML element text with markup characters");
    StartTag(name, attributes);
    text_.append(">").append(text).append("</").append(name).append(">\n");
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}
