#pragma once
// The localized texts that the HUD, the building tooltips, the loading and level-end screens, the
// goals and the global map show most often, looked up once so that drawing fetches them by
// number. Filled on the loading thread before anything reads them; read-only afterwards.

#include "Engine/foundation/WString.h"

class UiTextTable {
public:
    static constexpr int Count = 70;

    // Looks up every key in order; a missing key is logged once and shows as itself.
    static void Load();
    // i must lie in 0..69.
    static const WString& Get(int i) { return entries_[i]; }

private:
    static WString entries_[Count];
};
