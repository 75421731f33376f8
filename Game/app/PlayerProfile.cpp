/*
 * Keeps one player's progress, settings, trophies and level results, and reads and writes them as
 * an XML element. Results are stored as records that carry the level's name, while an index array
 * maps a level's number to its record, so saved results still match when the level list is
 * reordered. Reading applies the attributes first, then fits the trophy lists to their size, reads
 * the child records and rebuilds the indexes if the levels are loaded. Trophy progress adds to a
 * running total and a per-level total, and tells the popup or the global map when a trophy is
 * raised.
 */
#include "Game/app/PlayerProfile.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/XmlWriter.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ValueParsing.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Ignores case, so names in the file match however they are capitalized.
bool Is(const WString& name, const char16_t* expected)
{
    return crt::wcsicmp(name.CStr(), expected) == 0;
}

WString Number(int value)
{
    return WidenString(FormatString("%i", value));
}

WString Unsigned(uint32_t value)
{
    return WidenString(FormatString("%u", value));
}

const char16_t* BoolText(bool value)
{
    return value ? u"true" : u"false";
}

// A completed count lies in 0..length.
int32_t CompletedCount(const WString& text, int length)
{
    return std::clamp(text.ToInt(), 0, length);
}

// A current level lies in 0..length - 1, and is 0 for an empty list.
int32_t LevelIndex(const WString& text, int length)
{
    // With 5 levels a stored 9 becomes 4. With none, length - 1 is -1 and the final max lifts it
    // to 0; std::clamp could not be used for that, as its upper bound would lie below its lower
    // one.
    int value = text.ToInt();
    if (value >= length)
        value = length - 1;
    return std::max(value, 0);
}

// One pass into one growing text: joining with String's + would copy the text at every number.
WString JoinNumbers(const Array<int>& values)
{
    std::u16string text;
    // Room enough for the longest int, -2147483648, with its terminator.
    char digits[16];
    for (int i = 0; i < values.GetCount(); ++i) {
        if (i > 0)
            text += u',';
        const int length = std::snprintf(digits, sizeof digits, "%i", values[i]);
        text.append(digits, digits + length);
    }
    return WString(std::move(text));
}

int CappedSum(int value, int amount)
{
    // Added in 64 bits because the int sum could overflow before it is limited. The total stops at
    // MaxTrophyProgress, while negative amounts may take it below zero.
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, PlayerProfile::MaxTrophyProgress));
}

} // namespace

// AddTrophyProgress uses one trophy number for all three lists, so they start with the same
// length.
PlayerProfile::PlayerProfile()
{
    levelTrophyProgress.SetCount(TrophyCount);
    trophies.SetCount(TrophyCount);
    trophyLevels.SetCount(TrophyCount);
}

void PlayerProfile::SetFlag(int n, bool on)
{
    // Only the low five bits of n count, which keeps the shift defined: flag 33 is the same bit as
    // flag 1.
    const uint32_t bit = 1u << (static_cast<unsigned>(n) & 31u);
    flags = on ? flags | bit : flags & ~bit;
}

bool PlayerProfile::HasFlag(int n) const
{
    return (flags >> (static_cast<unsigned>(n) & 31u)) & 1u;
}

void PlayerProfile::SetItemAcquired(int type, bool on)
{
    // Item types start at 8: type 8 is bit 0 and type 39 is bit 31. Types outside that range wrap
    // onto the same 32 bits, and HasItem has to use the same mapping.
    const uint32_t bit = 1u << ((static_cast<unsigned>(type) - 8u) & 31u);
    itemsAcquired = on ? itemsAcquired | bit : itemsAcquired & ~bit;
}

bool PlayerProfile::HasItem(int type) const
{
    return (itemsAcquired >> ((static_cast<unsigned>(type) - 8u) & 31u)) & 1u;
}

bool PlayerProfile::ParseUid(const WString& text, uint32_t& value)
{
    if (text.GetLength() != 8)
        return false;
    // Starts at 0 so that eight characters without a leading hex number still give a defined
    // value. Only a wrong length returns false, and value is then left alone.
    unsigned int parsed = 0;
    crt::swscanf(text.CStr(), u"%x", &parsed);
    value = parsed;
    return true;
}

String PlayerProfile::GetUidString() const
{
    return FormatString("%08X", uid);
}

