// Registration of the test probe shared by the physics tests.
#include "tests/platform/physics/PhysicsFixture.h"

using bhtest::ContactProbe;

BH_REGISTER(ContactProbe) {}
