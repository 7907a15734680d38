// Scheduler: a binary heap of due times over component handles.
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"

namespace bh {

namespace {
// Sums of 1/60 s frames drift below round numbers; a call due "in 1 s" is due after 60 frames.
constexpr double kDueSlack = 1e-6;
}  // namespace

// std::push_heap builds a max-heap, and later() ranks the call that runs later as the smaller, so
// heap_.front() is the earliest due entry, with equal times settled by the lower seq.
void Scheduler::push(Entry e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

bool Scheduler::invoke(Component& target, std::string_view operation, float delaySeconds,
                       float repeatSeconds) {
    // The name is resolved once, here, and the entry keeps the OpInfo pointer, so the class's
    // operation table must outlive the entries that point into it.
    const OpInfo* op = target.classInfo().findOp(operation);
    if (!op) {
        logError("invoke: class " + target.classInfo().name + " has no operation '" + std::string(operation) +
                 "'");
        return false;
    }
    if (op->arg != ArgKind::None) {
        logError("invoke: " + target.classInfo().name + "." + op->name +
                 " takes an argument and cannot be called by name");
        return false;
    }
    // Due times count from now_, the time last given to setNow or runDue: at now_ 10, a delay of
    // 0.5 is due at 10.5. A negative delay counts as 0.
    push({now_ + std::max(0.0f, delaySeconds), nextSeq_++, target.id(), op, repeatSeconds, 0, false});
    return true;
}

// Entries refer to actions by index, so freed slots are refilled and live ones never move.
uint32_t Scheduler::storeAction(std::function<void()> fn) {
    if (!freeActions_.empty()) {
        uint32_t i = freeActions_.back();
        freeActions_.pop_back();
        actions_[i] = std::move(fn);
        return i;
    }
    actions_.push_back(std::move(fn));
    return static_cast<uint32_t>(actions_.size() - 1);
}

void Scheduler::after(Component& owner, float seconds, std::function<void()> action) {
    // The null op marks a timed sequence, and runDue then reads the action index instead.
    push({now_ + std::max(0.0f, seconds), nextSeq_++, owner.id(), nullptr, -1.0f,
          storeAction(std::move(action)), false});
}

void Scheduler::cancel(ComponentId target, std::string_view operation) {
    // Entries are only flagged, because taking them out of the middle would break the heap order;
    // runDue discards them when their time comes. Timed sequences have no op and are passed over.
    for (Entry& e : heap_)
        if (e.target == target && e.op && (operation.empty() || e.op->name == operation)) e.cancelled = true;
}

bool Scheduler::isInvoking(ComponentId target, std::string_view operation) const {
    for (const Entry& e : heap_)
        if (!e.cancelled && e.target == target && e.op && (operation.empty() || e.op->name == operation))
            return true;
    return false;
}

void Scheduler::forget(ObjectId object) {
    // Unlike cancel, this also stops timed sequences, for every component of the object.
    for (Entry& e : heap_)
        if (e.target.object == object) e.cancelled = true;
}

void Scheduler::forget(ComponentId component) {
    for (Entry& e : heap_)
        if (e.target == component) e.cancelled = true;
}

size_t Scheduler::pending() const {
    return static_cast<size_t>(
        std::count_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Scheduler::runDue(double now) {
    now_ = now;
    const uint64_t passEnd = nextSeq_;  // entries made during this pass wait for the next one
    std::vector<Entry> deferred;        // due but made during the pass (rare)
    while (!heap_.empty() && heap_.front().due <= now + kDueSlack) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = heap_.back();
        heap_.pop_back();
        // A new call that is already due is set aside, so that a call which schedules another with
        // no delay cannot keep this loop going. Cancelled ones go on, so that their action slot is
        // released.
        if (e.seq >= passEnd && !e.cancelled) {
            deferred.push_back(e);
            continue;
        }
        Component* c = e.cancelled ? nullptr : scenes_.find(e.target);
        if (!e.op) {
            // The action is moved out and its slot freed before it runs, since it may call after()
            // and so refill the slot or grow actions_. This happens even when the owner is gone.
            std::function<void()> fn = std::move(actions_[e.action]);
            actions_[e.action] = nullptr;
            freeActions_.push_back(e.action);
            if (c) guardHook(*c, "after", fn, "timed sequence");
            continue;
        }
        if (!c) continue;
        if (e.repeat >= 0) {
            // Re-armed before the call so that the call can cancel itself.
            Entry next = e;
            // The next time counts from the due time, not from now, so late frames add no drift.
            // With repeat 0.5 and due 2.0, a pass at 3.1 runs the call once; the entry for 2.5
            // gets a new seq and waits for the next pass.
            next.due = e.due + std::max(e.repeat, 1e-4f);
            next.seq = nextSeq_++;
            push(next);
        }
        Hooks::operation(*c, *e.op, OpArg{}, "delayed call");
    }
    // They keep their seq, so ties still run in the order the calls were made.
    for (const Entry& e : deferred) push(e);
}

}  // namespace bh