uint64_t PlayerProfile::GetTotalScore() const
{
    // Sums the career only; sandbox results do not count. The total is 64 bits wide, like the
    // scores read from the file.
    uint64_t total = 0;
    for (const ProfileLevelRecord& record : careerRecords)
        total += record.result.scores;
    return total;
}

bool PlayerProfile::GetCareerResult(int level, LevelResult& out)
{
    // The index is built on first use, since the levels may not have been loaded when the profile
    // was read. That is why this getter is not const.
    if (careerResultIndex.IsEmpty())
        RebuildResultIndex(careerRecords, careerResultIndex, CareerLevels);
    // An entry of -1 marks a level without a result; out is then left unchanged.
    if (level < 0 || level >= careerResultIndex.GetCount() || careerResultIndex[level] < 0)
        return false;
    out = careerRecords[careerResultIndex[level]].result;
    return true;
}

void PlayerProfile::SetCareerResult(int level, const LevelResult& result)
{
    if (careerResultIndex.IsEmpty())
        RebuildResultIndex(careerRecords, careerResultIndex, CareerLevels);
    if (level < 0 || level >= careerResultIndex.GetCount())
        return;
    // A first result adds a record and stores its position in the index. The level's name has to
    // go into the record, because it is what finds the level again after the profile is reloaded.
    if (careerResultIndex[level] < 0) {
        ProfileLevelRecord record;
        record.levelName = CareerLevels[level].name;
        careerResultIndex[level] = careerRecords.Add(record);
    }
    careerRecords[careerResultIndex[level]].result = result;
}

void PlayerProfile::RebuildResultIndex(const Array<ProfileLevelRecord>& records, Array<int>& index,
                                       const Array<LevelDescription>& levels)
{
    index.Clear();
    // Every level starts at -1, and only levels with a record of the same name get a position. A
    // record whose name matches no level stays in the list but cannot be reached by number. If two
    // records share a name the later one wins, as it overwrites the entry.
    index.SetCount(levels.GetCount(), -1);
    for (int r = 0; r < records.GetCount(); ++r) {
        for (int level = 0; level < levels.GetCount(); ++level) {
            if (levels[level].name == records[r].levelName) {
                index[level] = r;
                break;
            }
        }
    }
}

bool PlayerProfile::AddTrophyProgress(int trophy, int amount)
{
    const int t = trophy;
    // All three lists are checked because ReadXml can replace trophies with a list of another
    // length before it is fitted.
    if (t < 0 || t >= trophies.GetCount() || t >= levelTrophyProgress.GetCount() || t >= trophyLevels.GetCount())
        return false;
    MyGameApp* app = MyGameApp::Instance;
    LevelScreen* level = app ? app->currentLevel : nullptr;
    // A won level's last moments add nothing, except the expert trophy that the win itself earns.
    if (level && level->levelComplete && t != 11)
        return false;
    trophies[t] = CappedSum(trophies[t], amount);
    levelTrophyProgress[t] = CappedSum(levelTrophyProgress[t], amount);
    bool raised = false;
    // The higher step is tested first, so progress that passes both thresholds at once goes
    // straight to 2 and is announced once. A level already reached is never lowered here, even if
    // the progress falls.
    if (trophies[t] >= Balance::GetTrophyThreshold(t, 1) && trophyLevels[t] < 2) {
        trophyLevels[t] = 2;
        raised = true;
    } else if (trophies[t] >= Balance::GetTrophyThreshold(t, 0) && trophyLevels[t] < 1) {
        trophyLevels[t] = 1;
        raised = true;
    }
    // The level sets the villagers' trophy itself when the population reaches its threshold.
    if (t == 5)
        raised = true;
    // Without a running level nothing is shown, but the return value still reports the raise.
    if (raised && level) {
        // Trophy 11 is left for the global map to announce, by its pending flag; the others pop up
        // at once in the level, with true for the higher step.
        if (t != 11 && level->awardPopup)
            level->awardPopup->ShowTrophy(t, trophyLevels[t] > 1);
        else if (t == 11 && app->globalMapScreen)
            app->globalMapScreen->pendingTrophyAward = true;
    }
    return raised;
}

