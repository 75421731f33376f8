// Damaged saves, made at run time from a real save of each map of the data set: cut at each
// section tag and inside each part, a foreign fingerprint, changed tags, impossible counts and
// index values, names that resolve to nothing or lead out of the data folder, unknown goal
// kinds, and files of the wrong size or version. Each is refused: no level, nothing of it left
// attached or current, and no more of the stream read than an intact save's restore reads.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/creatures/Human.h"
#include "Game/goals/Goal.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/level/HintArrowLayer.h"
#include "tests/Game/level/LevelDumpTestSupport.h"
#include "tools/LevelMaps.h"

#include <cstring>
#include <functional>

namespace {

using dumptest::DumpTest;
using Stream = std::vector<uint8_t>;

// Marks an offset the walk did not find. It is the largest size_t, so it cannot be mistaken for a
// real position; a damage aimed at it reports that there is nothing to change.
constexpr size_t None = static_cast<size_t>(-1);
// Counted from the end of the 100-byte fingerprint, like the two offsets below, so the stage
// stands at stream offset 192.
constexpr size_t StageOffset = 92;         // the day-cycle stage, after the fingerprint
constexpr size_t DecorSettingOffset = 72;  // stream offsets 172 and 176 less the fingerprint
// Three consecutive 4-byte counts, at stream offsets 215, 219 and 223.
constexpr size_t DayListCounts = 115;      // the three day-list counts

// Copies the bytes instead of casting the pointer, because many offsets here are not multiples of
// four (the first day-list count is at 215). There is no bounds check: four bytes must follow the
// offset.
int32_t IntAt(const Stream& s, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, s.data() + at, 4);
    return value;
}

void SetInt(Stream& s, size_t at, int32_t value)
{
    std::memcpy(s.data() + at, &value, 4);
}

// A string's length prefix, low byte first: the bytes 05 01 give 261. What it counts depends on
// the string, bytes for most and UTF-16 units for the wide ones.
uint16_t LengthAt(const Stream& s, size_t at)
{
    return static_cast<uint16_t>(s[at] | (s[at + 1] << 8));
}

// Where the values the table damages stand in one save, found by walking its stream.
struct Layout {
    // Offsets of the four section tags. The first two are reached by adding up sizes, the last two
    // by searching for their bytes.
    size_t tags[4] = {None, None, None, None};
    // A label and the stream offset for each element count. The damage table addresses these by
    // index, so every walk has to add them in the same order.
    std::vector<std::pair<std::string, size_t>> counts;
    // Offset of the string's length prefix, not of its first character; the same holds for the
    // trigger spec below.
    size_t background = None;
    size_t firstGoalKind = None;
    size_t firstTriggerSpec = None;
    size_t firstCellVariant = None;
    size_t firstBuildingType = None;
    size_t firstBuildingUpgrade = None;
    // Offset of the name's first character, past the length prefix, since it is found by searching
    // for the text.
    size_t decorName = None;
    // The first human's creature record: its step count and its first step.
    size_t creatureSteps = None;
    size_t firstStep = None;
};

// Returns the offset of the first match at or after the given start, or None. The text may hold
// zero bytes, as the tags do, so it is compared by size and not as a C string.
size_t Find(const Stream& s, const std::string& text, size_t from)
{
    for (size_t at = from; at + text.size() <= s.size(); ++at)
        if (std::memcmp(s.data() + at, text.data(), text.size()) == 0)
            return at;
    return None;
}

