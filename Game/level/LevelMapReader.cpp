// The level map file: the level's look and ambience, its objects, points, cell lists and goals.

#include "Game/level/LevelMapReader.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/Range.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/DataPaths.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/Npc.h"
#include "Game/effects/decor/AmbientParticleEntity.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/CollectableResourcesEmitter.h"
#include "Game/goals/GoalFactory.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr float LevelWidth = 1024;
constexpr float LevelHeight = 768;
// An index into ParseSetting's words, here Forest. It stands in when decorSetting holds a word
// that is not in the list.
constexpr int DefaultSetting = 1;
constexpr int SeaLoopSlot = 13;
constexpr int RiverLoopSlot = 14;
constexpr int WaterfallLoopSlot = 11;
// Used for a lightfly decor that leaves out count, a radius or a speed. With both speeds left out,
// the minimum and maximum are equal.
constexpr int SwarmCount = 5;
constexpr int SwarmRadius = 40;
constexpr int SwarmSpeed = 50;

// Fall 0, Forest 1, Snow 2, Spring 3, Tropic 4; -1 for any other word.
int ParseSetting(const WString& word)
{
    // The position in this list is the value that the level stores, so reordering the words
    // changes the look of existing maps.
    static const char16_t* const words[] = {u"Fall", u"Forest", u"Snow", u"Spring", u"Tropic"};
    for (int i = 0; i < 5; ++i) {
        if (word.CompareNoCase(words[i]) == 0)
            return i;
    }
    return -1;
}

// wood 2, gold 1, food 0; -1 for any other word.
int ParsePileResource(const WString& word)
{
    if (word.CompareNoCase(u"wood") == 0)
        return ResourceWood;
    if (word.CompareNoCase(u"gold") == 0)
        return ResourceGold;
    if (word.CompareNoCase(u"food") == 0)
        return ResourceFood;
    return -1;
}

bool IsYes(const WString& value)
{
    // Only this one word switches a sound on. "true" or "1" counts as no here, while nightMode and
    // doChangeDayTime go through ValueToBool instead.
    return value.CompareNoCase(u"Yes") == 0;
}

bool IsBlankUnit(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

// Walks the whitespace-separated words of the text; false as soon as one is not a decimal
// integer of the int range. visit(int) gets each value.
template <class Visit>
bool ForEachInteger(const WString& text, Visit visit)
{
    const int length = text.GetLength();
    int i = 0;
    while (i < length) {
        while (i < length && IsBlankUnit(text[i]))
            ++i;
        if (i >= length)
            break;
        bool negative = false;
        // One sign is taken at most. A sign with nothing after it leaves digits at 0 and is
        // refused below, as is "--5", whose second sign is not a digit.
        if (text[i] == u'-' || text[i] == u'+')
            negative = text[i++] == u'-';
        long long value = 0;
        int digits = 0;
        for (; i < length && !IsBlankUnit(text[i]); ++i, ++digits) {
            // The test comes before the digit is added, so eleven digits can get in and a twelfth
            // is refused, leading zeros included. Eleven nines still fit a long long, so the sum
            // cannot overflow before the range test after the loop.
            if (text[i] < u'0' || text[i] > u'9' || digits > 10)
                return false;
            value = value * 10 + (text[i] - u'0');
        }
        if (digits == 0)
            return false;
        value = negative ? -value : value;
        // A value that saturating changes lies outside int: 2147483648 would come back as
        // 2147483647 and is refused.
        if (value != SaturateToInt(value))
            return false;
        // Values ahead of a bad word have been visited by the time false is returned. A caller
        // that wants all or nothing has to make a counting pass first, as ReadCellList does. Text
        // without words visits nothing and returns true.
        visit(static_cast<int>(value));
    }
    return true;
}

Vector2 ToVector(const IntPoint& point)
{
    return Vector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

}  // namespace

// Expects the reader on a start element and leaves it on the matching end element; on another kind
// of node it does nothing.
void SkipElement(XmlReader& reader)
{
    if (reader.GetNodeType() != XmlNodeType::Element)
        return;
    const int depth = reader.GetDepth();
    while (reader.Read()) {
        // The depth, not the name, finds the matching end: an inner element of the same name ends
        // deeper and does not stop the loop. This depends on an end element being reported for
        // each start, at the same depth.
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == depth)
            break;
    }
}

