/*
 * Checks that an animation is built correctly from a zip archive of numbered PNG frames and an XML
 * descriptor, and what remains of it when one of these is damaged or missing. Small helpers make
 * the images, entries and descriptor text in memory; the fixture writes them to a scratch folder
 * and loads them through a resource manager. The tests then compare textures, sequences, tags and
 * the lines logged. The manager keeps one animation per name and group, so a loop that loads the
 * same name again has to clear the manager first. Choosing a frame by time is tested on bare
 * sequences without any file.
 */
#include "Engine/runtime/resources/Animation.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Engine/runtime/resources/RecordingListener.h"
#include "tests/Engine/runtime/resources/ZipWriter.h"
#include "tests/Platform/system/ScratchFolder.h"
#include "tests/Platform/system/Fifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using testzip::Entry;

// An 8-bit RGBA PNG of one colour.
std::vector<uint8_t> RgbaPng(int width, int height, uint8_t red = 200)
{
    testimg::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = 6;
    // Colour type 6 takes four bytes a pixel, so a 4 by 2 image gets 32 bytes. Alpha is 255
    // throughout.
    for (int i = 0; i < width * height; ++i)
        spec.rows.insert(spec.rows.end(), {red, 100, 50, 255});
    return testimg::EncodePng(spec);
}

// The name matters to the loader: its number decides which texture index the image gets.
Entry Frame(const std::string& name, int width = 4, int height = 4)
{
    return {name, RgbaPng(width, height), false};
}

// The text goes in unescaped, so a test can pass broken XML as well. The entry name is open to
// change because the loader is also tried with another spelling.
Entry Descriptor(const std::string& sequences, const std::string& name = "Descriptor.xml")
{
    return {name, testzip::Bytes("<?xml version=\"1.0\"?>\n<Animation>" + sequences + "</Animation>")};
}

// One sequence of n plain frames.
std::string Sequence(const std::string& attributes, int frames = 1, const std::string& extra = "")
{
    // The extra text lands after the frames and inside the sequence, which is where the tests put
    // their tags.
    std::string text = "<Sequence " + attributes + ">";
    for (int i = 0; i < frames; ++i)
        text += "<Frame/>";
    return text + extra + "</Sequence>";
}

// The members are destroyed from the bottom up: the manager with its animations first, then the
// log capture, and the scratch folder last.
class AnimationTest : public testing::Test {
protected:
    // With this base path a plain name such as "Pack" is looked up in the scratch folder, and the
    // logged paths begin with its root.
    void SetUp() override { manager_.SetBasePath((scratch_.Root() + "/").c_str()); }

    void WriteArchive(const std::string& file, const std::vector<Entry>& entries)
    {
        std::vector<uint8_t> bytes = testzip::Build(entries);
        // Building the string from a range keeps zero bytes, which a conversion from a C string
        // would cut off at.
        scratch_.Write(file, std::string(bytes.begin(), bytes.end()));
    }

    // Overwrites the archive of this name, then asks the manager for it in the empty group. If the
    // manager already knows the name it hands back the earlier animation, so the new file is not
    // read until the manager has been cleared.
    Animation* Load(const std::vector<Entry>& entries, const char* name = "Pack")
    {
        WriteArchive(std::string(name) + ".apk", entries);
        return manager_.GetAnimation(name, "");
    }

    // An archive of two frames and a descriptor of these sequences; its only sequence, or null.
    AnimationSequence* LoadSequence(const std::string& sequences)
    {
        // Two frames make the texture indices 0 and 1 valid. Null covers both a failed load and
        // any number of sequences other than one, so callers assert on it before they go on.
        Animation* animation = Load({Frame("00.png"), Frame("01.png"), Descriptor(sequences)});
        if (!animation || animation->GetSequences().GetCount() != 1)
            return nullptr;
        return animation->GetSequences()[0];
    }

    std::string Path(const std::string& file) const { return scratch_.Root() + "/" + file; }

    // The lines logged since the last call.
    std::vector<std::string> NewLogLines()
    {
        // The captured lines pile up over a test, and the mark remembers how many were handed out
        // already. A loop over many archives can thus check the lines of one case alone.
        std::vector<std::string> all = LogCapture::Taken();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(logMark_), all.end());
        logMark_ = all.size();
        return fresh;
    }

    ScratchFolder scratch_;
    LogCapture log_;
    ResourceManager manager_{nullptr};
    size_t logMark_ = 0;
};

