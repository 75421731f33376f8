#pragma once
// The profiles file "profiles.xml" as a whole: a Profiles root naming the current profile by
// its uid, and one Player element per profile (PlayerProfile reads and writes those).
// Reading never fails: what a broken file held up to its fault is kept, and the caller learns
// that the file was damaged, so that it can keep a copy before the file is rewritten.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"

#include <cstdint>

class PlayerProfile;
class XmlReader;
class XmlWriter;

struct ProfilesFileReading {
    // False when the file's root is not Profiles: nothing was read and the current profile
    // should stay as it was.
    bool rootAccepted = true;
    // The profile the root names, among those read; null when it names none of them.
    PlayerProfile* current = nullptr;
    // An XML error, an unreadable file, another root, a file that ends inside its root, or a
    // Player that was dropped.
    bool damaged = false;
};

// Appends the file's profiles to `profiles`. A profile whose uid an earlier one in the list
// already has gets a fresh uid, so that no two share a saves folder. A missing file is no
// damage: it is the first start.
ProfilesFileReading ReadProfilesFile(const String& path, Array<PlayerProfile*>& profiles);
// The same from a reader that has not read yet; `name` names the document in the log.
ProfilesFileReading ReadProfiles(XmlReader& reader, const String& name, Array<PlayerProfile*>& profiles);

// Writes the whole file; true only when it replaced the old one completely (otherwise the old
// file is as it was).
bool WriteProfilesFile(const String& path, const Array<PlayerProfile*>& profiles, const PlayerProfile* current);
// The same document through a writer that has written nothing yet; the caller closes it.
void WriteProfiles(XmlWriter& writer, const Array<PlayerProfile*>& profiles, const PlayerProfile* current);

// The copy of a damaged file kept beside it.
String ProfilesBackupPath(const String& path);
// Copies the file to its backup path, replacing an older copy.
bool BackUpProfilesFile(const String& path);

// A random uid, never 0, that none of the profiles has.
uint32_t GenerateUnusedUid(const Array<PlayerProfile*>& profiles);