// Collects the text that lies directly in the current element and leaves the reader on its end
// element. If the input ends early, the text gathered so far is returned, and LoadFromXml finds
// the cut afterwards.
WString ReadElementText(XmlReader& reader, const char16_t* separator)
{
    WString text;
    if (reader.GetNodeType() != XmlNodeType::Element)
        return text;
    const int depth = reader.GetDepth();
    bool pieceEnded = false;
    while (reader.Read()) {
        const XmlNodeType type = reader.GetNodeType();
        if (type == XmlNodeType::EndElement && reader.GetDepth() == depth)
            break;
        // Text inside a child element is at least two levels down and is left out.
        if (type == XmlNodeType::Text && reader.GetDepth() == depth + 1) {
            // Text nodes that follow each other directly are joined as they are, since they are
            // one run of text. Only another node in between brings in the separator: "1 2<b/>3 4"
            // with a space gives "1 2 3 4" instead of "1 23 4". Nothing is put before the first
            // piece.
            if (pieceEnded && !text.IsEmpty())
                text += separator;
            text += reader.GetValue();
            pieceEnded = false;
        } else {
            pieceEnded = true;
        }
    }
    return text;
}

// Reads "column row" pairs into cells. The list is emptied first, so each early return leaves it
// empty and never half filled.
void ReadCellList(LevelScreen& level, XmlReader& reader, Array<GridCell*>& cells)
{
    cells.Clear();
    // The count has to be taken before ReadElementText, which moves the reader off the start
    // element and its attributes.
    const WString* countText = reader.FindAttributeValueNoCase(u"count");
    const int n = countText ? countText->ToInt() : 0;
    // Read even when the count turns out to be useless, so that the reader always ends on this
    // element's end.
    const WString text = ReadElementText(reader, u" ");
    if (n <= 0)
        return;
    long long integers = 0;
    // A count of 2 needs exactly four integers: "3 4 5 6" gives the cells (3,4) and (5,6), while
    // three or five integers give an empty list. The long long product keeps a huge count from
    // overflowing.
    if (!ForEachInteger(text, [&integers](int) { ++integers; }) || integers != 2LL * n)
        return;
    // Counted first: the list takes memory only for what the text really holds.
    cells.SetCount(n);
    int column = 0;
    int index = 0;
    bool haveColumn = false;
    ForEachInteger(text, [&](int value) {
        // The first integer of a pair is held back until the second arrives. The total is known to
        // be even and equal to 2n, so no column is left over and index stays below n.
        if (!haveColumn) {
            column = value;
            haveColumn = true;
            return;
        }
        haveColumn = false;
        const bool inside =
            column >= 0 && value >= 0 && column < level.GetGridWidth() && value < level.GetGridHeight();
        // A pair outside the grid keeps its place as a null entry, so the list still has count
        // entries and its users must test each one.
        cells[index++] = inside ? level.GetCell(column, value) : nullptr;
    });
}

// Fills the level from the map at path: the root first, then each element in file order through
// ReadElement. False means that the level must not be played. By then it may already hold objects,
// so the caller has to discard it.
bool Map::LoadFromXml(LevelScreen& level, const String& path)
{
    XmlReader reader(path);
    Map map(level, path, reader);
    level.mapPath = path;
    if (!map.ReadRoot())
        return false;
    try {
        while (reader.Read()) {
            // End elements and text are passed over here. Handlers that look only at attributes
            // leave the reader on their start element, so anything nested in it comes back to this
            // loop as an element of its own.
            if (reader.GetNodeType() == XmlNodeType::Element)
                map.ReadElement();
        }
    } catch (Exception& e) {
        e.AddTrace("Map::LoadFromXml");
        throw;
    }
    // A file that ends with elements still open was cut short.
    const int open = reader.GetDepth() + (reader.GetNodeType() == XmlNodeType::Element ? 1 : 0);
    // An element's own depth does not count the element itself, hence the one added above. A map
    // cut right after the root's start tag has depth 0 but one open element, and is refused.
    if (reader.HasError() || open != 0)
        return false;
    // The level walks nested groups by recursion, once a frame.
    const int nesting = GroupOfGoals::NestingOf(level.goals);
    if (nesting > GroupOfGoals::MaxNesting) {
        Log("error: '%s': its goal groups nest %i deep, more than the %i a map may hold.\n", path.CStr(), nesting,
            GroupOfGoals::MaxNesting);
        return false;
    }
    return true;
}

