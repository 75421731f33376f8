#include "Engine/runtime/gui/WidgetManager.h"

#include "Engine/runtime/app/GameAppBase.h"

ZV_IMPLEMENT_CREATABLE_CLASS(WidgetManager, Object)

WidgetManager::WidgetManager(GameAppBase* application) : app(application)
{
    if (app)
        app->AddInputListener(this);
}

WidgetManager::~WidgetManager()
{
    if (app)
        app->RemoveInputListener(this);
}

void WidgetManager::Update(float)
{
    mousePosition = newMousePosition;
}

void WidgetManager::DrawAll()
{
}

void WidgetManager::OnChar(int)
{
}

void WidgetManager::OnKeyDown(int)
{
}

void WidgetManager::OnKeyUp(int)
{
}

void WidgetManager::OnMouseMove(int x, int y)
{
    newMousePosition = IntPoint(x, y);
}

void WidgetManager::OnMouseDown(int, int, int)
{
}

void WidgetManager::OnMouseUp(int, int, int)
{
}

void WidgetManager::OnMouseWheel(int)
{
}
