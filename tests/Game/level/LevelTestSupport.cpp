/*
 * Builds, fills and steps the level that the tests share. MakeLevel has to run before Add or
 * ListNames, which use the level pointer unchecked, while Frame does nothing without one. Level
 * and GUI root cover the same 1024 by 768 area, and teardown drops the level before the root
 * flushes its deferred deletes.
 */
#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/resources/AudioResource.h"

namespace leveltest {

SoundChannel* ChannelAudio::CreateSoundChannel(Sound* sound)
{
    ++log.made;
    log.sounds.push_back(sound ? sound->GetName().CStr() : "(null)");
    return new TestChannel(&log);
}

LevelTest::LevelTest()
{
    Root().rect = Rect(0, 0, 1024, 768);
}

LevelTest::~LevelTest()
{
    level.reset();
    Root().FlushDeferredDeletes();
}

LevelScreen& LevelTest::MakeLevel()
{
    level = std::make_unique<LevelScreen>();
    level->SetRect(0, 0, 1024, 768);
    // Without goals a level completes at once; the tests keep theirs open.
    level->doNotComplete = true;
    return *level;
}

TestEntity& LevelTest::Add(float x, float y, float w, float h, int layer, int kind)
{
    auto* entity = new TestEntity(kind);
    entity->name = std::to_string(entity->id).c_str();
    level->AddEntity(entity);
    entity->SetPlacement(x, y, layer, w, h);
    return *entity;
}

void LevelTest::Frame(float dt)
{
    // A level under the root gets its update from there; updating it here as well would step it
    // twice.
    if (level && level->GetParent())
        Root().Update(dt);
    else if (level)
        level->Update(dt);
}

std::vector<std::string> LevelTest::ListNames(int list) const
{
    std::vector<std::string> names;
    // Starts one past the head, which is not a member itself.
    for (LevelEntity* m = level->GetLayerHead(list)->next; m; m = m->next)
        names.push_back(m->name.CStr());
    return names;
}

std::vector<std::string> LevelTest::Errors() const
{
    std::vector<std::string> found;
    for (const std::string& line : LogCapture::Taken())
        if (line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace leveltest
