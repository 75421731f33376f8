// The decor entity on the effects' level with its pictures in the resource manager: fading in and
// out, the morning effects' fade once the day moves on, the shared origin, the sun beam's and the
// rainbow's pulse floors, the tree's leaves and the night light, the camp fire it lights, its
// layer behind the building on its cell as buildings come and go, and its record.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/level/GridCell.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>
#include <memory>

namespace {

using effectstest::DrawnQuad;
using effectstest::EffectsTest;

// Runs decor entities on a level that is attached to the widget root, so a decor loads its picture
// as soon as it joins. A test builds a definition, passes it to Decor, moves time on with Frame or
// Run, then reads the entity's fields or the quads drawn. The fixture keeps both definitions and
// decors: entities point at their definitions, so the destructor body deletes the decors while the
// definitions still exist. Entities the level makes for itself, such as camp fires, are left to
// the level to delete.
class DecorTest : public EffectsTest {
protected:
    DecorTest()
    {
        // The level is attached, as a running one is, so that decor joining it loads at once;
        // the frames update it themselves.
        level.updateSuspended = true;
        Root().AddChild(&level);
        AddImage("Images/Props/Test/Stone", 40, 30);
        AddImage("Images/Props/Test/Beam", 100, 200);
        AddImage("Images/Props/Test/Beam_Light", 60, 50);
    }

    // Decors leave the level undeleted (false), because the fixture deletes them itself. The test
    // for a level skips those a test has already removed. The deleting loop comes second, so no
    // decor is freed while another is still in the level.
    ~DecorTest() override
    {
        for (DecorEntity* decor : made)
            if (decor->level)
                decor->level->RemoveEntity(decor, false);
        for (DecorEntity* decor : made)
            delete decor;
        // The camp fires are the level's.
        for (LevelEntity* entity : std::vector<LevelEntity*>(level.entities.begin(), level.entities.end()))
            level.RemoveEntity(entity, true);
        // Runs the deletions the removals may have put off, while the level and root still exist.
        Root().FlushDeferredDeletes();
    }

    void AddImage(const char* name, int width, int height)
    {
        // The release hands the bitmap over to the resource manager, so nothing here frees it.
        // Decors find it by this name, which must match the definition's image.
        app.GetResourceManager()->AddToGroup(graphicstest::MakeBitmap(name, width, height).release(), "DECOR");
    }

    // Each definition has its own allocation, so the returned reference and the pointers held by
    // decors stay valid when the vector grows.
    DecorDefinition& Definition(const char* name, const char* image)
    {
        definitions.push_back(std::make_unique<DecorDefinition>());
        DecorDefinition& d = *definitions.back();
        d.name = name;
        d.image = image;
        return d;
    }

    // The position is set before AddEntity, because joining the level loads the decor at once. The
    // returned reference therefore belongs to a decor that is already loaded and placed.
    DecorEntity& Decor(const DecorDefinition& definition, Vector2 at = Vector2(400, 300))
    {
        made.push_back(new DecorEntity(&definition));
        made.back()->SetMapPosition(at);
        level.AddEntity(made.back());
        return *made.back();
    }

