#pragma once
// The pop-up of a trophy, rank or item just reached; it pauses the level while shown.

#include "Engine/runtime/gui/Widget.h"

class AwardPopup : public Widget {
    ZV_DECLARE_CLASS(AwardPopup)

public:
    AwardPopup();

    // A trophy level just reached: 0..11, gold or silver.
    void ShowTrophy(int trophy, bool gold);
};
