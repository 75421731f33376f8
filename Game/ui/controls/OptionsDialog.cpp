/*
 * Lets the player change the volumes and the window mode, with the application object holding the
 * real settings. Attaching copies the volumes into the sliders, and slider callbacks write them
 * back as whole percentages. The check box is refreshed from the window mode in OnUpdate, so it
 * shows the actual mode and not merely the last click. Draw scales the panel together with its
 * controls, and OnUpdate gives the controls their alpha. The four controls live as long as the
 * dialog, across repeated showing and hiding.
 */
#include "Game/ui/controls/OptionsDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/IconButton.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(OptionsDialog, DialogPopup)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr int DimAlpha = 127;
const Rect PanelRect(333, 156, 350, 306);
const Rect ButtonHitRect(8, 20, 126, 41);
const Color32 LabelColor(246, 255, 183, 255);

// Truncates, so half of 127 gives 63.
int Scaled(float fraction, int full)
{
    return static_cast<int>(fraction * static_cast<float>(full));
}

// The slider's value as a percentage, the fraction dropped: 0.999 is 99.
int Percent(const VolumeSlider& slider)
{
    return static_cast<int>(slider.GetValue() * 100);
}

} // namespace

OptionsDialog::OptionsDialog(MyGameApp* owner)
    : app(owner),
      fullscreenCheckBox(new IconButton(FullscreenId, this)),
      musicSlider(new VolumeSlider(this)),
      soundSlider(new VolumeSlider(this)),
      okButton(new PushButton(OkId, this)),
      panelRect(PanelRect)
{
    SetSize(ScreenWidth, ScreenHeight);
    ignoresInputFilter = true;
    // The casts give the list one element type; the mixed pointer types would not compile in a
    // range-based loop.
    for (Widget* control : {static_cast<Widget*>(fullscreenCheckBox), static_cast<Widget*>(musicSlider),
                            static_cast<Widget*>(soundSlider), static_cast<Widget*>(okButton)})
        control->ignoresInputFilter = true;
    const Bitmap* caption = ImgOptionDialogCaption;
    const int captionWidth = caption ? caption->GetWidth() : 0;
    const int captionHeight = caption ? caption->GetHeight() : 0;
    // The sparkle area is the caption's rectangle drawn in by 10 on each side. A caption of 200 x
    // 50 gives x 418, y 181 and a size of 180 x 30. With no caption the size would be -20, so
    // MaxFloat raises it to 0.
    sparkles.Init(panelRect.x + panelRect.width / 2 - static_cast<float>(captionWidth / 2) + 10, panelRect.y + 15 + 10,
                  MaxFloat(0, static_cast<float>(captionWidth - 20)), MaxFloat(0, static_cast<float>(captionHeight - 20)),
                  4, 1.0f, 5.0f);
}

OptionsDialog::~OptionsDialog()
{
    // The dialog leaves the tree and the painter list while its controls still exist; deleting
    // them first would leave the parent with a child full of dead pointers.
    if (parent)
        parent->RemoveChild(this);
    if (app)
        app->RemoveSideBorderPainter(this);
    delete fullscreenCheckBox;
    delete musicSlider;
    delete soundSlider;
    delete okButton;
}

void OptionsDialog::SetControlsTakeMouse(bool on)
{
    fullscreenCheckBox->receivesMouse = on;
    musicSlider->receivesMouse = on;
    soundSlider->receivesMouse = on;
    okButton->receivesMouse = on;
}

void OptionsDialog::Show()
{
    ShowPopup(app ? app->GetWidgetManager() : nullptr);
}

void OptionsDialog::Hide()
{
    HidePopup();
}

void OptionsDialog::PlaceControls()
{
    okButton->SetImage(ImgOptionIlluminateButton, true);
    okButton->hasHitRect = true;
    okButton->hitRect = ButtonHitRect;
    okButton->SetCaption(LocalizedText::Get("Dialog.Ok"), FontTrebuchetMSBold10);
    // Centres a width of 144: 333 + (350 - 144) / 2 is x 436, and 156 + 306 - 95 is y 367.
    okButton->SetPosition(Round(panelRect.x + (panelRect.width - 144) / 2), Round(panelRect.y + panelRect.height - 95));
    musicSlider->SetPosition(panelRect.x + 208, panelRect.y + 73);
    soundSlider->SetPosition(panelRect.x + 208, panelRect.y + 124);
    fullscreenCheckBox->SetPosition(panelRect.x + 281, panelRect.y + 166);
}

// Labels, caption and volumes are read anew at each attach, so a change made elsewhere while the
// dialog was closed shows up at the next opening.
void OptionsDialog::OnAttached()
{
    if (app)
        app->AddSideBorderPainter(this);
    panelRect = PanelRect;
    soundLabel = LocalizedText::Get("Options.SoundVolume");
    musicLabel = LocalizedText::Get("Options.MusicVolume");
    fullscreenLabel = LocalizedText::Get("Options.Fullscreen");
    PlaceControls();
    if (app) {
        // The application keeps volumes from 0 to 100 and the sliders work with fractions: 75
        // becomes 0.75. Percent does the reverse.
        musicSlider->SetValue(static_cast<float>(app->GetMusicVolume()) / 100);
        soundSlider->SetValue(static_cast<float>(app->GetSoundVolume()) / 100);
    }
    AddChild(fullscreenCheckBox);
    AddChild(musicSlider);
    AddChild(soundSlider);
    AddChild(okButton);
}

