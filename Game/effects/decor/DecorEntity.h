#pragma once
// One piece of static or animated decor of a level map, described by its decor definition:
// props, plants and rocks in the level's ambient colour, the morning's sun beams and rainbow
// that pulse and fade as the day goes on, a tree with swaying leaves, camp fires, and a light
// image at night. Scripts fade it in and out by name.

#include "Game/level/LevelEntity.h"

class AnimationSequence;
class Bitmap;
struct DecorDefinition;
struct GridCell;

class DecorEntity : public LevelEntity {
public:
    static constexpr int LeafCount = 11;

    explicit DecorEntity(const DecorDefinition* definition);

    // Fetches its pictures, sizes and anchors itself and lights its camp fire.
    void OnAttached() override;
    void OnDetached() override;
    // Joins the level's decor; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // On its own layer, or just behind the building standing on its cell.
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;
    void DrawDebugBounds(Canvas& canvas) override;
    void Save(GameStateDump& dump, bool basePass) override;
    // A record with a value that is not a number, an alpha outside 0..1 or a fade speed of 0 or
    // less is refused with the dump's read error, nothing of it applied.
    void Load(GameStateDump& dump, bool basePass) override;

    // Over seconds (0 or less: at once); a hidden decor shows again with its current alpha.
    void FadeIn(float seconds);
    void FadeOut(float seconds);

    float rotation = 0;  // degrees
    float scale = 1.0f;
    GridCell* cell = nullptr;
    const DecorDefinition* definition = nullptr;
    // Made by a building (the cauldron's bowls), which makes it again after a restore.
    bool madeByBuilding = false;
    Bitmap* image = nullptr;
    Bitmap* lightImage = nullptr;
    AnimationSequence* sequence = nullptr;
    float animationTime = 0;
    // The floors of the sun beams' and the rainbow's pulse.
    int sunMinBrightness = 0;
    int rainbowMinBrightness = 0;
    // The fade's target: true while fading in or shown.
    bool showing = true;
    float fadeSpeed = 1.0f;
    float alpha = 1.0f;
    // Since it was made: drives the swaying leaves.
    float clock = 0;
    float animationSpeed = 1.0f;

private:
    void LoadPictures();
    // Sizes the widget to the frame at the animation's time and anchors it there.
    void AdvanceAnimation(float dt);
    void LightCampFire();
    // The rotation and scale about the anchor; the number of states pushed.
    int PushTransforms(Canvas& canvas) const;
    Color32 ImageColor() const;
    void DrawLeaves(Canvas& canvas) const;

    // A restored animation time wins over the one drawn when the decor joins the tree.
    bool timeRestored = false;
};
