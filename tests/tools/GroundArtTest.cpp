#include <gtest/gtest.h>

#include "tests/tools/DecodedImage.h"

// The grounds of the sample levels as the game draws them.
namespace {

// The waterfall piece is drawn only on levels "1" and "9"; the sample waterfall level has
// another name, so its ground carries the gorge's rocks and foam itself, about a clear stream.
TEST(GroundArt, TheWaterfallGorgeOfTheThirdLevelIsPartOfItsGround)
{
    const DecodedImage ground = LoadSampleImage("Levels/test3/Background");
    const DecodedImage piece = LoadSampleImage("Levels/test3/Background_waterfall");
    ASSERT_TRUE(ground.ok);
    ASSERT_TRUE(piece.ok);
    const int gorgeX = 322, gorgeY = 494;
    const Rgba stream = ground.At(gorgeX + piece.width / 2, gorgeY + 100);
    for (const int x : {10, piece.width - 12}) {
        const Rgba rock = piece.At(x, 100);
        const Rgba drawn = ground.At(gorgeX + x, gorgeY + 100);
        ASSERT_EQ(rock.a, 255);
        EXPECT_EQ(drawn.r, rock.r) << x;
        EXPECT_EQ(drawn.g, rock.g) << x;
        EXPECT_EQ(drawn.b, rock.b) << x;
        EXPECT_NE(drawn.r, stream.r) << "the rocks stand apart from the stream's bed";
    }
}

} // namespace
