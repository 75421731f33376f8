// The hint-arrow layer on a level shown in the GUI root: arrows by point and by entity, their
// fades and sparkles, ripples, the first second's click catch, rings shown, hidden and freed
// with their entity, the layer's detach, and the arrow's dump record.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/hud/Hud.h"

#include <cmath>

namespace leveltest {
namespace {

// Drives a level's hint-arrow layer through the GUI root and checks the arrows, click ripples and
// highlight rings it keeps. The fixture attaches a fresh level to the root, so each Frame the root
// runs also advances the layer's fades. Tests pass spec strings to the layer, let time pass with
// Run and then read its arrays directly. An arrow or ring is found again by its spec, and one
// aimed at an entity must let go of it before the entity is deleted. The record tests at the end
// need no level: they write one arrow to a dump and read it back, whole or damaged.
class HintArrowLayerTest : public LevelTest {
protected:
    HintArrowLayerTest()
    {
        MakeLevel();
        Root().AddChild(level.get());
        layer = level->hintArrowLayer;
    }
    ~HintArrowLayerTest() override
    {
        // The detach test has already taken the level off the root by now, so the parent is
        // checked before removing it a second time.
        if (level->GetParent())
            Root().RemoveChild(level.get());
    }

    // An entity of 60 x 60 at (200, 100), named.
    TestEntity& Named(const char* name)
    {
        TestEntity& e = Add(2, 2, 1, 1);
        e.name = name;
        // The fixed rectangle replaces whatever place Add gave the entity, so that anchor points
        // and mouse positions in the tests can be worked out from 200, 100 and 60.
        e.SetRect(200, 100, 60, 60);
        return e;
    }
    // Runs the root for that long in steps of dt.
    void Run(float seconds, float dt = 0.01f)
    {
        // The bound stops half a step early so that rounding in the summed t cannot add or drop a
        // frame. With 0.25 and 0.01 the last t is about 0.24, below 0.245, which makes 25 frames;
        // Run(0.01f) makes exactly one.
        for (float t = 0; t < seconds - dt / 2; t += dt)
            Frame(dt);
    }
    // Past the first half second, so that arrows get their sparkles.
    void PastStart() { Run(0.6f, 0.05f); }

