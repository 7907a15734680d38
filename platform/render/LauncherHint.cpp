// LauncherHint: the launcher's line of how to choose, play, quit and go full screen.
#include "platform/render/LauncherHint.h"

#include <utility>
#include <vector>

#include "platform/ui/Language.h"

namespace bh {

Message launcherHint(const LauncherPlace& place) {
    const Input::Devices& d = place.devices;
    if (d.touch) return Message(BH_N_("Tap a game to play"));
    std::vector<Message> parts;
    parts.emplace_back(d.pad ? BH_N_("Left / Right or the D-pad to choose")
                             : BH_N_("Left / Right to choose"));
    parts.emplace_back(d.pad ? BH_N_("Enter or A to play") : BH_N_("Enter to play"));
    if (place.canQuit) parts.emplace_back(d.pad ? BH_N_("Esc or B to quit") : BH_N_("Esc to quit"));
    // The key's name is the keyboard's own, the same in every language.
    if (!place.fullScreenKey.empty())
        parts.push_back(Message(BH_F_("{key} full screen")).verbatim("key", place.fullScreenKey));
    return Message::joined(std::move(parts), "  ·  ");
}

}  // namespace bh
