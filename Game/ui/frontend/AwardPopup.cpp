#include "Game/ui/frontend/AwardPopup.h"

ZV_IMPLEMENT_CLASS(AwardPopup, Widget)

AwardPopup::AwardPopup()
{
    receivesMouse = false;
}

void AwardPopup::ShowTrophy(int /*trophy*/, bool /*gold*/) {}

void AwardPopup::ShowRankChange(const WString& /*rankName*/) {}

void AwardPopup::ShowNewItem(int /*item*/, Vector2 /*from*/) {}

void AwardPopup::Hide() {}
