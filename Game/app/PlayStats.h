#pragma once
// What the play statistics write: the session and level records appended to stats.xml, and the
// script the report page reads, which holds that file line by line as string literals.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Game/hiddenobjects/HiddenObjectStats.h"

#include <cstddef>
#include <cstdint>
#include <string>

class XmlWriter;

// The machine a session ran on, and how long the game took to reach its menu.
struct StatsSessionRecord {
    String id;
    String cpuMhz;  // empty: not written
    uint32_t memMb = 0;
    WString videoAdapter;
    uint32_t videoMemMb = 0;
    float loadingTime = 0;  // seconds
};

// One end of a level attempt.
struct StatsLevelRecord {
    WString player;
    WString exitReason;  // "VICTORY", "QUITGAME" or "RESTART"
    WString levelName;
    float loadingTime = 0;
    float averageFps = 0;
    float gameplayTime = 0;
    int drops = 0;
    int buildingClicks = 0;
    int strikes = 0;
    float strikeTime = 0;  // all strikes together, seconds
    const Array<HiddenObjectStats>* scenes = nullptr;
};

// "%08X%08X" of two random numbers, each of two random 16-bit halves, high half first.
String MakeStatsSessionId();

// The processor speed the registry holds for the first processor ("%i", 0 when its value cannot
// be read); empty when its key cannot be opened.
String GetCpuMhz();

// The adapter's description as the driver gives it (UTF-8 where it is, a byte that is not taken
// as itself), without surrounding white space.
WString AdapterText(const String& description);

// The session's start tag with its attributes; the element stays open until the game closes.
void WriteStatsSessionStart(XmlWriter& writer, const StatsSessionRecord& session);
// The level element with one element per hidden-object scene and found object, all closed.
void WriteStatsLevel(XmlWriter& writer, const StatsLevelRecord& level);

// "%0.1f%%" of drops x 100 / (clicks + drops); "0.0%" without a drop.
String DragUsedPercent(int drops, int buildingClicks);
// "%0.1f" of the mean strike; "0.0" without a strike.
String AverageStrikeTime(float totalTime, int strikes);

// The report's script: "var xml=" and every line of the statistics file (its bytes up to and
// including LF or CR LF) as one string literal, joined by " +" and a line break, then the
// player's name. Whatever the bytes are, the result is valid script: a quote and a backslash are
// escaped, a line end is \n, a CR without LF \r, every other control byte \u00XX, and the UTF-8
// forms of U+2028 and U+2029 \u2028 and \u2029; every other byte stays as it is.
std::string MakeStatsScript(const uint8_t* stats, size_t size, const WString& playerName);
