// The depth order of a draw list: overlapping rectangles, creatures against buildings, points
// by their depth, the pass cap, the children's order that follows the lists, and the frame's
// sort that places only what changed yet ends where a sort of the whole list would.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/foundation/MathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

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
        EXPECT_EQ(m->GetIndexInLayer(), index++) << "indices follow the list after the moves";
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
            EXPECT_EQ(m->GetIndexInLayer(), index++);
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

// Members of list 2 (layer 0) each with a twin of the same placement in list 3 (layer 1): the
// frame's sort runs on the first list, the whole-list sort on the second.
class TwinListTest : public DepthTest {
protected:
    struct Twin {
        TestEntity* frame;
        TestEntity* whole;
    };

    void AddTwin(float x, float y, float w, float h)
    {
        const std::string name = std::to_string(named++);
        TestEntity& a = Add(x, y, w, h, 0);
        TestEntity& b = Add(x, y, w, h, 1);
        a.name = b.name = name.c_str();
        twins.push_back({&a, &b});
    }

    void Place(size_t i, float x, float y, float w, float h)
    {
        twins[i].frame->SetPlacement(x, y, 0, w, h);
        twins[i].whole->SetPlacement(x, y, 1, w, h);
    }

    // A random member: a point (a creature, a pile) or a building of up to 3 x 3 cells, on a
    // crowded 8 x 8 grid where many overlap. Never at 0, 0, where a member joins its list.
    void AddRandom()
    {
        float x, y, w, h;
        Random(x, y, w, h);
        AddTwin(x, y, w, h);
    }

    static void Random(float& x, float& y, float& w, float& h)
    {
        const bool point = RandomInt(3) != 0;
        x = static_cast<float>(1 + RandomInt(32)) / 4;
        y = static_cast<float>(1 + RandomInt(32)) / 4;
        w = point ? 0.0f : static_cast<float>(1 + RandomInt(3));
        h = point ? 0.0f : static_cast<float>(1 + RandomInt(3));
    }

    // The frame's sort of list 2 against the whole-list sort of list 3.
    void ExpectSameOrder(const std::string& where)
    {
        level->UpdateLayerOrder(2);
        level->SortLayer(3);
        ASSERT_EQ(ListNames(2), ListNames(3)) << where;
    }

    std::vector<Twin> twins;
    int named = 0;
};

TEST_F(DepthTest, UnchangedListsKeepTheirOrderFrameAfterFrame)
{
    struct Case {
        const char* name;
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"two overlapping buildings",
         [this] {
             Add(0, 2, 3, 3);
             Add(2, 0, 3, 3);
         }},
        {"a creature left of a building and a pile inside it, in a cycle by depth",
         [this] {
             Add(2, 2, 2, 2);
             Add(1.5f, 3.5f, 0, 0).depthY = 9;
             Add(2.5f, 2.5f, 0, 0).depthY = 1;
         }},
        // Enough overlaps that the old pass-by-pass sort ran out of passes.
        {"1,500 piles, chests, decor and buildings on 64 cells",
         [this] {
             std::srand(3);
             for (int i = 0; i < 1500; ++i) {
                 const bool point = i % 4 != 0;
                 Add(static_cast<float>(RandomInt(8)) + 0.5f * static_cast<float>(RandomInt(2)),
                     static_cast<float>(RandomInt(8)), point ? 0.0f : 2.0f, point ? 0.0f : 2.0f);
             }
         }},
    };
    for (const Case& c : cases) {
        MakeLevel();
        c.fill();
        level->SortAllLayers();
        const std::vector<std::string> settled = ListNames(2);
        for (int frame = 0; frame < 100; ++frame) {
            EXPECT_EQ(level->UpdateLayerOrder(2), 0) << c.name << ": nothing moved, nothing is sorted";
            if (frame % 25 == 0) {
                level->SortLayer(2);
                EXPECT_EQ(ListNames(2), settled) << c.name << ": a sort of the whole list keeps it, frame " << frame;
            }
        }
        EXPECT_EQ(ListNames(2), settled) << c.name;
    }
}

TEST_F(TwinListTest, OneMovedMemberEndsWhereASortOfTheWholeListPutsIt)
{
    std::srand(5);
    for (int round = 0; round < 30; ++round) {
        MakeLevel();
        twins.clear();
        for (int i = 0; i < 40; ++i)
            AddRandom();
        level->SortLayer(2);
        level->SortLayer(3);
        ASSERT_EQ(ListNames(2), ListNames(3));
        float x, y, w, h;
        Random(x, y, w, h);
        Place(static_cast<size_t>(RandomInt(40)), x, y, w, h);
        ExpectSameOrder("round " + std::to_string(round));
    }
}