void OptionsDialog::OnDetached()
{
    // The controls must survive this, since they are added again at the next attach and deleted in
    // the destructor.
    RemoveAllChildren(false, false);
    if (app)
        app->RemoveSideBorderPainter(this);
}

void OptionsDialog::OnUpdate(float dt)
{
    // Advanced before the early return below, so the time between preview sounds is counted
    // whatever the popup is doing.
    soundPreviewTimer += dt;
    sparkles.Update(dt);
    // Ticked in full screen. A change made here holds the box as SetDown does, so after a
    // refused switch it takes no clicks until the dialog opens again.
    if (app)
        fullscreenCheckBox->SetDown(!app->IsWindowed());
    if (!UpdatePopup(dt, app))
        return;
    // Alpha is all the controls need here; their scale comes from the transform in Draw.
    const float alpha = MinFloat(phase, 1);
    fullscreenCheckBox->alpha = alpha;
    musicSlider->alpha = alpha;
    soundSlider->alpha = alpha;
    okButton->alpha = alpha;
}

void OptionsDialog::Draw(Canvas& canvas)
{
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    // Drawn before the transform so that the full screen is darkened from the first frame, however
    // small the panel is.
    FillBlack(canvas, Rect(0, 0, ScreenWidth, ScreenHeight), Scaled(alpha, DimAlpha));
    const Vector2 centre = panelRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    // Paints the panel through OnDraw and then the controls, all about the panel's centre; a scale
    // set on a control would come on top of this one.
    Widget::Draw(canvas);
    canvas.PopState();
}

void OptionsDialog::OnDraw(Canvas& canvas)
{
    const int opacity = Scaled(MinFloat(phase, 1), 255);
    const Color32 white(255, 255, 255, opacity);
    canvas.DrawImageColored(ImgOptionDialog, panelRect.x - 25, panelRect.y - 38, white);
    if (Bitmap* caption = ImgOptionDialogCaption) {
        // The half width is an integer division, so an odd caption width keeps whole pixels: 201
        // gives 100, and x is 508 - 100 = 408.
        const float x = panelRect.x + panelRect.width / 2 - static_cast<float>(caption->GetWidth() / 2);
        canvas.DrawImageColored(caption, x, panelRect.y + 15, white);
    }
    // Drawn after the caption, so that the twinkling lies over it.
    sparkles.Draw(&canvas, opacity);
    // The labels are drawn as they are: a localized text is never a pattern.
    if (Font* font = FontTrebuchetMSBold10) {
        const Color32 color(LabelColor, opacity);
        font->DrawText(&canvas, panelRect.x + 25, panelRect.y + 71, musicLabel, color);
        font->DrawText(&canvas, panelRect.x + 25, panelRect.y + 123, soundLabel, color);
        font->DrawText(&canvas, panelRect.x + 25, panelRect.y + 173, fullscreenLabel, color);
    }
}

void OptionsDialog::OnKeyDown(int virtualKey)
{
    if (!shown || (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE))
        return;
    // Going through the button's Click leads to OnClick with OkId, so keys and mouse close the
    // dialog the same way.
    if (!okButton->disabled)
        okButton->Click();
}

void OptionsDialog::OnClick(int id)
{
    if (!shown)
        return;
    // OK has nothing to save, because the other controls have already applied their changes.
    if (id == OkId)
        Hide();
    else if (id == FullscreenId && app)
        app->SetWindowed(!app->IsWindowed());
}

void OptionsDialog::OnValueChanged(VolumeSlider* slider)
{
    // Moving and releasing share one path, so the limit on preview sounds holds for both.
    OnReleased(slider);
}

void OptionsDialog::OnReleased(VolumeSlider* slider)
{
    if (!app)
        return;
    // Both sliders report to this one listener and are told apart by their addresses.
    if (slider == musicSlider) {
        app->SetMusicVolume(Percent(*slider));
    } else if (slider == soundSlider) {
        app->SetSoundVolume(Percent(*slider));
        // The new volume is set first, so the preview plays at the level just chosen. The timer
        // restarts only when a sound is played: at steps of 0.06 seconds, 0.18 stays silent and
        // 0.24 plays.
        if (soundPreviewTimer > PreviewInterval) {
            app->PlaySound(SndMouseEnter);
            soundPreviewTimer = 0;
        }
    }
}

void OptionsDialog::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // Uses the capped phase as Draw does, so that the borders match the darkened screen.
    const int alpha = Scaled(MinFloat(phase, 1), DimAlpha);
    FillBlack(canvas, Rect(left), alpha);
    FillBlack(canvas, Rect(right), alpha);
}
