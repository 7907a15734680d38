// ApplicationManager: quits without an explicit save of its own.
#include "shell/ApplicationManager.h"

#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/system/System.h"

BH_REGISTER(ApplicationManager) {
    c.op("Quit", &ApplicationManager::Quit).endsProgram();
}

// The store still writes whatever changed when the program ends, so quitting this way never
// drops a value the game has set.
void ApplicationManager::Quit() {
    bh::services().system->quit();
}
