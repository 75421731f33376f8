// Play statistics: with submitStats each run appends one session to stats.xml in the user
// folder, with one level element per end of a level attempt, and at exit the report page is
// prepared from that file and opened.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/XmlWriter.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayStats.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"
#include "Platform/system/WinFiles.h"
#include "Platform/system/WinMemory.h"
#include "Platform/system/WinTimer.h"

#include <cstdio>

namespace {

// Level names were narrowed from the list's text unit by unit; this undoes it.
WString FromNarrowed(const String& text)
{
    std::u16string wide;
    // The step through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
    // U+00E9, where a signed char would give U+FFE9.
    for (int i = 0; i < text.GetLength(); ++i)
        wide += static_cast<char16_t>(static_cast<uint8_t>(text.CStr()[i]));
    return WString(std::move(wide));
}

bool ReadStatsFile(const String& path, Array<uint8_t>& bytes)
{
    // The path is empty when no session set it; that counts as having no statistics, just like a
    // missing, unreadable or empty file.
    if (path.IsEmpty())
        return false;
    FILE* file = plat::FOpen(path.CStr(), "rb");
    if (!file)
        return false;
    const bool read = ReadAllBytes(file, bytes);
    std::fclose(file);
    return read && !bytes.IsEmpty();
}

bool WriteWholeFile(const String& path, const std::string& text)
{
    FILE* file = plat::FOpen(path.CStr(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered bytes may fail to reach the disk only at that point.
    return std::fclose(file) == 0 && written;
}

} // namespace

void MyGameApp::WriteStatsSession()
{
    // The first switch turns recording on, the second, tested in WriteStatsReport, the report
    // page; either can be set without the other.
    if (!productSettings.submitStats[0])
        return;
    StatsSessionRecord session;
    session.id = MakeStatsSessionId();
    MakePath(userDataFolder);
    statsPath = userDataFolder + "stats.xml";
    // Append mode keeps the sessions of earlier runs.
    FILE* file = plat::FOpen(statsPath.CStr(), "ab");
    if (!file) {
        Log("error: cannot open '%s': this run records no statistics\n", statsPath.CStr());
        return;
    }
    XmlWriterSettings settings;
    // Each run adds to the same file, and XML allows a declaration only at the very start, so none
    // may be written here.
    settings.omitXmlDeclaration = true;
    statsWriter = new XmlWriter(file, settings);

    session.cpuMhz = GetCpuMhz();
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    // Bytes to megabytes: 536870912 >> 20 is 512.
    session.memMb = static_cast<uint32_t>(memory.dwTotalPhys >> 20);
    DriverInfo driver;
    if (graphics)
        graphics->GetDriverInfo(driver);
    session.videoAdapter = AdapterText(driver.description);
    session.videoMemMb = driver.textureMemoryMB;
    // Milliseconds to seconds. The unsigned subtraction stays right even if the timer wraps once
    // between the two readings.
    session.loadingTime = static_cast<float>(timeGetTime() - startTime) / 1000.0f;
    // The session element stays open; WriteLevelStats adds its children and CloseStatsSession ends
    // it.
    WriteStatsSessionStart(*statsWriter, session);
}

void MyGameApp::WriteLevelStats(const char* exitReason)
{
    // Without a writer, as after a failed open, or without a running level there is nothing to
    // record and the call does nothing.
    if (!productSettings.submitStats[0] || !statsWriter || !currentLevel)
        return;
    const LevelScreen& level = *currentLevel;
    StatsLevelRecord record;
    if (currentProfile)
        record.player = currentProfile->name;
    record.exitReason = FromNarrowed(String(exitReason));
    record.levelName = FromNarrowed(GetCurrentLevelDescription().name);
    record.loadingTime = level.loadingTime;
    record.averageFps = level.GetAverageFps();
    record.gameplayTime = level.levelClock;
    record.drops = level.dropCount;
    record.buildingClicks = level.buildingClickCount;
    record.strikes = level.strikeCount;
    record.strikeTime = level.totalStrikeTime;
    // Points into the level instead of copying; the record is used up before this method returns,
    // while the level still exists.
    record.scenes = &level.hiddenObjectStats;
    WriteStatsLevel(*statsWriter, record);
}

void MyGameApp::CloseStatsSession()
{
    if (!productSettings.submitStats[0] || !statsWriter)
        return;
    statsWriter->WriteFullEndElement();
    if (!statsWriter->Close())
        Log("error: '%s': the statistics of this run could not be written whole\n", statsPath.CStr());
    delete statsWriter;
    // Clearing the pointer makes a second close, or a level that ends later, do nothing.
    statsWriter = nullptr;
}

// Reads stats.xml back from disk, so CloseStatsSession has to run first for the session's buffered
// text and end tag to be in the report.
void MyGameApp::WriteStatsReport()
{
    if (!productSettings.submitStats[1])
        return;
    const String folder = userDataFolder + "html";
    // The page is copied only when the user's folder does not have it, so a copy already there is
    // kept.
    if (!DirectoryExists(folder))
        CopyFolder(String("html"), folder);
    // Asked again to learn whether the copy worked. A failure is logged but does not stop the
    // steps below.
    if (!DirectoryExists(folder))
        Log("error: the statistics report's page is missing (no 'html' folder beside the game); '%s' keeps the "
            "statistics without a page to show them.\n",
            statsPath.CStr());
    Array<uint8_t> stats;
    if (!ReadStatsFile(statsPath, stats))
        return;
    const WString name = currentProfile ? currentProfile->name : WString();
    // The page opens also when its script could not be written: it says so itself.
    WriteWholeFile(folder + "/stats.js",
                   MakeStatsScript(stats.GetData(), static_cast<size_t>(stats.GetCount()), name));
    ShellOpen(folder + "/index.html");
}
