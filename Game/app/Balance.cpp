/*
 * Fills the static Balance settings from an XML file. Load walks the elements directly below the
 * root, and ReadRootChild hands each one to a section reader, to the debug attributes or to the
 * entry of a key table that macros generate from the settings list. SettingReader then converts
 * the element's text and stores it only if the reader has met no error. Tables that depend on
 * several settings are derived after the walk, since the file may give its elements in any order.
 */
#include "Game/app/Balance.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/XmlElements.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace {

// Reads one setting element into its value. A value is stored only when the element was read
// without error, so that the element that stops the file changes nothing.
class SettingReader {
public:
    // Keeps references only, so the reader and the key must outlive this object.
    SettingReader(XmlReader& reader, const WString& key) : reader_(reader), key_(key) {}

    // One per kind of setting (see Balance.h).
    void ReadInt(int& value) { Store(value, ReadNumber<int>(u"%i")); }
    // The number passes through int, so the stored float is always whole.
    void ReadIntAsFloat(float& value) { Store(value, static_cast<float>(ReadNumber<int>(u"%i"))); }
    void ReadFloat(float& value) { Store(value, ReadNumber<float>(u"%f")); }
    // Reads as ReadFloat does; the separate kind exists so that the key table can mark these
    // settings as matching in any case.
    void ReadAnyCase(float& value) { ReadFloat(value); }
    void ReadBool(bool& value) { Store(value, reader_.ReadElementBool()); }
    void ReadFlag(bool& value) { Store(value, ValueToBool(ReadText())); }
    void ReadIntRange(IntRange& value) { ParseText(value); }
    void ReadFloatRange(FloatRange& value) { ParseText(value); }
    void ReadIntList(Array<int>& value) { Store(value, ValueToIntList(ReadText())); }
    void ReadFloatList(Array<float>& value) { Store(value, ValueToFloatList(ReadText())); }
    void ReadResources(ResourceSet& value) { Store(value, ValueToResourceSet(ReadText())); }
    void ReadPoint(Vector2& value) { Store(value, ValueToVector2(ReadText())); }
    void ReadPixelPair(IntPoint& value) { Store(value, ValueToIntPoint(ReadText())); }
    void ReadSize(FloatSize& value) { Store(value, ValueToFloatSize(ReadText())); }

private:
    WString ReadText() { return reader_.ReadElementString(); }

    // A range keeps the bounds its text leaves out, so it is parsed in place.
    template <class Range>
    void ParseText(Range& value)
    {
        // The text is taken before the error check, since taking it is what moves the reader past
        // the element and may raise the error.
        WString text = ReadText();
        if (!reader_.HasError())
            value.Parse(text);
    }

    // As ReadElementInt or ReadElementFloat, with a warning for a text that is no number (it
    // reads as 0).
    template <class T>
    T ReadNumber(const char16_t* pattern)
    {
        reader_.ReadStartElement();
        if (reader_.MoveToContent()) {
            T parsed = 0;
            // This parse only decides on the warning; the value itself comes from the reader
            // below. A leading number is enough to pass, so "12abc" gives no warning.
            if (crt::swscanf(reader_.GetValue().CStr(), pattern, &parsed) != 1) {
                Log("warning: '%s'(%i): the balance setting '%s' is no number; 0 is used.\n",
                    reader_.GetFileName().CStr(), reader_.GetLine(), WStringToUtf8(key_).CStr());
            }
        }
        T value;
        if constexpr (std::is_same_v<T, int>)
            value = reader_.ReadContentAsInt();
        else
            value = reader_.ReadContentAsFloat();
        // Consumed before the value is returned, so that a fault in the end tag also keeps Store
        // from changing the setting.
        reader_.ReadEndElement();
        return value;
    }

    // The argument is evaluated before the call, so the error state tested here already covers the
    // reading of this value.
    template <class T>
    void Store(T& target, T value)
    {
        if (!reader_.HasError())
            target = std::move(value);
    }

    XmlReader& reader_;
    const WString& key_;
};

// The read functions are lambdas without captures, each bound at compile time to one Balance
// field, so a plain function pointer is enough.
struct SettingKey {
    const char16_t* key;
    bool anyCase;
    void (*read)(SettingReader& reader);
};

