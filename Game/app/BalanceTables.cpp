/*
 * Fills the balance tables of Balance from XML: building types with their upgrade rows, item
 * values and enemy kinds. Each reader walks the child elements of the current one, turns the
 * element's name into an index, and stores its attributes in the static table entry at that index.
 * For buildings and enemies, the attribute tables pair an XML name with a small function that
 * parses the text into one field, so a new field needs one more line there. Attributes that are
 * absent leave their fields as they were, which is what lets an upgrade row state just its
 * differences from the level before.
 */
#include "Game/app/Balance.h"

#include "Engine/foundation/CRuntime.h"
#include "Game/app/XmlElements.h"

namespace {

// Pairs an attribute name with the conversion that stores its text. The lambdas capture nothing,
// so they convert to plain function pointers and the table needs no set-up of its own.
struct RowAttribute {
    const char16_t* name;
    void (*apply)(BuildingUpgradeSettings& row, const WString& value);
};

// The parser is chosen per field and decides what the file may hold: happiness goes through
// ToFloat and is then cut, so 2.7 is stored as 2 and -2.7 as -2, while incomeTime is parsed as an
// integer and then widened.
const RowAttribute rowAttributes[] = {
    {u"cost", [](BuildingUpgradeSettings& row, const WString& v) { row.cost = ValueToResourceSet(v); }},
    {u"costTime", [](BuildingUpgradeSettings& row, const WString& v) { row.costTime = v.ToFloat(); }},
    {u"maxConstructors", [](BuildingUpgradeSettings& row, const WString& v) { row.maxConstructors = v.ToInt(); }},
    {u"maxWorkers", [](BuildingUpgradeSettings& row, const WString& v) { row.maxWorkers = v.ToInt(); }},
    {u"maxTenants", [](BuildingUpgradeSettings& row, const WString& v) { row.maxTenants = v.ToInt(); }},
    {u"range", [](BuildingUpgradeSettings& row, const WString& v) { row.range = v.ToInt(); }},
    {u"income", [](BuildingUpgradeSettings& row, const WString& v) { row.income = v.ToInt(); }},
    {u"incomeTime", [](BuildingUpgradeSettings& row, const WString& v) { row.incomeTime = float(v.ToInt()); }},
    {u"resourceDeposit", [](BuildingUpgradeSettings& row, const WString& v) { row.resourceDeposit = v.ToInt(); }},
    {u"speed", [](BuildingUpgradeSettings& row, const WString& v) { row.speed = v.ToFloat(); }},
    {u"damage", [](BuildingUpgradeSettings& row, const WString& v) { row.damage = v.ToFloat(); }},
    {u"givenBonus", [](BuildingUpgradeSettings& row, const WString& v) { row.givenBonus = v.ToFloat(); }},
    {u"happiness", [](BuildingUpgradeSettings& row, const WString& v) { row.happiness = int(v.ToFloat()); }},
    {u"happinessThreshold",
     [](BuildingUpgradeSettings& row, const WString& v) { row.happinessThreshold = ValueToIntList(v); }},
    {u"feeBonus", [](BuildingUpgradeSettings& row, const WString& v) { row.feeBonus = ValueToResourceSet(v); }},
    {u"radiusForFireraiser",
     [](BuildingUpgradeSettings& row, const WString& v) { row.radiusForFireraiser = int(v.ToFloat()); }},
    {u"interfaceRect", [](BuildingUpgradeSettings& row, const WString& v) { row.interfaceRect = ValueToRect(v); }},
    {u"origin", [](BuildingUpgradeSettings& row, const WString& v) { row.origin = ValueToIntPoint(v); }},
    {u"squaresOccupied",
     [](BuildingUpgradeSettings& row, const WString& v) { row.squaresOccupied = ValueToIntSize(v); }},
};

struct EnemyAttribute {
    const char16_t* name;
    void (*apply)(EnemySettings& enemy, const WString& value);
};

const EnemyAttribute enemyAttributes[] = {
    {u"StolenResourcesCount", [](EnemySettings& e, const WString& v) { e.StolenResourcesCount.Parse(v); }},
    {u"MovementSpeed", [](EnemySettings& e, const WString& v) { e.MovementSpeed = v.ToFloat(); }},
    {u"SpeedRunAway", [](EnemySettings& e, const WString& v) { e.SpeedRunAway = v.ToFloat(); }},
    {u"SpeedRunAwayInPanic", [](EnemySettings& e, const WString& v) { e.SpeedRunAwayInPanic = v.ToFloat(); }},
    {u"DetectionRadius", [](EnemySettings& e, const WString& v) { e.DetectionRadius = v.ToFloat(); }},
    {u"PanicRadius", [](EnemySettings& e, const WString& v) { e.PanicRadius = v.ToFloat(); }},
    {u"FireRadius", [](EnemySettings& e, const WString& v) { e.FireRadius = v.ToFloat(); }},
    {u"Health", [](EnemySettings& e, const WString& v) { e.Health = v.ToInt(); }},
};

// The position of a name here is the index into Balance::EnemyTable, so reordering the names moves
// the settings to other enemies.
constexpr const char16_t* enemyKinds[Balance::EnemyKindCount] = {u"Savage", u"Ogre", u"Zombie", u"Fireraiser"};

// Applies each attribute of the current start tag that the table names, ignoring case.
template <class Record, class Attribute, size_t Count>
void ApplyAttributes(const XmlReader& reader, Record& record, const Attribute (&table)[Count])
{
    // Attributes the table does not name are skipped without a message. The names within a table
    // differ even when case is ignored, so at most one entry applies to an attribute.
    for (const XmlAttribute& attribute : reader.GetAttributes()) {
        for (const Attribute& known : table) {
            if (crt::wcsicmp(attribute.name.CStr(), known.name) == 0)
                known.apply(record, attribute.value);
        }
    }
}

// The building type an element of the Constructions table names; -1 for none.
int FindBuildingType(const WString& name)
{
    for (int type = 0; type < BuildingTypeCount; ++type) {
        if (crt::wcsicmp(name.CStr(), GetBuildingTypeNameW(type)) == 0)
            return type;
    }
    return -1;
}

// The index of the enemy kind an element names, ignoring case; -1 for none, which callers must
// test before indexing EnemyTable.
int FindEnemyKind(const WString& name)
{
    for (int kind = 0; kind < Balance::EnemyKindCount; ++kind) {
        if (crt::wcsicmp(name.CStr(), enemyKinds[kind]) == 0)
            return kind;
    }
    return -1;
}

}  // namespace

