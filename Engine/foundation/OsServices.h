#pragma once
// Files, folders, the executable's and the working folder's paths, the per-user folders and
// opening a document with the shell. Paths may use '/' or '\\'; the paths returned use '/'.
// Nothing here throws: failures show as false, 0 or an empty String.

#include "Engine/foundation/String.h"

bool FileExists(const char* path);  // false for a folder or a null path
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool RemoveFile(const String& path);
// Makes every folder along the path; folders that exist already are fine.
void MakePath(const String& path);
// The only two walkers of folder trees. The paths given follow the rules above; the entries below
// them are taken exactly as listed ('\\' and ".." inside a name are part of it) and no link is
// ever followed.
// Copies a folder tree, replacing files that exist in the target; nothing when the source is
// no folder. Links, pipes and devices in the source are not copied, and nothing is written
// through a link in the target.
void CopyFolder(const String& source, const String& target);
// Deletes a folder tree as far as it can; a link, also one given as the path, is removed as a
// link and what it points to stays.
void DeleteFolder(const String& path);

String GetExePath();
// With a trailing '/'; "./" when it cannot be read.
String GetCurrentDir();
// Without a trailing '/'; empty when the system knows none.
String GetAppDataFolder();

// The folder for the player's files: "./" until the application settles it at start-up.
String GetUserDataFolder();
void SetUserDataFolder(const String& folder);

// Opens a document or address with the desktop's program for it.
bool ShellOpen(const String& target);

void SleepMs(int milliseconds);
