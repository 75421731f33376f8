// The player profiles the application owns: adding, selecting and deleting them, and the
// profiles file.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ProfilesFile.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"

// The owner is declared after the array it refers to, and members are destroyed in reverse order,
// so the list still exists when this runs.
MyGameApp::ProfileListOwner::~ProfileListOwner()
{
    for (PlayerProfile* profile : list)
        delete profile;
    list.Clear();
}

uint32_t MyGameApp::GenerateProfileUid()
{
    return GenerateUnusedUid(profiles);
}

// The new profile is only added to the list: it is neither made current nor written to the file
// here, so the caller has to do both.
PlayerProfile* MyGameApp::FindOrAddProfile(const WString& name, bool* added)
{
    for (PlayerProfile* profile : profiles) {
        if (profile->name.CompareNoCase(name) == 0) {
            if (added)
                *added = false;
            return profile;
        }
    }
    auto* profile = new PlayerProfile();
    profile->name = name;
    // Drawn before the profile joins the list, so the uid is chosen against the other profiles
    // only.
    profile->uid = GenerateProfileUid();
    profile->isWindowed = IsWindowed();
    profile->musicVolume = GetMusicVolume();
    profile->soundVolume = GetKeptSoundVolume();
    profiles.Add(profile);
    if (added)
        *added = true;
    if (globalMapScreen)
        globalMapScreen->ForgetProgress();
    return profile;
}

void MyGameApp::SetCurrentProfile(PlayerProfile* profile)
{
    currentProfile = profile;
    if (profile) {
        SetMusicVolume(profile->musicVolume);
        SetSoundVolume(profile->soundVolume);
        // Before initialization ends the mode is applied even when it equals the current one;
        // afterwards only a difference causes a switch. A null profile leaves volumes and window
        // mode as they are.
        if (!initialized || IsWindowed() != profile->isWindowed)
            SetWindowed(profile->isWindowed);
    }
    // The map's rank bar starts afresh at the new player's score.
    if (globalMapScreen && globalMapScreen->hudPanel)
        globalMapScreen->hudPanel->shownScore = -1;
}

void MyGameApp::DeleteProfile(PlayerProfile* profile)
{
    if (!profile)
        return;
    // Deselected first, so that currentProfile never points at the deleted object.
    if (profile == currentProfile)
        SetCurrentProfile(nullptr);
    profiles.Remove(profile);
    // The scan relies on the profile having left the list already; otherwise it would match its
    // own uid and the folder would always stay.
    bool shared = false;
    for (const PlayerProfile* other : profiles)
        shared = shared || other->uid == profile->uid;
    const String folder = userDataFolder + profile->GetUidString();
    if (shared)
        Log("warning: another profile has the uid %08X too; its saves folder %s stays.\n", profile->uid, folder.CStr());
    else if (!userDataFolder.IsEmpty())
        DeleteFolder(folder);
    // Deleted last, because the folder name and the log line above still read its uid.
    delete profile;
}

bool MyGameApp::CreateProfileFolder(PlayerProfile* profile)
{
    // Without a user folder the player's folder would land in the working folder.
    if (!profile || userDataFolder.IsEmpty())
        return false;
    const String folder = userDataFolder + profile->GetUidString();
    if (DirectoryExists(folder))
        return true;
    MakePath(folder);
    // The folder's existence decides the result, not what MakePath reports.
    if (DirectoryExists(folder))
        return true;
    Log("error: the player's folder '%s' could not be created; nothing is saved there.\n", folder.CStr());
    return false;
}

void MyGameApp::LoadPlayerProfiles()
{
    try {
        const ProfilesFileReading reading = ReadProfilesFile(GetProfilesFilePath(), profiles);
        // Once set, the mark lasts for the run: a later clean reading does not clear it, so the
        // file is still backed up before it is overwritten.
        profilesFileDamaged = profilesFileDamaged || reading.damaged;
        if (!reading.rootAccepted)
            return;
        SetCurrentProfile(nullptr);
        PlayerProfile* current = reading.current;
        // When the file names no current profile, the first in the list is taken; with an empty
        // list none stays selected.
        if (!current && !profiles.IsEmpty())
            current = profiles[0];
        if (current)
            SetCurrentProfile(current);
    }
    ZV_CATCH_TRACE("LoadPlayerProfiles")
}

void MyGameApp::SavePlayerProfiles()
{
    try {
        // Only the current profile takes the live settings; the others keep their stored ones.
        if (currentProfile) {
            currentProfile->isWindowed = IsWindowed();
            currentProfile->musicVolume = GetMusicVolume();
            currentProfile->soundVolume = GetKeptSoundVolume();
        }
        const String path = GetProfilesFilePath();
        if (!profiles.IsEmpty()) {
            MakePath(userDataFolder);
            // The copy has to come before the write, which replaces the very file being kept.
            KeepDamagedProfilesFile(path);
            // An empty list takes the other branch and removes the file, so deleted profiles do
            // not return at the next load.
            if (!WriteProfilesFile(path, profiles, currentProfile))
                Log("error: the profiles could not be saved to %s; the file there is as it was.\n", path.CStr());
        } else if (FileExists(path) && !profilesFileDamaged) {
            // A damaged file may still hold what this run could not read: it is never deleted.
            RemoveFile(path);
        }
    }
    ZV_CATCH_TRACE("MyGameApp::SavePlayerProfiles")
}

String MyGameApp::GetProfilesFilePath() const
{
    return userDataFolder + "profiles.xml";
}

void MyGameApp::KeepDamagedProfilesFile(const String& path)
{
    if (!profilesFileDamaged || profilesBackupDone || !FileExists(path))
        return;
    // Set before the attempt, so a failed copy is not tried again in this run. A missing file
    // returns earlier and leaves the attempt open.
    profilesBackupDone = true;
    const String backup = ProfilesBackupPath(path);
    if (BackUpProfilesFile(path))
        Log("warning: %s could not be read in full; it is kept as %s before it is saved again.\n", path.CStr(),
            backup.CStr());
    else
        Log("warning: %s could not be read in full, nor copied to %s; it is saved again all the same.\n",
            path.CStr(), backup.CStr());
}

int MyGameApp::GetKeptSoundVolume() const
{
    // Without a device GetSoundVolume answers 0, which would mute the player's next start.
    return audio ? GetSoundVolume() : soundVolume;
}
