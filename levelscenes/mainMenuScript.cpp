// The level buttons act through their own bindings; this only keeps hold of the rig.
#include "levelscenes/mainMenuScript.h"

#include "levelscenes/persist.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

BH_REGISTER(mainMenuScript) {
    c.field("b1", &mainMenuScript::b1)
        .field("b2", &mainMenuScript::b2)
        .field("b3", &mainMenuScript::b3)
        .field("b4", &mainMenuScript::b4)
        .field("b5", &mainMenuScript::b5)
        .field("b6", &mainMenuScript::b6)
        .field("b7", &mainMenuScript::b7)
        .field("p", &mainMenuScript::p, bh::Access::Private);
}

void mainMenuScript::onStart() {
    if (bh::GameObject* rig = bh::services().scenes->findWithTag("persist")) p = rig->getComponent<persist>();
}
