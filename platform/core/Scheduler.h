// Scheduler: delayed calls by operation name (once or repeating) and timed sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/ObjectId.h"

namespace bh {

class Component;
class SceneManager;
struct OpInfo;

// Entries hold component handles, never pointers: a call whose component is gone is dropped.
// Deactivating the object does not stop its calls. Due calls run in due-time order, ties in
// the order they were made; what is scheduled while due calls run waits for the next frame.
class Scheduler {
public:
    explicit Scheduler(SceneManager& scenes) : scenes_(scenes) { heap_.reserve(256); }

    // The operation is looked up by name in the component's class now; an unknown name is
    // reported with the class and the name and schedules nothing. repeatSeconds < 0: once.
    bool invoke(Component& target, std::string_view operation, float delaySeconds, float repeatSeconds);
    void after(Component& owner, float seconds, std::function<void()> action);
    // Cancels the named calls of a component (all of them when the name is empty).
    void cancel(ComponentId target, std::string_view operation);
    bool isInvoking(ComponentId target, std::string_view operation) const;
    void forget(ObjectId object);
    void forget(ComponentId component);

    // Runs everything due at game time `now` (seconds).
    void runDue(double now);
    void setNow(double now) { now_ = now; }
    size_t pending() const;

private:
    struct Entry {
        double due;
        uint64_t seq;
        ComponentId target;
        const OpInfo* op;  // null for a timed sequence
        float repeat;      // < 0: once
        uint32_t action;   // index into actions_ for a timed sequence
        bool cancelled;
    };
    static bool later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
    void push(Entry e);
    uint32_t storeAction(std::function<void()> fn);

    SceneManager& scenes_;
    std::vector<Entry> heap_;
    std::vector<std::function<void()>> actions_;
    std::vector<uint32_t> freeActions_;
    double now_ = 0;
    uint64_t nextSeq_ = 1;
};

}  // namespace bh