TEST_F(AnimationTest, LoadsFramesAndSequences)
{
    // The first frame gives all its attributes, while the second has no bounds and the second
    // sequence has no rate, so explicit values and defaults are covered in one archive.
    const std::string sequences =
        "<Sequence name=\"Walk/0\" fps=\"10\">"
        "<Frame texture=\"0\" rectangle=\"0 0 4 2\" offset=\"-2 -1\" bounds=\"-1 -1 2 1\"/>"
        "<Frame texture=\"1\" rectangle=\"2 0 2 2\" offset=\"-1.5 0.25\"/>"
        "<Tag name=\"Hand\">1 2 3 4</Tag>"
        "</Sequence>"
        "<Sequence name=\"Idle\"><Frame texture=\"1\"/></Sequence>";
    Animation* animation = Load({Frame("00.png", 4, 2), {"01.png", RgbaPng(2, 2), true}, Descriptor(sequences)});
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(LogCapture::Taken().empty());
    EXPECT_EQ(animation->GetName(), "Pack");
    EXPECT_EQ(animation->GetManager(), &manager_);

    ASSERT_EQ(animation->GetTextures().GetCount(), 2);
    Bitmap* first = animation->GetTextures()[0];
    Bitmap* second = animation->GetTextures()[1];
    EXPECT_EQ(first->GetWidth(), 4);
    EXPECT_EQ(first->GetHeight(), 2);
    EXPECT_EQ(first->GetPixelFormat(), PixelFormatA8R8G8B8);
    // The frames come out of an archive and have no name of their own, so they cannot be loaded
    // again one by one.
    EXPECT_FALSE(first->IsReloadable());
    EXPECT_FALSE(first->IsTextureOnly());
    EXPECT_TRUE(first->GetName().IsEmpty());
    EXPECT_EQ(second->GetWidth(), 2);

    ASSERT_EQ(animation->GetSequences().GetCount(), 2);
    AnimationSequence* walk = animation->GetSequences()[0];
    EXPECT_EQ(walk->name, "Walk/0");
    EXPECT_EQ(walk->fps, 10);
    ASSERT_EQ(walk->frames.GetCount(), 2);
    const AnimationFrame& a = walk->frames[0];
    EXPECT_EQ(a.texture, first);
    EXPECT_EQ(a.rectangle.width, 4);
    EXPECT_EQ(a.rectangle.height, 2);
    EXPECT_FLOAT_EQ(a.offset.x, -2);
    EXPECT_FLOAT_EQ(a.bounds.x, -1);
    EXPECT_FLOAT_EQ(a.bounds.height, 1);
    const AnimationFrame& b = walk->frames[1];
    EXPECT_EQ(b.texture, second);
    EXPECT_EQ(b.rectangle.x, 2);
    EXPECT_FLOAT_EQ(b.offset.y, 0.25f);
    // Bounds that are not given are made from the offset and the size of the rectangle, here -1.5
    // and 2.
    EXPECT_FLOAT_EQ(b.bounds.x, -1.5f);
    EXPECT_FLOAT_EQ(b.bounds.width, 2);
    ASSERT_EQ(walk->tags.GetCount(), 1);
    EXPECT_EQ(walk->tags[0].name, "Hand");
    // Four numbers make two points, one for each frame, so the second frame has (3, 4).
    ASSERT_EQ(walk->tags[0].values.GetCount(), 2);
    EXPECT_EQ(walk->tags[0].values[1], Vector2(3, 4));
    // Idle has no fps attribute and gets the default of 15.
    EXPECT_EQ(animation->GetSequences()[1]->fps, 15);

    // The second argument of FindSequence chooses whether case is ignored. A name that is not
    // there gives null either way.
    EXPECT_EQ(animation->FindSequence("Walk/0", false), walk);
    EXPECT_EQ(animation->FindSequence("walk/0", false), nullptr);
    EXPECT_EQ(animation->FindSequence("WALK/0", true), walk);
    EXPECT_EQ(animation->FindSequence("Idle", false), animation->GetSequences()[1]);
    EXPECT_EQ(animation->FindSequence("Run", true), nullptr);
}

// One frame element and the values it must be read as.
struct FrameCase {
    const char* element;
    int texture;
    IntRect rectangle;
    Vector2 offset;
    Rect bounds;
};

