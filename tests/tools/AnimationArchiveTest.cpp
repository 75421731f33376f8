/*
 * Checks the sample animation archives by unpacking each one into memory and testing its frame
 * pictures against the descriptor stored beside them. ReadArchive gathers the entries of a zip,
 * Descriptor parses the XML among them, and FrameName and FindSequence give the tests the pictures
 * and sequences to compare. The nodes they work on belong to the XmlDocument, so it has to stay
 * alive as long as a test uses them.
 */
#include <gtest/gtest.h>

#include <unzip.h>

#include <map>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"

namespace {

// Entry names in archive order and their contents, read with minizip.
struct Archive
{
    // Set only once the walk over the entries has ended. The early returns leave it false, though
    // entries read before the failure are still there.
    bool ok = false;
    // A name stored twice in the zip appears twice here but once in entries, so code that counts
    // entries has to use this list.
    std::vector<std::string> order;
    std::map<std::string, std::vector<uint8_t>> entries;
};

Archive ReadArchive(const std::filesystem::path& path)
{
    Archive a;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return a;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return a;
        }
        std::vector<uint8_t> bytes(info.uncompressed_size);
        // minizip returns a negative code on error and the byte count otherwise, so one comparison
        // with the expected size catches both a failure and a short read.
        const int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        if (read != static_cast<int>(bytes.size())) {
            unzClose(zip);
            return a;
        }
        a.order.push_back(name);
        a.entries[name] = std::move(bytes);
    }
    unzClose(zip);
    a.ok = true;
    return a;
}

// Pads to two digits and no further: 7 gives 07.png, 12 gives 12.png and 100 gives 100.png.
std::string FrameName(size_t i)
{
    std::string name = i < 10 ? "0" : "";
    return name.append(std::to_string(i)).append(".png");
}

// The whole name must match and the first match wins; a missing sequence gives null. The node
// belongs to the tree under root.
const XmlNode* FindSequence(const XmlNode& root, const std::string& name)
{
    for (const XmlNode* s : root.All("Sequence"))
        if (s->Attr("name") == name)
            return s;
    return nullptr;
}

// Parses into the caller's doc because the returned root is owned by it and would dangle if the
// document were local. Null means that the archive has no descriptor, with doc left untouched, or
// that parsing failed, with the reason in doc.error.
XmlNode* Descriptor(const Archive& a, XmlDocument& doc)
{
    const auto it = a.entries.find("Descriptor.xml");
    if (it == a.entries.end())
        return nullptr;
    doc = ParseXml(std::string(it->second.begin(), it->second.end()));
    return doc.error.empty() ? doc.root.get() : nullptr;
}

} // namespace

// What the engine's loader needs of every archive: frames 00.png, 01.png, ...
// and the descriptor; every frame of every sequence inside an existing image.
TEST(AnimationArchives, EveryArchiveLoadsAsTheEngineReadsIt)
{
    const std::vector<std::string> files = SampleFilesWithExtension({"apk"});
    // Without a lower limit an empty sample folder would pass, since the loop below would have
    // nothing to test.
    ASSERT_GT(files.size(), 40u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const Archive a = ReadArchive(SampleDataDir() / f);
        ASSERT_TRUE(a.ok);
        XmlDocument doc;
        const XmlNode* root = Descriptor(a, doc);
        ASSERT_NE(root, nullptr) << doc.error;
        // Frames are numbered without gaps; all entries but the descriptor are frames.
        std::vector<DecodedImage> frames;
        // The number of frames decoded so far is also the next number to look for, so the first
        // gap ends the loop. With 00, 01 and 03 present it stops at two frames, and the count
        // below compares 3 with the 4 entries stored.
        while (a.entries.count(FrameName(frames.size())))
            frames.push_back(DecodeImageBytes(a.entries.at(FrameName(frames.size())), "png"));
        EXPECT_EQ(frames.size() + 1, a.order.size());
        for (const DecodedImage& img : frames)
            EXPECT_TRUE(img.ok);
        const std::vector<const XmlNode*> sequences = root->All("Sequence");
        ASSERT_FALSE(sequences.empty());
        for (const XmlNode* s : sequences) {
            EXPECT_FALSE(s->Attr("name").empty());
            EXPECT_GE(std::stoi(s->Attr("fps")), 1);
            const std::vector<const XmlNode*> frameNodes = s->All("Frame");
            ASSERT_FALSE(frameNodes.empty()) << s->Attr("name");
            for (const XmlNode* fr : frameNodes) {
                // A negative number becomes a huge size_t and so fails the next check. That check
                // has to be fatal, because texture is used as an index right after it.
                const size_t texture = static_cast<size_t>(std::stoi(fr->Attr("texture")));
                ASSERT_LT(texture, frames.size());
                // The four numbers are x, y, width and height: 10, 0, 50, 40 needs a picture at
                // least 60 wide and 40 high.
                const std::vector<int> r = ParseInts(fr->Attr("rectangle"));
                ASSERT_EQ(r.size(), 4u);
                EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= frames[texture].width &&
                            r[1] + r[3] <= frames[texture].height)
                    << s->Attr("name") << " " << fr->Attr("rectangle");
            }
            // A tag holds two integers for each frame of its sequence, so a sequence of 12 frames
            // needs 24 numbers in every tag.
            for (const XmlNode* tag : s->All("Tag"))
                EXPECT_EQ(ParseInts(tag->text).size(), 2 * frameNodes.size()) << s->Attr("name");
        }
    }
}