    HintArrowLayer* layer = nullptr;
};

TEST_F(HintArrowLayerTest, ArrowSpecsMakeArrowsAtPointsAndEntitiesOrNothing)
{
    TestEntity& hut = Named("Hut1");
    struct Case {
        const char* spec;
        int added;
        bool atEntity;
        float x, y, angle;
    };
    // A spec is either a point or a named entity, each with an optional angle that defaults to 0.
    // A lone number or an unknown name adds no arrow, while text that is not a finite number still
    // adds one, with 0 in its place.
    const Case cases[] = {
        {"512,300,90", 1, false, 512, 300, 90},
        {"40,50", 1, false, 40, 50, 0},
        {"abc,def", 1, false, 0, 0, 0},  // not numbers: 0
        {"nan,inf,nan", 1, false, 0, 0, 0},
        {"Entity.hut1,180", 1, true, 0, 0, 180},  // the name ignoring case
        {"Building.Hut1", 1, true, 0, 0, 0},
        {"Entity.Nobody,90", 0, false, 0, 0, 0},
        {"512", 0, false, 0, 0, 0},
        {"", 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Arrows from earlier rows stay in the array, so the count before the call is also the
        // index of the arrow this row adds.
        const int before = layer->arrows.GetCount();
        layer->ShowArrow(c.spec);
        ASSERT_EQ(layer->arrows.GetCount(), before + c.added) << c.spec;
        if (!c.added)
            continue;
        const LevelHintArrow& a = layer->arrows[before];
        EXPECT_EQ(a.spec, c.spec);
        EXPECT_EQ(a.angle, c.angle) << c.spec;
        EXPECT_TRUE(a.shown);
        // No frame has run since the call, so the fade has not begun even though the arrow already
        // counts as shown.
        EXPECT_EQ(a.alpha, 0);
        if (c.atEntity) {
            EXPECT_EQ(a.targetEntity, &hut) << c.spec;
            // The anchor depends on the angle, so the entity is asked with the row's own angle.
            // Both the target and the current tip start there, without a slide from elsewhere.
            const Vector2 anchor = hut.GetAnchorPoint(c.angle);
            EXPECT_EQ(a.targetPoint.x, anchor.x) << c.spec;
            EXPECT_EQ(a.currentPoint.y, anchor.y) << c.spec;
        } else {
            EXPECT_EQ(a.targetEntity, nullptr);
            EXPECT_EQ(a.targetPoint.x, c.x) << c.spec;
            EXPECT_EQ(a.targetPoint.y, c.y) << c.spec;
            EXPECT_EQ(a.currentPoint.x, c.x);
        }
    }
}

TEST_F(HintArrowLayerTest, AnArrowShownAgainIsTheSameArrowAndFadesInAHalfAndOutInAThird)
{
    layer->ShowArrow("512,300,90");
    // A quarter of a second is half of the half-second fade, hence an alpha near 0.5. The next run
    // brings the total to 0.51, one frame past the end, where alpha must stop at exactly 1.
    Run(0.25f);
    EXPECT_NEAR(layer->arrows[0].alpha, 0.5f, 0.02f);
    Run(0.26f);
    EXPECT_EQ(layer->arrows[0].alpha, 1.0f);
    layer->HideArrow("512,300,90");
    layer->HideArrow("1,2");  // matches nothing
    // Fading out takes a third of a second: after 0.17 the alpha is about 1 - 0.17 * 3 = 0.49, and
    // after 0.34 it has reached 0 and stays there.
    Run(0.17f);
    EXPECT_NEAR(layer->arrows[0].alpha, 0.5f, 0.03f);
    Run(0.17f);
    EXPECT_EQ(layer->arrows[0].alpha, 0.0f);
    // The faded arrow is still in the array, so showing its spec again sets its flag instead of
    // adding a second entry.
    layer->ShowArrow("512,300,90");
    EXPECT_EQ(layer->arrows.GetCount(), 1) << "a known spec shows the old arrow";
    EXPECT_TRUE(layer->arrows[0].shown);
}

TEST_F(HintArrowLayerTest, SparklesStartFortyFourPixelsFromTheTipOnlyAfterTheFirstHalfSecond)
{
    layer->ShowArrow("300,200,0");
    // Even this early the arrow gets an emitter object, but it is left invisible and without a
    // parent. Later frames do not start it, as the checks after PastStart show.
    ParticleEmitter* early = layer->arrows[0].emitter;
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->visible);
    EXPECT_EQ(early->GetParent(), nullptr);
    PastStart();
    EXPECT_EQ(layer->arrows[0].emitter, early) << "the early arrow stays without sparkles";
    EXPECT_FALSE(early->IsActive());

    // The other angle makes this a different spec, so a second arrow with its own emitter is added
    // and the early one is not reused.
    layer->ShowArrow("300,200,90");
    ParticleEmitter* late = layer->arrows[1].emitter;
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetParent(), layer);
    EXPECT_TRUE(late->IsActive());
    // Angle 90: 44 pixels along angle + 90, y upwards.
    EXPECT_NEAR(late->rect.x, 300 - 44, 1e-3);
    // Angle 90 plus 90 is 180 degrees, where the cosine is -1 and the sine 0. The whole offset
    // falls on x, giving 256, and y stays at 200 but for rounding.
    EXPECT_NEAR(late->rect.y, 200, 1e-3);
    layer->ShowArrow("0,0,90");
    EXPECT_EQ(layer->arrows[2].emitter, nullptr) << "no sparkles at 0 0";
}

TEST_F(HintArrowLayerTest, AnArrowAtAnEntityFollowsItAndGetsItsSparklesAtTheNextUpdate)
{
    TestEntity& hut = Named("Hut1");
    PastStart();
    layer->ShowArrow("Entity.Hut1");
    EXPECT_EQ(layer->arrows[0].emitter, nullptr);
    // The entity moves after the arrow was aimed, so a matching target one frame later proves that
    // the anchor is read again during the update. The tip itself gets two seconds to come within
    // half a pixel.
    hut.SetRect(400, 300, 60, 60);
    Run(0.01f);
    ASSERT_NE(layer->arrows[0].emitter, nullptr);
    EXPECT_TRUE(layer->arrows[0].emitter->IsActive());
    EXPECT_EQ(layer->arrows[0].targetPoint.x, hut.GetAnchorPoint(0).x);
    Run(2.0f);
    EXPECT_NEAR(layer->arrows[0].currentPoint.x, hut.GetAnchorPoint(0).x, 0.5f) << "the tip caught up";
}

TEST_F(HintArrowLayerTest, RipplesLiveHalfASecondAndFiveClicksGiveFive)
{
    for (int i = 0; i < 5; ++i)
        layer->AddClickRipple(100.0f + i, 200);
    EXPECT_EQ(layer->ripples.GetCount(), 5);
    Run(0.45f);
    EXPECT_EQ(layer->ripples.GetCount(), 5);
    // The sixth ripple is added when the first five are 0.45 seconds old. After 0.06 more they are
    // past their half second while this one is still young, and its x of 10 shows that the right
    // one survived.
    layer->AddClickRipple(10, 10);
    Run(0.06f);
    EXPECT_EQ(layer->ripples.GetCount(), 1) << "the first five are gone";
    EXPECT_EQ(layer->ripples[0].x, 10);
}

TEST_F(HintArrowLayerTest, AClickWhileTheInputFilterIsOnClearsTheHudsHoverFlags)
{
    level->hud->tipShown[2] = level->hud->tipShown[4] = true;
    layer->AddClickRipple(1, 1);
    EXPECT_TRUE(level->hud->tipShown[2]) << "no filter: the flags stay";
    // The same call that left the flags alone now clears them, so the filter on the root decides.
    // The whole array is checked afterwards, not just the two flags that were set.
    Root().SetInputFilter(true, false, false, false, 0);
    layer->AddClickRipple(1, 1);
    for (bool flag : level->hud->tipShown)
        EXPECT_FALSE(flag);
    // The filter was set on the root and not on the level, so the test switches it off itself.
    Root().SetInputFilter(false, false, false, false, 0);
}

TEST_F(HintArrowLayerTest, TheFirstSecondsClicksReachTheLayerAndDoNothing)
{
    TestEntity& hut = Named("Hut1");
    EXPECT_TRUE(layer->receivesMouse);
    Root().RemoveChild(static_cast<Widget*>(level->fade));  // the opening fade lies over everything
    EXPECT_EQ(Root().GetChildAt(220, 120), layer) << "the layer lies over the map";
    // The point lies inside the hut's rectangle, 200 to 260 by 100 to 160, so a selection count of
    // 0 means that the layer took the click before the hut.
    Root().OnMouseDown(220, 120, 0);
    EXPECT_EQ(hut.selections, 0);
    // The clock is moved past the first second by hand. The layer notices at its next update,
    // which is why one frame follows before the flags are read.
    level->levelClock = 1.01f;
    Run(0.01f);
    EXPECT_FALSE(layer->catchingAtStart);
    EXPECT_FALSE(layer->receivesMouse);
    EXPECT_NE(Root().GetChildAt(220, 120), layer);
}

TEST_F(HintArrowLayerTest, AScriptPauseAtTheEndOfTheFirstSecondKeepsTheCatch)
{
    level->PauseFromScript(1);
    level->levelClock = 2;
    Run(0.01f);
    // Two flags are at work: the start-up catch ends with the first second, but the layer goes on
    // receiving the mouse for as long as the script pause lasts. Resuming releases it at once,
    // without another frame.
    EXPECT_FALSE(layer->catchingAtStart);
    EXPECT_TRUE(layer->receivesMouse);
    level->ResumeFromScript();
    EXPECT_FALSE(layer->receivesMouse);
}

TEST_F(HintArrowLayerTest, RingsAroundEntitiesAndRectanglesJoinTheTopLayer)
{
    TestEntity& hut = Named("Hut1");
    // A rectangle takes exactly four numbers, so three and five are both refused, as are an
    // unknown entity and an empty spec.
    for (const char* spec : {"Entity.Nobody", "1,2,3", "1,2,3,4,5", ""})
        layer->ShowHighlightRing(spec);
    EXPECT_TRUE(layer->rings.IsEmpty());
    layer->ShowHighlightRing("entity.HUT1");
    layer->ShowHighlightRing("100,200,60,40");
    ASSERT_EQ(layer->rings.GetCount(), 2);
    HighlightRing* around = layer->rings[0];
    HighlightRing* box = layer->rings[1];
    EXPECT_EQ(around->entity, &hut);
    EXPECT_EQ(around->GetParent(), level->topLayer);
    // The ring keeps the spec as it was written, though the entity was found ignoring case.
    EXPECT_EQ(around->spec, "entity.HUT1");
    // The hut is 60 wide, so 40 is more than its half width of 30 and the ring stands clear of it.
    // A ring given by numbers takes just the halves: 60 x 40 gives 30 and 20.
    EXPECT_FLOAT_EQ(around->radiusX, 40);
    EXPECT_EQ(box->entity, nullptr);
    EXPECT_EQ(box->radiusX, 30);
    EXPECT_EQ(box->radiusY, 20);
    EXPECT_EQ(box->rect.x, 100);
    EXPECT_EQ(box->rect.y, 200);
    EXPECT_TRUE(box->shown) << "shown when attached";
    EXPECT_EQ(box->sparkles.GetCount(), HighlightRing::SparkleCount(30, 20));
}

TEST_F(HintArrowLayerTest, AHiddenRingFadesOutAndIsDeletedAnUnknownSpecChangesNothing)
{
    layer->ShowHighlightRing("100,200,60,40");
    Run(0.4f);
    EXPECT_EQ(layer->rings[0]->alpha, 1.0f);
    layer->HideHighlightRing("1,2,3,4");
    EXPECT_TRUE(layer->rings[0]->shown);
    layer->HideHighlightRing("100,200,60,40");
    EXPECT_FALSE(layer->rings[0]->shown);
    // The ring must still be listed 0.3 seconds into its fade and be gone by 0.35, which brackets
    // a fade of a third of a second.
    Run(0.3f);
    ASSERT_EQ(layer->rings.GetCount(), 1);
    Run(0.05f);
    EXPECT_TRUE(layer->rings.IsEmpty());
    EXPECT_EQ(level->topLayer->GetChildCount(), 0);
    // The ring has left both the layer and the top layer by now; this carries out the deletes that
    // the root has put off.
    Root().FlushDeferredDeletes();
}

TEST_F(HintArrowLayerTest, AnEntityLeavingFreesEveryArrowAndRingAimedAtIt)
{
    TestEntity& hut = Named("Hut1");
    TestEntity& well = Named("Well");
    layer->ShowArrow("Entity.Hut1");
    layer->ShowArrow("Entity.Hut1,90");
    layer->ShowArrow("Entity.Well");
    layer->ShowHighlightRing("Entity.Hut1");
    // Only the case differs from the spec above, yet this makes a second ring: specs are compared
    // letter by letter, while entity names are looked up ignoring case. The loop below relies on
    // there being two.
    layer->ShowHighlightRing("Entity.hut1");
    level->RemoveEntity(&hut, true);
    // From here on hut refers to a deleted object, so the checks go through the arrows and rings
    // and leave the reference alone.
    Root().FlushDeferredDeletes();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(layer->arrows[i].targetEntity, nullptr) << i;
        EXPECT_FALSE(layer->arrows[i].shown) << i;
        EXPECT_EQ(layer->rings[i]->entity, nullptr) << i;
        EXPECT_FALSE(layer->rings[i]->shown) << i;
    }
    EXPECT_EQ(layer->arrows[2].targetEntity, &well);
    Run(0.5f);  // nothing reads the deleted entity
    EXPECT_TRUE(layer->rings.IsEmpty());
    well.SetVisible(false);
    EXPECT_EQ(layer->arrows[2].targetEntity, nullptr) << "hiding frees it too";
}

