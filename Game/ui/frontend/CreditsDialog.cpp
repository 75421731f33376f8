#include "Game/ui/frontend/CreditsDialog.h"

ZV_IMPLEMENT_CLASS(CreditsDialog, Widget)

CreditsDialog::CreditsDialog()
{
    receivesMouse = false;
}
