// The autopilot's printed state: objects with every registered field, and class-wide members.
#pragma once

#include <string>

namespace bh {

class GameObject;
struct ClassInfo;

// {"name":…,"path":…,"tag":…,"active":…,"position":[…],"rotation":[x,y,z,w],"components":{…}}
std::string printObject(const GameObject& object);
// {"class":…, member: value, …}
std::string printStatics(const ClassInfo& info);

}  // namespace bh