// Follows the stream field by field, adding fixed sizes and reading the lengths and counts it
// meets, so it needs an intact save. The level must still be open and in the state that was saved,
// because the sizes of the goals and the names to search for come from it. A change to the save
// format has to be matched in the sizes here.
Layout Walk(const Stream& s, LevelScreen& level)
{
    Layout layout;
    const size_t header = 100;
    for (int i = 0; i < 3; ++i)
        layout.counts.push_back({"day list " + std::to_string(i), header + DayListCounts + 4 * i});
    const int lists = IntAt(s, header + DayListCounts) + IntAt(s, header + DayListCounts + 4) +
                      IntAt(s, header + DayListCounts + 8);
    // The entries of all three lists follow the counts, which end at 115 + 12 = 127, and then come
    // 41 bytes of fixed size. With three lists of four entries that is 100 + 127 + 48 + 41 = 316.
    size_t at = header + 127 + 4 * lists + 41;
    layout.background = at;
    at += 2 + LengthAt(s, at) + 16 + 4 + 2;
    // This second string is wide: its length counts units of two bytes, so five units take 2 + 10
    // bytes.
    at += 2 + 2 * LengthAt(s, at) + 4 + 64;
    layout.tags[0] = at;
    at += 4;
    layout.counts.push_back({"flags", at});
    const int flags = IntAt(s, at);
    at += 4;
    for (int i = 0; i < flags; ++i)
        at += 2 + LengthAt(s, at);
    layout.counts.push_back({"goals", at});
    at += 4;
    for (int i = 0; i < level.goals.GetCount(); ++i) {
        if (i == 0)
            layout.firstGoalKind = at;
        // A goal's record does not have a size this walk could read, so the goal is saved again
        // into a scratch dump and its bytes are counted. The 4 added below is the kind, which
        // stands before the record.
        GameStateDump record;
        level.goals[i]->Save(record);
        at += 4 + record.GetBytes().GetCount();
    }
    layout.counts.push_back({"triggers", at});
    const int triggers = IntAt(s, at);
    at += 4;
    for (int i = 0; i < triggers; ++i) {
        if (i == 0)
            layout.firstTriggerSpec = at;
        at += 2 + LengthAt(s, at) + 5;
    }
    // The variant lies five bytes into a cell's 15-byte record; this is the first cell's.
    layout.firstCellVariant = at + 5;
    at += 15 * static_cast<size_t>(level.GetGridWidth() * level.GetGridHeight());
    layout.counts.push_back({"spawn points", at});
    at += 4 + 8 * IntAt(s, at);
    layout.counts.push_back({"waypoints", at});
    const int wayPoints = IntAt(s, at);
    at += 4;
    for (int i = 0; i < wayPoints; ++i)
        at += 2 + LengthAt(s, at) + 8;
    layout.tags[1] = at;
    layout.counts.push_back({"buildings", at + 4});
    layout.firstBuildingType = at + 8;
    // The building records are not walked, so the third tag, 14820 (0x39e4), is searched for from
    // the second one on. The explicit length of 4 keeps the two zero bytes, which would otherwise
    // end the string. The fourth tag, 62935 (0xf5d7), is found the same way.
    layout.tags[2] = Find(s, std::string("\xe4\x39\x00\x00", 4), at);
    layout.firstBuildingUpgrade = layout.tags[2] + 4;
    layout.tags[3] = Find(s, std::string("\xd7\xf5\x00\x00", 4), layout.tags[2]);
    at = layout.tags[3] + 4;
    layout.counts.push_back({"arrows", at});
    const int arrows = IntAt(s, at);
    at += 4;
    for (int i = 0; i < arrows; ++i)
        at += 2 + LengthAt(s, at) + 25;
    layout.counts.push_back({"rings", at});
    if (!level.decorEntities.IsEmpty()) {
        const DecorDefinition* definition = static_cast<DecorEntity*>(level.decorEntities[0])->definition;
        // Takes the first place after the second tag where the definition's name occurs.
        layout.decorName = Find(s, definition->name.CStr(), layout.tags[1]);
    }
    if (!level.humans.IsEmpty()) {
        // The record opens with the display name, a count and its UTF-16 units.
        const WString& name = static_cast<Human*>(level.humans[0])->name;
        // Rebuilds the name as the stream holds it, the length and then each unit low byte first,
        // so that the search lands on the start of the record.
        std::string text = {static_cast<char>(name.GetLength() & 0xff), static_cast<char>(name.GetLength() >> 8)};
        for (const char16_t unit : std::u16string(name.CStr()))
            text += {static_cast<char>(unit & 0xff), static_cast<char>(unit >> 8)};
        const size_t record = Find(s, text, layout.tags[2]);
        if (record != None) {
            // The step count stands 21 bytes after the name. For a name of three units, 2 + 6 = 8
            // bytes, that is 29 bytes into the record, and the first step begins at 33.
            layout.creatureSteps = record + text.size() + 5 * 4 + 1;
            layout.firstStep = layout.creatureSteps + 4;
        }
    }
    return layout;
}

// One way to spoil a save. The change is a function of the stream and its layout, so the same
// entry finds its own offsets in whichever map's save it is given.
struct Damage {
    std::string name;
    // False when the save has nothing of the kind to damage.
    std::function<bool(Stream&, const Layout&)> apply;
    // True when the refusal must leave at least one error in the log. False asks for nothing about
    // the log, only for the refusal.
    bool logged;
};

