// The sequence around a level: which level starts, waiting for the in-game groups, its save
// file, closing it and recording a won level.

#include "Game/app/MyGameApp.h"

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"

bool MyGameApp::PrepareLevelStart(int /*index*/, bool /*career*/, bool /*menuLevel*/)
{
    return false;
}

void MyGameApp::StartLevel(int /*index*/, bool /*career*/, bool /*menuLevel*/, bool /*gameEnd*/) {}

void MyGameApp::StartLevelFromSave(int /*index*/, bool /*career*/, bool /*menuLevel*/) {}

String MyGameApp::GetSaveFilePath(bool /*sandbox*/, int /*index*/, bool /*defaultLevel*/) const
{
    return String();
}

void MyGameApp::SaveGame() {}

void MyGameApp::SaveAll() {}

void MyGameApp::CloseLevel() {}

void MyGameApp::OnLevelWon(bool /*noFollowUp*/, bool /*keepLevel*/) {}

const LevelDescription& MyGameApp::GetCurrentLevelDescription() const
{
    if (menuLevelRunning || gameEndRunning)
        return DefaultLevelDescription;
    if (currentProfile) {
        const int career = currentProfile->currentCareerLevel;
        const int sandbox = currentProfile->currentSandboxLevel;
        if (careerMode && career >= 0 && career < CareerLevels.GetCount())
            return CareerLevels[career];
        if (!careerMode && sandbox >= 0 && sandbox < SandboxLevels.GetCount())
            return SandboxLevels[sandbox];
    }
    // An empty career list has no first entry to fall back to: the default record serves.
    return CareerLevels.GetCount() > 0 ? CareerLevels[0] : DefaultLevelDescription;
}

int MyGameApp::ApplyCommandLineLevel()
{
    return -1;
}

void MyGameApp::WriteStatsSession() {}

void MyGameApp::WriteLevelStats(const char* /*exitReason*/) {}

void MyGameApp::WriteStatsReport() {}
