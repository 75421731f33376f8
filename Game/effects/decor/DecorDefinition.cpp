/*
 * Fills a table of decor records from an XML file and looks them up by name. LoadDecorDefinitions
 * walks the nodes, ReadDecor builds a record from the attributes of one element, and the table
 * takes ownership of it. Lookups hand out plain pointers into that table, so they are valid only
 * until ClearDecorDefinitions runs.
 */
#include "Game/effects/decor/DecorDefinition.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ValueParsing.h"
#include "Game/effects/decor/NameHashTable.h"

#include <memory>

namespace {

NameHashTable<DecorDefinition> table;

// The flags need an exact match, case included. Any other type leaves all three false, but its
// text is kept for later comparison.
void SetType(DecorDefinition& decor, const WString& text)
{
    decor.type = text;
    decor.moving = text == u"moving";
    decor.flying = text == u"flying";
    decor.shining = text == u"shining";
}

// Attribute names count exactly as written.
void ApplyAttribute(DecorDefinition& decor, const XmlAttribute& attribute)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (name == u"name")
        decor.name = NarrowWString(value);
    else if (name == u"image")
        decor.image = NarrowWString(value);
    else if (name == u"lightImage")
        decor.lightImage = NarrowWString(value);
    else if (name == u"animation")
        decor.animation = NarrowWString(value);
    else if (name == u"zorder")
        decor.zorder = value.ToInt();
    else if (name == u"origin")
        decor.origin = ValueToIntPoint(value);
    else if (name == u"noAmbientLight")
        decor.noAmbientLight = ValueToBool(value);
    else if (name == u"type")
        SetType(decor, value);
    else if (name == u"additive")
        decor.additive = ValueToBool(value);
    else if (name == u"speed")
        decor.speed.Parse(value);
    else if (name == u"lightspeed")
        decor.lightspeed = value.ToFloat();
    else if (name == u"alfa")
        decor.alfa = value.ToFloat();
    else if (name == u"offsetFlying")
        decor.offsetFlying = value.ToFloat();
}

// A record without a name could not be looked up, so it is dropped and freed here instead of
// entering the table.
void ReadDecor(const XmlReader& reader)
{
    auto decor = std::make_unique<DecorDefinition>();
    for (const XmlAttribute& attribute : reader.GetAttributes())
        ApplyAttribute(*decor, attribute);
    if (!decor->name.IsEmpty())
        table.Insert(std::move(decor));
}

} // namespace

void LoadDecorDefinitions(const String& path)
{
    try {
        XmlReader reader(path);
        reader.ReadStartElement();
        // The node reached by ReadStartElement is examined before the first Read, otherwise it
        // would be skipped. Element names ignore case, unlike the attribute names.
        for (bool more = !reader.HasError(); more; more = reader.Read()) {
            if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName().CompareNoCase(u"Decor") == 0)
                ReadDecor(reader);
        }
    }
    // Each record enters the table as soon as it is read, so an exception loses only those after
    // it.
    ZV_CATCH_TRACE("LoadDecorDefinitions")
}

const DecorDefinition* FindDecorDefinition(const String& name)
{
    return table.Find(name);
}

void ClearDecorDefinitions()
{
    table.Clear();
}

Animation* FindDecorAnimation(const DecorDefinition* definition)
{
    ResourceManager* resources = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
    if (!definition || definition->animation.IsEmpty() || !resources)
        return nullptr;
    return resources->GetAnimation(definition->animation, "DECOR");
}
