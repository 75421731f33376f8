// The whole generated data set loaded through the engine and the game's data loaders, driven by
// the generator's own catalogue: every image, font, animation, sound and music track the game
// fetches (in both languages), the samples of every image format, the video, the cursors, the
// localized texts, the product settings, the level list and the balance settings. The log must
// stay free of errors and warnings, and what loads must be what the generator planned.

#include "tests/integration/SampleDataSupport.h"
#include "tests/tools/SampleData.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/audio/AudioAudiere.h"
#include "Engine/runtime/audio/AudioAudiereImpl.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Engine/runtime/video/VideoPlayer.h"
#include "Game/app/Balance.h"
#include "Game/app/DataPaths.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ProductSettings.h"
#include "Game/app/UiTextTable.h"
#include "Game/ui/frontend/LevelEndScreen.h"
#include "Platform/audio/AudioTestHooks.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowLayer.h"
#include "tools/AnimationWriter.h"
#include "tools/CharacterArt.h"
#include "tools/CutsceneMedia.h"
#include "tools/DefinitionFiles.h"
#include "tools/FontWriter.h"
#include "tools/GlobalMapData.h"
#include "tools/GridArt.h"
#include "tools/GroundArt.h"
#include "tools/ImagePlans.h"
#include "tools/LevelEndArt.h"
#include "tools/LevelMaps.h"
#include "tools/TextTable.h"
#include "tools/VideoWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace sampledata {
namespace {

// What the game reads by fixed name rather than through the catalogue.
const char* const kCursorFiles[] = {"Standard", "Drag", "Over", "Disable", "Talk", "Wait"};
constexpr char kCursorFolder[] = "Images/Interface/Cursors/";
constexpr char kTextFile[] = "Local/Text.csv";
constexpr char kSampleImages[] = "Samples/Images";
constexpr char kSampleAnimation[] = "Samples/Animations/FrameFormats";
const char* const kLanguages[] = {"english", "russian"};

// The catalogue of the product's language, then the localized entries of the other languages.
std::vector<CatalogEntry> WholeCatalogue()
{
    std::vector<CatalogEntry> all = BuildCatalog(kLanguages[0]);
    // Only names under "Local/" are taken from the further languages, so an entry that the
    // languages share is not fetched again. They go behind the whole first catalogue, which leaves
    // the stage order of that catalogue undisturbed for the test that counts resources stage by
    // stage.
    for (size_t i = 1; i < std::size(kLanguages); ++i)
        for (const CatalogEntry& e : BuildCatalog(kLanguages[i]))
            if (e.name.rfind("Local/", 0) == 0)
                all.push_back(e);
    return all;
}

bool IsAudio(ResourceKind kind)
{
    return kind == ResourceKind::Sound || kind == ResourceKind::Music;
}

class SampleDataLoad : public testing::Test {
protected:
    // The base path is relative and so depends on the working folder. The folder member has
    // already switched to the parent of "Data" by now, because members are constructed before
    // SetUp runs.
    void SetUp() override { resources->SetBasePath("Data/"); }
    void TearDown() override
    {
        // The application's order: resources first, while the audio cache still listens.
        resources.reset();
        // Null in the tests that never create the audio, where the reset does nothing.
        audio.reset();
        plat::ResetAudioTestHooks();
        // Read last, so that a problem logged while the resources and the audio are torn down
        // fails the test as well. Each kept line becomes a failure of its own.
        for (const std::string& line : log.Lines())
            ADD_FAILURE() << line;
    }

    void ExpectImage(const CatalogEntry& e, const Bitmap& bitmap)
    {
        EXPECT_NE(bitmap.GetPixelFormat(), PixelFormatNone) << e.name;
        // A font layer has no picture size to compare, so it leaves before ImagePlanFor is asked
        // about it; only its pixel format is tested here.
        if (e.fontLayer)
            return; // a glyph atlas, checked with its font
        const ImagePlan plan = ImagePlanFor(e.name);
        EXPECT_EQ(bitmap.GetWidth(), plan.width) << e.name;
        EXPECT_EQ(bitmap.GetHeight(), plan.height) << e.name;
    }