    std::vector<std::unique_ptr<DecorDefinition>> definitions;
    std::vector<DecorEntity*> made;
};

TEST_F(DecorTest, FadesAtOnceOrOverTheirTime)
{
    DecorEntity& decor = Decor(Definition("Test.Stone", "Images/Props/Test/Stone"));
    decor.FadeOut(0);
    EXPECT_FALSE(decor.visible) << "hidden at once";
    EXPECT_FLOAT_EQ(decor.alpha, 0);
    Run(1.0f, 0.1f);
    EXPECT_FALSE(decor.visible) << "a hidden decor stays hidden until it fades in";
    decor.FadeIn(2);
    EXPECT_TRUE(decor.visible) << "visible with its current alpha";
    Run(1.0f, 0.1f);
    EXPECT_NEAR(decor.alpha, 0.5f, 1e-4f) << "0.5 a second";
    // Two more seconds at 0.5 a second would carry alpha from 0.5 to 1.5, so this also checks that
    // it stops at 1.
    Run(2.0f, 0.1f);
    EXPECT_FLOAT_EQ(decor.alpha, 1);
    decor.FadeOut(2);
    Run(1.0f, 0.1f);
    EXPECT_NEAR(decor.alpha, 0.5f, 1e-4f);
    EXPECT_TRUE(decor.visible);
    // From 0.5 the fade needs one more second. The extra frame covers rounding in the repeated 0.1
    // steps, which could leave alpha just above 0 and the decor still visible.
    Run(1.1f, 0.1f);
    EXPECT_FLOAT_EQ(decor.alpha, 0);
    EXPECT_FALSE(decor.visible) << "hidden on reaching 0";
    decor.FadeIn(0);
    EXPECT_TRUE(decor.visible);
    EXPECT_FLOAT_EQ(decor.alpha, 1);
}

TEST_F(DecorTest, MorningEffectsFadeOnceTheDayLeavesItsFirstStage)
{
    // The same picture serves other decors without this behaviour; the sun beam's name is what the
    // definition adds here besides its two flags.
    DecorDefinition& beam = Definition("Common.Effect.SunBeam.01", "Images/Props/Test/Beam");
    beam.shining = beam.additive = true;
    DecorEntity& decor = Decor(beam);
    level.dayCycleOn = true;
    level.expertTime = 600;
    Run(1.0f, 0.1f);
    EXPECT_TRUE(decor.showing) << "the first stage";
    level.stageIndex = 1;
    Frame(0.1f);
    EXPECT_FALSE(decor.showing);
    EXPECT_FLOAT_EQ(decor.fadeSpeed, 1 / 3.0f) << "over 3 s";
    // With the frame that started the fade this makes 3.1 seconds, one frame more than the fade's
    // 3, so rounding cannot leave the decor visible.
    Run(3.0f, 0.1f);
    EXPECT_FALSE(decor.visible);
}

TEST_F(DecorTest, TheFirstDecorWithoutAnOriginGivesItsDefinitionHalfItsImage)
{
    DecorDefinition& stone = Definition("Test.Stone", "Images/Props/Test/Stone");
    DecorEntity& first = Decor(stone);
    // Half of 40 x 30. The value is written into the shared definition itself, so the second decor
    // starts with an origin already set and must arrive at the same anchor.
    EXPECT_EQ(stone.origin, IntPoint(20, 15));
    DecorEntity& second = Decor(stone, Vector2(500, 400));
    for (const DecorEntity* decor : {&first, &second}) {
        EXPECT_EQ(decor->anchorOffset, Vector2(20, 15));
        EXPECT_FLOAT_EQ(decor->rect.width, 40);
        EXPECT_FLOAT_EQ(decor->rect.height, 30);
    }
    // The rectangle starts one anchor offset left of the map position: 500 - 20 = 480.
    EXPECT_EQ(second.rect.x, 480) << "its anchor on its map position";
}

TEST_F(DecorTest, SunBeamsAndTheRainbowPulseAboveTheirFloors)
{
    struct Case {
        const char* name;
        int floor;
        float speed;
    };
    for (const Case& c : {Case{"Common.Effect.SunBeam.02", 50, Balance::SunBeamShineSpeed},
                          Case{"Common.Effect.SunBeam.01", 150, Balance::SunBeamShineSpeed},
                          Case{"Common.Effect.Rainbow", 50, Balance::RainbowShineSpeed},
                          Case{"Common.Effect.Rainbow", 150, Balance::RainbowShineSpeed}}) {
        DecorDefinition& definition = Definition(c.name, "Images/Props/Test/Beam");
        definition.shining = true;
        DecorEntity& decor = Decor(definition);
        // Both floors get the case's value, so the test need not know which one the definition's
        // name selects.
        decor.sunMinBrightness = decor.rainbowMinBrightness = c.floor;
        // The pulse's trough (sine -1 at 270 degrees) and its crest (sine 1 at 90).
        for (const auto& [degrees, grey] : {std::pair{270.0f, c.floor}, std::pair{90.0f, 255}}) {
            // The pulse's angle is the animation time multiplied by the speed, so dividing by the
            // speed lands exactly on the wanted degrees, whatever the balance value is.
            decor.animationTime = degrees / c.speed;
            const std::vector<DrawnQuad> beams = EffectsTest::Of(DrawnLevelQuads(), "Images/Props/Test/Beam");
            ASSERT_EQ(beams.size(), 1u) << c.name;
            EXPECT_EQ(beams[0].color.r, grey) << c.name << " at " << degrees;
            EXPECT_EQ(beams[0].color.g, grey);
            EXPECT_EQ(beams[0].color.b, grey);
        }
        // Every case draws the same picture, so the decor has to go before the next case counts
        // exactly one beam.
        level.RemoveEntity(&decor, false);
    }
}

TEST_F(DecorTest, TheTreeSwaysElevenLeavesAndNightModeAddsTheLight)
{
    // The catalogue holds plain pointers and the images vector keeps the bitmaps alive. Each leaf
    // has its own name so that its quad can be counted separately.
    for (int i = 0; i < DecorEntity::LeafCount; ++i) {
        images.push_back(graphicstest::MakeBitmap(("Leaf" + std::to_string(i + 1)).c_str(), 20, 16));
        ResInGame.leaves[i] = images.back().get();
    }
    DecorEntity& tree = Decor(Definition("Levels.07_Tree", "Images/Props/Test/Stone"));
    std::vector<DrawnQuad> quads = DrawnLevelQuads();
    for (int i = 0; i < DecorEntity::LeafCount; ++i)
        EXPECT_EQ(EffectsTest::Of(quads, "Leaf" + std::to_string(i + 1)).size(), 1u) << i;
    level.RemoveEntity(&tree, false);

    DecorDefinition& lantern = Definition("Test.Lantern", "Images/Props/Test/Beam");
    lantern.lightImage = "Images/Props/Test/Beam_Light";
    for (bool night : {false, true}) {
        // The mode is set before the decor joins, so each pass loads a new lantern under its own
        // mode.
        level.nightMode = night;
        DecorEntity& decor = Decor(lantern);
        quads = DrawnLevelQuads();
        EXPECT_EQ(EffectsTest::Of(quads, "Images/Props/Test/Beam_Light").size(), night ? 1u : 0u) << night;
        level.RemoveEntity(&decor, false);
    }
}

TEST_F(DecorTest, ACampFireDecorLightsAFireThatBelongsToTheLevel)
{
    struct Case {
        const char16_t* type;
        int kind;
    };
    // A kind of -1 stands for no fire: the type is compared with case, so "CampFire" is an
    // ordinary decor.
    for (const Case& c : {Case{u"campfire", 1}, Case{u"campfiresmall", 2}, Case{u"CampFire", -1}}) {
        DecorDefinition& definition = Definition("Test.Fire", "Images/Props/Test/Stone");
        definition.type = WString(c.type);
        const size_t before = level.entities.size();
        DecorEntity& decor = Decor(definition, Vector2(350, 250));
        AttachedEmitter* fire = nullptr;
        // The fire is made while the decor joins, and the test gets no pointer to it, so it is
        // searched for by type. Earlier cases have removed theirs, so a fire found here is this
        // decor's.
        for (LevelEntity* entity : level.entities)
            if (auto* emitter = dynamic_cast<AttachedEmitter*>(entity))
                fire = emitter;
        if (c.kind < 0) {
            // Only the decor itself was added.
            EXPECT_EQ(level.entities.size(), before + 1);
            EXPECT_EQ(fire, nullptr);
        } else {
            ASSERT_NE(fire, nullptr) << c.kind;
            EXPECT_EQ(fire->effectKind, c.kind);
            EXPECT_EQ(fire->GetMapPosition(), decor.GetMapPosition());
            EXPECT_EQ(fire->particles.GetCount(), c.kind == 1 ? 20 : 7);
            // The level deletes the fire here (true), whereas the decor below is only detached,
            // since it is still in made and the fixture deletes it.
            level.RemoveEntity(fire, true);
        }
        level.RemoveEntity(&decor, false);
    }
}

TEST_F(DecorTest, APropStandsBehindTheBuildingOnItsCellWhileTheBuildingIsThere)
{
    auto& settings = Balance::GetBuildingSettings(1).upgrades;
    // A copy is needed because settings refers to the shared balance data, which the test
    // overwrites and puts back at its end.
    const Array<BuildingUpgradeSettings> saved = settings;
    settings.SetCount(1);
    settings[0] = BuildingUpgradeSettings();
    settings[0].squaresOccupied = IntSize{2, 2};
    DecorDefinition& stone = Definition("Test.Stone", "Images/Props/Test/Stone");
    // The half steps put the point inside cell (10, 10) and not on its corner. The hut placed
    // later at that square covers 2 x 2 cells, this one included.
    const Vector2 onCell = level.GridToScreen(10.5f, 10.5f);
    DecorEntity& decor = Decor(stone, onCell);
    DecorDefinition& high = Definition("Test.High", "Images/Props/Test/Stone");
    // A definition with a zorder other than 0 gives its decor that layer, and the building must
    // not change it.
    high.zorder = 1;
    DecorEntity& raised = Decor(high, onCell);
    EXPECT_EQ(decor.layer, 0);
    Building* hut = CreateBuilding(1);
    level.AddEntity(hut);
    hut->SetSquare(10, 10);
    // The decors were there first, so placing the building has to move the layer of a decor that
    // is already standing.
    hut->PlaceOnMap();
    ASSERT_EQ(level.GetCell(10, 10)->building, hut);
    ASSERT_EQ(hut->layer, 0);
    EXPECT_EQ(decor.layer, -1) << "behind the building";
    EXPECT_EQ(raised.layer, 1) << "a layer of its own is kept";
    hut->RemoveFromMap(true);
    EXPECT_EQ(decor.layer, 0) << "back on its own layer";
    settings = saved;
}

TEST_F(DecorTest, TheRecordComesBackAndADamagedOneIsRefusedWhole)
{
    DecorEntity& decor = Decor(Definition("Test.Stone", "Images/Props/Test/Stone"));
    decor.rotation = 12;
    decor.scale = 1.5f;
    decor.animationTime = 33;
    // Fading out over 4 seconds gives a speed of 0.25, and the second that follows leaves alpha
    // near 0.75, so the record is taken in the middle of a fade.
    decor.FadeOut(4);
    Run(1.0f, 0.1f);
    GameStateDump record;
    decor.Save(record, false);
    // The definition is given to the constructor and not taken from the record. This decor never
    // joins a level, so loading has to work without one.
    DecorEntity restored(decor.definition);
    record.Rewind();
    restored.Load(record, false);
    EXPECT_FLOAT_EQ(restored.rotation, 12);
    EXPECT_FLOAT_EQ(restored.scale, 1.5f);
    EXPECT_FLOAT_EQ(restored.animationTime, decor.animationTime);
    EXPECT_FALSE(restored.showing);
    EXPECT_FLOAT_EQ(restored.fadeSpeed, 0.25f);
    EXPECT_FLOAT_EQ(restored.alpha, decor.alpha);
    EXPECT_FLOAT_EQ(restored.clock, decor.clock);

    struct Case {
        const char* what;
        float rotation, alpha, fadeSpeed, clock;
    };
    const float nan = std::nanf("");
    // Each case spoils one value and keeps the others valid, so the exception can only come from
    // the value named.
    for (const Case& c : {Case{"rotation not a number", nan, 1, 1, 0}, Case{"alpha above 1", 0, 1.5f, 1, 0},
                          Case{"alpha below 0", 0, -0.1f, 1, 0}, Case{"fade speed 0", 0, 1, 0, 0},
                          Case{"fade speed negative", 0, 1, -2, 0}, Case{"clock infinite", 0, 1, 1, INFINITY}}) {
        GameStateDump damaged;
        // The order must be the one Load reads: rotation, scale, animation time, the showing flag,
        // fade speed, alpha, clock. Fade speed comes before alpha here, the reverse of the Case
        // fields.
        damaged.WriteInt32(c.rotation);
        damaged.WriteInt32(2.0f);
        damaged.WriteInt32(5.0f);
        damaged.WriteUInt8(1);
        damaged.WriteInt32(c.fadeSpeed);
        damaged.WriteInt32(c.alpha);
        damaged.WriteInt32(c.clock);
        damaged.Rewind();
        DecorEntity target(decor.definition);
        EXPECT_THROW(target.Load(damaged, false), Exception) << c.what;
        // The record holds 2 and 5 after the rotation, and a new decor's scale is 1. A scale still
        // at 1 shows that Load checks the whole record before it changes the entity, even when the
        // bad value is the last one.
        EXPECT_FLOAT_EQ(target.scale, 1) << c.what << ": nothing applied";
        EXPECT_FLOAT_EQ(target.alpha, 1) << c.what;
    }
}

}  // namespace
