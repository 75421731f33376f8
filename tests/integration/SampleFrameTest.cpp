// One frame of the generated data set drawn by the engine's shell on OpenGL (SDL's offscreen
// driver): a background with a translucent glow over it, a building, a main-menu button, a frame
// of a walking figure, a frame of the trailer video, and text in an outlined and in a plain font,
// all as widgets of the widget manager. The frame is read back, saved as sample-frame.png in the
// test's scratch folder under the build folder, and compared with the same pictures composited
// here from the pixels the engine decoded.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/app/OffscreenFrameApp.h"
#include "tests/integration/SampleDataSupport.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/ButtonBase.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Engine/runtime/video/VideoPlayer.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WindowConfig.h"
#include "tools/FontWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace sampledata {
namespace {

using rendertest::Channel;
using rendertest::NearRgb;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A picture as drawn: a part of an image at a place on the screen.
struct Placed {
    Bitmap* image = nullptr;
    IntRect source;
    int x = 0;
    int y = 0;
};

// Draws its pictures in order.
class Pictures : public Widget {
public:
    void OnDraw(Canvas& canvas) override
    {
        for (const Placed& p : placed)
            canvas.DrawImageRect(p.image, Rect(p.source),
                                 Rect(static_cast<float>(p.x), static_cast<float>(p.y),
                                      static_cast<float>(p.source.width), static_cast<float>(p.source.height)));
    }

    std::vector<Placed> placed;
};

// The look of the game's buttons in miniature: an image per state.
class ImageButton : public ButtonBase {
public:
    ImageButton(Bitmap* normal, Bitmap* pressedImage) : normal(normal), pressedImage(pressedImage)
    {
        SetSize(static_cast<float>(normal->GetWidth()), static_cast<float>(normal->GetHeight()));
    }
    void OnDraw(Canvas& canvas) override { canvas.DrawImage(pressed ? pressedImage : normal, 0, 0); }

    Bitmap* normal;
    Bitmap* pressedImage;
};

// Source-over of the picture's pixels onto an opaque frame of format 1.
void Composite(Image& frame, const Image& pixels, const Placed& p)
{
    for (int y = 0; y < p.source.height; ++y)
        for (int x = 0; x < p.source.width; ++x) {
            const int fx = p.x + x, fy = p.y + y;
            if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height)
                continue;
            const uint32_t src = ArgbAt(pixels, p.source.x + x, p.source.y + y);
            const int alpha = Channel(src, 24);
            uint8_t* dst = frame.pixels.GetData() + (static_cast<size_t>(fy) * frame.width + fx) * 4;
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<uint8_t>((Channel(src, 8 * c) * alpha + dst[c] * (255 - alpha) + 127) / 255);
            dst[3] = 255;
        }
}