    void ExpectFont(const CatalogEntry& e, const Font& font)
    {
        const FontPlan* plan = FontPlanOf(e.name);
        // An ASSERT in this helper leaves only the helper. The calling test goes on with its next
        // catalogue entry, so one bad font does not hide the others.
        ASSERT_NE(plan, nullptr) << e.name;
        EXPECT_GT(font.GetLineHeight(), 0) << e.name;
        EXPECT_EQ(font.GetGlyphCount(), static_cast<int>(FontCharacterSet().size())) << e.name;
        const auto& set = FontCharacterSet();
        // The glyph count alone would accept a wrong glyph standing in for a missing one, so each
        // planned character is looked up too. The search stops at the first one missing, and the
        // message names it in hexadecimal.
        const auto missing = std::find_if(set.begin(), set.end(),
                                          [&](char32_t c) { return !font.FindGlyph(static_cast<uint16_t>(c)); });
        EXPECT_EQ(missing, set.end()) << e.name << " has no glyph U+" << std::hex
                                      << static_cast<uint32_t>(missing == set.end() ? 0 : *missing);
        const std::vector<std::string> layerNames = FontLayerImageNames(*plan);
        ASSERT_EQ(font.GetLayers().GetCount(), static_cast<int>(layerNames.size())) << e.name;
        for (int i = 0; i < font.GetLayers().GetCount(); ++i) {
            const Bitmap* image = font.GetLayers()[i].image;
            ASSERT_NE(image, nullptr) << e.name;
            // Compared by pointer: the layer must use the very bitmap the resource manager hands
            // out under the planned name, and in the planned order, not an equal copy.
            EXPECT_EQ(image, resources->GetBitmap(layerNames[static_cast<size_t>(i)].c_str())) << e.name;
        }
    }

    void ExpectAnimation(const CatalogEntry& e, const Animation& animation)
    {
        const AnimationPlan plan = AnimationPackFor(e.name);
        // A tiled pack stores its frames two pixels larger in each direction. A plan of 64 by 96
        // is therefore expected as 66 by 98 when tiled, and unchanged otherwise.
        const int w = plan.tiled ? plan.frameW + 2 : plan.frameW, h = plan.tiled ? plan.frameH + 2 : plan.frameH;
        ASSERT_EQ(animation.GetSequences().GetCount(), static_cast<int>(plan.sequences.size())) << e.name;
        for (int s = 0; s < animation.GetSequences().GetCount(); ++s) {
            const AnimationSequence& seq = *animation.GetSequences()[s];
            const SequencePlan& planned = plan.sequences[static_cast<size_t>(s)];
            SCOPED_TRACE(e.name + " " + planned.name);
            EXPECT_STREQ(seq.name.CStr(), planned.name.c_str());
            EXPECT_EQ(seq.fps, planned.fps);
            ASSERT_EQ(seq.frames.GetCount(), planned.frames);
            for (const AnimationFrame& frame : seq.frames) {
                ASSERT_NE(frame.texture, nullptr);
                // The frames of a sequence share one strip, side by side in a single row. Eight
                // frames of 66 by 98 need a texture 528 wide and 98 high, while the rectangle of
                // each frame stays 66 by 98.
                EXPECT_EQ(frame.texture->GetWidth(), w * planned.frames);
                EXPECT_EQ(frame.texture->GetHeight(), h);
                EXPECT_EQ(frame.rectangle.width, w);
                EXPECT_EQ(frame.rectangle.height, h);
            }
            // A "Hand" tag counts only if it has one value for each planned frame. The comparison
            // below works both ways: a planned tag must be there, and a sequence planned without
            // one must not have it.
            const bool hand = std::any_of(seq.tags.begin(), seq.tags.end(), [&](const AnimationTag& tag) {
                return tag.name == "Hand" && tag.values.GetCount() == planned.frames;
            });
            EXPECT_EQ(hand, planned.handTag);
        }
    }

