#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A small tree parsed with expat: the generated XML must be well formed to a
// strict parser, not only to the engine's lenient one.
struct XmlNode
{
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;

    const XmlNode* Child(const std::string& n) const;
    std::vector<const XmlNode*> All(const std::string& n) const; // direct children named n
    std::string Attr(const std::string& n) const;
};

struct XmlDocument
{
    std::unique_ptr<XmlNode> root;
    std::string error; // empty when well formed
};

XmlDocument ParseXml(const std::string& text);
XmlDocument ParseXmlFile(const std::string& path);
