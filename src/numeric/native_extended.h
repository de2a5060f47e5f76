#pragma once

#include <cfloat>

// Whether this host has the 80-bit double-extended type that the native backend computes with.
#if defined(__x86_64__) || defined(__i386__)
#define VELMYR_HAVE_NATIVE_EXTENDED (LDBL_MANT_DIG == 64)
#else
#define VELMYR_HAVE_NATIVE_EXTENDED 0
#endif