TEST_F(AnimationTest, FrameAttributesAndTheirDefaults)
{
    // Without attributes a frame shows texture 0 with the rectangle 0 0 1 1. Missing bounds take
    // the offset as their corner and the rectangle's size, never its position: rectangle 1 2 30 40
    // with offset -5 6.5 gives bounds -5 6.5 30 40. The images here are 4 by 4, so that case also
    // shows that the rectangle is not cut to the image.
    const FrameCase cases[] = {
        {"<Frame/>", 0, {0, 0, 1, 1}, {0, 0}, {0, 0, 1, 1}},
        {"<Frame offset=\"3 -4\"/>", 0, {0, 0, 1, 1}, {3, -4}, {3, -4, 1, 1}},
        {"<Frame texture=\"1\" rectangle=\"1 2 30 40\" offset=\"-5 6.5\"/>", 1, {1, 2, 30, 40}, {-5, 6.5f},
         {-5, 6.5f, 30, 40}},
        {"<Frame rectangle=\"5 6 7 8\" bounds=\"1.5 2 3 4\"/>", 0, {5, 6, 7, 8}, {0, 0}, {1.5f, 2, 3, 4}},
        {"<FRAME TEXTURE=\"1\" Rectangle=\"1 1 2 2\"/>", 1, {1, 1, 2, 2}, {0, 0}, {0, 0, 2, 2}},
        // Values that do not parse keep the defaults.
        {"<Frame texture=\"x\" rectangle=\"1 2 x\" offset=\"7\" bounds=\"1 2 3\"/>", 0, {0, 0, 1, 1}, {0, 0},
         {0, 0, 1, 1}},
        // A frame with content still counts, its content is passed over.
        {"<Frame texture=\"1\"><Frame texture=\"0\"/>text</Frame>", 1, {0, 0, 1, 1}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.element);
        // All cases load under the same name, and without this they would get the first case's
        // animation back.
        manager_.Clear();
        AnimationSequence* sequence = LoadSequence(std::string("<Sequence name=\"s\">") + c.element + "</Sequence>");
        ASSERT_NE(sequence, nullptr);
        // One frame exactly: in the case with nested content the inner frame must not be counted.
        ASSERT_EQ(sequence->frames.GetCount(), 1);
        const AnimationFrame& f = sequence->frames[0];
        EXPECT_EQ(f.textureIndex, c.texture);
        EXPECT_EQ(f.rectangle.x, c.rectangle.x);
        EXPECT_EQ(f.rectangle.y, c.rectangle.y);
        EXPECT_EQ(f.rectangle.width, c.rectangle.width);
        EXPECT_EQ(f.rectangle.height, c.rectangle.height);
        EXPECT_EQ(f.offset, c.offset);
        EXPECT_FLOAT_EQ(f.bounds.x, c.bounds.x);
        EXPECT_FLOAT_EQ(f.bounds.y, c.bounds.y);
        EXPECT_FLOAT_EQ(f.bounds.width, c.bounds.width);
        EXPECT_FLOAT_EQ(f.bounds.height, c.bounds.height);
    }
}

