// A building's sounds: its type's own sound, played once at a time, and the level's loop sounds
// that it raises while work goes on and lowers again, each at most once.

#include "Game/buildings/Building.h"

#include "Engine/runtime/audio/AudioInterface.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/LevelScreen.h"

namespace {

// Plays a building's own sound through one channel and turns its state into requests for the
// level's numbered loop sounds. UpdateLoopSounds reads the state, progress and people present, and
// raises or lowers each sound, with the cauldron handled apart. The flags in loopSoundRequests
// record what this building has asked for, so repeated updates do not send the same request twice.
// A building leaving the map has to go through LowerAllLoopSounds to withdraw its requests.
Sound* TypeSoundOf(int type)
{
    switch (type) {
    case 0:
        return SndBldMainBuilding;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return SndBldHouse;
    case 6:
        return SndBldWindmill;
    case 7:
        return SndBldWell;
    case 15:
        return SndBldForesterHut;
    case 16:
        return SndBldPigFarm;
    case 23:
        return SndBldTheatre;
    case 24:
        return SndBldBath;
    case 25:
        return SndBldBar;
    case 27:
        return SndBldDefensiveTower;
    case 52:
    case 53:
        return SndBldMine;
    default:
        return nullptr;
    }
}

}  // namespace

// A call during playback is ignored. The building owns the channel, so a finished one is deleted,
// and the pointer is cleared because the return below may leave it without a successor.
void Building::PlayTypeSound()
{
    if (typeSound && !typeSound->IsStopped())
        return;
    delete typeSound;
    typeSound = nullptr;
    Sound* sound = TypeSoundOf(type);
    if (!sound || !MyGameApp::Instance)
        return;
    typeSound = MyGameApp::Instance->CreateSoundChannel(sound);
    if (typeSound)
        typeSound->Play(false, true);
}

void Building::RaiseLoopSound(int index)
{
    if (index < 0 || index >= BuildingLoopSoundCount || loopSoundRequests[index])
        return;
    loopSoundRequests[index] = true;
    if (level)
        level->RequestLoopSound(index, true);
}

// Does nothing unless this building raised the sound before, so it cannot cancel a request it
// never made.
void Building::LowerLoopSound(int index)
{
    if (index < 0 || index >= BuildingLoopSoundCount || !loopSoundRequests[index])
        return;
    loopSoundRequests[index] = false;
    if (level)
        level->RequestLoopSound(index, false);
}

void Building::LowerAllLoopSounds()
{
    for (int index = 0; index < BuildingLoopSoundCount; ++index)
        LowerLoopSound(index);
}

void Building::UpdateLoopSounds()
{
    const bool operational = IsOperational();
    const bool constructorPresent = CountConstructors(true) > 0;
    const bool workerPresent = CountWorkers(true) > 0;
    // A sound raised by work at the building: up while the work goes on, down when it stops.
    const auto byWork = [&](int index, bool raise, bool lower) {
        // If neither condition holds, the sound stays as it is. The serving sounds, for instance,
        // continue through a pause in serving while a worker is still present.
        if (raise)
            RaiseLoopSound(index);
        else if (lower)
            LowerLoopSound(index);
    };
    const bool workStopped = operational || !constructorPresent;
    byWork(4, (type == 50 || type == 51) && state == StateHarvesting && constructorPresent, workStopped);
    byWork(0, type == 28 && state == StateDemolishing && progress > 0 && constructorPresent, workStopped);
    byWork(3, state == StateExtinguishing && progress > 0 && constructorPresent, workStopped);
    const bool serving = state == StateServing && workerPresent;
    byWork(5, type == 24 && serving, !workerPresent);
    byWork(6, type == 25 && serving, !workerPresent);
    byWork(7, type == 23 && serving, !workerPresent);
    // Here both must be true before the sound stops: the building is operational and no
    // constructor is present.
    byWork(8, (type == 52 || type == 53) && progress > 0 && constructorPresent, operational && !constructorPresent);
    if (type == 22)
        UpdateCauldronSound();
}

void Building::UpdateCauldronSound()
{
    if (visitors.IsEmpty() && humans.empty()) {
        // The emitter is only stopped if the sound was up, since both are started together below.
        if (loopSoundRequests[1] && cauldronEmitter)
            cauldronEmitter->SetRepeat(0, 0);
        LowerLoopSound(1);
        return;
    }
    // Already cooking: returning here keeps the emitter from being restarted on each update.
    if (loopSoundRequests[1])
        return;
    int command = 0;
    // Someone being present is not enough; the sound and the fire effect start only when the
    // command comes back as 3.
    GetActionFor(command, nullptr);
    if (command != 3)
        return;
    RaiseLoopSound(1);
    // The emitter exists only if there was a HUD to hold it, and the sound does not depend on it.
    if (cauldronEmitter) {
        cauldronEmitter->Start();
        cauldronEmitter->SetRepeat(100, 0.1f);
    }
}