// The seven score and trace factors match in any case; every other key exactly.
#define ZV_SETTING_KEY(kind, key, ...) \
    {u"" #key, std::string_view(#kind) == "AnyCase", [](SettingReader& reader) { reader.Read##kind(Balance::key); }},

// One macro argument supplies both the key text and the field name, so renaming a Balance field
// also renames its element in the data file. A kind Float with key K becomes the text "K" and a
// call of ReadFloat on Balance::K.
const SettingKey settingKeys[] = {ZV_BALANCE_SETTINGS(ZV_SETTING_KEY)};

// An exact match wins over one that differs in case. Null means that the name is no setting.
const SettingKey* FindSettingKey(const WString& name)
{
    // Built on first use; the few keys that match in any case are looked at one by one.
    static const std::unordered_map<std::u16string_view, const SettingKey*> exactKeys = [] {
        std::unordered_map<std::u16string_view, const SettingKey*> keys;
        // The map holds views of string literals and pointers into settingKeys, which both last as
        // long as the program. Of two equal keys the first would be kept.
        for (const SettingKey& key : settingKeys)
            keys.emplace(key.key, &key);
        return keys;
    }();
    auto found = exactKeys.find(name.Std());
    if (found != exactKeys.end())
        return found->second;
    for (const SettingKey& key : settingKeys) {
        if (key.anyCase && crt::wcsicmp(name.CStr(), key.key) == 0)
            return &key;
    }
    return nullptr;
}

struct DebugFlag {
    const char16_t* name;
    void (*apply)(const WString& value);
};

// The macro below picks ApplyFlag or ApplyFloat by pasting the kind into the name, so a new kind
// of debug flag needs a function named in the same way.
void ApplyFlag(bool& flag, const WString& value)
{
    flag = ValueToBool(value);
}

void ApplyFloat(float& number, const WString& value)
{
    number = value.ToFloat();
}

#define ZV_DEBUG_FLAG(kind, key, ...) {u"" #key, [](const WString& value) { Apply##kind(Balance::key, value); }},

const DebugFlag debugFlags[] = {ZV_BALANCE_DEBUG_FLAGS(ZV_DEBUG_FLAG)};

// The position in the list is the stored value, so "bonusOnGrass" in any case gives 1. An unknown
// word leaves the current value alone.
void ApplyBonusDropWay(const WString& value)
{
    const char16_t* ways[] = {u"bonusOnBuilding", u"bonusOnGrass", u"bonusOnBuildingAndGrass"};
    for (int way = 0; way < 3; ++way) {
        if (crt::wcsicmp(value.CStr(), ways[way]) == 0)
            Balance::bonusDropWay = way;
    }
}

// Attribute names match in any case, and unknown ones are passed over without a log line.
void ApplyDebugAttributes(const XmlReader& reader)
{
    for (const XmlAttribute& attribute : reader.GetAttributes()) {
        if (crt::wcsicmp(attribute.name.CStr(), u"bonusDropWay") == 0) {
            ApplyBonusDropWay(attribute.value);
            continue;
        }
        for (const DebugFlag& flag : debugFlags) {
            if (crt::wcsicmp(attribute.name.CStr(), flag.name) == 0)
                flag.apply(attribute.value);
        }
    }
}

// One child of the root, from its start tag; false once the input has ended.
bool ReadRootChild(XmlReader& reader)
{
    const WString& name = reader.GetName();
    if (name == u"Debug") {
        ApplyDebugAttributes(reader);
        // Steps off the start tag only; elements inside Debug lie deeper than depth 1, so Load
        // passes over them.
        return reader.Read();
    }
    if (name == u"Constructions")
        return Balance::ReadConstructions(reader);
    if (name == u"Items")
        return Balance::ReadItems(reader);
    if (name == u"Enemies")
        return Balance::ReadEnemies(reader);
    if (const SettingKey* key = FindSettingKey(name)) {
        // Reading moves the reader off this element, while SettingReader still needs the name for
        // its warnings, hence the copy.
        WString keyName = name;
        SettingReader setting(reader, keyName);
        key->read(setting);
        return !reader.HasError();
    }
    Log("warning: '%s'(%i): unknown balance setting '%s' skipped.\n", reader.GetFileName().CStr(),
        reader.GetLine(), WStringToUtf8(name).CStr());
    // One step is enough to skip it, because Load ignores whatever lies deeper.
    return reader.Read();
}

}  // namespace

