/*
 * Takes a scene object's starting values and name from its catalogue entry and its pause state
 * from its screen, coping with a null entry or owner.
 */
#include "Game/hiddenobjects/HiddenObject.h"

#include "Game/hiddenobjects/HiddenObjectScreen.h"

ZV_IMPLEMENT_CLASS(HiddenObject, Widget)

HiddenObject::HiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner) : owner(owner), type(type)
{
    if (type)
        specialValues = type->defaultValues;
}

String HiddenObject::GetName() const
{
    return type ? type->name : String();
}

bool HiddenObject::IsOwnerPaused() const
{
    return owner && owner->IsPaused();
}
