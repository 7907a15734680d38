// ApplicationManager: the plain quit button.
#pragma once

#include "platform/core/Component.h"

class ApplicationManager : public bh::Component {
public:
    void Quit();
};