TEST_F(HintArrowLayerTest, DetachingTheLevelDeletesEmittersAndRings)
{
    // Once the first half second is over, an arrow at a point gets its emitter during ShowArrow,
    // as a child of the layer. Without this the detach would have no attached emitter to delete.
    PastStart();
    layer->ShowArrow("300,200,0");
    layer->ShowHighlightRing("100,200,60,40");
    layer->ShowHighlightRing("300,200,60,40");
    ASSERT_NE(layer->arrows[0].emitter, nullptr);
    Root().RemoveChild(level.get());
    EXPECT_EQ(layer->arrows[0].emitter, nullptr);
    EXPECT_TRUE(layer->rings.IsEmpty());
    EXPECT_EQ(layer->GetChildCount(), 0);
    EXPECT_EQ(level->topLayer->GetChildCount(), 0);
    EXPECT_EQ(layer->arrows.GetCount(), 1) << "the arrows themselves stay";
    Root().FlushDeferredDeletes();
}

// ---- The arrow's dump record

LevelHintArrow SampleArrow()
{
    LevelHintArrow a;
    a.spec = "512,300,90";
    a.targetPoint = Vector2(512, 300);
    // The tip differs from the target on purpose, so that a loaded arrow shows whether its tip was
    // stored or set from the target.
    a.currentPoint = Vector2(1, 2);
    a.angle = 90;
    a.shown = true;
    a.alpha = 0.75f;
    a.time = 3.5f;
    return a;
}