// False is kept for a file without a single element. Nodes ahead of the root, such as a
// declaration, are passed over.
bool Map::ReadRoot()
{
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        if (reader.GetName() != u"Map") {
            Log("error: '%s': Missing root element 'Map'.\n", path.CStr());
            // A root of another name is logged but not refused: LoadFromXml goes on to its
            // children, while the root attributes and the level size are not applied.
            return true;
        }
        ApplyRootAttributes();
        level.SetSize(LevelWidth, LevelHeight);
        return true;
    }
    // No root at all: nothing of a map was there.
    return false;
}

// Attributes are applied in the order in which the file gives them, and an unknown name is
// ignored. A setting that is missing keeps the value the level already had.
void Map::ApplyRootAttributes()
{
    const XmlAttributeList& attributes = reader.GetAttributes();
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const WString& name = attributes[i].name;
        const WString& value = attributes[i].value;
        if (name.CompareNoCase(u"backgroundImage") == 0) {
            level.SetBackgroundImage(NarrowWString(value));
        } else if (name.CompareNoCase(u"decorSetting") == 0) {
            const int setting = ParseSetting(value);
            level.decorSetting = setting >= 0 ? setting : DefaultSetting;
        } else if (name.CompareNoCase(u"roadsSetting") == 0) {
            const int setting = ParseSetting(value);
            // The fallback is the decor setting as it stands at this moment, so it follows the
            // map's decorSetting only when that attribute comes earlier in the element.
            level.roadsSetting = setting >= 0 ? setting : level.decorSetting;
        } else if (name.CompareNoCase(u"soundSea") == 0) {
            if (IsYes(value))
                level.RequestLoopSound(SeaLoopSlot, true);
        } else if (name.CompareNoCase(u"soundRiver") == 0) {
            if (IsYes(value))
                level.RequestLoopSound(RiverLoopSlot, true);
        } else if (name.CompareNoCase(u"soundWaterfall") == 0) {
            if (IsYes(value))
                level.RequestLoopSound(WaterfallLoopSlot, true);
        } else if (name.CompareNoCase(u"soundSeagull") == 0) {
            // Joined with the old value: a Yes switches the sound on, but any other word does not
            // switch off what is already on. The forest and bird flags work the same way.
            level.seagullsOn = level.seagullsOn || IsYes(value);
        } else if (name.CompareNoCase(u"soundForest") == 0) {
            level.forestOn = level.forestOn || IsYes(value);
        } else if (name.CompareNoCase(u"soundBird") == 0) {
            level.birdsOn = level.birdsOn || IsYes(value);
        } else if (name.CompareNoCase(u"ambientColor") == 0) {
            Color32 colour = ValueToColor(value);
            // The map's colour is always taken as opaque; an alpha given in the text has no
            // effect.
            colour.a = 255;
            level.ambientColor = colour;
            level.mapAmbientGiven = true;
        } else if (name.CompareNoCase(u"waterAlpha") == 0) {
            // The map gives a percentage: 45 becomes 0.45, while 150 is held at 1 and a negative
            // number at 0.
            level.waterAlpha = ClampFloat(static_cast<float>(value.ToInt()) / 100.0f, 0.0f, 1.0f);
        } else if (name.CompareNoCase(u"nightMode") == 0) {
            level.nightMode = ValueToBool(value);
        } else if (name.CompareNoCase(u"expertTime") == 0) {
            level.expertTime = value.ToFloat();
        } else if (name.CompareNoCase(u"doChangeDayTime") == 0) {
            level.dayCycleOn = ValueToBool(value);
        } else if (name.CompareNoCase(u"rainProbability") == 0) {
            level.rainSetting = Clamp(value.ToInt(), 0, 100);
        } else if (name.CompareNoCase(u"initialResources") == 0) {
            for (const ResourceAmount& entry : ValueToResourceSet(value)) {
                // The type indexes the counters array, so a type outside it is dropped. The amount
                // replaces the counter's value and is not added to it.
                if (entry.type >= 0 && entry.type < LevelScreen::ResourceTypeCount)
                    level.counters[entry.type].amount = entry.amount;
            }
        }
    }
}