class SampleFrame : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (std::filesystem::path(ZV_TEST_SCRATCH) / "user").c_str(), 1);
        OffscreenFrameApp::UseOffscreenGl();
        app = std::make_unique<OffscreenFrameApp>(u"Sample frame", "Data/");
        app->AddLogListener(&log);
        app->Initialize();
        ASSERT_NE(app->GetGraphics(), nullptr);
        ASSERT_NE(app->GetWindowHandle(), nullptr);
        catalogue = BuildCatalog("english");
        reference.width = kWidth;
        reference.height = kHeight;
        reference.pixelFormat = PixelFormatA8R8G8B8;
        reference.pixels.SetCount(kWidth * kHeight * 4, 0);
        pictures = new Pictures();
        pictures->SetRect(0, 0, kWidth, kHeight);
        Add(pictures);
    }

    void TearDown() override
    {
        for (const auto& widget : widgets)
            app->GetWidgetManager()->RemoveChild(widget.get());
        app->Uninitialize();
        app->RemoveLogListener(&log);
        app.reset();
        widgets.clear();
        plat::ResetWindowLayer();
        plat::ResetGraphicsConfig();
        unsetenv("XDG_DATA_HOME");
        for (const std::string& line : log.Lines())
            ADD_FAILURE() << line;
    }

    // A resource of the catalogue, fetched as the game fetches it.
    template <class T>
    T* Get(const std::string& name)
    {
        for (const CatalogEntry& e : catalogue)
            if (e.name == name)
                return static_cast<T*>(Fetch(*app->GetResourceManager(), e));
        ADD_FAILURE() << name << " is not in the catalogue";
        return nullptr;
    }

    // Composites the engine's decoded pixels of the image, or of a part of it, into the
    // reference as they are drawn at the place.
    Placed Expect(Bitmap* image, int x, int y, IntRect source = IntRect())
    {
        if (source.width == 0)
            source = IntRect(0, 0, image->GetWidth(), image->GetHeight());
        Image pixels;
        image->CopyImage(pixels);
        const Placed placed{image, source, x, y};
        Composite(reference, pixels, placed);
        return placed;
    }

    // Draws the image (or part) with the pictures widget, and expects it.
    void Place(Bitmap* image, int x, int y, IntRect source = IntRect())
    {
        ASSERT_NE(image, nullptr);
        pictures->placed.push_back(Expect(image, x, y, source));
    }

    void Add(Widget* widget)
    {
        widgets.emplace_back(widget);
        app->GetWidgetManager()->AddChild(widget);
    }

    Label* AddLabel(const char* font, const char16_t* text, const Rect& where)
    {
        auto* label = new Label();
        label->SetRect(where.x, where.y, where.width, where.height);
        label->SetFont(app->GetResourceManager()->GetFont(font));
        label->SetText(text);
        Add(label);
        return label;
    }

    // A frame of the trailer in a bitmap of its own, as the cut-scenes show it.
    Bitmap* VideoFrame(int number)
    {
        VideoPlayer player;
        EXPECT_TRUE(player.Open(TrailerPath().c_str()));
        while (player.GetFrameNumber() < number && player.DecodeNextFrame()) {
        }
        int width = 0, height = 0;
        float fps = 0;
        player.GetInfo(width, height, fps);
        Image image;
        image.width = width;
        image.height = height;
        image.pixelFormat = PixelFormatA8R8G8B8;
        const int pitch = GetRowPitch(PixelFormatA8R8G8B8, width);
        image.pixels.SetCount(pitch * height);
        player.CopyFrameRGB(reinterpret_cast<uint32_t*>(image.pixels.GetData()), pitch);
        auto* bitmap = new Bitmap(image, false);
        bitmap->SetReloadable(false);
        bitmap->SetName("Video/Scene1");
        app->GetResourceManager()->AddToGroup(bitmap, "VIDEO");
        return bitmap;
    }

    std::unique_ptr<OffscreenFrameApp> app;
    LogProblems log{false};
    std::vector<CatalogEntry> catalogue;
    std::vector<std::unique_ptr<Widget>> widgets; // in the widget manager's tree while the test runs
    Pictures* pictures = nullptr; // the first widget, below the others
    Image reference;              // the frame as it must look outside the texts
};

