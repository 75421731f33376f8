#pragma once
// The credits, shown once the campaign's final level is won. The level makes the dialog when it
// detects that win and the level-end screen opens it after its big caption, in place of its own
// score dialog. It pops up with the dialogs' zoom, lists the localized credits centred in
// paragraphs, each led by a yellow heading, and its OK button ends the level with the
// level-won fade, as the level-end screen's Next button does.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"

#include <memory>

class DialogSparkles;
class Font;
class PushButton;

struct CreditsLine {
    WString text;
    Font* font = nullptr;
    Color32 color;
    int halfWidth = 0;
    // The line's own height, and half a line more when a paragraph ends after it.
    int height = 0;
};

class CreditsDialog : public Widget, public ButtonListener {
    ZV_DECLARE_CLASS(CreditsDialog)

public:
    CreditsDialog();
    ~CreditsDialog() override;

    // Opens after delay seconds, attached to the GUI root when it has no parent.
    void Show(float delay);
    // Shrinks away and detaches itself.
    void Hide();

    // Scales the whole dialog, buttons included, about its centre.
    void Draw(Canvas& canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    // The lines of "Credits.Text": a paragraph's first line is yellow, paragraphs are half a line
    // apart, and a run of blank lines counts as one.
    void BuildLines();

    bool IsShowing() const { return showing; }
    float GetPhase() const { return phase; }

    PushButton* okButton;
    float time = 0;
    float phase = 0;
    float delay = 0;
    bool appeared = false;
    bool showing = false;
    Rect dialogRect{258, 84, 508, 596};
    std::unique_ptr<DialogSparkles> sparkles;
    int textHeight = 0;
    Array<CreditsLine> lines;
};