void Balance::Load(const String& path)
{
    try {
        XmlReader reader(path);
        reader.ReadStartElement();
        bool more = !reader.HasError();
        // The root's children stand at depth 1; what lies deeper belongs to one of them.
        while (more) {
            // A child's reader may leave off on the next sibling's start tag, so the position is
            // tested again each time; an extra Read after ReadRootChild would lose that sibling.
            if (IsElementAt(reader, 1))
                more = ReadRootChild(reader);
            else
                more = reader.Read();
        }
        // These steps also run when a reader error ended the loop early, working with the settings
        // stored until then. An exception skips them.
        BuildTrophyThresholds();
        CountDayCycleStages();
        GiveEveryTypeARow();
    }
    ZV_CATCH_TRACE("Balance::Load")
}

// Thresholds lie level by level: with 12 trophies, trophy 3 at level 1 is entry 3 + 12 = 15. Only
// the combined index is checked, so trophy itself must be below TrophyCount. Before a load the
// table has no such entries and the answer is TrophyUnreachable.
int Balance::GetTrophyThreshold(int trophy, int level)
{
    const int index = trophy + level * TrophyCount;
    return index >= 0 && index < TrophyThresholds.GetCount() ? TrophyThresholds[index] : TrophyUnreachable;
}

void Balance::BuildTrophyThresholds()
{
    // The order of this list defines the trophy numbers that GetTrophyThreshold takes.
    const struct {
        const char* key;
        const Array<int>& list;
    } lists[TrophyCount] = {
        {"TrophyCocktailNeed", TrophyCocktailNeed}, {"TrophyBathNeed", TrophyBathNeed},
        {"TrophyTheatreNeed", TrophyTheatreNeed},   {"TrophyDinoNeed", TrophyDinoNeed},
        {"TrophAxeNeed", TrophAxeNeed},             {"TrophyTovanNeed", TrophyTovanNeed},
        {"TrophyEnemyNeed", TrophyEnemyNeed},       {"TrophyDecorNeed", TrophyDecorNeed},
        {"TrophyFoodNeed", TrophyFoodNeed},         {"TrophyBucketNeed", TrophyBucketNeed},
        {"TrophyChestNeed", TrophyChestNeed},       {"TrophyExpertNeed", TrophyExpertNeed},
    };
    TrophyThresholds.Clear();
    // Filled with TrophyUnreachable first, so a list holding only {5} gives 5 at level 0 and
    // leaves level 1 out of reach. Values past the second are ignored.
    TrophyThresholds.SetCount(2 * TrophyCount, TrophyUnreachable);
    for (int trophy = 0; trophy < TrophyCount; ++trophy) {
        const Array<int>& list = lists[trophy].list;
        for (int level = 0; level < std::min(list.GetCount(), 2); ++level)
            TrophyThresholds[trophy + level * TrophyCount] = list[level];
        if (list.GetCount() < 2) {
            Log("warning: the balance list '%s' holds %i of its 2 trophy thresholds; a missing one "
                "is never reached.\n",
                lists[trophy].key, list.GetCount());
        }
    }
}

void Balance::CountDayCycleStages()
{
    int lengths = DayTimesLength.GetCount();
    int blends = DayTimesChangeTime.GetCount();
    int colours = DayColors.GetCount();
    // Each stage needs one length, one blend time and three colour values, so the scarcest list
    // decides: 4 lengths, 4 blend times and 10 colour values give min(4, 4, 3) = 3 stages. The
    // spare values then cause the warning below.
    DayCycleStages = std::min({lengths, blends, colours / 3});
    if (DayCycleStages == 0) {
        Log("warning: the balance lists DayTimesLength (%i), DayTimesChangeTime (%i) and DayColors "
            "(%i) describe no stage of the day cycle.\n",
            lengths, blends, colours);
    } else if (lengths != DayCycleStages || blends != DayCycleStages || colours != 3 * DayCycleStages) {
        Log("warning: the balance lists DayTimesLength (%i), DayTimesChangeTime (%i) and DayColors "
            "(%i) disagree; day-cycle stages used: %i.\n",
            lengths, blends, colours, DayCycleStages);
    }
}

// Gives a building without upgrades one default row, so that upgrades has a first entry for every
// building once this step has run.
void Balance::GiveEveryTypeARow()
{
    for (BuildingSettings& settings : buildingSettings_) {
        if (settings.upgrades.IsEmpty())
            settings.upgrades.Add(BuildingUpgradeSettings());
    }
}
