// The depth order of a draw list: overlapping rectangles, creatures against buildings, points
// by their depth, the pass cap, and the children's order that follows the lists.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/foundation/MathUtils.h"

#include <algorithm>
#include <cstdlib>

namespace leveltest {
namespace {

class DepthTest : public LevelTest {
protected:
    DepthTest() { MakeLevel(); }

    TestEntity& Named(const char* name, float x, float y, float w, float h)
    {
        TestEntity& e = Add(x, y, w, h);
        e.name = name;
        e.depthY = y;
        return e;
    }
};

TEST_F(DepthTest, OverlappingBuildingsSettleInOneOrderThatLaterFramesKeep)
{
    // Each reaches above-left of the other on one axis.
    Named("a", 0, 2, 3, 3);
    Named("b", 2, 0, 3, 3);
    // c lies down-right of d's corner: d must come first.
    Named("c", 6, 6, 2, 2);
    Named("d", 5, 5, 2, 2);
    // Added in front one by one: d, c, b, a.
    level->SortLayer(2);
    const std::vector<std::string> settled = ListNames(2);
    auto at = [&](const char* name) { return std::find(settled.begin(), settled.end(), name) - settled.begin(); };
    EXPECT_LT(at("b"), at("a")) << "the pair without an order keeps the one it had";
    EXPECT_LT(at("d"), at("c"));
    EXPECT_LT(at("b"), at("d")) << "b reaches above-left of d";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(level->SortLayer(2), 1) << "nothing moves in a later frame";
        EXPECT_EQ(ListNames(2), settled);
    }
}

TEST_F(DepthTest, CreaturesAgainstABuilding)
{
    struct Case {
        const char* where;
        float x, y;
        bool creatureFirst;  // the order the sort must give; for the corner, the list's order
    };
    // The building covers x 2..4, y 2..4.
    const Case cases[] = {
        {"left, within its rows", 1, 3, true},
        {"above, within its columns", 3, 1, true},
        {"strictly inside", 3, 3, false},
    };
    for (const Case& c : cases) {
        for (bool creatureAddedFirst : {true, false}) {
            MakeLevel();
            if (creatureAddedFirst) {
                Named("building", 2, 2, 2, 2);
                Named("creature", c.x, c.y, 0, 0);
            } else {
                Named("creature", c.x, c.y, 0, 0);
                Named("building", 2, 2, 2, 2);
            }
            level->SortLayer(2);
            const auto names = ListNames(2);
            EXPECT_EQ(names.front(), c.creatureFirst ? "creature" : "building")
                << c.where << (creatureAddedFirst ? ", creature added first" : ", building added first");
        }
    }
    for (bool creatureInFront : {true, false}) {
        MakeLevel();
        Named(creatureInFront ? "building" : "creature", creatureInFront ? 2 : 2, 2, creatureInFront ? 2 : 0,
              creatureInFront ? 2 : 0);
        Named(creatureInFront ? "creature" : "building", 2, 2, creatureInFront ? 0 : 2, creatureInFront ? 0 : 2);
        const auto before = ListNames(2);
        level->SortLayer(2);
        EXPECT_EQ(ListNames(2), before) << "on the corner the list's order stays";
    }
}

TEST_F(DepthTest, ACycleOfRulesEndsWithinAFewPasses)
{
    // Left of the building: before it; inside: after it; but by depth the inner one first.
    Named("building", 2, 2, 2, 2);
    Named("left", 1.5f, 3.5f, 0, 0).depthY = 9;
    Named("inside", 2.5f, 2.5f, 0, 0).depthY = 1;
    for (int frame = 0; frame < 5; ++frame) {
        const int passes = level->SortLayer(2);
        EXPECT_LE(passes, 4) << "frame " << frame;
    }
}

TEST_F(DepthTest, PointsGoByTheirDepthAndHiddenMembersStayPut)
{
    Named("low", 0, 0, 0, 0).depthY = 30;
    Named("mid", 0, 0, 0, 0).depthY = 20;
    Named("high", 0, 0, 0, 0).depthY = 10;
    TestEntity& hidden = Named("hidden", 0, 0, 0, 0);
    hidden.depthY = 99;
    hidden.visible = false;
    level->SortLayer(2);
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"hidden", "high", "mid", "low"}));
    int index = 0;
    for (LevelEntity* m = level->GetLayerHead(2)->next; m; m = m->next)
        EXPECT_EQ(m->indexInLayer, index++) << "indices follow the list after the moves";
}

TEST_F(DepthTest, CrowdedListsNeverPassTheCapAndKeepTheirIndices)
{
    std::srand(7);
    for (int round = 0; round < 20; ++round) {
        MakeLevel();
        for (int i = 0; i < 60; ++i) {
            const bool point = RandomInt(3) == 0;
            TestEntity& e = Add(static_cast<float>(RandomInt(8)), static_cast<float>(RandomInt(8)),
                                point ? 0.0f : static_cast<float>(1 + RandomInt(3)),
                                point ? 0.0f : static_cast<float>(1 + RandomInt(3)));
            e.depthY = static_cast<float>(RandomInt(100));
        }
        const int passes = level->SortLayer(2);
        EXPECT_GE(passes, 1);
        EXPECT_LE(passes, LevelScreen::MaxSortPasses);
        int index = 0, count = 0;
        for (LevelEntity* m = level->GetLayerHead(2)->next; m; m = m->next, ++count) {
            EXPECT_EQ(m->indexInLayer, index++);
            if (m->next) {
                EXPECT_EQ(m->next->previous, m);
            }
        }
        EXPECT_EQ(count, 60);
    }
}

TEST_F(DepthTest, ChildrenFollowTheLayersAndTheListsStably)
{
    TestEntity& ground = Add(0, 0, 1, 1, -2);
    TestEntity& a = Add(0, 0, 1, 1, 0);
    TestEntity& b = Add(5, 5, 1, 1, 0);  // index 0: in front of a
    TestEntity& top = Add(0, 0, 1, 1, 2);
    Widget plain;
    level->AddChild(&plain);
    level->BringToFront(&top);
    level->SortChildrenByDepth();
    std::vector<Widget*> order(level->GetChildren().begin(), level->GetChildren().end());
    EXPECT_EQ(order, (std::vector<Widget*>{&ground, &b, &plain, &a, &top})) << "b and the plain widget share key 0";
    level->RemoveChild(&plain);
}

} // namespace
} // namespace leveltest
