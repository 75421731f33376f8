/*
 * Finds the tests' files, with one walk of a folder tree behind both listings and direct probes of
 * the disk for an image name, and splits integer lists.
 */
#include "tests/tools/SampleData.h"

#include <algorithm>
#include <sstream>

std::vector<std::string> FilesBelow(const std::filesystem::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SampleFilesWithExtension(const std::vector<std::string>& extensions)
{
    std::vector<std::string> out;
    for (const std::string& f : FilesBelow(SampleDataDir())) {
        // A name without a dot is taken whole, since npos + 1 is 0.
        const std::string ext = f.substr(f.rfind('.') + 1);
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            out.push_back(f);
    }
    return out;
}

std::string FindImageFile(const std::filesystem::path& root, const std::string& name)
{
    // A name fetched with its extension (the comics' pictures).
    for (const char* ext : {".png", ".jpg"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0 && std::filesystem::is_regular_file(root / name))
            return name;
    for (const char* ext : {"png", "jpg", "tga", "dds", "jpeg"})
        if (std::filesystem::is_regular_file(root / (name + "." + ext)))
            return name + "." + ext;
    return {};
}

std::vector<int> ParseInts(const std::string& text)
{
    std::istringstream in(text);
    std::vector<int> v;
    // Reading ends at the first piece that isn't an int, so "1 2 x 4" gives 1 and 2.
    for (int n; in >> n;)
        v.push_back(n);
    return v;
}
