// menuScript: scene loading behind the loading picture, and the menu's interstitial request.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

class menuScript : public bh::Component {
public:
    bh::GameObject* loadingImage = nullptr;  // full-screen picture shown just before a load

    void onCreate() override;

    void LoadScene(int32_t level);
    void showIntestitial();
};