// Expects the reader to stand on the player's element, since the attributes are read before any
// move forward.
bool PlayerProfile::ReadXml(XmlReader& reader)
{
    for (const XmlAttribute& attribute : reader.GetAttributes()) {
        // A missing version is accepted; only a different one is refused. Attributes that come
        // before it are already applied by then, and WriteXml writes it last, so after false the
        // profile holds a mix of old and read values.
        if (Is(attribute.name, u"profileVersion") && attribute.value.ToInt() != FileVersion)
            return false;
        ApplyAttribute(attribute.name, attribute.value);
    }
    // Needed after the attributes, as the trophies attribute replaces the whole list with however
    // many numbers the text holds.
    FitTrophyLists();
    ReadRecords(reader);
    // The index can be built only from loaded levels. Otherwise it stays empty, and for the career
    // GetCareerResult or SetCareerResult builds it later.
    if (LevelsLoaded) {
        if (!careerRecords.IsEmpty())
            RebuildResultIndex(careerRecords, careerResultIndex, CareerLevels);
        if (!sandboxRecords.IsEmpty())
            RebuildResultIndex(sandboxRecords, sandboxResultIndex, SandboxLevels);
    }
    return true;
}

void PlayerProfile::ApplyAttribute(const WString& attribute, const WString& value)
{
    // Names that match no branch, such as profileVersion, are ignored, and an attribute that is
    // absent leaves its field as it was.
    if (Is(attribute, u"name")) {
        name = value;
    } else if (Is(attribute, u"uid")) {
        ParseUid(value, uid);
    } else if (Is(attribute, u"numCareerLevelsCompleted")) {
        // The limit comes from the level list, so the list has to be loaded first: with an empty
        // one any stored count becomes 0.
        numCareerLevelsCompleted = CompletedCount(value, CareerLevels.GetCount());
    } else if (Is(attribute, u"currentCareerLevel")) {
        currentCareerLevel = LevelIndex(value, CareerLevels.GetCount());
    } else if (Is(attribute, u"numSandboxLevelsCompleted")) {
        numSandboxLevelsCompleted = CompletedCount(value, SandboxLevels.GetCount());
    } else if (Is(attribute, u"currentSandboxLevel")) {
        currentSandboxLevel = LevelIndex(value, SandboxLevels.GetCount());
    } else if (Is(attribute, u"itemsAcquired")) {
        // Undoes the complement made by WriteXml: 4294967294 reads back as 1, the bit of item type
        // 8.
        itemsAcquired = ~value.ToUInt();
    } else if (Is(attribute, u"flags")) {
        flags = ~value.ToUInt();
    } else if (Is(attribute, u"trophies")) {
        trophies = ValueToIntList(value);
    } else if (Is(attribute, u"isWindowed")) {
        isWindowed = ValueToBool(value);
    } else if (Is(attribute, u"soundVolume")) {
        soundVolume = value.ToInt();
    } else if (Is(attribute, u"musicVolume")) {
        musicVolume = value.ToInt();
    }
}

// A short list is filled with zeros. A long one is cut to the game's trophies: values past them
// count for nothing, and kept they would be read and written at every start and exit.
void PlayerProfile::FitTrophyLists()
{
    if (trophies.GetCount() > TrophyCount) {
        Log("warning: the player '%s' has %i trophy values; the %i past the game's %i trophies are dropped.\n",
            WStringToUtf8(name).CStr(), trophies.GetCount(), trophies.GetCount() - TrophyCount, TrophyCount);
    }
    trophies.SetCount(TrophyCount, 0);
    // The max means these two lists can only grow here, so values they already hold are kept.
    trophyLevels.SetCount(std::max(trophyLevels.GetCount(), static_cast<int>(TrophyCount)), 0);
    levelTrophyProgress.SetCount(std::max(levelTrophyProgress.GetCount(), static_cast<int>(TrophyCount)), 0);
}

