#pragma once
// Deleting and copying whole folder trees. Only the paths given go through the
// layer's path rules; below them each folder is entered from its parent's open
// descriptor without following a link, and every entry is named exactly as
// its folder lists it, so a '\\' or ".." in a name never leads elsewhere and an
// entry swapped for a link meanwhile is never followed.

#include <functional>

namespace plat {

// Deletes the folder with everything in it, as far as it can. A link, also one
// given as `path`, is removed as a link; what it points to stays. A path that
// names a file or nothing is left alone.
void DeleteFolderTree(const char* path);

// Copies what the folder `source` holds into the existing folder `target`,
// replacing files there. Only folders and regular files are copied: links,
// pipes and devices in the source are left out, and nothing is written
// through a link in the target. Nothing when the source is no folder (a link
// to one included).
void CopyFolderTree(const char* source, const char* target);

// Called on the walking thread with each entry's name after its folder was
// listed and before the entry is opened; null for none. For tests that change
// a tree under a walk.
void SetFolderWalkHook(std::function<void(const char* name)> hook);

} // namespace plat
