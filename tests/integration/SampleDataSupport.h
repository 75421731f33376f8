#pragma once
// What the tests of the generated data set share: the set's folder and the game's working folder,
// the log lines that report a problem, the fetch of one catalogue entry as the game fetches it,
// and the pixels of decoded images.

#include "Engine/runtime/app/LogListener.h"
#include "Game/app/ProductSettings.h"
#include "tools/Catalog.h"
#include "tools/FontWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Image;
class ResourceBase;
class ResourceManager;
class String;

namespace sampledata {

// The "Data" folder the build generated beside the test programs.
std::filesystem::path DataDir();

// While it lives, the working folder is the one the game runs in: the folder holding "Data".
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::filesystem::path previous;
};

// Keeps every log line that begins with "error: ", "warning: " or "WARNING: ". One text may hold
// several lines. Installed as the engine's log sink while it lives (the shell installs its own
// sink; under the shell it listens as one of the application's log listeners instead).
class LogProblems : public LogListener {
public:
    explicit LogProblems(bool installSink = true);
    ~LogProblems() override;
    LogProblems(const LogProblems&) = delete;
    LogProblems& operator=(const LogProblems&) = delete;

    void Write(const String& text) override;
    std::vector<std::string> Lines() const;

private:
    bool sink;
};

// "Data/Version.xml" as the game reads it at start-up (relative to the game's folder).
struct ProductFile {
    VersionSettings settings;
    ShellProductSettings shell;
};
ProductFile ReadProductFile();
// The one video the product settings name, the trailer, relative to the game's folder.
std::string TrailerPath();

// Fetches the entry as the game's loaders do: by kind, name and group, with the entry's optional
// flag and instance limit (sounds at volume 1).
ResourceBase* Fetch(ResourceManager& resources, const CatalogEntry& entry);

// The file below Data/ that the engine reads for a resource: the image file it finds (the name's
// own extension, else the first of png, jpg, tga, dds, jpeg that exists), the archive, the font
// file or the Ogg file. Empty for an image without a file.
std::string FileOf(ResourceKind kind, const std::string& name);

const char* KindName(ResourceKind kind);

// The generator's plan of a font; null for a name it writes no font for.
const FontPlan* FontPlanOf(const std::string& name);

// One pixel of a decoded image of format 1, 2, 3 or 14 as 0xAARRGGBB (opaque for formats
// without alpha).
uint32_t ArgbAt(const Image& image, int x, int y);

}  // namespace sampledata
