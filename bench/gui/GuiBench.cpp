// The CPU cost of a screen full of text: 200 labels of 40 characters, each wrapped to two lines
// in a font of two layers (outline and fill, like the game's), laid out anew and drawn every
// frame through the widget tree and the canvas into a device that does nothing.

#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/runtime/app/DeviceApp.h"
#include "tools/XmlText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLabels = 200;
constexpr int kCharacters = 40;

// Printable ASCII in a 16-column atlas, advances from 6 to 13 pixels, kerning among a few
// capitals, and two layers.
std::string FontFile(int layerCount)
{
    // Builds the font description as XML text, one char element per glyph, so the layer count can
    // vary without a font file on disk.
    std::string xml = "<font height=\"18\" spacing=\"1\">\n";
    for (int c = 32; c < 127; ++c) {
        // The cell gives both the atlas position and, through the code, the advance. 'A' is code
        // 65: cell 33, column 1 and row 2, so its rect starts at 16 40 and its width is 6 + 65 % 8
        // = 7.
        const int cell = c - 32;
        // The range takes in the quote, the ampersand and the angle bracket, which would break the
        // attribute if they were not escaped.
        xml += "<char code=\"" + XmlEscape(std::string(1, static_cast<char>(c))) + "\" width=\"" +
               std::to_string(6 + c % 8) + "\" rect=\"" + std::to_string(cell % 16 * 16) + " " +
               std::to_string(cell / 16 * 20) + " 14 18\" offset=\"0 1\"/>\n";
    }
    // Texts() has words with some of these pairs, such as AVATAR (AV, VA) and Totem (To), so
    // kerning is really met during layout.
    for (const char* pair : {"AV", "VA", "To", "Ta", "LT", "Wa", "Yo"})
        xml += "<kerning pair=\"" + std::string(pair) + "\" offset=\"-2\"/>\n";
    xml += "<layers style=\"default\">\n";
    if (layerCount > 1)
        xml += "<layer name=\"outline\" image=\"Bench_outline\" color=\"0 0 0 255\"/>\n";
    xml += "<layer name=\"fill\" image=\"Bench_fill\" color=\"255 255 255 255\"/>\n</layers>\n</font>\n";
    return xml;
}

// Forty characters of words, different for every label and frame.
std::vector<std::u16string> Texts()
{
    const char* words[] = {"Stone", "village", "gathers", "wood", "and", "berries", "Tribe", "builds", "huts",
                           "near", "the", "river", "AVATAR", "Totem", "fire"};
    std::vector<std::u16string> texts;
    // Twice as many texts as labels, so that Layout can shift the assignment from frame to frame.
    for (int i = 0; i < kLabels * 2; ++i) {
        std::u16string text;
        // Starts at word i and steps by 7, which shares no factor with 15, so all the words come
        // up before one repeats. For i = 0 the walk gives Stone, builds, fire, Tribe, Totem,
        // berries, AVATAR: 44 characters, cut below to 40, ending in "AV".
        for (int w = i; static_cast<int>(text.size()) < kCharacters; w += 7) {
            if (!text.empty())
                text += u' ';
            for (const char* p = words[w % 15]; *p; ++p)
                text += static_cast<char16_t>(*p);
        }
        text.resize(kCharacters);
        texts.push_back(text);
    }
    return texts;
}

// The labels are owned here, while the widget manager is given bare pointers to them.
struct Screen {
    explicit Screen(int layerCount)
    {
        // The process id keeps two runs at the same time from sharing, and deleting, one folder.
        folder = std::filesystem::temp_directory_path() / ("bench_gui_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // GetFont asks for it.
        std::ofstream(folder / "Fonts" / "Bench.xml") << FontFile(layerCount);
        app.GetResourceManager()->SetBasePath((folder.string() + "/").c_str());
        Font* font = app.GetResourceManager()->GetFont("Fonts/Bench");
        texts = Texts();
        for (int i = 0; i < kLabels; ++i) {
            auto label = std::make_unique<Label>();
            label->SetFont(font);
            label->alignment = i % 2 ? AlignCenter : AlignRight;
            // Four columns and fifty rows. Rows are 15 apart but labels 40 high, so neighbours
            // overlap; label 199 lands at 768, 735.
            label->SetRect(static_cast<float>(i % 4 * 256), static_cast<float>(i / 4 * 15), 240, 40);
            app.GetWidgetManager()->AddChild(label.get());
            labels.push_back(std::move(label));
        }
    }
    ~Screen()
    {
        // The children must leave the tree first: the labels are destroyed before app, whose
        // manager would otherwise still hold pointers to them.
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        std::filesystem::remove_all(folder);
    }

    // Moves each text on by one label per frame, wrapping at 400, so a label does not get the same
    // string twice running.
    void Layout(int frame)
    {
        for (int i = 0; i < kLabels; ++i)
            labels[static_cast<size_t>(i)]->SetText(texts[static_cast<size_t>((i + frame) % (kLabels * 2))]);
    }

    std::filesystem::path folder;
    apptest::DeviceApp<> app; // its device does nothing
    std::vector<std::u16string> texts;
    std::vector<std::unique_ptr<Label>> labels;
};

// The benchmark argument is the number of font layers, so the two runs show what the outline adds.
void BM_LayoutAndDraw(benchmark::State& state)
{
    Screen screen(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        screen.Layout(++frame);
        screen.app.GetWidgetManager()->DrawAll();
    }
    state.SetLabel(std::to_string(state.range(0)) + " layer(s)");
}
BENCHMARK(BM_LayoutAndDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state)
{
    Screen screen(2);
    int frame = 0;
    for (auto _ : state)
        screen.Layout(++frame);
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State& state)
{
    Screen screen(2);
    // Text is set once before the timing starts; the loop then draws unchanged labels.
    screen.Layout(0);
    for (auto _ : state)
        screen.app.GetWidgetManager()->DrawAll();
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
