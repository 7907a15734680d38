// mainmenuAI: reads the stored options when the menu is created and writes them on each change.
#include "shell/mainmenuAI.h"

#include "common/SettingsKeys.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/System.h"

BH_REGISTER(mainmenuAI) {
    c.field("playerChoice", &mainmenuAI::playerChoice)
        .field("gyro", &mainmenuAI::gyro)
        .field("steer", &mainmenuAI::steer)
        .field("arrow", &mainmenuAI::arrow)
        .field("tick", &mainmenuAI::tick)
        .field("cross", &mainmenuAI::cross)
        .field("c", &mainmenuAI::c)
        .field("aud", &mainmenuAI::aud)
        .op("OptionsButton", &mainmenuAI::OptionsButton)
        .op("selectController", &mainmenuAI::selectController)
        .op("toggleSound", &mainmenuAI::toggleSound)
        .op("MoreGames", &mainmenuAI::MoreGames)
        .op("EndGame", &mainmenuAI::EndGame)
        .endsProgram();
}

namespace {

bh::SettingsStore& store() {
    return *bh::services().settings;
}

// Shows or hides an image's object; a missing image stops the caller there.
bool setShown(bh::Image* image, bool shown) {
    if (!image) return false;
    image->gameObject().setActive(shown);
    return true;
}

}  // namespace

void mainmenuAI::onCreate() {
    bh::SettingsStore& s = store();
    if (s.hasKey(keys::kController)) {
        c = s.getInt(keys::kController);
        applySteeringImages();
    } else {
        // First run: the images keep the state the scene gives them.
        c = 1;
        s.setInt(keys::kController, c);
        s.save();
    }
    if (s.hasKey(keys::kAudio)) {
        aud = s.getInt(keys::kAudio);
        if (aud == 1 || aud == 0) applySound();
    } else {
        aud = 1;
        s.setInt(keys::kAudio, aud);
        s.save();
    }
}

void mainmenuAI::applySteeringImages() {
    bh::Image* shown = nullptr;
    bh::Image* hidden[2] = {nullptr, nullptr};
    switch (c) {
        case 2:
            shown = steer;
            hidden[0] = arrow;
            hidden[1] = gyro;
            break;
        case 1:
            shown = gyro;
            hidden[0] = arrow;
            hidden[1] = steer;
            break;
        case 0:
            shown = arrow;
            hidden[0] = gyro;
            hidden[1] = steer;
            break;
        default:
            return;  // a value from outside the game is marked by no image
    }
    if (!setShown(shown, true)) return;
    if (!setShown(hidden[0], false)) return;
    setShown(hidden[1], false);
}

void mainmenuAI::applySound() {
    bool on = aud == 1;
    bh::services().audio->setPaused(!on);
    if (!setShown(on ? tick : cross, true)) return;
    setShown(on ? cross : tick, false);
}

void mainmenuAI::OptionsButton() {
    if (playerChoice) playerChoice->setActive(true);
}

void mainmenuAI::selectController() {
    // Wraps only from 2: a stored value above 2 keeps rising. The very top of the range has no
    // next value and goes back to arrows rather than overflow.
    if (c == 2 || c == INT32_MAX)
        c = 0;
    else
        ++c;
    store().setInt(keys::kController, c);
    store().save();
    applySteeringImages();
}

void mainmenuAI::toggleSound() {
    if (aud == 0) {
        aud = 1;
        applySound();
    } else if (aud == 1) {
        aud = 0;
        applySound();
    }
    store().setInt(keys::kAudio, aud);
    store().save();
}

void mainmenuAI::MoreGames() {
    bh::services().system->openUrl(bh::services().system->build().otherStoreUrl);
}

void mainmenuAI::EndGame() {
    store().save();
    bh::services().system->quit();
}
