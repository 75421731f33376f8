/*
 * Builds a tree of nodes from expat's callbacks and offers lookups on it. ParseXml hands a Builder
 * to the parser as user data. Start attaches a node and makes it the innermost open one, Text adds
 * to that node, and End closes it; the finished tree then moves into the result.
 */
#include "tests/tools/XmlDocument.h"

#include <expat.h>

#include "tests/tools/DecodedImage.h"

const XmlNode* XmlNode::Child(const std::string& n) const
{
    for (const auto& c : children)
        if (c->name == n)
            return c.get();
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::All(const std::string& n) const
{
    std::vector<const XmlNode*> out;
    for (const auto& c : children)
        if (c->name == n)
            out.push_back(c.get());
    return out;
}

std::string XmlNode::Attr(const std::string& n) const
{
    const auto it = attributes.find(n);
    return it == attributes.end() ? std::string() : it->second;
}

namespace {

struct Builder
{
    std::unique_ptr<XmlNode> root;
    // Open elements, innermost last. The pointers don't own; the nodes stay put on the heap while
    // the vectors of children grow.
    std::vector<XmlNode*> stack;
};

void Start(void* data, const XML_Char* name, const XML_Char** attrs)
{
    auto* b = static_cast<Builder*>(data);
    auto node = std::make_unique<XmlNode>();
    node->name = name;
    // expat passes names and values in turn, ended by a null.
    for (int i = 0; attrs[i]; i += 2)
        node->attributes[attrs[i]] = attrs[i + 1];
    XmlNode* raw = node.get();
    if (b->stack.empty())
        b->root = std::move(node);
    else
        b->stack.back()->children.push_back(std::move(node));
    b->stack.push_back(raw);
}

void End(void* data, const XML_Char*) { static_cast<Builder*>(data)->stack.pop_back(); }

void Text(void* data, const XML_Char* s, int len)
{
    auto* b = static_cast<Builder*>(data);
    // One text may arrive in several calls, so the pieces are appended.
    if (!b->stack.empty())
        b->stack.back()->text.append(s, static_cast<size_t>(len));
}

} // namespace

XmlDocument ParseXml(const std::string& text)
{
    Builder b;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &b);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    XmlDocument doc;
    // The final 1 marks the text as complete, so an unclosed element is an error. The root may
    // then hold a partial tree or be null, so callers look at error first.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR)
        doc.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    doc.root = std::move(b.root);
    return doc;
}

XmlDocument ParseXmlFile(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return ParseXml(std::string(bytes.begin(), bytes.end()));
}
