// A coin: counts once for the player's vehicle, then hides itself.
#include "missions/CoinsCollection.h"

#include "missions/GameManager.h"
#include "platform/core/GameObject.h"

BH_REGISTER(CoinsCollection) {}

void CoinsCollection::onTriggerEnter(bh::GameObject& other) {
    if (other.tag() != "Town Car Collider" && other.tag() != "Forest Car Collider") return;
    ++GameManager::CoinsCounter;
    gameObject().setActive(false);
}