void PlayerProfile::ReadRecords(XmlReader& reader)
{
    careerRecords.Clear();
    careerResultIndex.Clear();
    sandboxRecords.Clear();
    sandboxResultIndex.Clear();
    // Remembered so that the end tag of this element can be told from those nested deeper.
    const int depth = reader.GetDepth();
    bool more = reader.Read();
    while (more) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == depth)
            return;
        if (reader.GetNodeType() != XmlNodeType::Element) {
            more = reader.Read();
            continue;
        }
        // A reference into the reader, used again after ReadRecord. That works because ReadRecord
        // takes the reader as const and only looks at its attributes, without moving it.
        const WString& element = reader.GetName();
        if (Is(element, u"CareerRecord") || Is(element, u"SandboxRecord")) {
            ProfileLevelRecord record;
            ReadRecord(reader, record);
            (Is(element, u"CareerRecord") ? careerRecords : sandboxRecords).AddGrowing(record);
        }
        // Skips the element with everything inside it and stops at the node after it, so no Read
        // may follow or that node would be lost.
        more = reader.Skip();
    }
}

void PlayerProfile::ReadRecord(const XmlReader& reader, ProfileLevelRecord& record)
{
    for (const XmlAttribute& attribute : reader.GetAttributes()) {
        // Attributes may come in any order, and one that is missing leaves the record's default.
        if (Is(attribute.name, u"levelName"))
            record.levelName = NarrowWString(attribute.value);
        else if (Is(attribute.name, u"days"))
            record.result.days = attribute.value.ToInt();
        else if (Is(attribute.name, u"scores"))
            record.result.scores = attribute.value.ToUInt64();
        else if (Is(attribute.name, u"isExpertResult"))
            record.result.isExpertResult = ValueToBool(attribute.value);
    }
}

void PlayerProfile::WriteXml(XmlWriter& writer) const
{
    writer.WriteStartElement(u"Player");
    writer.WriteAttribute(u"name", name);
    // 0 stands for having no uid, so it is not written.
    if (uid != 0)
        writer.WriteAttribute(u"uid", WidenString(GetUidString()));
    const struct {
        const char16_t* name;
        int32_t value;
    } counts[] = {
        {u"numCareerLevelsCompleted", numCareerLevelsCompleted},
        {u"currentCareerLevel", currentCareerLevel},
        {u"numSandboxLevelsCompleted", numSandboxLevelsCompleted},
        {u"currentSandboxLevel", currentSandboxLevel},
    };
    // Counts of 0 are left out, which keeps a new player's element short.
    for (const auto& count : counts) {
        if (count.value > 0)
            writer.WriteAttribute(count.name, Number(count.value));
    }
    // Stored complemented, as the file always has been.
    if (itemsAcquired != 0)
        writer.WriteAttribute(u"itemsAcquired", Unsigned(~itemsAcquired));
    // No flags means no attribute; otherwise flags of 5 are written as 4294967290, which
    // ApplyAttribute turns back into 5.
    if (flags != 0)
        writer.WriteAttribute(u"flags", Unsigned(~flags));
    // Only the running totals are saved; trophyLevels and levelTrophyProgress are not part of the
    // file.
    writer.WriteAttribute(u"trophies", JoinNumbers(trophies));
    writer.WriteAttribute(u"isWindowed", BoolText(isWindowed));
    writer.WriteAttribute(u"soundVolume", Number(soundVolume));
    writer.WriteAttribute(u"musicVolume", Number(musicVolume));
    // ReadXml refuses any other number, so raising FileVersion makes existing profiles unreadable
    // to it.
    writer.WriteAttribute(u"profileVersion", Number(FileVersion));
    WriteRecords(writer);
    writer.WriteEndElement();
}

void PlayerProfile::WriteRecords(XmlWriter& writer) const
{
    // The records keep their order, which matters because the later of two with the same name wins
    // when the index is rebuilt.
    for (const ProfileLevelRecord& record : careerRecords)
        WriteRecord(writer, u"CareerRecord", record);
    for (const ProfileLevelRecord& record : sandboxRecords)
        WriteRecord(writer, u"SandboxRecord", record);
}

void PlayerProfile::WriteRecord(XmlWriter& writer, const char16_t* element, const ProfileLevelRecord& record)
{
    writer.WriteStartElement(element);
    writer.WriteAttribute(u"levelName", WidenString(record.levelName));
    writer.WriteAttribute(u"days", Number(record.result.days));
    // The cast makes the argument match %llu on platforms where uint64_t is a different type.
    writer.WriteAttribute(u"scores",
                          WidenString(FormatString("%llu", static_cast<unsigned long long>(record.result.scores))));
    writer.WriteAttribute(u"isExpertResult", BoolText(record.result.isExpertResult));
    writer.WriteEndElement();
}