Damage Cut(const std::string& name, std::function<size_t(const Stream&, const Layout&)> length)
{
    return {"cut " + name,
            [length](Stream& s, const Layout& layout) {
                // The minimum matters because resize would otherwise pad a stream shorter than the
                // wanted length with zeros.
                s.resize(std::min(s.size(), length(s, layout)));
                return true;
            },
            true};
}

// Overwrites four bytes in place, so everything behind them keeps its offset and only the one
// value is wrong.
Damage SetValue(const std::string& name, std::function<size_t(const Layout&)> where, int32_t value, bool logged)
{
    return {name,
            [where, value](Stream& s, const Layout& layout) {
                const size_t at = where(layout);
                if (at == None)
                    return false;
                SetInt(s, at, value);
                return true;
            },
            logged};
}

// Swaps a length-prefixed string for another with a correct prefix, moving the rest of the stream
// along. The save stays well formed, so the refusal has to come from the text itself: "../x"
// becomes 04 00 and its four characters.
Damage ReplaceString(const std::string& name, std::function<size_t(const Layout&)> where, const std::string& text)
{
    return {name,
            [where, text](Stream& s, const Layout& layout) {
                const size_t at = where(layout);
                if (at == None)
                    return false;
                const size_t old = 2 + LengthAt(s, at);
                Stream replacement = {static_cast<uint8_t>(text.size() & 0xff), static_cast<uint8_t>(text.size() >> 8)};
                replacement.insert(replacement.end(), text.begin(), text.end());
                s.erase(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + old));
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), replacement.begin(), replacement.end());
                return true;
            },
            true};
}

// A name in the stream changed in place, its length kept.
Damage Garble(const std::string& name, std::function<size_t(const Layout&)> where, bool logged)
{
    return {name,
            [where](Stream& s, const Layout& layout) {
                const size_t at = where(layout);
                if (at == None)
                    return false;
                s[at] = 'Q';
                return true;
            },
            logged};
}

// Builds the damages to try. The sample layout only supplies the labels and the number of the
// counts; offsets are looked up when a damage is applied.
std::vector<Damage> DamageTable(const Layout& sample)
{
    // Offsets inside the fingerprint follow from its opening 4-byte count: the eleventh value is
    // at 4 + 10 * 4 = 44. The value 0x7fc00000 is the bit pattern of a float NaN.
    std::vector<Damage> table = {
        Cut("inside the header", [](const Stream&, const Layout&) { return size_t{150}; }),
        Cut("inside the first pass",
            [](const Stream&, const Layout& l) { return (l.tags[1] + l.tags[2]) / 2; }),
        Cut("right after the first pass", [](const Stream&, const Layout& l) { return l.tags[2]; }),
        Cut("in the last record", [](const Stream& s, const Layout&) { return s.size() - 1; }),
        Cut("three bytes before the end", [](const Stream& s, const Layout&) { return s.size() - 3; }),
        SetValue("fingerprint count 23", [](const Layout&) { return size_t{0}; }, 23, false),
        SetValue("fingerprint's eleventh value 45", [](const Layout&) { return size_t{44}; }, 45, false),
        SetValue("building type 68", [](const Layout& l) { return l.firstBuildingType; }, 68, false),
        SetValue("building type -1", [](const Layout& l) { return l.firstBuildingType; }, -1, false),
        SetValue("decor setting 7", [](const Layout&) { return size_t{100 + DecorSettingOffset}; }, 7, true),
        SetValue("roads setting -1", [](const Layout&) { return size_t{100 + DecorSettingOffset + 4}; }, -1, true),
        SetValue("day stage past the lists", [](const Layout&) { return size_t{100 + StageOffset}; }, 99, true),
        SetValue("road tile variant 8", [](const Layout& l) { return l.firstCellVariant; }, 8, true),
        SetValue("upgrade level 99", [](const Layout& l) { return l.firstBuildingUpgrade; }, 99, true),
        SetValue("building state 16", [](const Layout& l) { return l.firstBuildingUpgrade + 4; }, 16, true),
        SetValue("goal kind 16", [](const Layout& l) { return l.firstGoalKind; }, 16, true),
        SetValue("goal kind -1", [](const Layout& l) { return l.firstGoalKind; }, -1, true),
        Garble("unknown decor name", [](const Layout& l) { return l.decorName; }, false),
        SetValue("a creature's step count -1", [](const Layout& l) { return l.creatureSteps; }, -1, true),
        SetValue("a creature's step count 2^31 - 1", [](const Layout& l) { return l.creatureSteps; }, INT32_MAX, true),
        SetValue("a step's point that is not a number",
                 [](const Layout& l) { return l.firstStep == None ? None : l.firstStep + 18; }, 0x7fc00000, true),
        Cut("a step cut in its strings",
            [](const Stream& s, const Layout& l) { return l.firstStep == None ? s.size() : l.firstStep + 67; }),
        Garble("a trigger spec that does not parse", [](const Layout& l) {
            // Skips the two length bytes, so the spec's first character is changed and not its
            // length.
            return l.firstTriggerSpec == None ? None : l.firstTriggerSpec + 2; }, false),
    };
    // An absolute path, a step up to the parent folder, the same climb with backslashes behind a
    // valid-looking folder, and a drive prefix.
    for (const char* name : {"/etc/passwd", "../x", "Levels\\..\\..\\x", "C:x"})
        table.push_back(ReplaceString(std::string("background ") + name, [](const Layout& l) { return l.background; }, name));
    // Each tag gets three damages: the stream ends just before it, the stream ends just after it,
    // and the tag is one too high, as 72366 for 72365.
    for (int tag = 0; tag < 4; ++tag) {
        const std::string which = "tag " + std::to_string(tag + 1);
        table.push_back(Cut("before " + which, [tag](const Stream&, const Layout& l) { return l.tags[tag]; }));
        table.push_back(Cut("after " + which, [tag](const Stream&, const Layout& l) { return l.tags[tag] + 4; }));
        table.push_back({which + " changed",
                         [tag](Stream& s, const Layout& l) {
                             SetInt(s, l.tags[tag], IntAt(s, l.tags[tag]) + 1);
                             return true;
                         },
                         false});
    }
    // Eleven counts with three values each make 33 damages. The largest int asks for far more
    // elements than the stream holds and overflows 32 bits once multiplied by an element size; the
    // other two are negative. The index is captured by value, as the functions run after the loop
    // has ended.
    for (size_t i = 0; i < sample.counts.size(); ++i) {
        for (int32_t value : {INT32_MAX, -1, INT32_MIN}) {
            table.push_back(SetValue("count of " + sample.counts[i].first + " " + std::to_string(value),
                                     [i](const Layout& l) { return l.counts[i].second; }, value, true));
        }
    }
    return table;
}

