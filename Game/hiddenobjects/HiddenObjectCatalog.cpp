/*
 * Turns the object list's XML into a table searched by name. A load first unlinks the earlier
 * entries, then builds one entry for each Object element and hands its ownership to the table.
 * Callers get plain pointers into that table, which stay usable across a reload and end with
 * ClearHiddenObjectCatalog.
 */
#include "Game/hiddenobjects/HiddenObjectCatalog.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/ValueParsing.h"
#include "Game/effects/decor/NameHashTable.h"

#include <memory>

namespace {

// Every entry ever read; only those of the last load are linked.
NameHashTable<HiddenObjectType> table;

// Attribute names match in any case. Unknown attributes are ignored, and a missing one leaves its
// field at the default.
void ApplyAttribute(HiddenObjectType& type, const XmlAttribute& attribute)
{
    const WString& name = attribute.name;
    if (name.CompareNoCase(u"name") == 0)
        type.name = NarrowWString(attribute.value);
    else if (name.CompareNoCase(u"image") == 0)
        type.image = NarrowWString(attribute.value);
    else if (name.CompareNoCase(u"interfaceImg") == 0)
        type.interfaceImg = NarrowWString(attribute.value);
    else if (name.CompareNoCase(u"defaultValues") == 0)
        type.defaultValues = ValueToResourceSet(attribute.value);
}

void ReadObject(const XmlReader& reader)
{
    auto type = std::make_unique<HiddenObjectType>();
    for (const XmlAttribute& attribute : reader.GetAttributes())
        ApplyAttribute(*type, attribute);
    // An entry that is not handed over here is freed when the function returns.
    if (!type->name.IsEmpty())
        table.Insert(std::move(type));
}

} // namespace

void LoadHiddenObjectCatalog(const String& path)
{
    try {
        table.UnlinkAll();
        XmlReader reader(path);
        reader.ReadStartElement();
        // The node on which ReadStartElement left the reader is examined before the first Read, so
        // it is not skipped.
        for (bool more = !reader.HasError(); more; more = reader.Read()) {
            if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName().CompareNoCase(u"Object") == 0)
                ReadObject(reader);
        }
    }
    ZV_CATCH_TRACE("LoadHiddenObjectCatalog")
}

const HiddenObjectType* FindHiddenObjectType(const String& name)
{
    return table.Find(name);
}

HiddenObjectKind ParseHiddenObjectKind(const WString& text)
{
    if (text == u"task")
        return HiddenObjectTask;
    if (text == u"bonus")
        return HiddenObjectBonus;
    if (text == u"light")
        return HiddenObjectLight;
    if (text == u"special")
        return HiddenObjectSpecial;
    return HiddenObjectInterface;
}

void ClearHiddenObjectCatalog()
{
    table.Clear();
}