// Matches the attribute name in any case and gives null when it is absent. The result belongs to
// the reader's current element, so it has to be used or copied before the next Read.
const WString* Map::Find(const char16_t* name) const
{
    return reader.FindAttributeValueNoCase(name);
}

// For waves and decor, whose attribute names go through the reader's other lookup. The pointer
// leads into the reader's attribute list and is bound to the current element like Find's.
const WString* Map::FindExact(const char16_t* name) const
{
    const int index = reader.FindAttribute(name);
    return index >= 0 ? &reader.GetAttributes()[index].value : nullptr;
}

// Hands the current element to its handler by name, in any case. An unknown element is skipped
// whole, so that nothing inside it is mistaken for a map object.
void Map::ReadElement()
{
    const WString& name = reader.GetName();
    if (name.CompareNoCase(u"Building") == 0)
        ReadBuilding();
    else if (name.CompareNoCase(u"CollectableResources") == 0)
        ReadPile();
    else if (name.CompareNoCase(u"ItemsChest") == 0)
        ReadChest();
    else if (name.CompareNoCase(u"TovansEmitter") == 0)
        ReadPeopleEntry();
    else if (name.CompareNoCase(u"CollectableResourcesEmitter") == 0)
        ReadResourceEmitter();
    else if (name.CompareNoCase(u"SeaWave") == 0)
        ReadWave(0);
    else if (name.CompareNoCase(u"CoastWave") == 0)
        ReadWave(1);
    else if (name.CompareNoCase(u"Decor") == 0)
        ReadDecor();
    else if (name.CompareNoCase(u"Npc") == 0)
        ReadNpc();
    else if (name.CompareNoCase(u"Human") == 0)
        ReadHumanPoint();
    else if (name.CompareNoCase(u"EnemyEmitter") == 0)
        ReadEnemyEmitter();
    else if (name.CompareNoCase(u"WayPoint") == 0)
        ReadWayPoint();
    else if (name.CompareNoCase(u"Roads") == 0)
        ReadCells([this](GridCell* cell) {
            // A square that is a road already is left alone, so SetRoad is not called on it again.
            if (!cell->IsRoad())
                level.SetRoad(cell, true);
        });
    else if (name.CompareNoCase(u"ForbiddenSquares") == 0)
        ReadCells([](GridCell* cell) {
            // Forbidden and not-for-construction squares are marked separately, but both also lose
            // buildable. Bonus corn squares keep it.
            cell->forbidden = 1;
            cell->buildable = 0;
        });
    else if (name.CompareNoCase(u"NotForConstructionSquares") == 0)
        ReadCells([](GridCell* cell) {
            cell->notForConstruction = 1;
            cell->buildable = 0;
        });
    else if (name.CompareNoCase(u"BonusCornSquares") == 0)
        ReadCells([](GridCell* cell) { cell->bonusCorn = 1; });
    else if (name.CompareNoCase(u"Goals") == 0)
        ReadGoals();
    else
        SkipElement(reader);
}