    // The order of these members matters. The working folder is switched and the log sink
    // installed before the resource manager is created, and members are destroyed in reverse, so
    // both outlast it. The audio stays null until a test creates it.
    GameFolder folder;
    LogProblems log;
    std::unique_ptr<AudioAudiere> audio;
    std::unique_ptr<ResourceManager> resources = std::make_unique<ResourceManager>(nullptr);
};

TEST_F(SampleDataLoad, EveryCatalogueResourceLoadsAsTheGeneratorPlannedIt)
{
    const ProductFile product = ReadProductFile();
    ASSERT_GT(product.settings.numCommonResoures, 0);

    // The loading progress counts the resources created up to the main menu, and then all.
    int createdForMenu = -1, createdInAll = -1;
    std::map<ResourceKind, std::set<std::string>> loaded;
    for (const CatalogEntry& e : WholeCatalogue()) {
        // The count is taken before the first entry of a later stage is fetched, so it covers
        // exactly what came earlier. This relies on the catalogue being ordered by stage; the
        // check for minus one keeps later entries from overwriting the count.
        if (e.stage > LoadStage::MainMenu && createdForMenu < 0)
            createdForMenu = resources->GetCreatedCount();
        if (e.stage > LoadStage::InGame && createdInAll < 0)
            createdInAll = resources->GetCreatedCount();
        ResourceBase* resource = Fetch(*resources, e);
        ASSERT_NE(resource, nullptr) << e.name;
        EXPECT_STREQ(resource->GetName().CStr(), e.name.c_str());
        // A set of names, so an entry that the catalogue lists more than once is counted once in
        // the summary printed at the end.
        loaded[e.kind].insert(e.name);
        // Fetch picks its getter by the same kind, which is what makes the downcasts below match
        // the object returned.
        switch (e.kind) {
        case ResourceKind::Image: ExpectImage(e, *static_cast<Bitmap*>(resource)); break;
        case ResourceKind::Font: ExpectFont(e, *static_cast<Font*>(resource)); break;
        case ResourceKind::Animation: ExpectAnimation(e, *static_cast<Animation*>(resource)); break;
        case ResourceKind::Sound:
            EXPECT_EQ(static_cast<Sound*>(resource)->GetMaxInstances(), e.maxInstances) << e.name;
            break;
        case ResourceKind::Music: break;
        }
    }
    // The two numbers in the product file must equal what the engine really created. Adding or
    // removing a resource in the catalogue therefore means updating them as well.
    EXPECT_EQ(createdForMenu, product.settings.numCommonResoures);
    EXPECT_EQ(createdInAll, product.settings.numTotalResources);

    std::printf("loaded through the engine:");
    for (const auto& [kind, names] : loaded)
        std::printf(" %zu %s", names.size(), KindName(kind));
    std::printf("\n");
}

TEST_F(SampleDataLoad, EverySoundDecodesAndEveryMusicTrackStreams)
{
    // The device mixes only when asked, so every sound and track can be heard one by one.
    plat::ResetAudioTestHooks();
    // Set before the AudioAudiere is created, so that its device is under manual output from the
    // start. The hooks are global, which is why TearDown resets them.
    plat::GetAudioTestHooks().manualOutput = true;
    audio = std::make_unique<AudioAudiere>(nullptr);
    ASSERT_TRUE(audio->GetImpl()->HasDevice());
    // Renders the given number of frames and returns the loudest sample, where zero means silence.
    // The buffer holds two samples per frame, so 2048 frames take 4096 values. Widening to int
    // before the absolute value lets -32768 become 32768, which int16_t cannot hold.
    const auto peakOf = [&](int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(plat::RenderAudioForTest(*audio->GetImpl()->GetDevice(), out.data(), frames));
        int peak = 0;
        for (int16_t s : out)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    };

    int sounds = 0, tracks = 0;
    for (const CatalogEntry& e : BuildCatalog(kLanguages[0])) {
        if (!IsAudio(e.kind))
            continue;
        SCOPED_TRACE(e.name);
        if (e.kind == ResourceKind::Sound) {
            // The test owns the channel. It is released at the end of the loop step, before the
            // next entry is fetched, so that each peak is measured with one channel in existence.
            std::unique_ptr<SoundChannel> channel(
                audio->CreateSoundChannel(static_cast<Sound*>(Fetch(*resources, e))));
            ASSERT_NE(channel, nullptr);
            channel->Play(false, true);
            EXPECT_GT(peakOf(2048), 0);
            ++sounds;
        } else {
            audio->PlayMusic(static_cast<Music*>(Fetch(*resources, e)), 0.0f, 0);
            EXPECT_EQ(audio->GetImpl()->GetMusicState(), AudioAudiereImpl::MusicPlaying);
            // A track gets four times as many frames as a sound, which leaves a quiet opening
            // longer to rise above zero.
            EXPECT_GT(peakOf(8192), 0);
            ++tracks;
        }
    }
    audio->PlayMusic(nullptr, 0.0f, 0);
    std::printf("%d sound fetches decoded, %d music tracks streamed\n", sounds, tracks);
}

TEST_F(SampleDataLoad, TheTrailerVideoDecodesEveryFrameAtItsPictureSize)
{
    // The generator's picture size, rate and length of the clip the product settings name.
    VideoPlan plan;
    // The plans name files relative to "Data/", while the trailer path includes that folder, hence
    // the prefix. If no plan matches, the default plan keeps its empty file name and the assertion
    // below ends the test before anything is compared with it.
    for (const VideoPlan& scene : CutsceneVideoPlans())
        if ("Data/" + scene.file == TrailerPath())
            plan = scene;
    ASSERT_FALSE(plan.file.empty()) << TrailerPath();

    VideoPlayer player;
    ASSERT_TRUE(player.Open(TrailerPath().c_str()));
    int width = 0, height = 0;
    float fps = 0;
    player.GetInfo(width, height, fps);
    EXPECT_EQ(width, plan.width);
    EXPECT_EQ(height, plan.height);
    EXPECT_FLOAT_EQ(fps, static_cast<float>(plan.framesPerSecond));
    // The body is empty because the condition does the decoding. The loop ends when no further
    // frame can be decoded, and IsFinished then tells the end of the clip from a stop halfway.
    while (player.DecodeNextFrame()) {
    }
    EXPECT_TRUE(player.IsFinished());
    // Frame numbers start at zero, so a clip of 100 frames ends on number 99.
    EXPECT_EQ(player.GetFrameNumber() + 1, plan.frames);

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // The pitch is given in bytes, four for each pixel. What is copied is the last frame decoded,
    // so the colour count below judges the end of the clip.
    player.CopyFrameRGB(pixels.data(), width * 4);
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 100u) << "a picture, not a flat frame";
}

