#include "Game/hiddenobjects/HiddenObjectCatalog.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/ValueParsing.h"

#include <memory>
#include <vector>

namespace {

HiddenObjectType* buckets[HiddenObjectBucketCount] = {};
// Every entry ever read; the buckets only link those of the last load.
std::vector<std::unique_ptr<HiddenObjectType>> entries;

HiddenObjectType*& BucketOf(const String& name)
{
    return buckets[name.GetHash() & (HiddenObjectBucketCount - 1)];
}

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
    if (type->name.IsEmpty())
        return;
    HiddenObjectType*& head = BucketOf(type->name);
    type->next = head;
    head = type.get();
    entries.push_back(std::move(type));
}

} // namespace

void LoadHiddenObjectCatalog(const String& path)
{
    try {
        for (HiddenObjectType*& head : buckets)
            head = nullptr;
        XmlReader reader(path);
        reader.ReadStartElement();
        for (bool more = !reader.HasError(); more; more = reader.Read()) {
            if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName().CompareNoCase(u"Object") == 0)
                ReadObject(reader);
        }
    }
    ZV_CATCH_TRACE("LoadHiddenObjectCatalog")
}

const HiddenObjectType* FindHiddenObjectType(const String& name)
{
    for (const HiddenObjectType* type = BucketOf(name); type; type = type->next) {
        if (type->name.Equals(name))
            return type;
    }
    return nullptr;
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
    for (HiddenObjectType*& head : buckets)
        head = nullptr;
    entries.clear();
}
