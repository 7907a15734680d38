// Included ahead of every Bullet source file (cmake/Bullet.cmake): Bullet's float functions
// (btSin, btAtan2, btExp and the rest call the C library's sinf, atan2f, expf) become ours.
#pragma once

// The C library's headers first, so that what they declare keeps its own names; every later
// include of them is a no-op, and the names below are seen only by Bullet's own code.
#include <math.h>

#include <cmath>

#include "FloatMath.h"

#define sinf(x) ::bh::fmath::sin(x)
#define cosf(x) ::bh::fmath::cos(x)
#define tanf(x) ::bh::fmath::tan(x)
#define asinf(x) ::bh::fmath::asin(x)
#define acosf(x) ::bh::fmath::acos(x)
#define atanf(x) ::bh::fmath::atan(x)
#define atan2f(y, x) ::bh::fmath::atan2(y, x)
#define expf(x) ::bh::fmath::exp(x)
#define logf(x) ::bh::fmath::log(x)
#define powf(x, y) ::bh::fmath::pow(x, y)
#define fmodf(x, y) ::bh::fmath::fmod(x, y)
