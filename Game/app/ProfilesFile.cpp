/*
 * Loads and stores a list of player profiles as one XML document. Reading checks the root,
 * remembers which profile it names as current, builds the Player elements in a private list, and
 * only then hands them to the caller's list, replaces repeated uids and looks up the current one.
 * That order matters, because uids must be settled before the current profile is matched. Writing
 * produces the same layout, with the current profile named by uid.
 */
#include "Game/app/ProfilesFile.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/XmlWriter.h"
#include "Game/app/PlayerProfile.h"
#include "Platform/system/WinFiles.h"

#include <memory>

namespace {

// The node type is tested first, so an end tag of the same name does not count.
bool IsElementNamed(const XmlReader& reader, const char16_t* name)
{
    return reader.GetNodeType() == XmlNodeType::Element && crt::wcsicmp(reader.GetName().CStr(), name) == 0;
}

// Looks at the first `count` entries only: a caller passes an index to search the profiles before
// it, or the full count to search them all.
bool HasUid(const Array<PlayerProfile*>& profiles, int count, uint32_t uid)
{
    for (int i = 0; i < count; ++i) {
        if (profiles[i]->uid == uid)
            return true;
    }
    return false;
}

// Reads the Player elements after the root's start tag into `read`; true when the root's end
// tag was reached.
bool ReadPlayers(XmlReader& reader, const String& path, Array<PlayerProfile*>& read, bool& dropped)
{
    // Moves off the root's start tag, on which the caller left the reader.
    bool more = reader.Read();
    while (more) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == 0)
            return true;
        // Anything else is passed one node at a time, not as a whole element.
        if (!IsElementNamed(reader, u"player")) {
            more = reader.Read();
            continue;
        }
        // Owned here until it is accepted, so a rejected profile, or one whose ReadXml throws, is
        // freed.
        auto profile = std::make_unique<PlayerProfile>();
        if (profile->ReadXml(reader)) {
            read.AddGrowing(profile.release());
            more = reader.Read();
        } else {
            Log("warning: %s holds a Player of another profileVersion; it is dropped.\n", path.CStr());
            dropped = true;
            // ReadXml has read nothing past the start tag, so the whole element is skipped here.
            // Skip already moves to what follows; a further Read would lose a node.
            more = reader.Skip();
        }
    }
    return false;
}

// The saves folder is named after the uid: the first profile with a uid keeps it.
void GiveRepeatedUidsFreshOnes(Array<PlayerProfile*>& profiles, int firstRead, const String& path)
{
    // Starts at the first newly read profile, so those already in the list keep their uids. With
    // uids 5, 7, 5 read into an empty list, only the third changes.
    for (int i = firstRead; i < profiles.GetCount(); ++i) {
        const uint32_t uid = profiles[i]->uid;
        if (!HasUid(profiles, i, uid))
            continue;
        // The check covers the whole list, so the new uid cannot be one that a later profile still
        // holds.
        profiles[i]->uid = GenerateUnusedUid(profiles);
        Log("warning: profile %i of %s has the uid %08X of an earlier one; it gets %08X.\n", i - firstRead + 1,
            path.CStr(), uid, profiles[i]->uid);
    }
}

} // namespace

// A missing file gives the default result: root accepted, no current profile, not damaged.
ProfilesFileReading ReadProfilesFile(const String& path, Array<PlayerProfile*>& profiles)
{
    if (!FileExists(path))
        return ProfilesFileReading();
    XmlReader reader(path);
    return ReadProfiles(reader, path, profiles);
}

ProfilesFileReading ReadProfiles(XmlReader& reader, const String& path, Array<PlayerProfile*>& profiles)
{
    ProfilesFileReading result;
    if (!reader.IsStartElement()) {
        if (!reader.HasError())
            Log("warning: %s holds no element; no profile is read.\n", path.CStr());
        result.damaged = true;
        return result;
    }
    if (!IsElementNamed(reader, u"profiles")) {
        Log("warning: the root element of %s is not Profiles; no profile is read.\n", path.CStr());
        result.rootAccepted = false;
        result.damaged = true;
        return result;
    }
    // Taken before the players are read, because the reader then leaves the root's attributes; the
    // name is copied for the same reason.
    const WString* currentName = reader.FindAttributeValueNoCase(u"current");
    const WString wantedName = currentName ? *currentName : WString();
    uint32_t currentUid = 0;
    if (const WString* currentId = reader.FindAttributeValueNoCase(u"currentID"))
        PlayerProfile::ParseUid(*currentId, currentUid);

    // Kept apart from `profiles`, so an exception while parsing leaves the caller's list
    // unchanged.
    Array<PlayerProfile*> read;
    bool dropped = false;
    try {
        const bool complete = ReadPlayers(reader, path, read, dropped);
        if (!complete && !reader.HasError())
            Log("warning: %s ends inside its root element; the profiles read so far stay.\n", path.CStr());
        result.damaged = !complete || reader.HasError() || dropped;
        const int firstRead = profiles.GetCount();
        for (PlayerProfile* profile : read)
            profiles.Add(profile);
        // The caller's list owns the profiles from here; emptying this one keeps the handler below
        // from deleting them.
        read.Clear();
        GiveRepeatedUidsFreshOnes(profiles, firstRead, path);
        // The loop does not stop at a match, so the last profile matching by uid or by name
        // becomes the current one.
        for (int i = firstRead; i < profiles.GetCount(); ++i) {
            PlayerProfile* profile = profiles[i];
            if (profile->uid == currentUid || (!wantedName.IsEmpty() && profile->name == wantedName))
                result.current = profile;
        }
    } catch (Exception&) {
        for (PlayerProfile* profile : read)
            delete profile;
        throw;
    }
    return result;
}

bool WriteProfilesFile(const String& path, const Array<PlayerProfile*>& profiles, const PlayerProfile* current)
{
    XmlWriter writer(path);
    WriteProfiles(writer, profiles, current);
    return writer.Close();
}

void WriteProfiles(XmlWriter& writer, const Array<PlayerProfile*>& profiles, const PlayerProfile* current)
{
    writer.WriteStartElement(u"Profiles");
    // Only the uid is written; the `current` name is accepted when reading but not produced here.
    // Without a current profile the root has no such attribute.
    if (current)
        writer.WriteAttribute(u"currentID", WidenString(current->GetUidString()));
    for (const PlayerProfile* profile : profiles)
        profile->WriteXml(writer);
    writer.WriteEndElement();
}

String ProfilesBackupPath(const String& path)
{
    return path + ".bak";
}

bool BackUpProfilesFile(const String& path)
{
    // FALSE for the last argument lets CopyFileA overwrite an existing backup.
    return CopyFileA(path.CStr(), ProfilesBackupPath(path).CStr(), FALSE) != FALSE;
}

uint32_t GenerateUnusedUid(const Array<PlayerProfile*>& profiles)
{
    // Each draw supplies one 16-bit half: high 0x12AB and low 0x00FF give 0x12AB00FF. Zero or a
    // uid in use leads to another draw.
    for (;;) {
        const uint32_t high = static_cast<uint32_t>(RandomInt(65535));
        const uint32_t low = static_cast<uint32_t>(RandomInt(65535));
        const uint32_t uid = (high << 16) | low;
        if (uid != 0 && !HasUid(profiles, profiles.GetCount(), uid))
            return uid;
    }
}
