/*
 * Turns a pin position into a volume between 0 and 1 and tells a listener about changes made by
 * dragging or by the two arrow buttons. Mouse capture doubles as the drag state: a press takes it,
 * moves count only while it is held, and release gives it back. The arrows are child buttons owned
 * by the slider, which is also their listener.
 */
#include "Game/ui/controls/VolumeSlider.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/PushButton.h"

ZV_IMPLEMENT_CLASS(VolumeSlider, Widget)

namespace {

constexpr float PinHalfWidth = 16;
constexpr float PinLeft = 16;
constexpr float PinTravel = 60;
constexpr int DownId = 0;
constexpr int UpId = 1;
const Rect ArrowHitRect(7, 5, 26, 24);

PushButton* MakeArrow(int id, ButtonListener* listener, float frameX, float x)
{
    auto* button = new PushButton(id, listener);
    button->hasHitRect = true;
    // Smaller than the 40 x 40 frame, so the frame's outer margin takes no clicks.
    button->hitRect = ArrowHitRect;
    button->SetImageStrip(ImgOptionSliderButtons, Rect(frameX, 0, 40, 40), false);
    button->SetPosition(x, -2);
    return button;
}

float PinCentre(float value)
{
    // Values 0, 0.5 and 1 put the centre at 16, 46 and 76; SetValueFromX is the inverse.
    return PinLeft + PinTravel * value;
}

} // namespace

VolumeSlider::VolumeSlider(VolumeSliderListener* sliderListener)
    : listener(sliderListener), leftButton(MakeArrow(DownId, this, 0, -27)), rightButton(MakeArrow(UpId, this, 40, 79))
{
    SetSize(Width, Height);
}

VolumeSlider::~VolumeSlider()
{
    // Leaves the parent before the arrows are deleted, because OnDetached still refers to both.
    if (parent)
        parent->RemoveChild(this);
    delete leftButton;
    delete rightButton;
}

bool VolumeSlider::HoldsCapture() const
{
    return manager && manager->GetCaptureWidget() == this;
}

void VolumeSlider::SetValue(float v)
{
    // Setting a value from outside breaks off a drag, so later moves do not overwrite it. The
    // listener is not told here; OnClick calls Notify itself.
    if (HoldsCapture())
        manager->SetCapture(nullptr);
    value = v;
}

float VolumeSlider::GetValue() const
{
    return ClampFloat(value, 0, 1);
}

void VolumeSlider::SetValueFromX(float x)
{
    value = (ClampFloat(x, PinLeft, PinLeft + PinTravel) - PinLeft) / PinTravel;
}

void VolumeSlider::Notify()
{
    if (listener)
        listener->OnValueChanged(this);
}

void VolumeSlider::OnAttached()
{
    AddChild(leftButton);
    AddChild(rightButton);
}

void VolumeSlider::OnDetached()
{
    RemoveChild(leftButton);
    RemoveChild(rightButton);
}

void VolumeSlider::OnUpdate(float /*dt*/)
{
    leftButton->alpha = alpha;
    rightButton->alpha = alpha;
}

void VolumeSlider::OnMouseDown(float x, float /*y*/, int /*button*/)
{
    if (manager)
        manager->SetCapture(this);
    if (!HoldsCapture())
        return;
    // Keeps the pin from jumping when gripped off centre. At value 0.5 the centre is 46: a press
    // at 40 stores offset 6 and the value stays 0.5, while a press at 70 is 24 away, beyond the
    // pin, and moves the value to 0.9.
    dragOffset = PinCentre(GetValue()) - x;
    if (dragOffset >= -PinHalfWidth && dragOffset < PinHalfWidth) {
        SetValueFromX(x + dragOffset);
    } else {
        dragOffset = 0;
        SetValueFromX(x);
    }
    Notify();
}

void VolumeSlider::OnMouseMove(float x, float /*y*/)
{
    if (!HoldsCapture())
        return;
    SetValueFromX(x + dragOffset);
    Notify();
}

void VolumeSlider::OnMouseUp(float /*x*/, float /*y*/, int /*button*/)
{
    if (!HoldsCapture())
        return;
    // Capture is given up first, so the listener finds the drag already over.
    manager->SetCapture(nullptr);
    if (listener)
        listener->OnReleased(this);
}

void VolumeSlider::OnClick(int id)
{
    if (id == DownId)
        SetValue(MaxFloat(0, value - Step));
    else if (id == UpId)
        SetValue(MinFloat(1, value + Step));
    else
        return;
    Notify();
}

void VolumeSlider::OnDraw(Canvas& canvas)
{
    Color32 color(255, 255, 255, static_cast<int>(ClampFloat(alpha, 0, 1) * 255));
    if (disabled)
        color = color.Darker();
    canvas.DrawImageColored(ImgOptionSliderBar, 0, 12, color);
    if (disabled)
        return;
    Bitmap* pin = HoldsCapture() || hovered ? ImgOptionSliderPinActive : ImgOptionSliderPinInactive;
    const int halfWidth = pin ? pin->GetWidth() / 2 : 0;
    // Rounded to a whole position; a missing pin image counts as width 0.
    const float x = Round(PinCentre(GetValue()) - static_cast<float>(halfWidth));
    canvas.DrawImageColored(pin, x, -3, color);
}
