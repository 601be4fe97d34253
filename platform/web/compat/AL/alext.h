// The browser's OpenAL has no extension header; its users test each extension's macros, so an
// empty one leaves them all off.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_APIENTRY
#define ALC_APIENTRY // the calling convention of extension function pointers: none here
#endif
