/*
 * Shows the player's trophies as a grid that pops up over the global map, with a tooltip for the
 * one pointed at. Show attaches the dialog and Hide merely clears a flag; OnUpdate then moves
 * phase, from which Draw takes the scale and OnDraw the opacity, and detaches the dialog at the
 * end of the way back. Mouse and touch events meet in Point, which turns a position into a trophy
 * through HitTrophy and places the tooltip. The tooltip is a child of the GUI root, not of the
 * dialog, so the dialog has to detach it itself.
 */
#include "Game/ui/frontend/TrophiesDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"

namespace {

constexpr float PopupPeak = 1.1f;
// Past the peak the scale folds back: at phase 1.2 it is 2.2 - 1.2 = 1, the dialog's normal size.
constexpr float PopupRest = 2 * PopupPeak - 1;
constexpr float PopupHidden = 0.2f;
constexpr float DialogHeight = 660;
// Cells are smaller than the step of 155, which leaves gaps of 87 across and 32 down where no
// trophy is hit.
constexpr float CellLeft = 245;
constexpr float CellTop = 106.5f;
constexpr float CellStep = 155;
constexpr float CellWidth = 68;
constexpr float CellHeight = 123;
// The centres for drawing agree with the cells to within a pixel: 279.5 here, 245 + 34 = 279
// there.
constexpr float TrophyCentreX = 202 + 77.5f;
constexpr float TrophyCentreY = 91.5f + 77.5f;
constexpr int AlignCentred = 15;
const Color32 Black(0, 0, 0, 255);

WidgetManager* Root()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
}

PlayerProfile* Profile()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentProfile : nullptr;
}

int TrophyLevel(int trophy)
{
    const PlayerProfile* profile = Profile();
    // No profile, or a list too short for this trophy, counts as not earned.
    return profile && trophy < profile->trophyLevels.GetCount() ? profile->trophyLevels[trophy] : 0;
}

void LetTheMapTakeTheMouse()
{
    if (MyGameApp::Instance && MyGameApp::Instance->globalMapScreen)
        MyGameApp::Instance->globalMapScreen->receivesMouse = true;
}

// Frame i of the sequence, its rectangle centred on (x, y).
void DrawCentredFrame(Canvas& canvas, const AnimationSequence* sequence, int i, float x, float y, int alpha)
{
    // A sequence that was not found, or has no frame for this trophy, draws nothing.
    if (!sequence || i >= sequence->frames.GetCount())
        return;
    const AnimationFrame& frame = sequence->frames[i];
    const IntRect& r = frame.rectangle;
    const Rect source(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height));
    canvas.DrawImageRectColored(frame.texture, source,
                                Rect(x - source.width / 2, y - source.height / 2, source.width, source.height),
                                Color32::White(alpha));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TrophyTooltip

TrophyTooltip::TrophyTooltip()
{
    // The tip takes no mouse input, so it cannot draw the pointer away from the trophy beneath it.
    receivesMouse = false;
}

// Can be called again while the tip is up: text and trophy change in place, and it is added to the
// root only if it has no parent. An index out of range leaves the tip as it was.
void TrophyTooltip::Show(int which)
{
    if (which < 0 || which >= AwardPopup::TrophyCount)
        return;
    trophy = which;
    panelRect = Rect(0, 0, 200, 90);
    titleRect = Rect(0, 8, 200, 28);
    textRect = Rect(0, 0, 200, 65);
    title = WString();
    const String key = AwardPopup::TrophyTextKey(which);
    const int level = TrophyLevel(which);
    if (level < 1) {
        text = LocalizedText::Get(key + ".None");
    } else {
        // Level 2 names threshold 1, any other earned level threshold 0. Max comes before the cast
        // because a negative number would turn into a huge unsigned one.
        const int need = Balance::GetTrophyThreshold(which, level == 2 ? 1 : 0);
        text = FillPlaceholder(LocalizedText::Get(key), WString(FormatGroupedUInt64(static_cast<uint64_t>(Max(need, 0)), true)),
                               key.CStr());
    }
    if (!parent) {
        if (WidgetManager* root = Root())
            root->AddChild(this);
    }
    showing = true;
}

void TrophyTooltip::OnAttached()
{
    // Starts each attachment clear; a tip shown again while still attached keeps its present
    // alpha.
    alpha = 0;
}

void TrophyTooltip::OnUpdate(float dt)
{
    // Hide only clears showing, so the flag tells this step which way to fade.
    StepPanelFade(*this, alpha, showing, dt);
}

