// CoinsCollection: a coin that counts itself once when the player's vehicle touches it.
#pragma once

#include "platform/core/Component.h"

class CoinsCollection : public bh::Component {
public:
    void onTriggerEnter(bh::GameObject& other) override;
};
