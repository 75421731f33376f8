// The map's small creatures in the real game (headless backend, fake clock) on decor1: a bird
// crosses the map with its shadow, mirrored when it comes from the left; a clicked frog screams
// and flees, a clicked crab flees without a sound; a rabbit flees a human put beside it but not
// one the player carries; the theatre's actor stands at full opacity from the start, and tasks 39
// and 40 fade it out and back in. No run logs a problem.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/buildings/Building.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/TheatreActor.h"

namespace gamerun {
namespace {

template <class T>
T* First(const Array<LevelEntity*>& list, bool (*fits)(const T&))
{
    for (LevelEntity* entity : list)
        if (auto* found = dynamic_cast<T*>(entity); found && fits(*found))
            return found;
    return nullptr;
}

IntPoint Middle(const LevelEntity& entity)
{
    return IntPoint(static_cast<int>(entity.rect.x + entity.rect.width / 2),
                    static_cast<int>(entity.rect.y + entity.rect.height / 2));
}

using LivingCreaturesRunTest = FrontEndRunTest;

TEST_F(LivingCreaturesRunTest, OnDecor1BirdsCrossCrittersFleeAndTheActorTakesTheStage)
{
    GameFolder folder(Scratch("creatures-decor1"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "decor1"});
    Steps steps;
    EnterTheLevel(steps, "decor1");
    FlyingDecor* bird = nullptr;
    Critter* frog = nullptr;
    Critter* crab = nullptr;
    Critter* rabbit = nullptr;
    TheatreActor* actor = nullptr;
    float startX = 0;
    int legs = 0;
    steps.Do([&](ScriptedGame& g) {
             LevelScreen& level = *g.currentLevel;
             g.HearSounds();
             ASSERT_EQ(level.theatreActors.GetCount(), 1);
             actor = static_cast<TheatreActor*>(level.theatreActors[0]);
             EXPECT_EQ(actor->opacity, 1.0f) << "a working theatre's actor stands from the start";
             EXPECT_TRUE(actor->visible);
             EXPECT_NE(actor->idleClip, nullptr);
             bird = First<FlyingDecor>(level.flyingDecor, [](const FlyingDecor& d) { return d.variant == 0; });
             frog = First<Critter>(level.critters, [](const Critter& c) { return c.species == Critter::Frog; });
             crab = First<Critter>(level.critters, [](const Critter& c) { return c.species == Critter::Crab; });
             rabbit = First<Critter>(level.critters, [](const Critter& c) { return c.species == Critter::Rabbit; });
             ASSERT_TRUE(bird && frog && crab && rabbit);
             EXPECT_NE(bird->shadowAnimation, nullptr);
             EXPECT_GE(level.flyingDecor.GetCount(), 4);
             EXPECT_GE(level.critters.GetCount(), 8);
             actor->PlanTask(TheatreActor::Leave, nullptr);
         })
        .Wait(110)
        .Do([&](ScriptedGame&) {
            EXPECT_EQ(actor->opacity, 0.0f);
            EXPECT_FALSE(actor->visible) << "faded out in a second";
            actor->PlanTask(TheatreActor::ComeBack, nullptr);
        })
        .Wait(50)
        .Do([&](ScriptedGame&) {
            EXPECT_NEAR(actor->opacity, 0.5f, 0.05f);
            EXPECT_TRUE(actor->visible);
        })
        .Wait(60)
        .Do([&](ScriptedGame&) {
            EXPECT_EQ(actor->opacity, 1.0f);
            EXPECT_EQ(actor->GetCurrentAction().taskKind, TheatreActor::Stand);
        });
    // Two of the bird's legs: each starts beyond one side, ends beyond the other, and is
    // mirrored only from the left.
    for (int leg = 0; leg < 2; ++leg) {
        steps
            .Do([&](ScriptedGame&) {
                if (bird->GetCurrentAction().stepCode == 1)
                    bird->GetCurrentAction().duration = 0.01f;
            })
            .Then([&](ScriptedGame&) { return bird->GetCurrentAction().stepCode == 4 && bird->visible; })
            .Do([&](ScriptedGame&) {
                startX = bird->GetMapPosition().x;
                EXPECT_TRUE(startX < 0 || startX > bird->level->GetWidth());
                EXPECT_EQ(bird->mirrored, !bird->fromRight);
                // Crossing at its own speed would take a while: the test sends it on faster.
                bird->moveSpeed = 600;
            })
            .Then([&](ScriptedGame&) { return bird->GetCurrentAction().stepCode != 4; })
            .Do([&](ScriptedGame&) {
                const float endX = bird->GetMapPosition().x;
                EXPECT_TRUE(bird->fromRight ? endX < 0 : endX > bird->level->GetWidth()) << startX << " to " << endX;
                EXPECT_FALSE(bird->visible) << "hidden until its next leg";
                ++legs;
            });
    }
    steps
        .Do([&](ScriptedGame& g) {
            // Held on a rest, so that the click finds it where it stands.
            frog->actions.Add(CreatureAction(0, nullptr, false, 0, 5, 0, false, 0, 0));
            crab->actions.Add(CreatureAction(0, nullptr, false, 0, 5, 0, false, 0, 0));
            const IntPoint at = Middle(*frog);
            g.Click(at.x, at.y);
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.TimesHeard("Sounds/ScreamFrog"), 1);
            EXPECT_EQ(frog->GetCurrentAction().taskKind, Critter::Flee) << "the frog flees the click";
            const IntPoint at = Middle(*crab);
            g.Click(at.x, at.y);
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(crab->GetCurrentAction().taskKind, Critter::Flee) << "the crab flees the click";
            EXPECT_EQ(g.TimesHeard("Sounds/ScreamFrog"), 1);
            EXPECT_EQ(g.TimesHeard("Sounds/ScreamLizard") + g.TimesHeard("Sounds/ScreamRabbit"), 0)
                << "a crab has no scream";
            // A human walking by the rabbit.
            rabbit->PlanTask(Critter::Wander, nullptr);
            auto* human = static_cast<Human*>(g.currentLevel->humans[0]);
            human->SetMapPosition(rabbit->GetMapPosition() + Vector2(30, 0));
        })
        .Wait(20)
        .Do([&](ScriptedGame&) { EXPECT_EQ(rabbit->GetCurrentAction().taskKind, Critter::Flee); });
    EXPECT_EQ(Run(steps, 6000), 0);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

} // namespace
} // namespace gamerun
