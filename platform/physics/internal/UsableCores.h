// How many threads the terrain may work on at once, where the game runs: a desktop
// (UsableCores.cpp) or a browser's page (web/UsableCores.cpp).
#pragma once

namespace bh {

// Cores this process may run on, at least 1.
unsigned usableCores();

}  // namespace bh
