#pragma once
// One object placed on a hidden-object scene: a widget child of the screen that shows it, made
// from its catalogue entry. So far it keeps what the scene gives it (its kind, place, pack, the
// values it pays and the swarm and light parameters) and stands still: finding, hints, flights
// and the per-name drawing come with the scenes. The effect objects built on it (the camp fire,
// the snowfall, the fireflies) already run, and stop while their screen is paused.

#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/goals/ResourceSet.h"
#include "Game/hiddenobjects/HiddenObjectCatalog.h"

#include <cstdint>

class HiddenObjectScreen;

class HiddenObject : public Widget {
    ZV_DECLARE_CLASS(HiddenObject)

public:
    // The values it pays start as the entry's defaults; a null entry gives none.
    HiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner);

    void OnUpdate(float /*dt*/) override {}
    void OnDraw(Canvas& /*canvas*/) override {}
    void OnAttached() override {}
    void OnDetached() override {}
    // The screen handles clicks.
    void OnMouseDown(float /*x*/, float /*y*/, int /*button*/) override {}

    // The catalogue name; empty without an entry.
    String GetName() const;
    // Scene objects stand still while their screen is paused.
    bool IsOwnerPaused() const;

    HiddenObjectKind kind = HiddenObjectBonus;
    HiddenObjectScreen* owner = nullptr;
    ResourceSet specialValues;
    // Top-left on the scene, in virtual-screen pixels.
    IntPoint pos;
    int32_t packId = 0;
    // The scene's parameters for swarms and lights; 0 when absent.
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t speedMin = 0;
    int32_t speedMax = 0;
    int32_t lightSpeed = 0;
    int32_t alpha = 0;
    int32_t sunAngle = 0;
    int32_t sunAlphaMax = 0;
    int32_t sunAlphaSpeed = 0;
    int32_t sunAngleOffset = 0;
    int32_t sunAngleSpeed = 0;
    const HiddenObjectType* type = nullptr;
};
