// NextLevelFocus: marks the card to highlight first on the level map.
#include "levels/NextLevelFocus.h"

#include <algorithm>

#include "levels/AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

// Recomputes every frame which card's button is preferred, so a newly chosen level or a fresh
// unlock shows without any notification.
BH_REGISTER(NextLevelFocus) {
    c.field("brains", &NextLevelFocus::brains).field("cards", &NextLevelFocus::cards);
}

namespace {
bh::Button* buttonOf(bh::GameObject* o) {
    return o ? o->getComponent<bh::Button>() : nullptr;
}
}  // namespace

void NextLevelFocus::update() {
    if (!brains) return;
    const int count = static_cast<int>(cards.size());
    int pick = brains->lvl >= 1 && brains->lvl <= count ? brains->lvl : 0;  // the card after lvl
    bh::Button* next = pick < count ? buttonOf(cards[static_cast<size_t>(pick)]) : nullptr;
    // With five cards, lvl 3 tries index 3 and, if locked, falls back to 2; lvl 5 has no next card
    // and falls back to 4.
    if (!next || !next->interactable) pick = std::max(0, std::min(brains->lvl, count) - 1);
    for (int i = 0; i < count; ++i)
        if (bh::Button* b = buttonOf(cards[static_cast<size_t>(i)])) b->preferred = i == pick;
}