TEST(LevelHintArrowRecord, ARecordReadsBackAsWrittenWithItsTipAtTheTarget)
{
    GameStateDump dump;
    LevelHintArrow::Save(dump, SampleArrow());
    const int bytes = dump.GetPosition();
    // The parts are the spec's length and its ten characters, the target point, angle, shown flag,
    // alpha, time and target id: 37 bytes in all.
    EXPECT_EQ(bytes, 2 + 10 + 8 + 4 + 1 + 4 + 4 + 4);
    dump.Rewind();
    LevelHintArrow b;
    LevelHintArrow::Load(dump, b);
    // Load must use up exactly what Save wrote, or whatever follows the record in a dump would be
    // read from the wrong place.
    EXPECT_EQ(dump.GetPosition(), bytes);
    EXPECT_EQ(b.spec, "512,300,90");
    EXPECT_EQ(b.targetPoint.x, 512);
    EXPECT_EQ(b.currentPoint.y, 300);
    EXPECT_EQ(b.angle, 90);
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(b.alpha, 0.75f);
    EXPECT_EQ(b.time, 3.5f);
    EXPECT_EQ(b.targetId, -1);
    EXPECT_EQ(b.emitter, nullptr);
}

TEST(LevelHintArrowRecord, DamagedRecordsThrowTheReadErrorAndChangeNothing)
{
    GameStateDump good;
    LevelHintArrow::Save(good, SampleArrow());
    const Array<uint8_t>& bytes = good.GetBytes();
    // Byte offsets in the record: spec 0..11, target 12..19, angle 20, shown 24, alpha 25, time 29.
    const auto patched = [&](int offset, const std::vector<uint8_t>& with) {
        std::vector<uint8_t> b(bytes.GetData(), bytes.GetData() + bytes.GetCount());
        std::copy(with.begin(), with.end(), b.begin() + offset);
        return b;
    };
    // Each value is four bytes, the width of the float it replaces, so a patched record keeps its
    // length and can fail only because of its content.
    const std::vector<uint8_t> nan = {0x00, 0x00, 0xC0, 0x7F}, inf = {0x00, 0x00, 0x80, 0x7F},
                               onePointFive = {0x00, 0x00, 0xC0, 0x3F}, minusOne = {0x00, 0x00, 0x80, 0xBF};
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
    };
    std::vector<Case> cases = {
        {"target x NaN", patched(12, nan)}, {"target y infinite", patched(16, inf)},
        {"angle NaN", patched(20, nan)},    {"shown byte 2", patched(24, {2})},
        {"alpha 1.5", patched(25, onePointFive)}, {"alpha -1", patched(25, minusOne)},
        {"time infinite", patched(29, inf)},
    };
    // Adds every cut from 0 to 36 bytes, so that the data runs out inside each field in turn. The
    // full 37 bytes are left out because that record is good.
    for (int n = 0; n < bytes.GetCount(); ++n)
        cases.push_back({"short", std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + n)});
    for (const Case& c : cases) {
        GameStateDump dump;
        dump.Write(c.record.data(), static_cast<int>(c.record.size()));
        dump.Rewind();
        LevelHintArrow arrow;
        // The spec is the first field in the record, so a Load that filled the arrow as it read
        // would already have overwritten this before failing on a later field.
        arrow.spec = "kept";
        arrow.alpha = 0.25f;
        // Caught by hand so that the message can be compared and a record that loads by mistake is
        // reported with its name and length. The loop then goes on to the next record.
        try {
            LevelHintArrow::Load(dump, arrow);
            ADD_FAILURE() << c.what << " (" << c.record.size() << " bytes) loaded";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "Error reading game state dump.");
        }
        EXPECT_EQ(arrow.spec, "kept") << c.what;
        EXPECT_EQ(arrow.alpha, 0.25f) << c.what;
    }
}

} // namespace
} // namespace leveltest