TEST_F(TwinListTest, FramesOfRandomChangesEndWhereSortsOfTheWholeListDo)
{
    std::srand(9);
    MakeLevel();
    for (int i = 0; i < 120; ++i)
        AddRandom();
    level->SortLayer(2);
    level->SortLayer(3);
    for (int frame = 0; frame < 200; ++frame) {
        // A few members move, one at times hides, shows, joins or leaves.
        for (int moves = RandomInt(4); moves > 0; --moves) {
            float x, y, w, h;
            Random(x, y, w, h);
            Place(static_cast<size_t>(RandomInt(static_cast<int>(twins.size()))), x, y, w, h);
        }
        const size_t some = static_cast<size_t>(RandomInt(static_cast<int>(twins.size())));
        switch (RandomInt(8)) {
        case 0:
            AddRandom();
            break;
        case 1:
            level->RemoveEntity(twins[some].frame, true);
            level->RemoveEntity(twins[some].whole, true);
            twins.erase(twins.begin() + static_cast<std::ptrdiff_t>(some));
            break;
        case 2:
        case 3: {
            const bool show = !twins[some].frame->visible;
            twins[some].frame->SetVisible(show);
            twins[some].whole->SetVisible(show);
            break;
        }
        default:
            break;
        }
        ExpectSameOrder("frame " + std::to_string(frame));
    }
}

TEST_F(DepthTest, TheDepthRuleGivesWayWhereABuildingStandsBetweenTwoPoints)
{
    // Left of the building within its rows but low on the screen, and inside it but high on the
    // screen: by depth the inner one would go first, which the building forbids. A third point
    // between them by depth, away from the building, goes after the left one.
    struct Member {
        const char* name;
        float x, y, w, h, depth;
    };
    const Member members[] = {
        {"left", 1.5f, 3.8f, 0, 0, 40}, {"building", 2, 2, 2, 2, 20}, {"inside", 2.2f, 2.2f, 0, 0, 22},
        {"away", 9, 0.5f, 0, 0, 30}};
    int order[] = {0, 1, 2, 3};
    do {
        MakeLevel();
        for (int i : order)
            Named(members[i].name, members[i].x, members[i].y, members[i].w, members[i].h).depthY = members[i].depth;
        level->SortAllLayers();
        const std::vector<std::string> names = ListNames(2);
        auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
        EXPECT_LT(at("left"), at("building"));
        EXPECT_LT(at("building"), at("inside"));
        EXPECT_LT(at("left"), at("away")) << "behind the building, the left one counts as high as the inner one";
        EXPECT_LT(at("inside"), at("away"));
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

TEST_F(DepthTest, SortingASortedListChangesNothing)
{
    // Small lists of points and buildings crowded enough to hold cycles of the rules, with
    // depths as a grid gives them and as a test may set them.
    for (const bool gridDepth : {true, false})
        for (int seed = 1; seed <= 400; ++seed) {
            std::srand(static_cast<unsigned>(seed));
            MakeLevel();
            const int count = 3 + RandomInt(6);
            for (int i = 0; i < count; ++i) {
                const bool point = RandomInt(2) == 0;
                TestEntity& e = Add(static_cast<float>(1 + RandomInt(6)), static_cast<float>(1 + RandomInt(6)),
                                    point ? 0.0f : static_cast<float>(1 + RandomInt(3)),
                                    point ? 0.0f : static_cast<float>(1 + RandomInt(3)));
                e.depthY = gridDepth ? e.placementX * 15 + e.placementY * 31 : static_cast<float>(RandomInt(50));
            }
            level->SortLayer(2);
            const std::vector<std::string> sorted = ListNames(2);
            level->SortLayer(2);
            ASSERT_EQ(ListNames(2), sorted) << "seed " << seed << (gridDepth ? ", grid depth" : ", set depth");
        }
}

TEST_F(DepthTest, FramesSortOnlyListsWhereSomethingChanged)
{
    TestEntity& walker = Add(1, 1, 0, 0);
    Add(3, 3, 2, 2);
    Add(0, 0, 1, 1, 1);
    level->SortAllLayers();
    struct Step {
        const char* what;
        std::function<void()> change;
        int sorted;
    };
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"a member moves", [&] { walker.SetPlacement(4, 4, 0, 0, 0); }, 1},
        {"the same place again", [&] { walker.SetPlacement(4, 4, 0, 0, 0); }, 0},
        {"a member hides: those it held back may go earlier", [&] { walker.SetVisible(false); }, 1},
        {"it shows again", [&] { walker.SetVisible(true); }, 1},
        {"it goes to another layer: the list it left and the one it joined", [&] { walker.SetPlacement(4, 4, 1, 0, 0); }, 2},
        {"a member joins", [&] { Add(5, 5, 0, 0); }, 1},
    };
    for (const Step& step : steps) {
        step.change();
        int sorted = 0;
        for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
            sorted += level->UpdateLayerOrder(list);
        EXPECT_EQ(sorted, step.sorted) << step.what;
    }
    EXPECT_EQ(walker.GetIndexInLayer(), 1) << "in front of the member that was in its new list";
}

} // namespace
} // namespace leveltest
