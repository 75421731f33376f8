/*
 * Sets up two buttons with fixed hit rectangles, each of them its own listener. The action button
 * ignores the mouse until SetClickable turns input on, while the worker icon leaves that setting
 * alone.
 */
#include "Game/buildings/BuildingButtons.h"

#include "Game/buildings/Building.h"

namespace {

// The icon sheets' column of a building type.
float IconColumn(int type)
{
    switch (type) {
    case 0:
        return 250;
    case 23:
        return 50;
    case 24:
        return 200;
    case 25:
        return 150;
    case 26:
        return 100;
    default:
        return 0;
    }
}

}  // namespace

BuildingActionButton::BuildingActionButton(Building* owner)
    : PushButton(0, nullptr), building(owner), iconRect(IconColumn(owner ? owner->type : -1), 0, 50, 50)
{
    listener = this;
    hasHitRect = true;
    hitRect = Rect(0, 0, 50, 50);
    receivesMouse = false;
}

void BuildingActionButton::SetClickable(bool on)
{
    clickable = on;
    receivesMouse = on;
}

WorkerIconButton::WorkerIconButton(Human* worker, Building* building)
    : PushButton(0, nullptr), worker(worker), building(building)
{
    listener = this;
    hasHitRect = true;
    hitRect = Rect(3, 2, 28, 37);
}
