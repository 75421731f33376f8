// The dialogs' twinkling stars: their spread waits, their placement apart from one another (and
// in too small an area), and their drawing by the dialog's brightness.

#include "Game/effects/DialogSparkles.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>

namespace {

using effectstest::EffectsTest;

// The stars drawn by a widget, as a dialog draws them.
class SparklesWidget : public Widget {
public:
    void OnDraw(Canvas& canvas) override { sparkles.Draw(&canvas, brightness); }
    DialogSparkles sparkles;
    int brightness = 255;
};

// Puts a widget that draws the stars on the stage, so that the tests see them as recorded quads.
// Time passes only through the tests' own calls to Update, and Init or SetArea must be followed by
// an Update before the stars have places. The widget is a member and dies before the base class's
// stage, so the destructor takes it off the stage first.
class DialogSparklesTest : public EffectsTest {
protected:
    DialogSparklesTest()
    {
        images.push_back(graphicstest::MakeBitmap("Images/Particles/ItemStars", 128, 32));
        ImgItemStars = images.back().get();
        stage.AddChild(&widget);
    }
    ~DialogSparklesTest() override { stage.RemoveChild(&widget); }

    // Every call draws the stage anew and keeps only the quads of the star picture, so the count
    // is the number of stars showing now.
    std::vector<effectstest::DrawnQuad> Stars() { return Of(DrawnQuads(), "Images/Particles/ItemStars"); }

    SparklesWidget widget;
};

TEST_F(DialogSparklesTest, TheWaitsAreSpreadFromTheFirstStarToTheLast)
{
    struct Case {
        int count;
        float minDelay, maxDelay;
    };
    // The counts are at least 2, because the expected wait divides by count - 1. Equal delays make
    // all the stars wait the same time.
    for (const Case& c : {Case{4, 1, 5}, Case{2, 0.5f, 3}, Case{5, 2, 2}}) {
        DialogSparkles& sparkles = widget.sparkles;
        sparkles.Init(100, 50, 300, 60, c.count, c.minDelay, c.maxDelay);
        ASSERT_EQ(sparkles.sparkles.GetCount(), c.count);
        EXPECT_TRUE(Stars().empty()) << "right after Init no star shows";
        // An update of no length places the stars and sets their waits without using any of them
        // up.
        sparkles.Update(0);
        for (int i = 0; i < c.count; ++i) {
            // For 4 stars between 1 and 5 seconds the waits are 1, 2.33, 3.67 and 5. A waiting
            // star's timer is negative and counts up to 0.
            const float wait = c.minDelay + static_cast<float>(i) * (c.maxDelay - c.minDelay) / static_cast<float>(c.count - 1);
            EXPECT_FLOAT_EQ(sparkles.sparkles[i].timer, -wait) << i;
            EXPECT_GE(sparkles.sparkles[i].x, 100);
            EXPECT_LE(sparkles.sparkles[i].x, 400);
            EXPECT_GE(sparkles.sparkles[i].y, 50);
            EXPECT_LE(sparkles.sparkles[i].y, 110);
        }
        EXPECT_TRUE(Stars().empty()) << "all wait";
        sparkles.Update(c.minDelay + 0.75f);
        // In the first case the timers are now 0.75 for the first star and about -0.58 for the
        // second, so one shows. With equal delays all five have reached 0.75.
        EXPECT_EQ(Stars().size(), c.minDelay == c.maxDelay ? static_cast<size_t>(c.count) : 1u) << c.count;
    }
}

TEST_F(DialogSparklesTest, StarsKeepTwentyPixelsApartWhereTheyCanAndOverlapWhereTheyCannot)
{
    // The fixed seed makes the random places the same on every run.
    crt::srand(11);
    DialogSparkles& sparkles = widget.sparkles;
    sparkles.Init(0, 0, 400, 200, 4, 1, 5);
    sparkles.Update(0);
    for (int i = 0; i < 4; ++i)
        for (int k = i + 1; k < 4; ++k) {
            const DialogSparkle &a = sparkles.sparkles[i], &b = sparkles.sparkles[k];
            // Two stars are too close only when both distances are under 20; being near on one
            // axis alone is allowed.
            EXPECT_FALSE(std::fabs(a.x - b.x) < 20 && std::fabs(a.y - b.y) < 20) << i << " and " << k;
        }
    // Four stars cannot keep 20 pixels apart in a 5 x 5 area, so the search for a place has to
    // give up and still stay inside the area.
    sparkles.Init(10, 10, 5, 5, 4, 1, 5);
    sparkles.Update(0);
    for (const DialogSparkle& star : sparkles.sparkles) {
        EXPECT_GE(star.x, 10);
        EXPECT_LE(star.x, 15);
    }
    // Moving the area places every star anew at the next update.
    sparkles.SetArea(500, 500, 100, 100);
    EXPECT_TRUE(Stars().empty());
    sparkles.Update(0);
    for (const DialogSparkle& star : sparkles.sparkles)
        EXPECT_GE(star.x, 500);
}

TEST_F(DialogSparklesTest, AStarGrowsAndShrinksInOneAndAHalfSecondsInTheDialogsBrightness)
{
    DialogSparkles& sparkles = widget.sparkles;
    sparkles.Init(100, 100, 200, 100, 2, 1, 1);
    sparkles.Update(0);
    sparkles.Update(1.0f + 0.75f);  // both halfway through their show: full size
    widget.brightness = 180;
    std::vector<effectstest::DrawnQuad> stars = Stars();
    ASSERT_EQ(stars.size(), 2u);
    for (const effectstest::DrawnQuad& star : stars) {
        EXPECT_EQ(star.color, Color32(180, 180, 180, 255));
        EXPECT_EQ(star.blendMode, 2) << "added";
        // A 32 x 32 frame at full size, turned.
        EXPECT_GE(star.screen.width, 31.5f);
        // A 32 pixel square turned by 45 degrees has a bounding box 32 * 1.414 = 45.3 wide, the
        // largest possible.
        EXPECT_LE(star.screen.width, 46.0f);
    }
    widget.brightness = 0;
    stars = Stars();
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0].color, Color32(0, 0, 0, 255)) << "black adds nothing";
    // The timers go from 0.75 to 1.51, just past the show's 1.5 seconds.
    sparkles.Update(0.76f);
    EXPECT_TRUE(Stars().empty()) << "placed anew and waiting again";
}

} // namespace
