// addScript: keeps exactly one copy of its object alive across scene loads: the oldest.
#pragma once

#include "platform/core/Component.h"

class addScript : public bh::Component {
public:
    void onCreate() override;
};