void Map::ReadBuilding()
{
    const WString* typeText = Find(u"type");
    const WString* squareText = Find(u"square");
    if (!typeText || !squareText)
        return;
    const int type = ParseBuildingType(*typeText);
    const IntPoint square = ValueToIntPoint(*squareText);
    // The square must lie on the grid: with a width of 20, column 19 is the last one taken. An
    // element that fails this test makes no building and leaves no log entry.
    if (IsInvalidBuildingType(type) || square.x < 0 || square.y < 0 || square.x >= level.GetGridWidth() ||
        square.y >= level.GetGridHeight())
        return;
    Building* building = CreateBuilding(type);
    // The building joins the level before its attributes are read, the other way round from piles
    // and chests, so AddEntity must not depend on anything those attributes set.
    level.AddEntity(building);
    building->ReadXmlAttributes(reader.GetAttributes());
}

void Map::ReadPile()
{
    const WString* typeText = Find(u"resourceType");
    const WString* countText = Find(u"count");
    const WString* position = Find(u"position");
    if (!typeText || !countText || !position)
        return;
    const int type = ParsePileResource(*typeText);
    const int count = countText->ToInt();
    // A pile of 0 is allowed; only an unknown resource word or a negative count drops the element.
    if (type < 0 || count < 0)
        return;
    const IntPoint point = ValueToIntPoint(*position);
    // The cell is looked up from the pixel position when the pile is made, and SetMapPosition then
    // gives the pile the same point. Both have to come from one value, or the pile would stand
    // away from its cell.
    auto* pile = new CollectableResources(level.GetCellAtScreenPoint(ToVector(point)), nullptr);
    pile->AddResources(ResourceSet(type, count));
    pile->SetMapPosition(ToVector(point));
    if (const WString* id = Find(u"id"))
        pile->name = NarrowWString(*id);
    if (const WString* wait = Find(u"needActivate"); wait && ValueToBool(*wait))
        pile->SetNeedActivate(true);
    level.AddEntity(pile);
}

void Map::ReadChest()
{
    const WString* position = Find(u"position");
    if (!position)
        return;
    const WString* list = Find(u"resourcesCount");
    const ResourceSet contents = list ? ValueToResourceSet(*list) : ResourceSet();
    const WString* questText = Find(u"questItem");
    // An unknown item name is no item: its type would index the item counters later.
    const int questItem = questText ? ParseResourceType(*questText) : ResourceNone;
    // Either part is enough: a chest with only a known questItem is made, while an unknown item
    // together with no listed resources makes nothing.
    if (contents.IsEmpty() && questItem < 0)
        return;
    const IntPoint point = ValueToIntPoint(*position);
    auto* chest = new CollectableResources(level.GetCellAtScreenPoint(ToVector(point)), nullptr);
    if (const WString* id = Find(u"id"))
        chest->name = NarrowWString(*id);
    chest->AddResources(contents);
    chest->MakeItemsChest();
    // Added on top of the listed contents, as exactly one piece.
    if (questItem >= 0)
        chest->AddResources(ResourceSet(questItem, 1));
    chest->SetMapPosition(ToVector(point));
    if (const WString* wait = Find(u"needActivate"); wait && ValueToBool(*wait))
        chest->SetNeedActivate(true);
    level.AddEntity(chest);
}

void Map::ReadPeopleEntry()
{
    const WString* border = Find(u"border");
    const WString* position = Find(u"position");
    if (!border || !position)
        return;
    // The border word only decides whether the entry counts. Any of the four is accepted, and what
    // the level keeps is the position alone.
    if (border->CompareNoCase(u"right") != 0 && border->CompareNoCase(u"top") != 0 &&
        border->CompareNoCase(u"left") != 0 && border->CompareNoCase(u"bottom") != 0)
        return;
    level.peopleSpawnPoints.AddGrowing(ValueToIntPoint(*position));
}