// Names lose the white space around them, and a sequence without a name left is ignored. A rate is
// cut to a whole number, so 7.9 becomes 7, and one that is missing, unreadable, zero or negative
// becomes 15.
TEST_F(AnimationTest, SequenceNamesAndRates)
{
    struct Case {
        const char* attributes;
        const char* name;  // null: the sequence is ignored
        int fps;
    };
    const Case cases[] = {
        {"name=\"Walk\"", "Walk", 15},
        {"name=\"Walk\" fps=\"0\"", "Walk", 15},
        {"name=\"Walk\" fps=\"-3\"", "Walk", 15},
        {"name=\"Walk\" fps=\"7.9\"", "Walk", 7},
        {"name=\"Walk\" fps=\"fast\"", "Walk", 15},
        {"NAME=\"Walk\" FPS=\"30\"", "Walk", 30},
        {"name=\" \tRun/2 \"", "Run/2", 15},
        {"name=\"&#x141;b\"", "Ab", 15},  // U+0141 narrowed to its low byte, 0x41
        {"name=\"   \"", nullptr, 0},
        {"name=\"\"", nullptr, 0},
        {"fps=\"10\"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        manager_.Clear();
        Animation* animation = Load({Frame("00.png"), Frame("01.png"), Descriptor(Sequence(c.attributes))});
        ASSERT_NE(animation, nullptr);
        // The ignored sequence was the only one, so the animation ends up empty. Its two images
        // are dropped too, although they were in good order, but the caller still gets an object
        // and not null.
        if (!c.name) {
            EXPECT_TRUE(animation->IsEmpty());
            EXPECT_TRUE(animation->GetTextures().IsEmpty());
            continue;
        }
        ASSERT_EQ(animation->GetSequences().GetCount(), 1);
        EXPECT_EQ(animation->GetSequences()[0]->name, c.name);
        EXPECT_EQ(animation->GetSequences()[0]->fps, c.fps);
    }
}

// The numbers of a tag are taken in pairs as x and y, and the list always ends up with one point
// per frame. Surplus points are cut, missing ones are (0, 0), and a last number without a partner
// is dropped.
TEST_F(AnimationTest, TagPointsPairUpAndFitTheFrames)
{
    struct Case {
        const char* tag;
        int frames;
        std::vector<Vector2> points;  // empty: no tag
    };
    // In "1  2 -0.5" the double space counts as an empty number that reads as 0, so the pairs are
    // (1, 0) and (2, -0.5). In the first case the 5 has no partner, and the third frame gets (0,
    // 0).
    const Case cases[] = {
        {"<Tag name=\"Hand\">1 2 3 4 5</Tag>", 3, {{1, 2}, {3, 4}, {0, 0}}},
        {"<Tag name=\"Hand\">1 2 3 4 5 6</Tag>", 2, {{1, 2}, {3, 4}}},
        {"<Tag name=\"Hand\">1  2 -0.5</Tag>", 2, {{1, 0}, {2, -0.5f}}},
        {"<Tag name=\"Hand\"/>", 2, {{0, 0}, {0, 0}}},
        {"<Tag name=\"Hand\"><Point/>7 8</Tag>", 1, {{7, 8}}},
        {"<Tag>1 2</Tag>", 1, {}},
        {"<Tag name=\" \">1 2</Tag>", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        manager_.Clear();
        AnimationSequence* sequence = LoadSequence(Sequence("name=\"s\"", c.frames, c.tag));
        ASSERT_NE(sequence, nullptr);
        // A tag with no name, or just a blank one, is left out while its sequence stays.
        if (c.points.empty()) {
            EXPECT_TRUE(sequence->tags.IsEmpty());
            continue;
        }
        ASSERT_EQ(sequence->tags.GetCount(), 1);
        EXPECT_EQ(sequence->tags[0].name, "Hand");
        // Copying the values into a vector compares their number and their contents in one check.
        EXPECT_EQ(std::vector<Vector2>(sequence->tags[0].values.begin(), sequence->tags[0].values.end()), c.points);
    }
}

TEST_F(AnimationTest, OnlySequencesOutsideOtherSequencesCount)
{
    // Deep counts although it sits in another element and is written in lower case. Outer keeps
    // just its own two frames, not those of Inner or Other. NoFrames is dropped for want of
    // frames, and so is Ignored, because the frame in Hidden is not its own.
    const std::string sequences =
        "<Group><sequence name=\"Deep\"><frame/></sequence></Group>"
        "<Sequence name=\"Outer\"><Frame/>"
        "<Sequence name=\"Inner\"><Frame/><Frame/></Sequence>"
        "<Other><Frame/><Frame/></Other>"
        "<Frame/></Sequence>"
        "<Sequence name=\"NoFrames\"><Tag name=\"t\">1 2</Tag></Sequence>"
        "<Sequence name=\"Ignored\"><Sequence name=\"Hidden\"><Frame/></Sequence></Sequence>"
        "<Sequence name=\"Last\"><Frame/></Sequence>";
    Animation* animation = Load({Frame("00.png"), Frame("01.png"), Descriptor(sequences)});
    ASSERT_NE(animation, nullptr);
    std::vector<std::string> names;
    for (AnimationSequence* s : animation->GetSequences())
        names.push_back(s->name.CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"Deep", "Outer", "Last"}));
    EXPECT_EQ(animation->FindSequence("Outer", false)->frames.GetCount(), 2);
}

TEST_F(AnimationTest, ABrokenDescriptorKeepsTheSequencesBeforeTheError)
{
    // The helper puts the closing Animation tag right after the unfinished frame, which breaks the
    // XML inside the third sequence. The first two were already closed at that point and are kept;
    // the third is lost.
    Animation* animation = Load({Frame("00.png"), Frame("01.png"),
                                 Descriptor(Sequence("name=\"a\"") + Sequence("name=\"b\"", 2) + "<Sequence name=\"c\"><Frame")});
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->GetSequences().GetCount(), 2);
    EXPECT_EQ(animation->GetSequences()[1]->frames.GetCount(), 2);
    std::vector<std::string> lines = LogCapture::Taken();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so the result 0 means that
    // the line begins with this word.
    EXPECT_EQ(lines[0].rfind("error", 0), 0u) << lines[0];
}

// One archive and what loading it must log and leave behind. The name also becomes the file name,
// so the cases do not meet in the manager and need no clearing in between.
struct ArchiveCase {
    const char* name;
    std::vector<Entry> entries;
    const char* warning;  // the one line logged, up to the path; null for none
    int textures;         // when the animation is not empty
};