TEST_F(SampleDataLoad, TheSixCursorsLoadAtTheSizeTheReaderPicks)
{
    for (const char* name : kCursorFiles) {
        // The cursors go through the window layer instead of the resource manager. The base path
        // does not apply to them, and the name has to carry the "Data" folder and the extension
        // itself.
        const std::string path = std::string("./Data/") + kCursorFolder + name + ".cur";
        SCOPED_TRACE(path);
        HCURSOR cursor = LoadCursorFromFileA(path.c_str());
        ASSERT_NE(cursor, nullptr);
        // The handle says nothing about the picture, so size and hot spot are read from the window
        // layer's own record. The hot spot must lie inside the picture, from 0 to 31 on both axes.
        const plat::CursorRecord* record = plat::Layer().FindCursor(cursor);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->image.width, 32);
        EXPECT_EQ(record->image.height, 32);
        EXPECT_TRUE(record->image.hotX >= 0 && record->image.hotX < 32 && record->image.hotY >= 0 &&
                    record->image.hotY < 32);
    }
}

TEST_F(SampleDataLoad, LocalizedTextsHoldEveryKeyInBothLanguages)
{
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        // The text table is static and shared by the whole process. Emptying it before each
        // language keeps a text left from English from answering for a key that is missing in
        // Russian.
        LocalizedText::Clear();
        LocalizedText::Load(String("Data/") + kTextFile, language);
        // The count catches rows that the plan does not know, and the loop below catches planned
        // rows that are missing or have a different text.
        EXPECT_EQ(LocalizedText::GetCount(), static_cast<int>(LocalizedRows().size()));
        for (const LocalizedRow& row : LocalizedRows()) {
            WString text;
            ASSERT_TRUE(LocalizedText::Find(row.key.c_str(), text)) << row.key;
            const std::string& expected = language == kLanguages[0] ? row.english : row.russian;
            // The engine keeps wide text and the plan keeps UTF-8, so the loaded text is converted
            // before the comparison.
            EXPECT_STREQ(WStringToUtf8(text).CStr(), expected.c_str()) << row.key;
        }
        // A missing common text would be a warning.
        UiTextTable::Load();
    }
    LocalizedText::Clear();
}

