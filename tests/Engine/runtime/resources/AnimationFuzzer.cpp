// Fuzzes the animation loader three ways: raw bytes as the archive; valid frames under a
// descriptor assembled from XML pieces the input picks (so the reader meets sequences, frames
// and tags in every nesting and order); and a valid archive whose bytes are then patched, so the
// zip reader meets damaged headers, sizes and checksums. Whatever loads must hang together.

#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "tests/Engine/runtime/resources/DecoderFuzzing.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Engine/runtime/resources/ZipWriter.h"

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> SmallPng(int colorType)
{
    testimg::PngSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colorType = colorType;
    spec.bitDepth = colorType == 0 ? 16 : 8;
    size_t channels = colorType == 0 ? 2 : colorType == 2 ? 3 : 4;
    spec.rows.assign(channels * 6, 0x5A);
    return testimg::EncodePng(spec);
}

const char* const pieces[] = {
    "<Sequence name=\"a\">", "<Sequence name=\"B\" fps=\"7\">", "<sequence NAME=' c ' FPS='-1'>", "<Sequence>",
    "</Sequence>", "<Frame/>", "<Frame texture=\"1\"/>", "<Frame texture=\"2\"/>", "<Frame texture=\"-1\"/>",
    "<FRAME rectangle=\"0 0 2 2\" offset=\"-1 -1\"/>", "<Frame bounds=\"1 2 3 4\" rectangle=\"x\">", "</Frame>",
    "<Tag name=\"t\">", "<Tag>", "</Tag>", "1 2 3", "  4  ", "-0.5e3 ", "<Other>", "</Other>", "<!-- c -->",
    "<?pi x?>", "&#x141;", "&amp;", "\"", "<", ">", "/>", "<Animation>", "</Animation>",
};
constexpr int pieceCount = sizeof pieces / sizeof pieces[0];

// Each byte picks a piece; bytes beyond the pieces stand for themselves.
std::string AssembleDescriptor(fuzzing::InputReader& input)
{
    std::string text = "<?xml version=\"1.0\"?>\n";
    while (!input.AtEnd()) {
        uint8_t b = input.Byte();
        if (b < pieceCount)
            text += pieces[b];
        else
            text += static_cast<char>(b);
    }
    return text;
}

std::vector<uint8_t> ValidArchive(fuzzing::InputReader& input)
{
    std::vector<testzip::Entry> entries = {{"00.png", SmallPng(6), false}, {"01.PNG", SmallPng(2), true},
                                           {"02.png", SmallPng(0), (input.Byte() & 1) != 0}};
    entries.push_back({"Descriptor.xml",
                       testzip::Bytes("<A><Sequence name=\"s\" fps=\"5\"><Frame texture=\"2\" rectangle=\"0 0 3 2\"/>"
                                      "<Frame/><Tag name=\"t\">1 2 3 4</Tag></Sequence></A>"),
                       (input.Byte() & 1) != 0});
    return testzip::Build(entries);
}

// A loaded animation's frames point at its own images and its tags fit its frames.
void CheckWhole(const Animation& animation)
{
    if (animation.IsEmpty() != animation.GetTextures().IsEmpty())
        __builtin_trap();
    for (const AnimationSequence* sequence : animation.GetSequences()) {
        if (sequence->name.IsEmpty() || sequence->fps < 1 || sequence->frames.IsEmpty())
            __builtin_trap();
        for (const AnimationFrame& frame : sequence->frames) {
            if (frame.textureIndex < 0 || frame.textureIndex >= animation.GetTextures().GetCount() ||
                frame.texture != animation.GetTextures()[frame.textureIndex])
                __builtin_trap();
        }
        for (const AnimationTag& tag : sequence->tags) {
            if (tag.name.IsEmpty() || tag.values.GetCount() != sequence->frames.GetCount())
                __builtin_trap();
        }
        if (!sequence->GetFrameAt(1e30f, true) || !sequence->GetFrameAt(-3.3f, false))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputReader input(data, size);
    std::vector<uint8_t> archive;
    switch (input.Below(3)) {
    case 0:
        archive = input.Rest();
        break;
    case 1:
        archive = testzip::Build({{"00.png", SmallPng(6), false},
                                  {"01.png", SmallPng(2), false},
                                  {"Descriptor.xml", testzip::Bytes(AssembleDescriptor(input)), false}});
        break;
    default:
        archive = ValidArchive(input);
        input.Patch(archive);
        break;
    }
    Animation animation;
    animation.LoadArchive(archive.data(), archive.size(), "fuzz.apk");
    CheckWhole(animation);
    return 0;
}