TEST_F(SampleFrame, PicturesAndTextOfTheDataSetShowAsDecoded)
{
    Place(Get<Bitmap>("Images/Interface/Splash/Splash1"), 0, 0);
    Place(Get<Bitmap>("Levels/menu/Background_highlight"), 0, 0);
    Place(Get<Bitmap>("Images/Constructions/MainBuilding/01"), 80, 300);
    auto* walker = Get<Animation>("Animation/Peoples/Builder/Male");
    ASSERT_NE(walker, nullptr);
    const AnimationSequence* walk = walker->FindSequence("Walk/1", false);
    ASSERT_NE(walk, nullptr);
    const AnimationFrame* step = walk->GetFrameAt(0.25f, true);
    ASSERT_NE(step, nullptr);
    Place(step->texture, 760 + static_cast<int>(step->offset.x), 540 + static_cast<int>(step->offset.y),
          step->rectangle);
    Place(VideoFrame(20), 660, 40);

    Bitmap* normal = Get<Bitmap>("Local/english/Images/Interface/MainMenu/ButtonPlay_normal");
    Bitmap* pressed = Get<Bitmap>("Local/english/Images/Interface/MainMenu/ButtonPlay_pressed");
    ASSERT_TRUE(normal && pressed);
    auto* button = new ImageButton(normal, pressed);
    button->SetPosition(400, 600);
    Add(button);
    Expect(button->normal, 400, 600);

    const Rect titleRect(40, 80, 560, 60), amountRect(40, 170, 300, 40);
    Label* title = AddLabel("Fonts/Goal", u"Каменная деревня · Stone Village", titleRect);
    AddLabel("Fonts/Resource", u"1234 Gold · Золото", amountRect);
    ASSERT_GT(title->GetTextWidth(), 200);

    Image frame;
    app->CaptureScreen(IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight), frame);
    app->Present();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, "sample-frame.png");

    // Everywhere outside the texts the frame is the reference.
    const auto inText = [&](int x, int y) {
        for (const Rect& r : {titleRect, amountRect})
            if (x >= r.x - 4 && x < r.x + r.width + 4 && y >= r.y - 4 && y < r.y + r.height + 4)
                return true;
        return false;
    };
    int compared = 0, wrong = 0;
    for (int y = 1; y < kHeight; y += 7)
        for (int x = 2; x < kWidth; x += 5) {
            if (inText(x, y))
                continue;
            ++compared;
            const uint32_t seen = ArgbAt(frame, x, y), expected = ArgbAt(reference, x, y);
            if (!NearRgb(seen, expected, 3) && ++wrong <= 10)
                ADD_FAILURE() << "at " << x << "," << y << ": 0x" << std::hex << (seen & 0xFFFFFF) << " instead of 0x"
                              << (expected & 0xFFFFFF);
        }
    EXPECT_EQ(wrong, 0) << "of " << compared << " points";

    // The texts: the outlined font shows its outline around its fill, the plain one its fill,
    // in the colours the generator painted them.
    struct TextCase {
        Rect rect;
        const char* font;
        bool outline;
    };
    const TextCase texts[] = {{titleRect, "Fonts/Goal", true}, {titleRect, "Fonts/Goal", false},
                              {amountRect, "Fonts/Resource", false}};
    for (const TextCase& t : texts) {
        SCOPED_TRACE(std::string(t.font) + (t.outline ? " outline" : " fill"));
        const FontPlan* plan = FontPlanOf(t.font);
        ASSERT_NE(plan, nullptr);
        ASSERT_TRUE(!t.outline || plan->outline > 0);
        // The fill runs from its top colour to its bottom colour.
        const Rgba top = t.outline ? plan->outlineColour : plan->fillTop;
        const Rgba bottom = t.outline ? plan->outlineColour : plan->fillBottom;
        const uint32_t colour = static_cast<uint32_t>((top.r + bottom.r) / 2) << 16 |
                                static_cast<uint32_t>((top.g + bottom.g) / 2) << 8 |
                                static_cast<uint32_t>((top.b + bottom.b) / 2);
        const int tolerance = 24 + std::max({std::abs(top.r - bottom.r), std::abs(top.g - bottom.g),
                                             std::abs(top.b - bottom.b)}) / 2;
        int matching = 0;
        for (int y = static_cast<int>(t.rect.y); y < static_cast<int>(t.rect.y + t.rect.height); ++y)
            for (int x = static_cast<int>(t.rect.x); x < static_cast<int>(t.rect.x + t.rect.width); ++x)
                if (NearRgb(ArgbAt(frame, x, y), colour, tolerance) &&
                    !NearRgb(ArgbAt(reference, x, y), colour, tolerance))
                    ++matching;
        EXPECT_GT(matching, 100);
    }
}

}  // namespace
}  // namespace sampledata
