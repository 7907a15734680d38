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
// {"class":…, member: value, …}
std::string printStatics(const ClassInfo& info);

}  // namespace bh
