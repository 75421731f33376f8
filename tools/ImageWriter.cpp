/*
 * Turns resource names into picture files. Each name gets a plan of size, look and format, and a
 * job on the pool paints, encodes and writes it with the LabelPainter the pool hands over; one
 * 16-bit sample is written directly instead. The jobs keep a reference to the OutputTree, so it
 * has to outlive them.
 */
#include "tools/ImageWriter.h"

#include <set>
#include <utility>

#include "tools/GlyphRasterizer.h"
#include "tools/ImageEncoders.h"
#include "tools/ImagePlans.h"
#include "tools/OutputTree.h"
#include "tools/PlaceholderArt.h"
#include "tools/TaskPool.h"

void WriteImages(OutputTree& out, const std::vector<std::string>& names, TaskPool& pool)
{
    // Keyed by file name with extension: "A" and "A.png" give one file, so the second is skipped
    // before it becomes a job and no two jobs of this call write the same path.
    std::set<std::string> done;
    for (const std::string& fullName : names) {
        // A name fetched with its extension is the same file as the one without.
        const std::string name = WithoutImageExtension(fullName);
        const ImagePlan plan = ImagePlanFor(name);
        const std::string file = name + "." + std::string(ExtensionOf(plan.format));
        if (!done.insert(file).second)
            continue;
        // Name, plan and file are copied into the job, as the loop's own variables may be gone
        // when it runs.
        pool.Add([&out, name, plan, file](LabelPainter& labels) {
            out.Write(file, EncodeImage(PaintPlaceholder(name, plan, labels), plan.format));
        });
    }
}

void WriteSampleImages(OutputTree& out, TaskPool& pool)
{
    static const std::pair<const char*, ImageFormat> kSamples[] = {
        {"PngRgba", ImageFormat::PngRgba},         {"PngRgb", ImageFormat::PngRgb},
        {"PngGray", ImageFormat::PngGray},         {"PngGrayAlpha", ImageFormat::PngGrayAlpha},
        {"PngPalette", ImageFormat::PngPalette},   {"PngRgba16", ImageFormat::PngRgba16},
        {"Jpeg", ImageFormat::Jpeg},               {"JpegLong", ImageFormat::JpegLong},
        {"JpegGray", ImageFormat::JpegGray},       {"TgaBgr24", ImageFormat::TgaBgr24},
        {"TgaBgra32", ImageFormat::TgaBgra32},     {"TgaColorMapped", ImageFormat::TgaColorMapped},
        {"DdsRgb24", ImageFormat::DdsRgb24},       {"DdsArgb32", ImageFormat::DdsArgb32},
        {"DdsXrgb32", ImageFormat::DdsXrgb32},     {"DdsDxt1", ImageFormat::DdsDxt1},
        {"DdsDxt3", ImageFormat::DdsDxt3},         {"DdsDxt5", ImageFormat::DdsDxt5},
    };
    for (const auto& [label, format] : kSamples) {
        const std::string name = std::string("Samples/Images/") + label;
        // A lambda cannot capture a structured binding in C++17, hence the plain copy.
        const ImageFormat f = format;
        pool.Add([&out, name, f](LabelPainter& labels) {
            const ImagePlan plan{96, 64, ArtStyle::Panel, f};
            out.Write(name + "." + std::string(ExtensionOf(f)), EncodeImage(PaintPlaceholder(name, plan, labels), f));
        });
    }
    // A greyscale PNG of 16 bits per sample: a ramp across.
    std::vector<uint16_t> ramp(64 * 16);
    // The value depends on the column only, from 0 to 63 * 1040 = 65520, which still fits 16 bits;
    // a step of 1041 would reach 65583 and wrap.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint16_t>((i % 64) * 1040);
    out.Write("Samples/Images/PngGray16.png", EncodeGray16Png(64, 16, ramp));
}
