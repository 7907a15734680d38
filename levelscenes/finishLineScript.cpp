// The finish rule: the panel comes back with restart and next level, and the rig notes the win.
#include "levelscenes/finishLineScript.h"

#include "levelscenes/boxDetectionScript.h"
#include "levelscenes/panelScript.h"
#include "levelscenes/persist.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

// Ends a level when an object tagged "car" enters the trigger. onStart finds the rig by its tag
// and takes the panel and its buttons from fixed child positions, so later steps depend on that
// hierarchy order. On entry the clock's time goes to the panel's race, startGame is cleared, the
// buttons change to restart and next level, and the rig's flag for this scene is set.
BH_REGISTER(finishLineScript) {
    using F = finishLineScript;
    c.field("mainPanel", &F::mainPanel, bh::Access::Private)
        .field("startButton", &F::startButton, bh::Access::Private)
        .field("restartButton", &F::restartButton, bh::Access::Private)
        .field("nnextLevel", &F::nnextLevel, bh::Access::Private)
        .field("perst", &F::perst, bh::Access::Private)
        .field("ctrloverlay", &F::ctrloverlay, bh::Access::Private)
        .field("persistComponents", &F::persistComponents, bh::Access::Private);
}

void finishLineScript::onStart() {
    perst = bh::services().scenes->findWithTag("persist");
    if (!perst) return;
    persistComponents = perst->getComponent<persist>();
    if (!persistComponents || !persistComponents->cnvs) return;
    ctrloverlay = persistComponents->cnvs;
    mainPanel = ctrloverlay->child(9);
    if (!mainPanel) return;
    startButton = mainPanel->child(0);
    restartButton = mainPanel->child(1);
}

void finishLineScript::update() {
    if (!mainPanel) return;
    nnextLevel = mainPanel->child(3);
    if (!nnextLevel || !ctrloverlay) return;
    ctrloverlay->setActive(true);
}

void finishLineScript::onTriggerEnter(bh::GameObject& other) {
    if (other.tag() != "car") return;
    if (!mainPanel) return;
    mainPanel->setActive(true);
    if (auto* panel = mainPanel->getComponent<panelScript>()) {
        // The time is handed over before startGame is cleared, because panelScript::update
        // abandons a race that is still open once the flag is false. A second entry after the
        // finish finds the flag down and skips this.
        if (panel->startGame && persistComponents && persistComponents->cnvs)
            if (auto* clock = persistComponents->cnvs->getComponent<boxDetectionScript>())
                panel->finishRace(clock->counter);
        // boxDetectionScript copies this flag, so its countdown stops and its text stays at the
        // finishing value.
        panel->startGame = false;
    }
    if (nnextLevel) nnextLevel->setActive(true);
    if (!startButton || !restartButton) return;
    startButton->setActive(false);
    restartButton->setActive(true);

    if (!perst) return;
    auto* rig = perst->getComponent<persist>();
    if (!rig) return;
    // The flag's number is the scene index minus 2, so scene 5 sets l3; other scenes set none.
    switch (bh::services().scenes->currentIndex()) {
        case 3:
            rig->l1 = true;
            break;
        case 4:
            rig->l2 = true;
            break;
        case 5:
            rig->l3 = true;
            break;
        case 6:
            rig->l4 = true;
            break;
        case 7:
            rig->l5 = true;
            break;
        case 8:
            rig->l6 = true;
            break;
        case 9:
            rig->l7 = true;
            break;
        default:
            break;
    }
}