Array<int> Balance::TrophyThresholds;
EnemySettings Balance::EnemyTable[Balance::EnemyKindCount];
// Both ends of the item range have a value, hence the + 1.
float Balance::ItemValues[LastItemType - FirstItemType + 1];
BuildingSettings Balance::buildingSettings_[BuildingTypeCount];

bool Balance::ReadConstructions(XmlReader& reader)
{
    return ReadChildElements(reader, [](XmlReader& reader) {
        int type = FindBuildingType(reader.GetName());
        // A known type hands the reader on to ReadBuildingSettings, which also walks the nested
        // Upgrade elements; an unknown name stores nothing and the reader just moves on.
        return type >= 0 ? ReadBuildingSettings(reader, buildingSettings_[type]) : reader.Read();
    });
}

// Builds the rows of one type: row 0 from the element's own attributes, then one more row for each
// Upgrade child in file order, so the row index is the upgrade level.
bool Balance::ReadBuildingSettings(XmlReader& reader, BuildingSettings& settings)
{
    if (const WString* flag = reader.FindAttributeValueNoCase(u"noZSorting"))
        settings.noZSorting = ValueToBool(*flag);
    Array<BuildingUpgradeSettings>& rows = settings.upgrades;
    if (rows.IsEmpty())
        rows.Add(BuildingUpgradeSettings());
    // Reading a type again drops its old upgrade rows, which would otherwise stay in front of the
    // new ones. Row 0 stays and keeps its values for attributes the element does not give.
    rows.SetCount(1);
    ReadUpgradeAttributes(reader, rows[0]);
    return ReadChildElements(reader, [&rows](XmlReader& reader) {
        if (reader.GetName() == u"Upgrade") {
            // Each level starts as a copy of the one before. With costTime 10 and maxWorkers 2 in
            // row 0, an Upgrade giving maxWorkers 3 makes row 1 (10, 3), and a next one giving
            // costTime 15 makes row 2 (15, 3). It is a local copy because Add may move the rows
            // while the array grows.
            BuildingUpgradeSettings row = rows[rows.GetCount() - 1];
            ReadUpgradeAttributes(reader, row);
            rows.Add(row);
        }
        return reader.Read();
    });
}

void Balance::ReadUpgradeAttributes(const XmlReader& reader, BuildingUpgradeSettings& row)
{
    ApplyAttributes(reader, row, rowAttributes);
}

bool Balance::ReadItems(XmlReader& reader)
{
    return ReadChildElements(reader, [](XmlReader& reader) {
        int type = ParseResourceType(reader.GetName());
        // The type is checked before GetItemValue, since the value table covers the item types and
        // no other resources.
        if (IsItemType(type))
            ReadItemValue(reader, GetItemValue(type));
        return reader.Read();
    });
}

void Balance::ReadItemValue(const XmlReader& reader, float& value)
{
    // An element without the attribute keeps the value the item already had.
    if (const WString* text = reader.FindAttributeValueNoCase(u"Value"))
        value = text->ToFloat();
}

bool Balance::ReadEnemies(XmlReader& reader)
{
    return ReadChildElements(reader, [](XmlReader& reader) {
        int kind = FindEnemyKind(reader.GetName());
        // Attributes are read while the reader still stands on the start tag, before Read moves it
        // on.
        if (kind >= 0)
            ApplyAttributes(reader, EnemyTable[kind], enemyAttributes);
        return reader.Read();
    });
}
