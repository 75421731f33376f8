// The player profiles the application owns: adding, selecting and deleting them, and the
// profiles file.

#include "Game/app/MyGameApp.h"

uint32_t MyGameApp::GenerateProfileUid()
{
    return 0;
}

PlayerProfile* MyGameApp::FindOrAddProfile(const WString& /*name*/, bool* added)
{
    if (added)
        *added = false;
    return nullptr;
}

void MyGameApp::SetCurrentProfile(PlayerProfile* profile)
{
    currentProfile = profile;
}

void MyGameApp::DeleteProfile(PlayerProfile* /*profile*/) {}

void MyGameApp::CreateProfileFolder(PlayerProfile* /*profile*/) {}

void MyGameApp::LoadPlayerProfiles() {}

void MyGameApp::SavePlayerProfiles() {}
