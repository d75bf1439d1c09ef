#pragma once
// What every level file's checks share: one problem line per fault, naming the file, the record and
// the field (module "levels"), and the readers of numbers, whole numbers and placements that report
// through it. A reader returns nullopt after logging what was wrong.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/match/Enemy.h"  // Placement

namespace content::levelcheck {

using nlohmann::json;

// Far beyond any map: a coordinate past this is a typo, not a place.
constexpr float kMaxCoordinate = 10000.f;

class Checker {
public:
    Checker(std::string_view file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

    void problem(const std::string& where, const std::string& what) {
        std::string line = std::string(file_) + (where.empty() ? "" : ", " + where) + ": " + what;
        fl::logError("levels", line);
        problems_.push_back(std::move(line));
    }

    std::optional<float> number(const json& j, const std::string& where, const char* field) {
        if (!j.is_number()) {
            problem(where, std::string("\"") + field + "\" is not a number");
            return std::nullopt;
        }
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
            problem(where, std::string("\"") + field + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<float>(v);
    }

    std::optional<int> integer(const json& j, const std::string& where, const char* field) {
        if (!j.is_number_integer()) {
            problem(where, std::string("\"") + field + "\" is not a whole number");
            return std::nullopt;
        }
        const auto v = j.get<int64_t>();
        if (v < -1000000 || v > 1000000) {
            problem(where, std::string("\"") + field + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<int>(v);
    }

    // {"position": [x, y, z], "yaw": degrees}; the yaw may be left out (0).
    std::optional<Placement> pose(const json& j, const std::string& where, const char* field) {
        const std::string f = std::string("\"") + field + "\"";
        if (!j.is_object()) {
            problem(where, f + " is not an object with a position");
            return std::nullopt;
        }
        auto p = j.find("position");
        if (p == j.end() || !p->is_array() || p->size() != 3) {
            problem(where, f + " needs \"position\": [x, y, z]");
            return std::nullopt;
        }
        Placement out;
        for (size_t i = 0; i < 3; ++i) {
            auto v = number((*p)[i], where, (std::string(field) + ".position").c_str());
            if (!v) return std::nullopt;
            out.position[static_cast<int>(i)] = *v;
        }
        if (auto y = j.find("yaw"); y != j.end()) {
            auto v = number(*y, where, (std::string(field) + ".yaw").c_str());
            if (!v) return std::nullopt;
            out.yaw = *v;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "position" && it.key() != "yaw") problem(where, f + " has an unknown field \"" + it.key() + "\"");
        return out;
    }

private:
    std::string_view file_;
    std::vector<std::string>& problems_;
};

// The document's "levels" list, or null with one line (not JSON, or no list).
inline const json* levelList(const json& doc, Checker& c) {
    if (doc.is_discarded()) {
        c.problem("", "is not valid JSON; no levels");
        return nullptr;
    }
    auto list = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        c.problem("", "has no \"levels\" list; no levels");
        return nullptr;
    }
    return &*list;
}

// The level a record is for (1..levelCount, each once), or nullopt with one line: the record is
// skipped. `where` names the record ("record 3") and, once known, its level ("record 3 (level 7)").
inline std::optional<int> recordLevel(Checker& c, const json& r, size_t index, int levelCount, std::set<int>& seen,
                                      std::string& where) {
    where = "record " + std::to_string(index + 1);
    if (!r.is_object()) {
        c.problem(where, "is not an object; skipped");
        return std::nullopt;
    }
    auto lv = r.find("level");
    std::optional<int> n = lv == r.end() ? std::nullopt : c.integer(*lv, where, "level");
    if (lv == r.end()) c.problem(where, "has no \"level\"; skipped");
    if (!n) return std::nullopt;
    if (*n < 1 || *n > levelCount) {
        c.problem(where, "\"level\" " + std::to_string(*n) + " is outside 1-" + std::to_string(levelCount) + "; skipped");
        return std::nullopt;
    }
    if (!seen.insert(*n).second) {
        c.problem(where, "level " + std::to_string(*n) + " appears twice; the first record is kept");
        return std::nullopt;
    }
    where += " (level " + std::to_string(*n) + ")";
    return n;
}

// One record per level from the records found (index = level - 1): a level without a playable
// record plays the nearest one that has (the lower on a tie), with one line. Empty, with one line,
// when no level has a record.
template <class Record>
std::vector<Record> nearestFilled(const std::vector<std::optional<Record>>& byLevel, Checker& c) {
    std::vector<Record> out;
    const int n = static_cast<int>(byLevel.size());
    bool any = false;
    for (const auto& r : byLevel) any = any || r.has_value();
    if (!any) {
        c.problem("", "has no playable level");
        return out;
    }
    for (int i = 0; i < n; ++i) {
        if (byLevel[static_cast<size_t>(i)]) {
            out.push_back(*byLevel[static_cast<size_t>(i)]);
            continue;
        }
        for (int d = 1; d < n; ++d) {
            int pick = -1;
            if (i - d >= 0 && byLevel[static_cast<size_t>(i - d)]) pick = i - d;
            else if (i + d < n && byLevel[static_cast<size_t>(i + d)]) pick = i + d;
            if (pick < 0) continue;
            c.problem("level " + std::to_string(i + 1), "has no playable record; it plays level " + std::to_string(pick + 1));
            out.push_back(*byLevel[static_cast<size_t>(pick)]);
            break;
        }
    }
    return out;
}

// A level file's text, or nullopt with one problem when it cannot be read.
inline std::optional<std::string> readFile(const std::string& path, std::vector<std::string>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Checker(path, problems).problem("", "cannot be read; no levels");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace content::levelcheck
