/*
 * Fills and draws a small fading panel for one item. Show looks up the texts and the icon cell and
 * attaches the panel if it has no parent; OnUpdate then moves alpha according to showing, and
 * OnDraw applies that alpha to everything it paints.
 */
#include "Game/ui/frontend/ItemsInfoDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/ui/frontend/AwardPopup.h"

#include <cmath>

namespace {

constexpr int AlignCentred = 15;
const Color32 InfoGreen(156, 255, 0, 255);

} // namespace

ItemsInfoDialog::ItemsInfoDialog()
{
    receivesMouse = false;
}

ItemsInfoDialog::~ItemsInfoDialog()
{
    if (parent)
        parent->RemoveChild(this);
}

void ItemsInfoDialog::SetRects()
{
    panelRect = Rect(0, 0, 267, 105);
    titleRect = Rect(0, 8, 267, 28);
    textRect = Rect(0, 36, 267, 69);
}

void ItemsInfoDialog::Show(int shown)
{
    // Any other type leaves the panel as it was, with its old texts and visibility.
    if (!IsItemType(shown))
        return;
    item = shown;
    SetRects();
    const String key = GetResourceTypeKey(shown);
    title = LocalizedText::Get(String("ItemsInfo.StoredItem.") + key);
    const float value = Balance::GetItemValue(shown) * 100;
    // The item's value is a fraction shown as a percentage, so 0.25 becomes 25. The clamp keeps
    // the conversion inside an int's range, and an infinite or NaN value shows as 0.
    const int percent = std::isfinite(value) ? static_cast<int>(ClampFloat(value, -2e9f, 2e9f)) : 0;
    const String infoKey = String("ItemsInfo.Info.") + key;
    text = FillPlaceholder(LocalizedText::Get(infoKey), WString(FormatGroupedInt(percent, true)), infoKey.CStr());
    actionIconRect = AwardPopup::ActionIconCell(shown);
    if (!parent && MyGameApp::Instance) {
        if (WidgetManager* root = MyGameApp::Instance->GetWidgetManager())
            root->AddChild(this);
    }
    // A fresh attachment has already set this and zeroed alpha. For a panel still attached and
    // fading out, this line turns the fade around from its current alpha.
    showing = true;
}

void ItemsInfoDialog::OnAttached()
{
    showing = true;
    alpha = 0;
    SetRects();
}

void ItemsInfoDialog::OnDetached()
{
    RemoveAllChildren(false, false);
}

void ItemsInfoDialog::OnUpdate(float dt)
{
    StepPanelFade(*this, alpha, showing, dt);
}

void ItemsInfoDialog::OnDraw(Canvas& canvas)
{
    const int a = Clamp(static_cast<int>(alpha * 255), 0, 255);
    const Color32 tint = Color32::White(a);
    const float x = panelRect.x;
    const float y = panelRect.y;
    canvas.DrawImageColored(ResGlobalMapScreen.dialogInfo, x - 25, y - 30, tint);
    if (Font* font = FontTrebuchetMSBold10) {
        font->DrawTextInRect(&canvas, title, titleRect, tint, AlignCentred, 0);
        font->DrawTextInRect(&canvas, text, textRect, Color32(InfoGreen.r, InfoGreen.g, InfoGreen.b, a), AlignCentred, 0);
    }
    if (actionIconRect.width > 0) {
        canvas.PushState();
        // Scaling about (26, 29) also moves the icon: its 60-pixel square at (135, -53) lands at
        // about (113, -37) and is 48 pixels wide.
        canvas.ScaleAbout(0.8f, 0.8f, x + 26, y + 29);
        canvas.DrawImageRectColored(ImgActionIcons, actionIconRect, Rect(x + 135, y - 53, 60, 60), tint);
        canvas.PopState();
    }
}
