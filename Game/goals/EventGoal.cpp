/*
 * Joins a goal's listener to the level's listener list and takes it out again; the listening flag
 * keeps the two paired, so repeated calls do nothing.
 */
#include "Game/goals/EventGoal.h"

#include "Game/level/LevelScreen.h"

EventGoal::EventGoal(LevelScreen* level, int kind) : Goal(level, kind), listener(*this)
{
    if (!ListensFromStart())
        Join();
}

EventGoal::~EventGoal()
{
    // The listener dies with the goal, so the level must drop its pointer first.
    Leave();
}

void EventGoal::Load(GameStateDump& dump)
{
    Goal::Load(dump);
    if (ListensFromStart() && started)
        Join();
}

void EventGoal::Start()
{
    Goal::Start();
    if (ListensFromStart())
        Join();
}

void EventGoal::Stop()
{
    Leave();
    Goal::Stop();
}

void EventGoal::Join()
{
    if (listening || !level)
        return;
    level->AddEventListener(&listener);
    listening = true;
}

void EventGoal::Leave()
{
    if (!listening)
        return;
    level->RemoveEventListener(&listener);
    listening = false;
}
