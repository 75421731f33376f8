#pragma once
// The pop-up of a trophy, rank or item just reached; it pauses the level while shown.

#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/Widget.h"

class AwardPopup : public Widget {
    ZV_DECLARE_CLASS(AwardPopup)

public:
    AwardPopup();

    // A trophy level just reached: 0..11, gold or silver.
    void ShowTrophy(int trophy, bool gold);
    void ShowRankChange(const WString& rankName);
    // A new item 8..29; from.x not 0 makes it fly in from there.
    void ShowNewItem(int item, Vector2 from);
    void Hide();
};
