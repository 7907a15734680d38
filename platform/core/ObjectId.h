// Handles to scene objects that stay safe after the object is gone.
#pragma once

#include <cstdint>

namespace bh {

// Slot index plus the slot's generation: a handle to a destroyed object never matches the
// object that reuses its slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool valid() const { return generation != 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

// A component is named by its object and a serial number unique for the whole run.
struct ComponentId {
    ObjectId object;
    uint64_t serial = 0;
    bool valid() const { return object.valid() && serial != 0; }
    friend bool operator==(ComponentId a, ComponentId b) = default;
};

}  // namespace bh
