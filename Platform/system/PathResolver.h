#pragma once
// How the system layer turns an engine path into one for the file system.
// Engine paths may use '\\' as separator and name files in any case, because
// the data were made on a case-insensitive system: every path the layer is
// given goes through ResolvePath. Other platform layers that open files by
// name use it too.

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The path with every '\\' turned into '/'.
std::string ToSlashes(std::string_view path);

// The path as it is spelt on disk. When the path exists as given it is
// returned as given (with '/' separators); otherwise every component that does
// not exist as spelt is matched ignoring case against its folder's entries.
// From the first component that matches nothing on, the rest is kept as
// given, so a file about to be created keeps its case inside existing folders
// of any case, and a missing file stays missing.
std::string ResolvePath(std::string_view path);

// The folder that holds an entry: "." for a bare name, "/" for an entry of
// the root. Trailing separators of the entry are ignored.
std::string ParentFolder(const std::string& path);

// Tells the resolver that the entries of the folder holding `path` changed.
// Every file operation of the layer calls it after creating, deleting or
// renaming; callers that change folders by other means may call it too.
void NoteEntryChanged(const std::string& path);

// Forgets every folder listing (for measurements).
void ForgetFolderListings();

// What the resolver has asked of the file system since the last reset: path components handed
// to it (a whole path counts each of its components, as the system walks them all) and folders
// listed. Tests hold the walk's cost to these, which no machine's speed changes.
struct ResolverWork {
    uint64_t componentsLookedUp = 0;
    uint64_t foldersListed = 0;
};
ResolverWork GetResolverWork();
void ResetResolverWork();

} // namespace plat
