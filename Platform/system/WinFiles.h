#pragma once
// File and folder operations under the Windows and C-runtime names the engine
// is written against, plus the C FILE opener that applies the layer's path
// rules. Paths may use '\\' and any case (see PathResolver.h); narrow paths
// are UTF-8.

#include "Platform/system/WinTypes.h"

#include <cstdio>
#include <string>

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// The rename is on disk when the call returns (the folder is flushed).
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Deletes a file or a symbolic link (never what a link points to); FALSE for
// a folder or a missing path.
BOOL DeleteFileA(LPCSTR path);

// Copies a regular file; with failIfExists FALSE an existing target is
// replaced. The copy is written beside the target and renamed over it, so a
// failed copy leaves the old target as it was, and a link at the target is
// replaced, never written through.
BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists);

// Renames a file or folder. With MOVEFILE_REPLACE_EXISTING an existing target
// file is replaced in one atomic step; a folder is never replaced.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);

// Removes an empty folder.
BOOL RemoveDirectoryA(LPCSTR path);

// Makes one folder: 0, or -1 with errno (EEXIST when it exists in any case).
int _mkdir(const char* path);

namespace plat {

// fopen with the layer's path rules. The mode is the C runtime's: 't' and the
// Windows-only flags are dropped, and the file is not inherited by programs
// the process starts. A folder is never opened (errno EISDIR). To read, only
// a regular file is opened: a pipe, device or socket is refused at once
// (errno EINVAL) with one line on stderr, never waited for.
FILE* FOpen(const char* path, const char* mode);

// Writes the file's buffers to disk: false when any earlier write, the flush
// or the sync failed.
bool SyncFile(FILE* file);

// A new file beside `path` that no other writer shares, open for writing:
// named path + ".new.XXXXXX" and created exclusively, so it never writes
// through a link, and locked while it is open. Its name goes to `created`;
// null when it cannot be made.
FILE* CreateNewFileBeside(const char* path, std::string& created);

// When the open file was last written, in nanoseconds since the epoch; -1 when unknown.
long long WriteTimeOf(FILE* file);

// Removes what writers of `path` that never finished left: the regular files in its folder
// named exactly its name + ".new." + six characters, last written before `beforeNs` (see
// WriteTimeOf) and locked by no open writer. Links, folders and every other name stay.
// Returns how many went.
int RemoveStaleFilesBeside(const char* path, long long beforeNs);

// Gives an open file the permission bits of the regular file at `path`, or
// those of a new file (0666 less the umask) when there is none.
bool TakePermissions(FILE* file, const char* path);

// Flushes the folder that holds `path`, so that a rename in it is on disk.
bool SyncFolderOf(const char* path);

// While on, every folder flush fails: SyncFolderOf and the write-through of
// MoveFileExA (which then reports FALSE although the entry has moved).
void SetFolderSyncFailure(bool fail);

} // namespace plat