TEST_F(SampleDataLoad, ProductSettingsLevelListAndBalanceReadCleanly)
{
    const ProductFile product = ReadProductFile();
    // The other tests take the first entry of kLanguages as the product's language, and this line
    // ties that assumption to the product file.
    EXPECT_STREQ(product.shell.language.CStr(), kLanguages[0]);
    ASSERT_EQ(product.settings.splashImages.GetCount(), static_cast<int>(SplashImageNames().size()));
    for (int i = 0; i < product.settings.splashImages.GetCount(); ++i)
        EXPECT_STREQ(product.settings.splashImages[i].image.CStr(), SplashImageNames()[static_cast<size_t>(i)].c_str());

    // With no arguments the path functions give the default level list and balance file. The test
    // of the file set passes arguments to get the long list.
    const Array<String> noArguments;
    // The level list is global, so it is emptied before loading and again at the end, leaving
    // nothing for another test to find.
    CareerLevels.Clear();
    LevelsDescription::Load(GetLevelListPath(noArguments));
    ASSERT_TRUE(LevelsLoaded);
    ASSERT_GT(CareerLevels.GetCount(), 0);
    std::set<std::string> music, levels;
    for (const CatalogEntry& e : BuildCatalog(kLanguages[0]))
        if (e.kind == ResourceKind::Music)
            music.insert(e.name);
    // All names are gathered in a pass of their own, because a level may unlock one that stands
    // later in the list. The insertion reports false for a name already present, which exposes
    // duplicates.
    for (const LevelDescription& level : CareerLevels)
        EXPECT_TRUE(levels.insert(level.name.CStr()).second) << "twice: " << level.name.CStr();
    for (const LevelDescription& level : CareerLevels) {
        SCOPED_TRACE(level.name.CStr());
        // The level names its track without the folder: a level with "Theme" needs a catalogue
        // entry "Sounds/Theme" of the music kind.
        EXPECT_EQ(music.count(std::string("Sounds/") + level.nameMusic.CStr()), 1u) << level.nameMusic.CStr();
        for (const WString& next : level.unlock)
            EXPECT_EQ(levels.count(WStringToUtf8(next).CStr()), 1u) << WStringToUtf8(next).CStr();
    }
    CareerLevels.Clear();

    // Unknown settings, short lists and values that do not parse are all warnings.
    Balance::Load(GetBalancePath(noArguments));
}

TEST_F(SampleDataLoad, SamplesOfEveryImageFormatAndFrameFormatDecode)
{
    int images = 0;
    for (const auto& file : std::filesystem::directory_iterator(DataDir() / kSampleImages)) {
        // With its extension, so that each file is the one decoded.
        const std::string name = std::string(kSampleImages) + "/" + file.path().filename().string();
        SCOPED_TRACE(name);
        Image image;
        ASSERT_TRUE(resources->LoadImageFile(name.c_str(), image, false));
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
        // The buffer may be larger than the picture needs but never smaller, since readers of the
        // pixels rely on width, height and format alone.
        EXPECT_GE(image.pixels.GetCount(), GetImageBytes(image.pixelFormat, image.width, image.height));
        ++images;
    }
    // An empty folder would pass the loop without testing anything.
    EXPECT_GT(images, 0);

    const Animation* frames = resources->GetAnimation(kSampleAnimation, "");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->GetSequences().GetCount(), 1);
    // In this sample each frame has a texture of its own, unlike the shared strips of the
    // catalogue's animations, so the loop below sees the format of every frame.
    EXPECT_EQ(frames->GetSequences()[0]->frames.GetCount(), frames->GetTextures().GetCount());
    for (const Bitmap* texture : frames->GetTextures()) {
        EXPECT_GT(texture->GetWidth(), 0);
        EXPECT_NE(texture->GetPixelFormat(), PixelFormatNone);
    }
}

// Each language's big caption is spelt whole: every character but the line feed has a Letter whose
// picture is in the set, and one character has two.
TEST_F(SampleDataLoad, TheLevelEndCaptionHasALetterForEveryCharacter)
{
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        LocalizedText::Clear();
        LocalizedText::Load(String("Data/") + kTextFile, language);
        Array<CaptionLetter> letters;
        LevelEndScreen::ReadLetters(LevelEndScreen::GetLettersPath(language), letters);
        const WString caption = LocalizedText::Get("LevelEnd.BigCaption");
        ASSERT_GT(caption.GetLength(), 0);
        int lineFeeds = 0, twice = 0;
        for (int i = 0; i < caption.GetLength(); ++i) {
            if (caption[i] == u'\n') {
                ++lineFeeds;
                continue;
            }
            // Counts the Letter entries for this character. None means that the caption cannot be
            // spelt, and more than one means that the character has alternative pictures.
            const int entries = static_cast<int>(std::count_if(letters.begin(), letters.end(), [&](const CaptionLetter& l) {
                return l.character == caption[i];
            }));
            EXPECT_GE(entries, 1) << "character " << static_cast<int>(caption[i]);
            // Counts places in the caption, not distinct characters: a character with two entries
            // that occurs three times adds three. Only a total above zero is required.
            twice += entries > 1 ? 1 : 0;
        }
        EXPECT_EQ(lineFeeds, 1) << "two lines";
        EXPECT_GT(twice, 0);
        // The opposite direction: every Letter must have a picture file, even one whose character
        // the caption does not use.
        for (const CaptionLetter& letter : letters) {
            const std::string name = std::string("Local/") + language + "/Images/Interface/LevelEnd/Letters/" + letter.image.CStr();
            EXPECT_FALSE(FileOf(ResourceKind::Image, name).empty()) << name;
        }
    }
    LocalizedText::Clear();
}