void Map::ReadResourceEmitter()
{
    const WString* typeText = Find(u"resourceType");
    const WString* countText = Find(u"count");
    const WString* position = Find(u"position");
    if (!typeText || !countText || !position)
        return;
    const int type = ParsePileResource(*typeText);
    if (type < 0 || countText->ToInt() < 0)
        return;
    auto* emitter = new CollectableResourcesEmitter();
    emitter->resourceType = type;
    // The check above looks at the text as a plain integer, while the value that is kept comes
    // from the count's own Parse of the same text.
    emitter->count.Parse(*countText);
    if (const WString* period = Find(u"period"))
        emitter->period.Parse(*period);
    if (const WString* delay = Find(u"delay"))
        emitter->delay = delay->ToInt();
    if (const WString* id = Find(u"id"))
        emitter->name = NarrowWString(*id);
    if (const WString* wait = Find(u"needActivate"); wait && ValueToBool(*wait))
        emitter->SetNeedActivate(true);
    emitter->SetMapPosition(ToVector(ValueToIntPoint(*position)));
    level.AddEntity(emitter);
}

// ReadElement passes 0 for a sea wave and 1 for a coast wave. Neither attribute is required:
// without a rotation the angle is 0, and without a position the wave is still added, at the place
// it was constructed with.
void Map::ReadWave(int coast)
{
    const WString* rotation = FindExact(u"rotation");
    auto* wave = new WaveEntity(rotation ? rotation->ToFloat() : 0.0f, coast);
    if (const WString* position = FindExact(u"position"))
        wave->SetMapPosition(ToVector(ValueToIntPoint(*position)));
    level.AddEntity(wave);
}

// The limit for a single element. Too many is logged and refused as a whole, not cut down to the
// limit; zero or less is refused silently.
bool Map::AcceptDecorCount(int count, const String& decorName) const
{
    if (count > MaxDecorCount) {
        Log("warning: '%s': Decor '%s' asks for %i objects, more than %i; none is made.\n", path.CStr(),
            decorName.CStr(), count, MaxDecorCount);
        return false;
    }
    return count > 0;
}

bool Map::TakeDecorObjects(int count, const String& decorName)
{
    if (!AcceptDecorCount(count, decorName))
        return false;
    // Each of these is an entity of its own: a short map of many such elements would make
    // entities without end, so the map as a whole has the same bound as one element.
    if (count > MaxDecorCount - decorObjectsMade) {
        Log("warning: '%s': Decor '%s' would take the map past %i moving and flying objects; none is made.\n",
            path.CStr(), decorName.CStr(), MaxDecorCount);
        return false;
    }
    // Charged only once the whole request is granted, so a refusal costs nothing: with room for 10
    // left, a request for 11 makes none and a later one for 10 still fits. The total never passes
    // MaxDecorCount, so the subtraction above stays at 0 or more.
    decorObjectsMade += count;
    return true;
}