TEST_F(AnimationTest, DamagedArchivesAreLoggedAndLeftEmpty)
{
    const std::string one = Sequence("name=\"s\"");
    std::vector<uint8_t> notPng = testzip::Bytes("this is not a PNG file at all");
    // A nonzero crcDamage spoils the entry's checksum, so reading it out of the archive must fail
    // although the image itself is sound.
    Entry badCrc = Frame("00.png");
    badCrc.crcDamage = 0x10;
    Entry badDescriptor = Descriptor(one);
    badDescriptor.crcDamage = 1;
    // The frames are looked for by two-digit number from 00 until one is missing. With 00, 01 and
    // 03 just two textures exist, so texture 2 in the descriptor points past the end and the
    // animation is left empty without a log line. A negative index does the same, and 001.png is
    // not taken for frame 01.
    const ArchiveCase cases[] = {
        {"only_descriptor", {Descriptor(one)}, "WARNING: No textures found in animation file: '", 0},
        {"no_descriptor", {Frame("00.png"), Frame("01.png")}, "WARNING: Descriptor not found in animation file: '", 0},
        {"frame_checksum", {badCrc, Descriptor(one)}, "WARNING: Can not read contents of animation file: '", 0},
        {"descriptor_checksum", {Frame("00.png"), badDescriptor},
         "WARNING: Can not read contents of animation file: '", 0},
        {"frame_not_png", {Frame("00.png"), {"01.png", notPng, true}, Descriptor(one)}, "error: '", 0},
        // The numbers stop at the first gap.
        {"gap", {Frame("00.png"), Frame("01.png"), Frame("03.png"), Descriptor(one)}, nullptr, 2},
        {"gap_index", {Frame("00.png"), Frame("01.png"), Frame("03.png"),
                       Descriptor("<Sequence name=\"s\"><Frame texture=\"2\"/></Sequence>")}, nullptr, 0},
        {"negative_index", {Frame("00.png"), Descriptor("<Sequence name=\"s\"><Frame texture=\"-1\"/></Sequence>")},
         nullptr, 0},
        {"no_sequence", {Frame("00.png"), Descriptor("")}, nullptr, 0},
        // Made on a case-insensitive system.
        {"entry_case", {Frame("00.PNG"), Frame("01.Png"), Descriptor(one, "descriptor.XML")}, nullptr, 2},
        // Entries are found by name wherever they stand.
        {"any_order", {Descriptor(one), Frame("01.png"), Frame("00.png")}, nullptr, 2},
        {"three_digits", {Frame("00.png"), Frame("001.png"), Descriptor(one)}, nullptr, 1},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animation* animation = Load(c.entries, c.name);
        // However bad the archive is, the caller gets an animation, which may be empty, and never
        // null.
        ASSERT_NE(animation, nullptr);
        std::vector<std::string> lines = NewLogLines();
        if (c.warning) {
            ASSERT_EQ(lines.size(), 1u);
            // The line must begin with the warning and contain the path of this very archive. The
            // rest of the wording stays open, as decoder messages differ.
            EXPECT_EQ(lines[0].rfind(c.warning, 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(Path(std::string(c.name) + ".apk")), std::string::npos) << lines[0];
        } else {
            // The text after the check is evaluated just when the check fails, so lines[0] is not
            // read from an empty vector.
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
        EXPECT_EQ(animation->GetTextures().GetCount(), c.textures);
        // An animation has textures and sequences or neither, so a case that expects no textures
        // expects an empty animation.
        EXPECT_EQ(animation->IsEmpty(), c.textures == 0);
    }
}

TEST_F(AnimationTest, FilesThatAreNoArchives)
{
    // A sound archive, from which the truncated case below is cut.
    std::vector<uint8_t> archive = testzip::Build({Frame("00.png"), Descriptor(Sequence("name=\"s\""))});
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The end record of a zip file without a comment is 22 bytes long, so cutting 25 bytes takes
    // away all of it and reaches into the directory before it.
    const Case cases[] = {
        {"empty", ""},
        {"text", "PK but not a zip archive"},
        // Without its end the central directory is not found.
        {"truncated", std::string(archive.begin(), archive.end() - 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_.Write(std::string(c.name) + ".apk", c.bytes);
        Animation* animation = manager_.GetAnimation(c.name, "");
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(animation->IsEmpty());
        // The full list is compared, so the failure must be logged once and nothing else along
        // with it.
        EXPECT_EQ(NewLogLines(),
                  std::vector<std::string>{"WARNING: Can not open animation file: '" + Path(c.name) + ".apk'.\n"});
    }
}

TEST_F(AnimationTest, TheExtensionIsAddedUnlessTheNameHasIt)
{
    std::vector<Entry> entries = {Frame("00.png"), Descriptor(Sequence("name=\"s\""))};
    // Goat is asked for with its extension in capitals. It is recognised regardless of case, so no
    // second extension is added; Sheep is asked for without one and gets ".apk".
    WriteArchive("Units/Goat.APK", entries);
    WriteArchive("Units/Sheep.apk", entries);
    Animation* goat = manager_.GetAnimation("Units/Goat.APK", "");
    Animation* sheep = manager_.GetAnimation("Units/Sheep", "");
    ASSERT_NE(goat, nullptr);
    ASSERT_NE(sheep, nullptr);
    EXPECT_FALSE(goat->IsEmpty());
    EXPECT_FALSE(sheep->IsEmpty());
    EXPECT_TRUE(LogCapture::Taken().empty());

    // A file that does not exist still gives an empty animation. The logged path shows the
    // extension that was added to the name.
    Animation* missing = manager_.GetAnimation("Units/Cow", "");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_EQ(LogCapture::Taken(),
              std::vector<std::string>{"WARNING: Animation file not exists: '" + Path("Units/Cow.apk") + "'.\n"});
}

TEST_F(AnimationTest, TheManagerHandsOutOneAnimationPerNameAndGroup)
{
    std::vector<Entry> entries = {Frame("00.png"), Descriptor(Sequence("name=\"s\""))};
    WriteArchive("Pack.apk", entries);
    // Name and group together are the key, so the same archive is loaded once for each group it is
    // asked for in.
    Animation* first = manager_.GetAnimation("Pack", "HUMANS");
    Animation* again = manager_.GetAnimation("Pack", "HUMANS");
    Animation* other = manager_.GetAnimation("Pack", "MENU");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->GetGroup(), "HUMANS");
    // Three requests made two animations, as the repeated one created nothing.
    EXPECT_EQ(manager_.GetCreatedCount(), 2);
    // An empty name gives null and creates no entry, which is why the count is just one higher
    // after the missing file below.
    EXPECT_EQ(manager_.GetAnimation("", "HUMANS"), nullptr);

    // A failed animation stays, empty, and is not loaded (nor logged) again.
    Animation* missing = manager_.GetAnimation("Gone", "");
    // The second request returns the same empty object. The single log line shows that the file
    // was not tried again.
    EXPECT_EQ(manager_.GetAnimation("Gone", ""), missing);
    EXPECT_EQ(LogCapture::Taken().size(), 1u);
    EXPECT_EQ(manager_.GetCreatedCount(), 3);

    // Unloading a group takes its animations out of the manager, so the pointers got for HUMANS
    // must not be used from here on. The one in MENU is untouched.
    manager_.UnloadGroup("HUMANS");
    EXPECT_EQ(manager_.Find(&Animation::ClassRecord, "Pack", "HUMANS", false), nullptr);
    EXPECT_EQ(manager_.Find(&Animation::ClassRecord, "Pack", "MENU", false), other);
}

// A thread that meets the animation in the table meets it whole.
TEST_F(AnimationTest, AnAnimationIsSeenOnlyOnceItIsBuilt)
{
    // Forty images of 256 by 256 make the load long enough for the other thread to look into the
    // table while it is still going on.
    std::vector<Entry> entries;
    std::string frames;
    for (int i = 0; i < 40; ++i) {
        // A two-digit number with ".png" and the closing zero takes 7 characters, so 16 are
        // enough.
        char name[16];
        std::snprintf(name, sizeof name, "%02i.png", i);
        entries.push_back({name, RgbaPng(256, 256), true});
        frames += "<Frame texture=\"" + std::to_string(i) + "\"/>";
    }
    entries.push_back(Descriptor("<Sequence name=\"s\">" + frames + "</Sequence>"));
    WriteArchive("Big.apk", entries);

    // One thread writes the flag and the other reads it without a lock, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread loader([&] {
        manager_.GetAnimation("Big", "");
        done = true;
    });
    // The outcome is gathered here and checked after the join. A fatal check inside the loop would
    // leave the function with the thread still joinable, and destroying such a thread ends the
    // program.
    bool whole = true;
    while (!done) {
        // Finding nothing is fine while the load runs. Once the animation can be found it must
        // already have all 40 textures and its sequence, and a single sighting of an unfinished
        // one fails the test.
        auto* seen = static_cast<Animation*>(manager_.Find(&Animation::ClassRecord, "Big", "", false));
        if (seen)
            whole = whole && seen->GetTextures().GetCount() == 40 && seen->GetSequences().GetCount() == 1;
    }
    loader.join();
    EXPECT_TRUE(whole);
    EXPECT_NE(manager_.Find(&Animation::ClassRecord, "Big", "", false), nullptr);
    // Looking the animation up did not create a second one.
    EXPECT_EQ(manager_.GetCreatedCount(), 1);
}

TEST_F(AnimationTest, FramePixelFormats)
{
    testimg::PngSpec gray16;
    gray16.width = 2;
    gray16.height = 1;
    gray16.colorType = 0;
    gray16.bitDepth = 16;
    // Two samples of 16 bits, which a PNG stores with the high byte first: 0x8CF4 and 0x1234.
    gray16.rows = {0x8C, 0xF4, 0x12, 0x34};
    testimg::PngSpec gray8;
    gray8.width = 2;
    gray8.height = 1;
    gray8.colorType = 0;
    gray8.rows = {10, 200};
    // The image holds one pixel, which is index 0 into a palette of one colour with its own alpha.
    testimg::PngSpec palette;
    palette.colorType = 3;
    palette.rows = {0};
    palette.palette = {1, 2, 3};
    palette.paletteAlpha = {128};
    // The same pixels in interlaced order must come out exactly like the plain image.
    testimg::PngSpec interlaced = gray8;
    interlaced.interlaced = true;

    Animation* animation =
        Load({{"00.png", testimg::EncodePng(gray16), false}, {"01.png", testimg::EncodePng(gray8), false},
              {"02.png", testimg::EncodePng(palette), false}, {"03.png", testimg::EncodePng(interlaced), false},
              Descriptor(Sequence("name=\"s\""))});
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->GetTextures().GetCount(), 4);
    struct Expected {
        int format;
        std::vector<uint8_t> pixels;
    };
    // A 16-bit grey image keeps its bytes as they are and is read as four channels of 4 bits. An
    // 8-bit grey sample is repeated for all three colours. The palette colour 1, 2, 3 with alpha
    // 128 comes out with blue first, as 3, 2, 1, 128.
    const Expected expected[] = {
        // Sample 0x8CF4 read as A4R4G4B4: alpha 15, red 4, green 8, blue 12.
        {PixelFormatA4R4G4B4, {0x8C, 0xF4, 0x12, 0x34}},
        {PixelFormatR8G8B8, {10, 10, 10, 200, 200, 200}},
        {PixelFormatA8R8G8B8, {3, 2, 1, 128}},
        {PixelFormatR8G8B8, {10, 10, 10, 200, 200, 200}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Image image;
        animation->GetTextures()[i]->CopyImage(image);
        EXPECT_EQ(image.pixelFormat, expected[i].format);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()), expected[i].pixels);
    }
    // Format 7 reads its two bytes as a little-endian A4R4G4B4 value.
    Image first;
    animation->GetTextures()[0]->CopyImage(first);
    // The second byte becomes the high one: 0x8C | 0xF4 << 8 gives 0xF48C, whose digits from the
    // top are 15, 4, 8 and 12. The shift binds tighter than the or, so no brackets are needed.
    int pixel = first.pixels[0] | first.pixels[1] << 8;
    EXPECT_EQ(pixel >> 12, 15);       // alpha
    EXPECT_EQ((pixel >> 8) & 15, 4);  // red
    EXPECT_EQ((pixel >> 4) & 15, 8);  // green
    EXPECT_EQ(pixel & 15, 12);        // blue
}

