#include "Game/ui/frontend/AwardPopup.h"

ZV_IMPLEMENT_CLASS(AwardPopup, Widget)

AwardPopup::AwardPopup()
{
    receivesMouse = false;
}

void AwardPopup::ShowTrophy(int /*trophy*/, bool /*gold*/) {}
