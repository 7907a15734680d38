// GamesIndex: {"default": "missions", "launcher": [{"game", "title", "blurb", "icon", "colour"}]}.
#include "platform/data/GamesIndex.h"

#include <nlohmann/json.hpp>

#include "platform/data/JsonFile.h"

namespace bh {

namespace {

// `where` must end inside an open quote, which the message closes after the key: "field
// 'launcher[2]." and "title" give "field 'launcher[2].title'". An empty string is refused like a
// missing one.
bool textField(const nlohmann::json& j, const char* key, const std::string& where, std::string& out,
               std::string& error) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
        error = where + std::string(key) + "': expected a non-empty string";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

bool colourField(const nlohmann::json& j, const std::string& where, Vec4& out, std::string& error) {
    // The key is tested first because operator[] on a const json object requires it to exist.
    const nlohmann::json* c = j.contains("colour") ? &j["colour"] : nullptr;
    bool ok = c && c->is_array() && c->size() == 4;
    // The loop stops at the first bad entry, and is_number comes before get, which would throw on
    // another type. Both 0 and 1 are accepted.
    for (size_t i = 0; ok && i < 4; ++i)
        ok = (*c)[i].is_number() && (*c)[i].get<double>() >= 0 && (*c)[i].get<double>() <= 1;
    if (!ok) {
        error = where + "colour': expected [r, g, b, a], each 0 to 1";
        return false;
    }
    // Written only once all four numbers have passed, so a failed check leaves `out` alone.
    for (int i = 0; i < 4; ++i) out[i] = (*c)[static_cast<size_t>(i)].get<float>();
    return true;
}

}  // namespace

bool loadGamesIndex(const std::string& path, GamesIndex& out, std::string& error) {
    nlohmann::json j;
    if (!readJsonFile(path, j, error)) return false;
    if (!j.is_object()) {
        error = path + ": expected an object with 'default' and 'launcher'";
        return false;
    }
    // Filled aside and moved into `out` at the very end, which is what keeps the caller's index
    // intact when a later card is faulty.
    GamesIndex index;
    if (!textField(j, "default", path + ": field '", index.defaultGame, error)) return false;
    if (!j.contains("launcher") || !j["launcher"].is_array() || j["launcher"].empty()) {
        error = path + ": field 'launcher': expected a non-empty list of games";
        return false;
    }
    for (size_t i = 0; i < j["launcher"].size(); ++i) {
        const nlohmann::json& g = j["launcher"][i];
        std::string where = path + ": field 'launcher[" + std::to_string(i) + "].";
        if (!g.is_object()) {
            // Drops the trailing dot, since the fault is in the entry itself: "field
            // 'launcher[2]': expected an object".
            error = where.substr(0, where.size() - 1) + "': expected an object";
            return false;
        }
        GameCard card;
        // The checks stop at the first failure, so `error` names the first faulty field in this
        // order. One bad card rejects the whole index.
        if (!textField(g, "game", where, card.game, error) ||
            !textField(g, "title", where, card.title, error) ||
            !textField(g, "blurb", where, card.blurb, error) ||
            !textField(g, "icon", where, card.icon, error) || !colourField(g, where, card.colour, error))
            return false;
        index.launcher.push_back(std::move(card));
    }
    out = std::move(index);
    return true;
}

}  // namespace bh
