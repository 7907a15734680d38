// Component: enable flag and the delayed-call helpers.
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Services.h"

namespace bh {

// Keeps a component's enable state and forwards delayed calls to the running engine's Scheduler.
// setEnabled() fires a hook only when the effective state changes, and requests made through
// scheduler() are logged and dropped when no engine runs. Destruction clears hook fault records
// only for a component marked as faulted.
Component::~Component() {
    if (faulted_) forgetHookFaults(*this);
}

Transform& Component::transform() const {
    return object_->transform();
}

ComponentId Component::id() const {
    return ComponentId{object_->id(), serial_};
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refreshSteps();
    // Before creation, or under an inactive object, only the flag changes and no enable hook runs.
    // enabledNotified_ is updated before the hook, so a nested setEnabled() inside it compares
    // with the new state.
    bool shouldNotify = enabled_ && created_ && object_->activeInHierarchy();
    if (shouldNotify != enabledNotified_) {
        enabledNotified_ = shouldNotify;
        if (shouldNotify)
            Hooks::enable(*this);
        else
            Hooks::disable(*this);
    }
}

namespace {
Scheduler* scheduler() {
    Scheduler* s = services().scheduler;
    if (!s) logError("delayed call requested with no running engine");
    return s;
}
}  // namespace

void Component::invoke(std::string_view operation, float delaySeconds) {
    if (Scheduler* s = scheduler()) s->invoke(*this, operation, delaySeconds, -1.0f);
}

void Component::invokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    if (Scheduler* s = scheduler()) s->invoke(*this, operation, delaySeconds, repeatSeconds);
}

void Component::cancelInvoke() {
    if (Scheduler* s = scheduler()) s->cancel(id(), {});
}

void Component::cancelInvoke(std::string_view operation) {
    if (Scheduler* s = scheduler()) s->cancel(id(), operation);
}

bool Component::isInvoking(std::string_view operation) const {
    // Reads the service directly, since asking without an engine is simply answered false and logs
    // no error.
    Scheduler* s = services().scheduler;
    return s && s->isInvoking(id(), operation);
}

void Component::after(float seconds, std::function<void()> action) {
    if (Scheduler* s = scheduler()) s->after(*this, seconds, std::move(action));
}

}  // namespace bh
