#pragma once
// The game's button: the engine's press-and-release button with up to four images (one per
// visual state) cut from source rectangles, a caption, a hit rectangle of its own, a drawing
// scale about a pivot and an overall alpha that dialogs animate, a held-down look, and the
// game's click, disabled-click and hover sounds and hover cursor.
//
// The images and the font belong to the resource manager; the button never deletes them.

#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonBase.h"

class Bitmap;
class Font;

// Indexes the per-state arrays.
enum ButtonVisualState {
    ButtonStateNormal = 0,
    ButtonStatePressed = 1,
    ButtonStateDisabled = 2,
    ButtonStateHover = 3,
    ButtonStateCount = 4,
};

class PushButton : public ButtonBase {
    ZV_DECLARE_CLASS(PushButton)

public:
    // 100 x 25 without an image.
    PushButton(int id, ButtonListener* listener);

    void OnDraw(Canvas& canvas) override;
    // Inside hitRect (edges included) when hasHitRect, else inside the button.
    bool HitTest(float x, float y) override;
    // A hit rectangle without width follows the size.
    void SetSize(float width, float height) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown(float x, float y, int button) override;
    void Click() override;
    // A hook for subclasses: entering (true), leaving and every click (false).
    virtual void OnHoverChanged(bool /*hovered*/) {}
    virtual int GetVisualState() const;

    // Every state shows the image; a four-frame strip is cut into four equal frames stacked
    // from the top: normal, pressed, disabled, hover. The button takes the (frame's) size.
    void SetImage(Bitmap* image, bool fourFrameStrip);
    // One image whose frames lie one below the other from firstFrame; with threeFrames the
    // hover look is the disabled frame.
    void SetImageStrip(Bitmap* image, const Rect& firstFrame, bool threeFrames);
    // One image per state (a null entry shows the normal one), all cut by source.
    void SetImages(Bitmap* const stateImages[ButtonStateCount], const Rect& source);
    // The same, each drawn whole, by the size of the normal image.
    void SetImagesFullSize(Bitmap* const stateImages[ButtonStateCount]);
    void SetCaption(const WString& text, Font* font);
    void SetTextColor(Color32 color);
    void SetScale(float newScale, const Vector2& pivot);
    // Held in the pressed look; a held button takes no mouse input.
    void SetDown(bool isDown);

    bool IsDown() const { return down; }
    float GetScale() const { return scale; }
    const Vector2& GetScalePivot() const { return scalePivot; }
    const WString& GetCaption() const { return caption; }
    Bitmap* GetImage(int state) const { return images[state]; }
    const Rect& GetSourceRect(int state) const { return sourceRects[state]; }

    // Set directly by owners.
    bool hasHitRect = false;
    Rect hitRect;
    // Where the caption is laid out when its width is not 0.
    Rect textRect;
    Color32 textColors[ButtonStateCount];
    // No click, disabled-click or hover sound.
    bool muted = false;
    float alpha = 1.0f;

protected:
    Bitmap* images[ButtonStateCount] = {};
    Rect sourceRects[ButtonStateCount];
    bool down = false;
    float scale = 1.0f;
    Vector2 scalePivot;
    WString caption;
    Font* captionFont = nullptr;
    // Set by a left press and cleared by the next draw, so that a press and release within one
    // frame still shows the pressed look once.
    bool pressFlash = false;
};
