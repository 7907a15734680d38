// Where a text's lines sit in their box, as scene files write it (Text::align) and the renderer
// lays them out.
#pragma once

#include <cstdint>

namespace bh {

enum TextAlign : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

}  // namespace bh
