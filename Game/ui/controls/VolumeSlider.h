#pragma once
// The options dialog's volume control: a bar with a draggable pin for a value from 0 to 1 and
// two arrow buttons that step it by 0.05. A press on the pin drags it from where it was
// grabbed; a press beside it makes the pin jump under the cursor.

#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"

class PushButton;
class VolumeSlider;

// Told of every change a press, a drag or an arrow step makes, and of the release after a
// press. Both default to nothing.
class VolumeSliderListener {
public:
    virtual ~VolumeSliderListener() = default;
    virtual void OnValueChanged(VolumeSlider* /*slider*/) {}
    virtual void OnReleased(VolumeSlider* /*slider*/) {}
};

class VolumeSlider : public Widget, public ButtonListener {
    ZV_DECLARE_CLASS(VolumeSlider)

public:
    static constexpr float Width = 92;
    static constexpr float Height = 29;
    static constexpr float Step = 0.05f;

    explicit VolumeSlider(VolumeSliderListener* listener);
    ~VolumeSlider() override;

    // Ends a drag in progress; tells nobody.
    void SetValue(float v);
    // Clamped to 0..1.
    float GetValue() const;
    // From a pin centre (local x): 16 is 0 and 76 is 1.
    void SetValueFromX(float x);

    void OnAttached() override;
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseUp(float x, float y, int button) override;
    // The arrows: 0 steps down, 1 up.
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    PushButton* GetLeftButton() const { return leftButton; }
    PushButton* GetRightButton() const { return rightButton; }
    bool HoldsCapture() const;

    // The owner's fade, handed to the arrows every update.
    float alpha = 1.0f;

private:
    void Notify();

    VolumeSliderListener* listener;
    float value = 0;
    PushButton* leftButton;
    PushButton* rightButton;
    float dragOffset = 0;
};