// The definition decides what is made, tested in this order: a lightfly type gives one swarm, a
// moving one gives critters, a flying one gives fliers, and the rest give a single still decor. An
// unknown name is logged and makes nothing.
void Map::ReadDecor()
{
    const WString* nameText = FindExact(u"name");
    if (!nameText)
        return;
    const String decorName = NarrowWString(*nameText);
    const DecorDefinition* definition = FindDecorDefinition(decorName);
    if (!definition) {
        Log("warning: '%s': Referenced decor '%s' not found.\n", path.CStr(), decorName.CStr());
        return;
    }
    auto intOr = [this](const char16_t* attribute, int fallback) {
        const WString* text = FindExact(attribute);
        // The fallback is only for an attribute that is absent. One that is present is converted
        // whatever it holds, so count="0" stays 0 and makes no object.
        return text ? text->ToInt() : fallback;
    };
    const WString* positionText = FindExact(u"position");
    const IntPoint position = positionText ? ValueToIntPoint(*positionText) : IntPoint();
    if (definition->type == u"lightfly") {
        const int count = intOr(u"count", SwarmCount);
        // Only the limit for one element applies here, and nothing is charged to the map's total:
        // the whole swarm is a single entity however large its count is.
        if (!AcceptDecorCount(count, decorName))
            return;
        const int radiusX = intOr(u"radiusX", SwarmRadius);
        const int radiusY = intOr(u"radiusY", SwarmRadius);
        const int speedMin = intOr(u"speedmin", SwarmSpeed);
        const int speedMax = intOr(u"speedmax", SwarmSpeed);
        LevelEntity* swarm = nullptr;
        // The name may hold the word at any position. Butterfly is tested first, so it wins over
        // Waterfall, and a name with neither gets the plain particle swarm.
        if (definition->name.Find(".Butterfly") >= 0)
            swarm = new ButterflySwarm(count, radiusX, radiusY, speedMin, speedMax, definition, definition->lightspeed,
                                       definition->alfa);
        else if (definition->name.Find(".Waterfall") >= 0)
            swarm = new AmbientParticleEntity(count, radiusX, radiusY, speedMin, speedMax, definition->lightspeed,
                                              definition->alfa);
        else
            swarm = new ParticleSwarm(count, radiusX, radiusY, speedMin, speedMax, definition->lightspeed,
                                      definition->alfa);
        swarm->SetMapPosition(ToVector(position));
        level.AddEntity(swarm);
    } else if (definition->moving) {
        const int count = intOr(u"count", 1);
        if (!TakeDecorObjects(count, decorName))
            return;
        for (int i = 0; i < count; ++i) {
            auto* critter = new Critter(definition);
            level.AddEntity(critter);
            // Each critter is in the level and has its area before StartWandering is called. A
            // radius that the map leaves out is 0.
            critter->SetRoamArea(static_cast<float>(position.x), static_cast<float>(position.y),
                                 intOr(u"radiusX", 0), intOr(u"radiusY", 0));
            critter->StartWandering();
        }
    } else if (definition->flying) {
        const int count = intOr(u"count", 1);
        if (!TakeDecorObjects(count, decorName))
            return;
        const WString* scale = FindExact(u"scale");
        for (int i = 0; i < count; ++i) {
            auto* flier = new FlyingDecor(definition);
            // Scale and home point are set before the flier joins the level and starts, so that
            // Start finds them in place. All the fliers of one element share the same home point.
            flier->scale = scale ? scale->ToFloat() : 1.0f;
            flier->homePoint = ToVector(position);
            level.AddEntity(flier);
            flier->Start();
        }
    } else {
        auto* decor = new DecorEntity(definition);
        if (const WString* id = FindExact(u"id"))
            decor->name = NarrowWString(*id);
        if (const WString* rotation = FindExact(u"rotation"))
            decor->rotation = rotation->ToFloat();
        if (const WString* scale = FindExact(u"scale"))
            decor->scale = scale->ToFloat();
        // Without a position attribute SetMapPosition is not called at all, so the decor is not
        // moved to the (0,0) that a default point would give.
        if (positionText)
            decor->SetMapPosition(ToVector(position));
        level.AddEntity(decor);
    }
}

void Map::ReadNpc()
{
    const WString* id = Find(u"id");
    const String name = id ? NarrowWString(*id) : String("Unknown");
    const WString* classText = Find(u"class");
    const WString* positionText = Find(u"position");
    // The attributes are copied or converted here because the loop below moves the reader on to
    // other nodes.
    const WString classWord = classText ? *classText : WString();
    const bool complete = classText && positionText;
    const IntPoint position = positionText ? ValueToIntPoint(*positionText) : IntPoint();
    WString script;
    const int depth = reader.GetDepth();
    // The element is read to its end even when an attribute is missing. Otherwise its script child
    // would go back to LoadFromXml's loop. ReadElementText stops on the script's end, which lies
    // deeper, so this loop goes on after it.
    while (reader.Read()) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == depth)
            break;
        // The last script wins; an empty one is an empty script, not a reader error.
        if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName().CompareNoCase(u"script") == 0)
            script = ReadElementText(reader, u"");
    }
    if (!complete)
        return;
    const int npcClass = Npc::ParseClassWord(classWord);
    if (npcClass < 0)
        return;
    auto* npc = new Npc(npcClass);
    npc->LevelEntity::name = name;
    npc->classWord = NarrowWString(classWord);
    npc->SetMapPosition(ToVector(position));
    // Class word, position and script are all set before the NPC joins the level. An NPC without a
    // script element gets an empty script.
    npc->LoadScript(script);
    level.AddEntity(npc);
}

