// The autopilot's printed state: objects with every registered field, and class-wide members.
#pragma once

#include <string>

namespace bh {

class GameObject;
struct ClassInfo;

// Significant digits of a printed float: what the autopilot prints. 9 tell every float apart.
inline constexpr int kPrintedDigits = 7;
// {"name":…,"path":…,"tag":…,"active":…,"position":[…],"rotation":[x,y,z,w],"components":{…}}
std::string printObject(const GameObject& object, int floatDigits = kPrintedDigits);
// {"path":…,"position":["0x1.8p+1",…],"rotation":[x,y,z,w]}: the world pose to the bit, each
// float written as a C hex float, so that two runs (or two builds) can be compared exactly.
std::string printExactPose(const GameObject& object);
// {"class":…, member: value, …}
std::string printStatics(const ClassInfo& info);

}  // namespace bh