TEST_F(AnimationTest, UnloadingTellsTheListenersAndEmptiesTheAnimation)
{
    Animation* animation = Load({Frame("00.png"), Frame("01.png"), Descriptor(Sequence("name=\"s\""))});
    ASSERT_NE(animation, nullptr);
    // The listeners are locals, while the manager lives on in the fixture. The animation is
    // removed at the end of the test so that no listener is called after it is gone.
    RecordingListener own, frames;
    animation->SetListener(&own);
    animation->GetTextures()[0]->SetListener(&frames);
    animation->GetTextures()[1]->SetListener(&frames);

    animation->Unload();
    EXPECT_EQ(own.events, std::vector<std::string>{"unload Pack"});
    // The frames have no names, so nothing follows the space in their events. Their bitmaps are
    // gone now, and pointers to them must not be used any more.
    EXPECT_EQ(frames.events, (std::vector<std::string>{"destroyed ", "destroyed "}));
    // The animation object itself survives the unload and can still be asked; it just has nothing
    // left to find.
    EXPECT_TRUE(animation->IsEmpty());
    EXPECT_TRUE(animation->GetTextures().IsEmpty());
    EXPECT_EQ(animation->FindSequence("s", false), nullptr);

    // Deleted by the manager: unloaded first, then destroyed.
    own.events.clear();
    manager_.Remove(animation);
    // The unload is reported again, although the animation was emptied before, and it comes ahead
    // of the destruction.
    EXPECT_EQ(own.events, (std::vector<std::string>{"unload Pack", "destroyed Pack"}));
}

