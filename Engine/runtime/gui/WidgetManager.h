#pragma once
// The root of the shown widget tree and the single receiver of raw input for it. The
// application creates it in its constructor (so it is always the first input listener), updates
// and draws it every frame and deletes it at shutdown.

#include "Engine/foundation/Object.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/app/InputListener.h"

class GameAppBase;

class WidgetManager : public Object, public InputListener {
    ZV_DECLARE_CREATABLE_CLASS(WidgetManager)

public:
    // With an application, joins the end of its input listeners.
    explicit WidgetManager(GameAppBase* application = nullptr);
    WidgetManager(const WidgetManager&) = delete;
    WidgetManager& operator=(const WidgetManager&) = delete;
    ~WidgetManager() override;

    void Update(float dt);
    void DrawAll();

    void OnChar(int character) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    // Only stores the position; the next update processes it.
    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseWheel(int notches) override;

    IntPoint GetMousePosition() const { return mousePosition; }

    // The manager's rectangle: (0, 0, virtual width, virtual height) after every mode change.
    Rect rect;

private:
    GameAppBase* app;
    IntPoint mousePosition;
    IntPoint newMousePosition;
};