void TrophyTooltip::OnDraw(Canvas& canvas)
{
    const int a = Clamp(static_cast<int>(alpha * 255), 0, 255);
    canvas.DrawImageColored(ImgConstructionTipMedium, panelRect.x - 10, panelRect.y - 5, Color32::White(a));
    if (Font* font = FontTrebuchetMSBold10)
        font->DrawTextInRect(&canvas, text, textRect, Color32(0, 0, 0, a), AlignCentred, 0);
}

// ---------------------------------------------------------------------------------------------
// TrophiesDialog

TrophiesDialog::TrophiesDialog() : okButton(new PushButton(0, this)), tooltip(new TrophyTooltip())
{
    okButton->hasHitRect = true;
    okButton->hitRect = Rect(7, 17, 120, 45);
    okButton->SetCaption(LocalizedText::Get("Dialog.Ok"), FontTrebuchetMSBold10);
}

TrophiesDialog::~TrophiesDialog()
{
    if (parent)
        parent->RemoveChild(this);
    // Detached before the delete, or the root would keep a pointer to a dead widget.
    if (tooltip->GetParent())
        tooltip->GetParent()->RemoveChild(tooltip);
    delete okButton;
    delete tooltip;
}

bool TrophiesDialog::TouchScreen() const
{
    const WidgetManager* root = Root();
    return root && root->IsTouchMode();
}

void TrophiesDialog::Show()
{
    showing = true;
    // Replays the pop-up from its smallest size, even when the dialog is still attached and
    // closing.
    phase = PopupHidden;
    if (!parent) {
        if (WidgetManager* root = Root())
            root->AddChild(this);
    }
}

// The dialog stays attached and shrinks; OnUpdate removes it when phase is back at PopupHidden.
void TrophiesDialog::Hide()
{
    showing = false;
    LetTheMapTakeTheMouse();
}

void TrophiesDialog::OnClick(int id)
{
    // Clicks during the closing movement are ignored.
    if (id != 0 || !showing)
        return;
    LetTheMapTakeTheMouse();
    HideTooltip();
    Hide();
}

void TrophiesDialog::HideTooltip()
{
    if (tooltip->showing)
        tooltip->Hide();
}

void TrophiesDialog::OnAttached()
{
    okButton->SetPosition(442, 533);
    okButton->SetImage(ImgOptionIlluminateButton, true);
    okButton->receivesMouse = true;
    if (!okButton->GetParent())
        AddChild(okButton);
    SetSize(1024, DialogHeight);
    // The sequences are looked up once and kept. If the outline was not found, the next attach
    // tries again.
    if (!outline) {
        Animation* trophies = ResGlobalMapScreen.trophies;
        const auto find = [trophies](const char* name) { return trophies ? trophies->FindSequence(name, true) : nullptr; };
        outline = find("Outline");
        goldNormal = find("Gold/Normal");
        goldOver = find("Gold/Over");
        silverNormal = find("Silver/Normal");
        silverOver = find("Silver/Over");
    }
}

void TrophiesDialog::OnDetached()
{
    // Takes the OK button off as well; OnAttached adds it again, and the destructor deletes it.
    RemoveAllChildren(false, false);
    if (tooltip->GetParent())
        tooltip->GetParent()->RemoveChild(tooltip);
}

int TrophiesDialog::HitTrophy(float x, float y, Rect& cell)
{
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            // The left and top edges belong to a cell, the right and bottom ones do not. Point
            // (560, 270) lies in column 2 (555 to 623) and row 1 (261.5 to 384.5), so the result
            // is 2 + 4 * 1 = 6. On a miss cell stays untouched.
            const Rect r(CellLeft + CellStep * static_cast<float>(col), CellTop + CellStep * static_cast<float>(row),
                         CellWidth, CellHeight);
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
                cell = r;
                return col + Columns * row;
            }
        }
    }
    return -1;
}

Rect TrophiesDialog::PictureRect() const
{
    const Bitmap* image = ResGlobalMapScreen.trophiesDialog;
    const float w = image ? static_cast<float>(image->GetWidth()) : 0;
    const float h = image ? static_cast<float>(image->GetHeight()) : 0;
    // Centred across the screen and 50 above its middle: a picture of 800 x 600 starts at (112,
    // 34).
    return Rect(512 - w / 2, 384 - h / 2 - 50, w, h);
}

bool TrophiesDialog::HitTest(float x, float y)
{
    const Rect r = PictureRect();
    return x >= 0 && y >= 0 && x <= rect.width && y <= rect.height && x >= r.x && x <= r.x + r.width && y >= r.y &&
           y <= r.y + r.height;
}

