// PanelSwitch: lets buttons show and hide the panel it sits on (the controller never hides panels).
#pragma once

#include "platform/core/Component.h"

class PanelSwitch : public bh::Component {
public:
    void show();
    void hide();
};