TEST(AnimationArchives, HoldTheSequencesTheGameLooksUp)
{
    struct Case
    {
        const char* pack;
        std::vector<const char*> sequences;
        size_t frames = 0; // of the first sequence; 0: any
    };
    // A slash is part of the sequence name, which FindSequence compares whole. Cases without a
    // third value leave frames at 0, so only the Trophies pack has a frame count checked, 12 for
    // Outline.
    const Case cases[] = {
        {"Animation/Interface/GlobalMap/Flags", {"Complete", "Uncomplete", "Expert", "PinExpert", "PinOther"}},
        {"Animation/Interface/Trophies", {"Outline", "Gold/Normal", "Gold/Over", "Silver/Normal", "Silver/Over"}, 12},
        {"Animation/Items/Cauldron", {"Full", "Empty"}},
        {"Animation/Interface/IconHourglass", {"Rotate", "Static"}},
        {"Animation/Items/Chest_New", {"Open", "Idle_Open", "Empty"}},
        {"Animation/Interface/CursorHammer", {"Default"}},
        {"Animation/Effects/FX_LevelComplete_Flash", {"Default"}},
        {"Animation/Peoples/Idler/Male", {"Walk/0", "Walk/3", "Run/0", "Drag/4", "Idle_01/4", "Idle_03/Cycle/3", "Strike/4"}},
        {"Animation/Peoples/Farmer/Female", {"Work_02/0", "FoodCollect/Start", "FoodCollect/Idle", "Walk/2"}},
        {"Animation/Peoples/Idler/IdlersCommercial", {"Male/Bath", "Female/Theatre3", "NPC_Theatre/Dance"}},
        {"Animation/Peoples/OldManLantern", {"Run/0", "Cheer/0", "Idle_02/4", "Light/Walk/3"}},
        {"Animation/Enemies/Savage/Male", {"Run_with_Bag/0", "Walk_with_Fakel/3", "Run_from_Enemy/1", "EnemyScare/2"}},
        {"Animation/Animals/Dino", {"Drag/4", "ScareEnemy/0", "Run/3"}},
        {"Animation/Animals/DinoWithTovan", {"FemaleRun/0", "MaleRun/3"}},
        {"Animation/Props/Common/Butterfly", {"01/RGB/0", "02/RGB/2", "03/RGB/3", "01/Shadow/0", "03/Shadow/3"}},
        {"Animation/Props/Common/Lizard", {"Walk/0", "Walk/3", "Idle/0", "Idle/3"}},
        {"Animation/Props/Common/Seagull", {"Move", "Shadow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        const Archive a = ReadArchive(SampleDataDir() / (std::string(c.pack) + ".apk"));
        XmlDocument doc;
        const XmlNode* root = Descriptor(a, doc);
        // An archive that can't be opened has no entries, so it shows up here as a missing
        // descriptor.
        ASSERT_NE(root, nullptr);
        for (const char* name : c.sequences)
            EXPECT_NE(FindSequence(*root, name), nullptr) << name;
        if (c.frames) {
            EXPECT_EQ(FindSequence(*root, c.sequences[0])->All("Frame").size(), c.frames);
        }
    }
}

TEST(AnimationArchives, WaterFramesTileWithTheirBorderTrimmed)
{
    // The water layer draws each frame shrunk by a pixel on every side and
    // tiles it: the trimmed frame's left and right columns must join.
    const Archive a = ReadArchive(SampleDataDir() / "Animation/Effects/FX_Water.apk");
    XmlDocument doc;
    const XmlNode* root = Descriptor(a, doc);
    ASSERT_NE(root, nullptr);
    const XmlNode* frame = root->All("Sequence").at(0)->All("Frame").at(0);
    const std::vector<int> r = ParseInts(frame->Attr("rectangle"));
    const DecodedImage img = DecodeImageBytes(a.entries.at("00.png"), "png");
    ASSERT_TRUE(img.ok);
    // For a rectangle at x 0 and 64 wide, the trimmed columns run from 1 to 62.
    const int x0 = r[0] + 1, x1 = r[0] + r[2] - 2; // first and last trimmed columns
    for (int y = r[1] + 1; y < r[1] + r[3] - 1; y += 7) {
        // The pixel cut off on each side must repeat the opposite edge of the trimmed frame: in
        // that example column 0 equals column 62, and column 63 equals column 1. Only the blue
        // channel is compared, on every seventh row.
        EXPECT_EQ(img.At(x0 - 1, y).b, img.At(x1, y).b) << y;
        EXPECT_EQ(img.At(x1 + 1, y).b, img.At(x0, y).b) << y;
    }
}

TEST(AnimationArchives, SampleArchiveHoldsEveryFrameVariant)
{
    const Archive a = ReadArchive(SampleDataDir() / "Samples/Animations/FrameFormats.apk");
    ASSERT_TRUE(a.ok);
    // PNG colour types of the frames, in entry order: byte 25 of the file.
    std::vector<int> types, depths;
    for (size_t i = 0; a.entries.count(FrameName(i)); ++i) {
        // A PNG starts with its IHDR chunk: 8 bytes of signature, 4 of length, 4 of type, 4 of
        // width and 4 of height put the bit depth at byte 24 and the colour type at byte 25.
        types.push_back(a.entries.at(FrameName(i))[25]);
        depths.push_back(a.entries.at(FrameName(i))[24]);
    }
    // In order: RGB with alpha, RGB, palette, grey, grey with alpha, and grey again. The depths
    // tell the two plain grey frames apart.
    EXPECT_EQ(types, (std::vector<int>{6, 2, 3, 0, 4, 0}));
    EXPECT_EQ(depths, (std::vector<int>{8, 8, 8, 8, 8, 16}));
}