// A sequence of so many frames at a rate, a time in seconds, and the index of the frame to be
// shown then.
struct TimingCase {
    int fps;
    int frames;
    float time;
    bool loop;
    int expected;
};

TEST(AnimationSequenceTest, FrameAtATime)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // The index is time times fps rounded down, then held at the ends or wrapped when looping. At
    // 15 fps, -0.1 gives -1.5 and so -2, which wraps to 8 in ten frames; rounding towards zero
    // would give 9. Time 0.7 gives 10, held at 9 or wrapped to 0. 1048577 seconds give 15728655,
    // still exact in a float, and so frame 5. An infinite or undefined time must still give a
    // valid index.
    const TimingCase cases[] = {
        {15, 10, 0.0f, false, 0},   {15, 10, 0.0f, true, 0},   {15, 10, 0.3f, false, 4},
        {15, 10, 0.3f, true, 4},    {15, 10, 0.7f, false, 9},  {15, 10, 0.7f, true, 0},   // frame 10
        {15, 10, 1.5f, true, 2},    {15, 10, -0.1f, false, 0}, {15, 10, -0.1f, true, 8},  // frame -2
        {15, 10, -0.7f, true, 9},   {7, 3, 0.5f, true, 0},     {7, 3, 0.5f, false, 2},    // frame 3
        {1, 1, 100.0f, true, 0},    {15, 10, 1048576.0f, true, 0}, {15, 10, 1048577.0f, true, 5},
        // Clocks far beyond any index.
        {15, 10, 1e30f, false, 9},  {15, 10, -1e30f, false, 0},    {15, 10, infinity, false, 9},
        {15, 10, -infinity, false, 0}, {15, 10, infinity, true, 0}, {15, 10, std::nanf(""), true, 0},
        {15, 10, std::nanf(""), false, 0},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.frames << " frames, t " << c.time << (c.loop ? " loop" : ""));
        AnimationSequence sequence;
        sequence.fps = c.fps;
        // The frames keep their default contents, as just their position is compared.
        sequence.frames.SetCount(c.frames);
        const AnimationFrame* frame = sequence.GetFrameAt(c.time, c.loop);
        ASSERT_NE(frame, nullptr);
        // The distance from the first element is the index of the frame.
        EXPECT_EQ(frame - sequence.frames.GetData(), c.expected);
    }
}

