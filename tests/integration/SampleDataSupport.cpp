/*
 * Gives the data set tests their working folder, their record of logged problems, and the mapping
 * from catalogue entries to engine calls and files. GameFolder switches the working folder of the
 * whole process and restores it when destroyed, so relative "Data/" paths resolve only while one
 * lives. Log text arrives through the sink or through Write, and both paths end in one list
 * guarded by a mutex. That list is shared by every LogProblems, and creating one empties it. The
 * remaining functions keep no state of their own.
 */
#include "tests/integration/SampleDataSupport.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/String.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/DataPaths.h"
#include "tests/tools/SampleData.h"

#include <mutex>
#include <stdexcept>

namespace sampledata {

namespace {

std::mutex& ProblemsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Problems()
{
    static std::vector<std::string> lines;
    return lines;
}

bool IsProblem(const std::string& line)
{
    // The match is case-sensitive and only at the start of the line: "error: no file" counts,
    // "Error: no file" and "loading error: x" do not.
    for (const char* prefix : {"error: ", "warning: ", "WARNING: "})
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void KeepProblems(const String& text)
{
    const std::string all = text.CStr();
    std::lock_guard<std::mutex> lock(ProblemsMutex());
    // Splits the text at line feeds and tests each line alone. "error: a\nok\nwarning: b" keeps
    // the first and third lines. A last line without a line feed ends at the end of the text, and
    // the step past it ends the loop.
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        if (IsProblem(line))
            Problems().push_back(line);
        start = end + 1;
    }
}

}  // namespace

std::filesystem::path DataDir()
{
    return ZV_SAMPLE_DATA_DIR;
}

GameFolder::GameFolder() : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(DataDir().parent_path());
}

GameFolder::~GameFolder()
{
    std::filesystem::current_path(previous);
}

LogProblems::LogProblems(bool installSink) : sink(installSink)
{
    {
        // The lock has its own scope, so it is free again before the sink is installed. The sink
        // takes the same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(ProblemsMutex());
        Problems().clear();
    }
    if (sink)
        SetLogSink(&KeepProblems);
}

LogProblems::~LogProblems()
{
    if (sink)
        SetLogSink(nullptr);
}

void LogProblems::Write(const String& text)
{
    KeepProblems(text);
}

std::vector<std::string> LogProblems::Lines() const
{
    std::lock_guard<std::mutex> lock(ProblemsMutex());
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return Problems();
}

ProductFile ReadProductFile()
{
    ProductFile file;
    ReadVersionSettings(GetDataFilePath("Version"), file.settings, file.shell);
    return file;
}

std::string TrailerPath()
{
    return ReadProductFile().settings.demoTrailerPath.CStr();
}

ResourceBase* Fetch(ResourceManager& resources, const CatalogEntry& entry)
{
    const String name(entry.name.c_str());
    const String group(entry.group.c_str());
    switch (entry.kind) {
    case ResourceKind::Image:
        return resources.GetBitmapInGroup(name, group, entry.optional);
    case ResourceKind::Animation:
        return resources.GetAnimation(name, group);
    case ResourceKind::Font:
        return resources.GetFont(name);
    case ResourceKind::Sound:
        return resources.GetSound(name, entry.maxInstances, 1.0f);
    case ResourceKind::Music:
        return resources.GetMusic(name);
    }
    return nullptr;
}

std::string FileOf(ResourceKind kind, const std::string& name)
{
    switch (kind) {
    case ResourceKind::Image:
        // A name with an extension is returned as it stands, without looking at the disk; only a
        // name without one is searched for and can come back empty.
        return std::filesystem::path(name).has_extension() ? name : FindImageFile(DataDir(), name);
    case ResourceKind::Animation:
        return name + ".apk";
    case ResourceKind::Font:
        return name + ".xml";
    case ResourceKind::Sound:
    case ResourceKind::Music:
        return name + ".ogg";
    }
    return {};
}

const char* KindName(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Image: return "images";
    case ResourceKind::Animation: return "animations";
    case ResourceKind::Font: return "fonts";
    case ResourceKind::Sound: return "sounds";
    case ResourceKind::Music: return "music tracks";
    }
    return "?";
}

const FontPlan* FontPlanOf(const std::string& name)
{
    for (const FontPlan& plan : FontPlans())
        if (plan.name == name)
            return &plan;
    return nullptr;
}

uint32_t ArgbAt(const Image& image, int x, int y)
{
    const int bytes = BytesPerPixel(image.pixelFormat);
    // Rows are stepped by the pitch and pixels by their size: with three bytes per pixel, x = 2
    // starts six bytes into its row. The coordinates are not checked and must lie inside the
    // image.
    const uint8_t* p = image.pixels.GetData() + static_cast<size_t>(GetRowPitch(image.pixelFormat, image.width)) * y +
                       static_cast<size_t>(x) * bytes;
    switch (image.pixelFormat) {
    case PixelFormatA8R8G8B8:
        // The bytes lie in memory as blue, green, red, alpha, so 10 20 30 FF in hexadecimal gives
        // 0xFF302010.
        return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
    case PixelFormatX8R8G8B8:
    case PixelFormatR8G8B8:
        return 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
    case PixelFormatL8:
        // The single brightness byte is repeated in all three colours, so 80 becomes 0xFF808080.
        return 0xFF000000u | p[0] << 16 | p[0] << 8 | p[0];
    default:
        throw std::invalid_argument("no pixels of format " + std::to_string(image.pixelFormat) + " can be read");
    }
}

}  // namespace sampledata