void Map::ReadHumanPoint()
{
    const WString* position = Find(u"position");
    // A start point without a position is dropped; one without an id is kept under an empty name.
    if (!position)
        return;
    NamedCell point;
    if (const WString* id = Find(u"id"))
        point.name = NarrowWString(*id);
    point.point = ValueToIntPoint(*position);
    level.humanStartPoints.AddGrowing(point);
}

void Map::ReadEnemyEmitter()
{
    auto* emitter = new EnemyEmitter();
    // The emitter takes its own values from the attributes and nothing is checked here, so each
    // such element adds an emitter.
    emitter->ReadXmlAttributes(reader.GetAttributes());
    level.AddEntity(emitter);
}

void Map::ReadWayPoint()
{
    NamedCell point;
    if (const WString* id = Find(u"id"))
        point.name = NarrowWString(*id);
    // Unlike a human start point, a way point is kept even without a position, with the point that
    // NamedCell starts with.
    if (const WString* position = Find(u"position"))
        point.point = ValueToIntPoint(*position);
    level.wayPoints.AddGrowing(point);
}

// Applies a change to each listed square. The list is read completely first, so one with a wrong
// count or a bad word changes no square at all.
template <class Apply>
void Map::ReadCells(Apply apply)
{
    Array<GridCell*> cells;
    ReadCellList(level, reader, cells);
    for (GridCell* cell : cells) {
        // Squares off the grid are null entries in the list.
        if (cell)
            apply(cell);
    }
}

void Map::ReadGoals()
{
    if (reader.GetNodeType() != XmlNodeType::Element)
        return;
    const int depth = reader.GetDepth();
    while (reader.Read()) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == depth)
            break;
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        // When the factory returns null, nothing is added and the loop continues from wherever the
        // reader then stands. The goals keep the order of the file.
        if (Goal* goal = CreateGoalFromXml(reader, &level))
            level.goals.AddGrowing(goal);
    }
}

// Reads, attaches and starts the level of that name. Null means that no level runs, and the
// application's current level is then null too; an exception from the reading is passed on after
// the level is deleted.
LevelScreen* LevelScreen::CreateFromLevelName(const String& name, MyGameApp& app)
{
    // The level list clears a name it refused: such a level has no map to read.
    if (name.IsEmpty() || !IsSafeDataName(name, "level name")) {
        if (name.IsEmpty())
            Log("error: a level without a name was asked for (the level list refused its name); it is not started.\n");
        app.currentLevel = nullptr;
        return nullptr;
    }
    const String path = String("Data/Levels/") + name + ".xml";
    auto* level = new LevelScreen();
    // Cleared however the start ends.
    struct Loading {
        // The flag goes up before the map is read and comes down when the function is left, so it
        // also covers AddChild and StartLevel, and an exception lowers it too.
        explicit Loading(MyGameApp& app) : app(app) { app.levelLoading = true; }
        ~Loading() { app.levelLoading = false; }
        MyGameApp& app;
    } loading(app);
    bool read = false;
    try {
        read = Map::LoadFromXml(*level, path);
    } catch (...) {
        // A real fault goes on up; the half-built level does not stay behind as the current one.
        delete level;
        throw;
    }
    if (!read) {
        // A damaged map would start what was read: a map cut before its goals would be won at
        // once. It is not played.
        Log("error: '%s': damaged level map; the level is not started.\n", path.CStr());
        // The level is deleted first and the application's pointer cleared right after, so that it
        // does not go on pointing at freed memory.
        delete level;
        app.currentLevel = nullptr;
        return nullptr;
    }
    if (WidgetManager* root = app.GetWidgetManager())
        root->AddChild(level);
    // Started last, once the map is complete and the level has been handed to the widget manager,
    // if there is one.
    level->StartLevel();
    return level;
}
