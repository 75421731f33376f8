/*
 * Builds the small world the effect tests run in and turns what the recording device received into
 * quads that can be compared. The constructor wires audio and graphics into the application before
 * it loads catalogue images and the sound, then makes the level current. Frames advance the level
 * and the tree; the drawing helpers clear the device's call list, draw, and rebuild quads from the
 * recorded calls. The destructor undoes the shared state, because the catalogue and the
 * application outlive single members of the fixture.
 */
#include "tests/Game/effects/EffectsTestSupport.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <algorithm>

namespace effectstest {

EffectsTest::EffectsTest()
{
    app.UseAudio(&audio);
    app.UseGraphics(&device);
    Root().rect = Rect(0, 0, 1024, 768);
    // Without goals a level completes at once; the tests keep theirs open.
    level.doNotComplete = true;
    const auto image = [this](const char* name, int width, int height) { return Image(name, width, height); };
    ImgHumanStarHappy = image("Images/Particles/HumanStarHappy", 64, 64);
    ResInGame.happiness2 = image("Images/Constructions/Happiness2", 48, 48);
    ResInGame.lightFireWork = image("Images/Particles/LightFireWork", 32, 32);
    ResInGame.lightCompleted2 = image("Images/Particles/LightCompleted2", 64, 64);
    ResInGame.lightGoalComplete = image("Images/Particles/LightGoalComplete", 64, 64);
    ResInGame.constructSmoke[0] = image("Images/Particles/ConstructSmoke0", 64, 64);
    ResHumans.enemyStrike = image("Images/Particles/EnemyStrike", 32, 32);
    ResHud.goalButton = image("Images/Hud/GoalButton", 64, 48);
    ResLevelEndScreen.flowers = image("Images/Interface/LevelEnd/Flowers", 240, 120);
    SndFireworkExplode = app.GetResourceManager()->GetSound("Sounds/fireworkExplode", 5, 1.0f);
    stage.rect = Rect(0, 0, 1024, 768);
    Root().AddChild(&stage);
    app.currentLevel = &level;
    // A fixed seed makes the random draws the same in each run, so range checks cannot pass or
    // fail by chance.
    crt::srand(7);
}

EffectsTest::~EffectsTest()
{
    // The members die in reverse order: stage, level, images, then app. So the root must let go of
    // the stage, the application of the level and the catalogue of the bitmaps before that starts.
    Root().RemoveAllChildren(false, true);
    app.currentLevel = nullptr;
    ResetResourceCatalog();
}

Bitmap* EffectsTest::Image(const char* name, int width, int height)
{
    // The vector holds owning pointers, so a bitmap's address stays valid in the catalogue when
    // the vector grows.
    images.push_back(graphicstest::MakeBitmap(name, width, height));
    return images.back().get();
}

void EffectsTest::Run(float seconds, float dt)
{
    // The half step absorbs rounding in the summed time: 0.5 seconds in steps of 0.1 stops at
    // 0.45, which gives exactly five frames.
    for (float t = 0; t < seconds - dt * 0.5f; t += dt)
        Frame(dt);
}

std::vector<DrawnQuad> EffectsTest::DrawnQuads()
{
    device.ForgetCalls();
    Root().DrawAll();
    return RecordedQuads();
}

std::vector<DrawnQuad> EffectsTest::DrawnLevelQuads()
{
    device.ForgetCalls();
    Canvas canvas(&app);
    level.Draw(canvas);
    canvas.Finish();
    return RecordedQuads();
}

int EffectsTest::DrawCalls() const
{
    int count = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const graphicstest::RecordingGraphics::Call& call : device.calls)
        count += call.text.rfind("DrawQuads", 0) == 0 ? 1 : 0;
    return count;
}

std::vector<DrawnQuad> EffectsTest::RecordedQuads() const
{
    std::vector<DrawnQuad> quads;
    // Holds until a recorded call sets another mode; calls forgotten earlier no longer count.
    int blendMode = 1;
    for (const graphicstest::RecordingGraphics::Call& call : device.calls) {
        if (call.text.rfind("SetBlendMode ", 0) == 0)
            blendMode = std::stoi(call.text.substr(13));
        for (const QuadRecord& quad : call.quads) {
            // A rotated quad has no upright edges, so its box grows from the first corner over the
            // others.
            float left = quad.corners[0].x, right = left, top = quad.corners[0].y, bottom = top;
            for (const Vector2& corner : quad.corners) {
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                top = std::min(top, corner.y);
                bottom = std::max(bottom, corner.y);
            }
            quads.push_back({graphicstest::NameOf(call.texture0), Rect(left, top, right - left, bottom - top),
                             quad.color, blendMode});
        }
    }
    return quads;
}

std::vector<DrawnQuad> EffectsTest::Of(const std::vector<DrawnQuad>& quads, const std::string& texture)
{
    std::vector<DrawnQuad> selected;
    for (const DrawnQuad& quad : quads) {
        if (quad.texture == texture)
            selected.push_back(quad);
    }
    return selected;
}

std::vector<std::string> EffectsTest::TakeSounds()
{
    std::vector<std::string> taken;
    taken.swap(audio.played);
    return taken;
}

} // namespace effectstest
