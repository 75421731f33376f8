#pragma once
// The credits, made when the final level is won.

#include "Engine/runtime/gui/Widget.h"

class CreditsDialog : public Widget {
    ZV_DECLARE_CLASS(CreditsDialog)

public:
    CreditsDialog();
};
