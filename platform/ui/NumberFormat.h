// Numbers and money as each shipped language writes them: the one place that knows a language's
// group mark, decimal mark and where its money sign goes, so every screen agrees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

// `value` with `decimals` places after the mark ("12.500,5" in German). English is the game's
// own writing, as its texts have always shown it: no group marks ("12500.5").
std::string formatNumber(double value, int decimals, std::string_view language);
// A sum of the game's money, whole dollars: "$2000" and "-$40" in English, "2.000 $" in German,
// "$ 2.000" in Brazilian Portuguese. The sign and the number never part at a line break.
std::string formatMoney(int64_t amount, std::string_view language);
// A number as an English text writes it ("1,500", "23.4", "05") written the language's way, its
// digits kept as they stand (a clock's "05" stays two digits).
std::string localNumber(std::string_view english, std::string_view language);
// Every number of an English text ("1:05.3", "+0.8 s") written by localNumber; the rest kept.
std::string localFigures(std::string_view english, std::string_view language);

}  // namespace bh
