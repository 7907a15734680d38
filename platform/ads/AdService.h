// AdService: what the game's advertising logic asks of an ad mediation service.
#pragma once

namespace bh {

// The local stand-in (LocalAdService) implements this; the logic never sees which one runs.
class AdService {
public:
    virtual ~AdService() = default;
    // Once a frame with real (unscaled) time: loads finishing, shown adverts closing.
    virtual void update(float realSeconds) = 0;
    // True while a full-screen advert covers the game: game time stands still meanwhile.
    virtual bool showingFullScreen() const = 0;
};

}  // namespace bh