TEST_F(DumpTest, EveryDamagedSaveIsRefusedAndLeavesNothing)
{
    for (const LevelMapFile& map : LevelMaps()) {
        LevelScreen* playing = StartMap(map.name);
        ASSERT_NE(playing, nullptr);
        PlayMidLevel(*playing);
        playing->SaveLevelToDump();
        const Stream saved = dumptest::Bytes(playing->GetDump());
        // Has to come before the level is closed, since the walk saves the live goals again and
        // reads the first decor and human.
        const Layout layout = Walk(saved, *playing);
        const bool humans = !playing->humans.IsEmpty();
        CloseLevel();
        if (humans) {
            ASSERT_NE(layout.creatureSteps, None) << map.name << ": the first human's record";
            // At least one step is needed, or the damages aimed at the first step would hit
            // whatever follows the empty list.
            EXPECT_GE(IntAt(saved, layout.creatureSteps), 1) << map.name;
        }
        // The first two tags were reached by adding sizes, so finding their values there proves
        // the offsets up to them. The last two were searched for, so it is enough that they were
        // found.
        ASSERT_EQ(IntAt(saved, layout.tags[0]), 72365) << map.name;
        ASSERT_EQ(IntAt(saved, layout.tags[1]), 87983) << map.name;
        ASSERT_NE(layout.tags[2], None);
        ASSERT_NE(layout.tags[3], None);

        // The intact save restores, so each refusal below is the damage's.
        dumptest::WriteSave(SavePath("intact"), saved);
        // The counter runs on across dumps, so the reads of one restore are the difference between
        // two readings.
        const uint64_t readsBefore = GameStateDump::GetReadsMade();
        ASSERT_NE(Restore(SavePath("intact")), nullptr) << map.name;
        const uint64_t intactReads = GameStateDump::GetReadsMade() - readsBefore;
        CloseLevel();

        for (const Damage& damage : DamageTable(layout)) {
            SCOPED_TRACE(map.name + ": " + damage.name);
            // Each damage starts from a new copy of the intact save, so damages do not add up.
            Stream broken = saved;
            if (!damage.apply(broken, layout))
                continue;
            dumptest::WriteSave(SavePath("broken"), broken);
            LogCapture capture;
            const uint64_t before = GameStateDump::GetReadsMade();
            EXPECT_EQ(Restore(SavePath("broken")), nullptr);
            // No damaged count makes the restore read on: it stops where the intact one ends.
            EXPECT_LE(GameStateDump::GetReadsMade() - before, intactReads);
            EXPECT_EQ(app.currentLevel, nullptr);
            // A half-built level must not stay behind as a child of the root widget.
            EXPECT_EQ(Root().GetChildCount(), 0);
            const std::vector<std::string> errors = Errors();
            if (damage.logged) {
                EXPECT_FALSE(errors.empty()) << "the refusal is logged";
            }
        }
    }
}

