#pragma once
// One player's persistent record: name and uid (which names the player's saves folder),
// progress through the career and sandbox lists, the results of finished levels, items,
// tutorial flags, trophies and the window and volume preferences. All profiles live together
// in "profiles.xml" (ProfilesFile.h); one Player element is read and written here.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/ByteMovable.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

class XmlReader;
class XmlWriter;
struct LevelDescription;

struct LevelResult {
    int32_t days = 0;
    uint64_t scores = 0;
    bool isExpertResult = false;
};

struct ProfileLevelRecord {
    LevelResult result;
    String levelName;
};

template <>
struct IsByteMovable<ProfileLevelRecord> : std::true_type {};

class PlayerProfile {
public:
    // Trophies 0..11; progress is capped here.
    static constexpr int TrophyCount = 12;
    static constexpr int MaxTrophyProgress = 36000;
    // The only profileVersion read; a Player of any other version is dropped.
    static constexpr int FileVersion = 2;

    PlayerProfile();

    // Bit n (modulo 32) of flags: the hidden-object screen uses 0..2, the global map 3 and 4.
    void SetFlag(int n, bool on);
    bool HasFlag(int n) const;
    // Item types 8..29: bit (type - 8, modulo 32) of itemsAcquired.
    void SetItemAcquired(int type, bool on);
    bool HasItem(int type) const;

    // "%08X": also the name of the player's saves folder.
    String GetUidString() const;
    // Only a text of eight characters is a uid, read as hexadecimal; false leaves value alone.
    static bool ParseUid(const WString& text, uint32_t& value);
    // The sum over all career records.
    uint64_t GetTotalScore() const;

    // False when career level `level` has no record.
    bool GetCareerResult(int level, LevelResult& out);
    // Adds a record named after the career level when it has none; a level outside the career
    // list is ignored.
    void SetCareerResult(int level, const LevelResult& result);
    // One entry per level: -1, or the position of the last record whose name is the level's
    // (exactly); a record counts for the first level of its name only.
    static void RebuildResultIndex(const Array<ProfileLevelRecord>& records, Array<int>& index,
                                   const Array<LevelDescription>& levels);

    // Adds to trophy t's progress and raises its level at its thresholds. True when a level was
    // raised; the villagers (5) always count as raised, the level sets theirs itself.
    bool AddTrophyProgress(int trophy, int amount);

    // With the reader on a Player start tag: false (and nothing more read) for another
    // profileVersion; otherwise true, with the reader on the Player's end tag, or wherever
    // the input ended.
    bool ReadXml(XmlReader& reader);
    void WriteXml(XmlWriter& writer) const;
    void ReadRecords(XmlReader& reader);
    static void ReadRecord(const XmlReader& reader, ProfileLevelRecord& record);
    void WriteRecords(XmlWriter& writer) const;
    static void WriteRecord(XmlWriter& writer, const char16_t* element, const ProfileLevelRecord& record);

    WString name;
    uint32_t uid = 0;
    int32_t numCareerLevelsCompleted = 0;
    int32_t currentCareerLevel = 0;
    int32_t numSandboxLevelsCompleted = 0;
    int32_t currentSandboxLevel = 0;
    uint32_t flags = 0;
    uint32_t itemsAcquired = 0;
    // TrophyCount entries each; a longer trophy list read from the file is cut to them.
    Array<int> levelTrophyProgress;  // added during the running level
    Array<int> trophies;
    Array<int> trophyLevels;  // 0 none, 1 silver, 2 gold; not stored
    bool isWindowed = false;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    // A result index holds one entry per level of its list, or is empty until first use.
    Array<ProfileLevelRecord> careerRecords;
    Array<int> careerResultIndex;
    Array<ProfileLevelRecord> sandboxRecords;
    Array<int> sandboxResultIndex;

private:
    void ApplyAttribute(const WString& name, const WString& value);
    void FitTrophyLists();
};
