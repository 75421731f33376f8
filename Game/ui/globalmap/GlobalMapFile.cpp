// The map file "Data/GlobalMap.xml": the hidden-object sites, the ambient sprites, the fog
// points and the paths between the level pins. It is read at every attach and the lists are made
// afresh; the elements may stand at any depth.

#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/ValueParsing.h"

#include <cmath>

namespace {

// The result points into the reader's own attribute list, so it must be used before the next Read
// or Skip.
const WString* Exactly(const XmlReader& reader, const char16_t* name)
{
    const int i = reader.FindAttribute(name);
    return i < 0 ? nullptr : &reader.GetAttributes()[i].value;
}

const WString* AnyCase(const XmlReader& reader, const char16_t* name)
{
    return reader.FindAttributeValueNoCase(name);
}

IntPoint PointOf(const WString* value)
{
    return value ? ValueToIntPoint(*value) : IntPoint();
}

// A missing attribute and one that reads as NaN or infinity both give the fallback, so no such
// number reaches a sprite.
float FiniteOr(const WString* value, float fallback)
{
    if (!value)
        return fallback;
    const float read = value->ToFloat();
    return std::isfinite(read) ? read : fallback;
}

// A whole number of the range, inclusive; a range of any width stays within int.
int DrawFromRange(const IntRange& range)
{
    // Equal or reversed bounds mean a fixed value, the lower bound as written.
    if (range.max <= range.min)
        return range.min;
    // The count needs long long because the full int range has more values than int can hold. For
    // 3 to 5 it is 3, and a Random() of 0.5 gives offset 1, so 4. The min keeps a Random() of
    // exactly 1 from reaching 6.
    const long long span = static_cast<long long>(range.max) - range.min + 1;
    const long long offset = std::min(static_cast<long long>(std::floor(static_cast<double>(Random()) * static_cast<double>(span))),
                                      span - 1);
    return static_cast<int>(range.min + offset);
}

GlobalMapObject ReadObject(const XmlReader& reader)
{
    // These attribute names must match in case, unlike radius and hideWithLvl of a point. An
    // absent name or speed leaves the object's default.
    GlobalMapObject object;
    if (const WString* name = Exactly(reader, u"name"))
        object.name = NarrowWString(*name);
    object.mapPos = PointOf(Exactly(reader, u"mapPos"));
    if (const WString* speed = Exactly(reader, u"speed"))
        object.speed.Parse(*speed);
    object.spawnSize = PointOf(Exactly(reader, u"spawnRect"));
    object.rotation = FiniteOr(Exactly(reader, u"rotation"), 0);
    object.scale = FiniteOr(Exactly(reader, u"scale"), 1);
    return object;
}

GlobalMapPoint ReadPoint(const XmlReader& reader)
{
    GlobalMapPoint point;
    if (const WString* at = Exactly(reader, u"mapPos"))
        point.mapPos = ValueToVector2(*at);
    if (const WString* radius = AnyCase(reader, u"radius"))
        point.radius = radius->ToInt();
    if (const WString* level = AnyCase(reader, u"hideWithLvl"))
        point.hideWithLvl = level->ToInt();
    return point;
}

} // namespace

void GlobalMapScreen::LoadMapData()
{
    // The pins aren't cleared here: the sites are added behind those already listed. Other code
    // uses a level's index as its pin index, so the level pins must be in the list before this
    // runs.
    points.Clear();
    wayNormals.Clear();
    pendingSunBeams.Clear();
    XmlReader reader(mapFilePath);
    int sites = 0;
    int objects = 0;
    bool more = reader.Read();
    while (more) {
        if (reader.GetNodeType() != XmlNodeType::Element) {
            more = reader.Read();
            continue;
        }
        const WString& element = reader.GetName();
        if (element == u"HObject") {
            GlobalMapPin site;
            site.kind = PinHiddenObjectSite;
            site.mapPos = PointOf(AnyCase(reader, u"mapPos"));
            // Its level is in the data; every site shows from the start.
            site.variant = sites++;
            site.animTime = RandomFloat(0, 5);
            if (site.variant == 3)
                Log("warning: '%s': a fourth hidden-object site has no picture; it is not drawn.\n",
                    mapFilePath.CStr());
            pins.Add(site);
        } else if (element == u"Object") {
            GlobalMapObject object = ReadObject(reader);
            // The kind is checked before the count, so unknown names don't use up places of
            // MaxSprites.
            if (AmbientSprite::KindOfName(object.name) == SpriteUnknown) {
                Log("  '%s': \"%s\" is no ambient object; it is left out.\n", mapFilePath.CStr(), object.name.CStr());
            } else if (++objects > MaxSprites) {
                // The count goes on past the limit, so the warning comes once, with the first
                // object too many.
                if (objects == MaxSprites + 1)
                    Log("warning: '%s': more than %i ambient objects; the rest are left out.\n", mapFilePath.CStr(),
                        MaxSprites);
            } else if (object.name == "SunBeam") {
                // Sun beams shine above the fog, which is made after this pass.
                pendingSunBeams.Add(object);
            } else {
                MakeObjectSprite(object);
            }
        } else if (element == u"Point") {
            points.Add(ReadPoint(reader));
        } else if (element == u"WayNormal") {
            GlobalMapWayNormal way;
            way.normal1 = PointOf(AnyCase(reader, u"normal1"));
            way.normal2 = PointOf(AnyCase(reader, u"normal2"));
            wayNormals.Add(way);
        } else {
            // An unknown element is entered rather than skipped, which is how known ones are found
            // at any depth.
            more = reader.Read();
            continue;
        }
        // Skip already moves on past the element and its content. Another Read here would lose the
        // element that follows.
        more = reader.Skip();
    }
}

void GlobalMapScreen::LoadMapObjects()
{
    // The second half of the loading, to be called after LoadMapData and CreateFog. It empties the
    // list, so a second call adds no beams twice.
    for (const GlobalMapObject& object : pendingSunBeams)
        MakeObjectSprite(object);
    pendingSunBeams.Clear();
}

void GlobalMapScreen::MakeObjectSprite(const GlobalMapObject& object)
{
    // The speed is drawn anew for each sprite, so objects with the same range still move
    // differently.
    auto* sprite = new AmbientSprite(object.name, object.mapPos, static_cast<float>(DrawFromRange(object.speed)),
                                     Rect(0, 0, static_cast<float>(object.spawnSize.x), static_cast<float>(object.spawnSize.y)),
                                     object.rotation, object.scale);
    AdoptSprite(sprite);
}

void GlobalMapScreen::AdoptSprite(AmbientSprite* sprite)
{
    // The one way in for file objects and fog patches alike: host is set before the sprite joins
    // the tree, and ownedSprites keeps it apart from the child list.
    sprite->host = this;
    ownedSprites.Add(sprite);
    AddChild(sprite);
}
