#pragma once
// The small panel the global map's bottom strip shows beside an item slot: the stored item's
// name, what it does and its action icon. It takes no input and fades in and out; the panel
// places it, fills it and hides it.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"

class ItemsInfoDialog : public Widget, public ButtonListener {
public:
    ItemsInfoDialog();
    ~ItemsInfoDialog() override;

    // Items 8..29; a second item while shown replaces the texts without a fade.
    void Show(int item);
    void Hide() { showing = false; }

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;

    int item = -1;
    WString title;
    WString text;
    Rect titleRect;
    Rect textRect;
    Rect panelRect;
    Rect actionIconRect;
    bool showing = false;
    float alpha = 0;

private:
    void SetRects();
};
