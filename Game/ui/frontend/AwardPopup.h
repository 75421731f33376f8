#pragma once
// The pop-up of one award: a trophy level just reached (silver or gold), a new player rank, or a
// newly received item. Each level and the global map own one. There is no queue: every Show
// fills the one pop-up anew and restarts its timers.
//
// A received item may first pulse where it was picked up and then fly along a curve into the
// dialog, trailing stars. The icon then rests among glow rays and stars until the hang time runs
// out, or until a click once the first second of it has passed. While the pop-up is up the
// running level and the hidden-object screen are paused: once when it comes up, and what it
// paused is resumed once when it goes.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/ui/frontend/AwardParticleSet.h"

#include <cstdint>
#include <memory>

class Bitmap;
class DialogSparkles;
class HiddenObjectScreen;
class LevelScreen;
struct AnimationFrame;

// One star of the flight's trail.
struct AwardTrailPoint {
    float x = 0;
    float y = 0;
    float age = 0;  // 0..1, rising 1.5 per second
    int32_t angle = 0;  // degrees; kept, not drawn
};

class AwardPopup : public Widget, public ButtonListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(AwardPopup)

public:
    static constexpr int TrophyCount = 12;

    AwardPopup();
    ~AwardPopup() override;

    // A trophy level just reached: 0..11, gold or silver. Nothing without the trophy pictures
    // (they come with the global map's resources).
    void ShowTrophy(int trophy, bool gold);
    void ShowRankChange(const WString& rankName);
    // A new item 8..29, which the current player now owns; from.x not 0 makes it pulse there
    // and fly in.
    void ShowNewItem(int item, Vector2 from);
    // Starts the fade-out and resumes what the show paused.
    void Hide();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    // A left click closes the pop-up once the icon rests and the first part of the hang is over.
    void OnMouseDown(float x, float y, int button) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    // The text keys of trophy 0..11, "Trophies.UNKNOWN" for any other.
    static const char* TrophyTextKey(int trophy);
    // The item's cell of the action-icon sheet; an empty rectangle when it has none.
    static Rect ActionIconCell(int item);

    // The time of the flight's phases and of the hang, from the balance settings.
    static float PulseTime();
    static float FlightTime();
    static float MaxHangTime();
    static float MinHangTime();

    // The icon rests (after its flight, or at once when it had none).
    bool FlightOver() const;
    // The icon is on its way, past its pulse.
    bool InFlight() const;

    // Set by every show, cleared when the pop-up has faded out: an award is on screen.
    bool active = false;
    WString caption;
    WString body;
    Rect dialogRect;
    Rect captionRect;
    Rect bodyRect;
    Rect actionIconRect;
    Bitmap* dialogImage = nullptr;
    int32_t item = 0;
    // Where the icon is drawn now, where its flight began, and where it rests.
    Vector2 iconPos;
    Vector2 flightStart;
    Vector2 center;
    // 0 .. pulse + flight time; past that the icon rests.
    float flightTime = 0;
    bool flightSoundPlayed = false;
    const AnimationFrame* trophyFrame = nullptr;
    float hangTime = 0;
    bool showing = false;
    float alpha = 0;
    // The icon is a trophy, drawn a little smaller.
    bool trophy = false;
    AwardParticleSet glow;
    AwardParticleSet stars;
    Array<AwardTrailPoint> trail;
    std::unique_ptr<DialogSparkles> sparkles;
    Bitmap* iconImage = nullptr;

    // What the showing paused, to be resumed by the hide; null when nothing is.
    LevelScreen* pausedLevel = nullptr;
    HiddenObjectScreen* pausedScene = nullptr;

protected:
    // The part every show shares once its own fields are set: start is where the icon begins.
    void FinishShow(Vector2 start, bool flies);
    // The level and the hidden-object screen are paused on the change from hidden to shown.
    void PauseWhatRuns();
    void ResumeWhatWasPaused();
    void PrepareParticles();

    void DrawDialog(Canvas& canvas, Color32 tint) const;
    void DrawClickToContinue(Canvas& canvas) const;
    void DrawTrail(Canvas& canvas) const;
    void DrawIcon(Canvas& canvas, Color32 tint) const;
};
