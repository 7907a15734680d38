// CargoLost: the crate on the ground restarts the level, saying so.
#include "levelscenes/CargoLost.h"

#include "levelscenes/TterrainTwoScript.h"
#include "levelscenes/panelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

BH_REGISTER(CargoLost) {
    c.field("Panel", &CargoLost::Panel).field("Message", &CargoLost::Message);
}

namespace {
bh::Text* textOf(bh::GameObject* o) {
    return o ? o->getComponent<bh::Text>() : nullptr;
}
}  // namespace

void CargoLost::onStart() {
    if (bh::Text* t = textOf(Message)) loadingText_ = t->text;
}

void CargoLost::update() {
    // Once the loading screen is down again, it says "Loading..." for the next wait.
    bh::Text* t = textOf(Message);
    if (t && !Message->activeInHierarchy() && t->text != loadingText_) t->text = loadingText_;
}

void CargoLost::onCollisionEnter(const bh::Collision& collision) {
    if (!collision.other || !collision.other->getComponent<TterrainTwoScript>()) return;
    // Only a running level ends; a crate bouncing on while the restart waits asks nothing more.
    if (!Panel || !Panel->startGame) return;
    Panel->startGame = false;
    if (bh::Text* t = textOf(Message)) t->text = BH_N_("The crate fell off: the level starts over");
    Panel->restartGame();
}
