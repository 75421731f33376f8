/*
 * Supplies the creatable-class definitions for the audio resource types.
 */
#include "Engine/runtime/resources/AudioResource.h"

ZV_IMPLEMENT_CREATABLE_CLASS(AudioResource, ResourceBase)
ZV_IMPLEMENT_CREATABLE_CLASS(Music, AudioResource)
ZV_IMPLEMENT_CREATABLE_CLASS(Sound, AudioResource)