// Nothing lies in the data folder that the game does not read, and everything it reads is there.
TEST_F(SampleDataLoad, EveryFileOfTheSetIsOneTheGameReads)
{
    // Turns a path as the game uses it into one relative to the data folder: "Data/Version.xml"
    // becomes "Version.xml". All names in the set must have this form, as they are compared as
    // plain text with the files found on disk.
    const auto belowData = [](const String& path) {
        const std::string text = path.CStr();
        EXPECT_EQ(text.rfind("Data/", 0), 0u) << text;
        return text.substr(5);
    };
    const ProductFile product = ReadProductFile();
    const Array<String> noArguments;
    std::set<std::string> read = {belowData(GetDataFilePath("Version")), belowData(GetLevelListPath(noArguments)),
                                  belowData(GetBalancePath(noArguments)), belowData(product.settings.demoTrailerPath),
                                  kTextFile, std::string(kSampleAnimation) + ".apk"};
    for (const char* name : kCursorFiles)
        read.insert(std::string(kCursorFolder) + name + ".cur");
    for (const auto& file : std::filesystem::directory_iterator(DataDir() / kSampleImages))
        read.insert(std::string(kSampleImages) + "/" + file.path().filename().string());
    for (const CatalogEntry& e : WholeCatalogue()) {
        const std::string file = FileOf(e.kind, e.name);
        // Only an image can come back without a file. Its empty name still enters the set and
        // shows up again below as read but not written, which is also how a missing picture in the
        // later lists is noticed.
        EXPECT_FALSE(file.empty()) << "no image file for " << e.name;
        read.insert(file);
    }
    // The definition files the loader reads, and the decor and hidden-object art they name.
    for (const char* file : {"Props.xml", "DistortionPresets.xml", "HiddenObjects/Objects.xml"})
        read.insert(file);
    for (const std::string& name : DefinitionImageNames())
        read.insert(FileOf(ResourceKind::Image, name));
    for (const std::string& name : DefinitionAnimationNames())
        read.insert(FileOf(ResourceKind::Animation, name));
    // The level maps.
    for (const LevelMapFile& map : LevelMaps())
        read.insert("Levels/" + map.name + ".xml");
    // The global map's file, and the long level list with its maps.
    read.insert("GlobalMap.xml");
    // The option and its value are two separate arguments, in this order, as on a command line.
    Array<String> longList;
    longList.Add("-levelspack");
    longList.Add("Campaign25");
    read.insert(belowData(GetLevelListPath(longList)));
    for (const std::string& name : Campaign25ExtraLevels())
        read.insert("Levels/" + name + ".xml");
    // The road sheets a level picks by its roads setting.
    for (const std::string& name : RoadSheetNames())
        read.insert(FileOf(ResourceKind::Image, name));
    // The story's scenes, which the cut-scenes open by path.
    for (const VideoPlan& scene : CutsceneVideoPlans())
        read.insert(scene.file);
    // The sample levels' grounds and their companions.
    for (const std::string& name : GroundImageNames())
        read.insert(FileOf(ResourceKind::Image, name));
    // The level end's caption letters of each language, and their pictures.
    for (const char* language : kLanguages)
        read.insert(belowData(LevelEndScreen::GetLettersPath(language)));
    for (const std::string& name : CaptionLetterImageNames())
        read.insert(FileOf(ResourceKind::Image, name));
    // The dialog panel's portraits, opened by path.
    for (const std::string& name : CharacterImageNames())
        read.insert(FileOf(ResourceKind::Image, name));

    const std::vector<std::string> files = FilesBelow(DataDir());
    const std::set<std::string> present(files.begin(), files.end());
    // The sets are compared in both directions: a file that no list above names fails here, and a
    // named file that is absent fails in the next loop. A new kind of file in the data set
    // therefore needs its own insertion above.
    for (const std::string& file : present)
        EXPECT_EQ(read.count(file), 1u) << "written but never read: " << file;
    for (const std::string& file : read)
        EXPECT_EQ(present.count(file), 1u) << "read but not written: " << file;
    std::printf("%zu files in the data set\n", present.size());
}

}  // namespace
}  // namespace sampledata
