#pragma once
// The full-screen colour veil that screens fade in and out through. A fade in starts at the
// colour's own opacity and ends transparent, a fade out the other way round. While it is
// attached it also paints the letterbox side borders in the same colour and opacity, so that a
// wide screen darkens as a whole.
//
// The end is reported in the frame after the one in which the fade reached full strength, so
// the last picture is drawn at full strength once before the owner moves on.

#include "Engine/foundation/Color.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/effects/FadeListener.h"

#include <cstdint>

class ScreenFade : public Widget, public SideBorderPainter {
    ZV_DECLARE_CLASS(ScreenFade)

public:
    // Sized to the application's virtual screen; idle and detached until a fade starts.
    explicit ScreenFade(FadeListener* listener);
    // Leaves its parent and the painter list, so that neither keeps a dangling pointer.
    ~ScreenFade() override;

    // Start (or restart, from any state) a fade; a fade without parent joins the GUI root on top
    // of everything.
    void FadeIn(Color32 veil, float seconds, int value, bool removeAtEnd);
    void FadeOut(Color32 veil, float seconds, int value, bool removeAtEnd);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    // elapsed / duration; 1 for a fade without duration, which has nothing left to run.
    float GetFraction() const;
    // The veil's colour as it is drawn now.
    Color32 GetVeilColor() const;

    FadeListener* listener;  // not owned; may be null
    int32_t userValue = 0;
    int32_t mode = FadeModeNone;
    Color32 color;
    float duration = 0;
    float elapsed = 0;  // never above duration
    bool removeWhenDone = true;
    bool holdOneFrame = true;

private:
    void Start(int newMode, Color32 veil, float seconds, int value, bool removeAtEnd);
};
