#include "Game/app/CheatKeys.h"

#include "Game/app/MyGameApp.h"

CheatKeys::CheatKeys()
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->AddInputListener(this);
}

CheatKeys::~CheatKeys()
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->RemoveInputListener(this);
}

void CheatKeys::OnKeyDown(int /*virtualKey*/) {}