void TrophiesDialog::Point(float x, float y, bool touch)
{
    Rect cell;
    const int hit = HitTrophy(x, y, cell);
    // Moves within one cell end here, so the tooltip is not set up again for each of them.
    if (hit == hovered)
        return;
    hovered = hit;
    hoveredCell = cell;
    if (hit < 0) {
        // A touch outside every cell only forgets the trophy.
        if (!touch)
            HideTooltip();
        return;
    }
    const float panelWidth = ImgConstructionTipMedium ? static_cast<float>(ImgConstructionTipMedium->GetWidth()) : 0;
    const float infoHeight = ResGlobalMapScreen.dialogInfo ? static_cast<float>(ResGlobalMapScreen.dialogInfo->GetHeight()) : 0;
    // The added 10 cancels the 10 that TrophyTooltip::OnDraw shifts its picture left. For a cell
    // centred at 279 and a panel 220 wide, x is 179 and the picture starts at 169, centred on the
    // cell.
    tooltip->SetPosition(static_cast<float>(static_cast<int>(cell.x + cell.width / 2 - panelWidth / 2 + 10)),
                         static_cast<float>(static_cast<int>(cell.y - infoHeight / 2)));
    tooltip->Show(hit);
}

void TrophiesDialog::OnMouseMove(float x, float y)
{
    if (showing && !TouchScreen())
        Point(x, y, false);
}

void TrophiesDialog::OnMouseLeave()
{
    // The point (-1, -1) lies outside every cell, so Point forgets the trophy and hides the
    // tooltip.
    if (showing && !TouchScreen())
        Point(-1, -1, false);
}

void TrophiesDialog::OnMouseDown(float x, float y, int /*button*/)
{
    if (showing && TouchScreen())
        Point(x, y, true);
}

// On a touch screen the tooltip lasts as long as the finger is down. There is no test of showing,
// so a release during closing still clears it.
void TrophiesDialog::OnMouseUp(float /*x*/, float /*y*/, int /*button*/)
{
    if (TouchScreen() && hovered >= 0) {
        hovered = -1;
        HideTooltip();
    }
}

void TrophiesDialog::OnUpdate(float dt)
{
    if (showing) {
        // Growing stops at PopupRest, past the peak, where the scale has come back to 1.
        if (phase < PopupRest)
            AdvancePopupPhase(phase, PopupPeak, true, 1.6f * dt);
        return;
    }
    if (phase > PopupHidden)
        AdvancePopupPhase(phase, PopupPeak, false, 1.6f * dt);
    // Tested after the step, so the update that reaches the end also detaches the dialog.
    if (phase <= PopupHidden) {
        phase = PopupHidden;
        if (parent)
            parent->RemoveChild(this);
    }
}

void TrophiesDialog::Draw(Canvas& canvas)
{
    // Opening grows from 0.2 to 1.1 and settles at 1; closing runs the same curve backwards.
    const float s = phase <= PopupPeak ? phase : 2 * PopupPeak - phase;
    canvas.PushState();
    canvas.ScaleAbout(s, s, 512, 384);
    Widget::Draw(canvas);
    canvas.PopState();
}

void TrophiesDialog::OnDraw(Canvas& canvas)
{
    if (phase <= 0.1f)
        return;
    // Opaque from phase 1 on: 0.6 gives 0.4 * 1.25 * 255 = 127, and the clamp holds the overshoot
    // at 255. The OK button gets the same opacity as a fraction.
    const int a = Clamp(static_cast<int>((phase - 0.2f) * 1.25f * 255), 0, 255);
    okButton->alpha = static_cast<float>(a) / 255;
    const Rect picture = PictureRect();
    canvas.DrawImageColored(ResGlobalMapScreen.trophiesDialog, picture.x, picture.y, Color32::White(a));
    for (int i = 0; i < AwardPopup::TrophyCount; ++i) {
        // Trophies fill the rows from the left: number 6 is column 2, row 1, drawn at (589.5,
        // 324).
        const float x = TrophyCentreX + CellStep * static_cast<float>(i % Columns);
        const float y = TrophyCentreY + CellStep * static_cast<float>(i / Columns);
        const bool over = showing && i == hovered;
        switch (TrophyLevel(i)) {
        case 0:
            // An outline has no picture of its own for hovering; it goes from half to full opacity
            // instead.
            DrawCentredFrame(canvas, outline, i, x, y, over ? a : a / 2);
            break;
        case 1:
            DrawCentredFrame(canvas, over ? silverOver : silverNormal, i, x, y, a);
            break;
        // Level 2 and above show gold.
        default:
            DrawCentredFrame(canvas, over ? goldOver : goldNormal, i, x, y, a);
            break;
        }
    }
}
