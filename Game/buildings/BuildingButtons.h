#pragma once
// The two small buttons that float over a building: the action button that pops up over a
// building wanting attention, and one worker icon per worker of a forester's hut or pig farm.
// The building makes and owns them and moves the action button's pop-up; so far neither draws
// nor acts on a click.

#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/ui/controls/PushButton.h"

class Building;
class Human;

class BuildingActionButton : public PushButton, public ButtonListener {
public:
    explicit BuildingActionButton(Building* building);

    void OnDraw(Canvas& /*canvas*/) override {}
    // Turns pointer input on once the pop-up opens past 0.2 and off when it closes to 0.2.
    void SetClickable(bool on);

    Building* building;
    float popupPhase = 0;
    bool clickable = false;
    // The icon's cell in the icon sheets, by building type.
    Rect iconRect;
    float echoTimer = 0;
};

class WorkerIconButton : public PushButton, public ButtonListener {
public:
    WorkerIconButton(Human* worker, Building* building);

    void OnDraw(Canvas& /*canvas*/) override {}

    Human* worker;  // null once it has left
    Building* building;
    float hoverFade = 0;
    bool highlightsWorker = false;
    bool pointerOver = false;
};