TEST_F(DumpTest, FilesOfTheWrongSizeOrVersionAreNotRead)
{
    const Stream saved = SaveOfMap("test1");
    ASSERT_FALSE(saved.empty());
    struct Case {
        const char* name;
        Stream stream;
        uint16_t version;
    };
    // Begins with a complete valid save and is padded with zeros, so only its size sets it apart.
    Stream large = saved;
    large.resize(17u * 1024 * 1024, 0);
    const Case cases[] = {
        {"99 bytes", Stream(saved.begin(), saved.begin() + 97), 23},
        {"a wrong version", saved, 22},
        {"17 MiB", large, 23},
    };
    // The file puts a two-byte version before the stream, so 97 bytes of stream make the 99-byte
    // file, too short even for the 100-byte fingerprint. The oversized and short files carry the
    // right version, 23, so that the version is not what refuses them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dumptest::WriteSave(SavePath("file"), c.stream, c.version);
        EXPECT_EQ(Restore(SavePath("file")), nullptr);
        EXPECT_EQ(app.currentLevel, nullptr);
        EXPECT_EQ(Root().GetChildCount(), 0);
    }
    EXPECT_EQ(Restore(SavePath("missing")), nullptr);
}

TEST_F(DumpTest, AnUnknownGoalKindHasItsOwnMessage)
{
    const Stream saved = SaveOfMap("test1");
    LevelScreen* playing = StartMap("test1");
    ASSERT_NE(playing, nullptr);
    PlayMidLevel(*playing);
    // The level walked here is a second one, not the one that was saved. The offset of the first
    // goal's kind comes from the stream alone; the level only has to have a goal.
    const Layout layout = Walk(saved, *playing);
    CloseLevel();
    ASSERT_NE(layout.firstGoalKind, None);
    Stream broken = saved;
    SetInt(broken, layout.firstGoalKind, 16);
    dumptest::WriteSave(SavePath("goal"), broken);
    LogCapture capture;
    EXPECT_EQ(Restore(SavePath("goal")), nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start of the line, so the message may go on after
    // this text.
    EXPECT_EQ(errors[0].rfind("error: The saved game holds a goal of an unknown kind.", 0), 0u) << errors[0];
}

// A save's groups nest no deeper than a map's may: walks through them recurse.
TEST_F(DumpTest, GoalGroupsNestedDeeperThanAMapMayHoldRefuseTheSave)
{
    // Tests both sides of the limit: the deepest nesting allowed must restore, and one level more
    // must be refused.
    for (const int depth : {GroupOfGoals::MaxNesting, GroupOfGoals::MaxNesting + 1}) {
        SCOPED_TRACE(depth);
        LevelScreen* playing = StartMap("test1");
        ASSERT_NE(playing, nullptr);
        for (int i = 0; i < depth; ++i) {
            auto* group = new GroupOfGoals(playing);
            group->id = String(("deep" + std::to_string(i)).c_str());
            // Each group names the next as its member, deep0 holding deep1 and so on, which makes
            // a single chain as deep as the loop count. The last one names an id that none of the
            // added groups has.
            group->goalIds.Add(String(("deep" + std::to_string(i + 1)).c_str()));
            playing->goals.Add(group);
        }
        playing->SaveLevelToDump();
        ASSERT_TRUE(playing->GetDump().SaveToFile(SavePath("deep").c_str()));
        CloseLevel();
        LogCapture capture;
        LevelScreen* restored = Restore(SavePath("deep"));
        EXPECT_EQ(restored != nullptr, depth <= GroupOfGoals::MaxNesting);
        if (!restored) {
            const std::vector<std::string> errors = Errors();
            // Exactly one error: the refusal is reported once, not again for each group in the
            // chain.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind("error: The saved game's goal groups nest deeper than a map may.", 0), 0u)
                << errors[0];
        }
        CloseLevel();
    }
}

} // namespace