TEST(AnimationSequenceTest, DurationAndEmptySequences)
{
    AnimationSequence sequence;
    sequence.fps = 15;
    // With no frames there is nothing to point at, so the result is null and the duration 0.
    EXPECT_EQ(sequence.GetFrameAt(0.5f, true), nullptr);
    EXPECT_EQ(sequence.GetDuration(), 0.0f);
    sequence.frames.SetCount(10);
    EXPECT_FLOAT_EQ(sequence.GetDuration(), 10.0f / 15.0f);
    // The duration uses the size of the rate without its sign: 10 frames at -5 give 2 seconds.
    sequence.fps = -5;
    EXPECT_FLOAT_EQ(sequence.GetDuration(), 2.0f);
    // A rate of 0 gives the duration 0 instead of a division by zero, and at any time the first
    // frame is shown.
    sequence.fps = 0;
    EXPECT_EQ(sequence.GetDuration(), 0.0f);
    EXPECT_EQ(sequence.GetFrameAt(3.0f, false), sequence.frames.GetData());
}

TEST_F(AnimationTest, AnArchiveThatIsAPipeIsLoggedAndLeftEmptyAtOnce)
{
    // Opening a pipe for reading normally waits until somebody opens it for writing. The load must
    // give up by itself, which the guard confirms when it reports no rescue.
    FifoGuard pipe(Path("Pipe.apk"));
    ASSERT_TRUE(pipe.Made());
    Animation* animation = nullptr;
    testing::internal::CaptureStderr();
    animation = manager_.GetAnimation("Pipe", "");
    EXPECT_FALSE(pipe.Rescued());
    // Ends the capture begun above; the text itself is not needed. It comes before the fatal
    // check, which could leave the function with the capture still on.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsEmpty());
    // The line logged is the same as for a file that is no zip archive.
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"WARNING: Can not open animation file: '" + Path("Pipe") + ".apk'.\n"});
}

}  // namespace
