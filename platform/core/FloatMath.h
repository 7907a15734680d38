// The float math functions the simulation calls, the same bits on every build.
#pragma once

// The C libraries of the desktop and of the browser round sinf, expf and the rest differently in
// the last bit, and one bit apart in a joint angle is centimetres apart in a box a few seconds
// later. These work in double precision with nothing but IEEE operations (add, multiply, divide,
// square root, floor and exact scaling), each rounded once, so any build that keeps those
// operations apart (no fused multiply-add: -ffp-contract=off) gets the same float from them.
// They stay within an ulp of the correctly rounded result. The terrain, the vehicle and the
// physics use them; Bullet reaches them through FloatMathForBullet.h.
namespace bh::fmath {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float log(float x);
float pow(float x, float y);
float fmod(float x, float y);

}  // namespace bh::fmath
