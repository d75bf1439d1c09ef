/*
 * Gives a world its preference store and lets the console read and change it. The constructor
 * settles which store the run uses, falling back to one in memory, and then hands it the key
 * rules. The `pref` command looks the store up through the world each time it runs, so it changes
 * the same values the game reads. Values go to the output stream, while refusals and failures come
 * back as the returned string.
 */
#include "engine/prefs/prefs_service.h"

#include <ostream>

#include "engine/core/console.h"
#include "engine/core/log.h"

namespace fl {

PrefsService::PrefsService(const std::string& path, std::span<const PrefKeyRule> keys) {
    std::string where = path.empty() ? PrefsStore::defaultPath() : path;
    store_ = PrefsStore::open(where);
    if (!store_) {
        logError("prefs", str("no preference store at '", where, "'; this run keeps preferences in memory only"));
        store_ = PrefsStore::open(":memory:");
    }
    // Rules follow the open because setKeyRules gives each entry already loaded its range. The
    // store keeps the span, not a copy, so the caller's table must outlive it.
    store_->setKeyRules(keys);
}

// The service keeps ownership, so the pointer must not outlive it.
PrefsStore* prefsOf(World& world) {
    auto* s = world.service<PrefsService>();
    return s ? &s->store() : nullptr;
}

void registerPrefsCommands(Console& console) {
    console.addCommand("pref", "pref get|has <key> | pref set <int|float|string> <key> <value> | pref keys",
                       [](Console& c, const CommandLine& cl, std::ostream& out) -> std::string {
        const std::string usage = "usage: pref get|has <key> | pref set <int|float|string> <key> <value> | pref keys";
        PrefsStore* store = prefsOf(c.world());
        if (!store) return "this run has no preference store";
        if (cl.words.size() < 2) return usage;
        const std::string& verb = cl.words[1];
        if (verb == "keys" && cl.words.size() == 2) {
            for (const auto& k : store->keys()) out << k << "\n";
            return "";
        }
        if ((verb == "get" || verb == "has") && cl.words.size() == 3) {
            const std::string& key = cl.words[2];
            if (verb == "has") {
                out << (store->hasKey(key) ? "true" : "false") << "\n";
                return "";
            }
            // The type picks the getter, as a getter of another type would give a fallback.
            // Numbers print as the game reads them: with a clamping range of 0 to 10, a stored 50
            // shows as 10.
            auto type = store->typeOf(key);
            if (!type) out << "absent\n";
            else if (*type == PrefType::Int) out << store->getInt(key) << "\n";
            else if (*type == PrefType::Float) out << floatToText(store->getFloat(key)) << "\n";
            else out << store->getString(key) << "\n";
            return "";
        }
        // Five words or more, since a string value may contain spaces.
        if (verb == "set" && cl.words.size() >= 5) {
            const std::string& type = cl.words[2];
            const std::string& key = cl.words[3];
            std::string value = cl.restAfter(3);
            bool ok;
            if (type == "int") {
                auto v = TextCodec<int32_t>::fromText(value);
                if (!v) return str("'", value, "' is not a 32-bit integer");
                ok = store->setInt(key, *v);
            } else if (type == "float") {
                // setFloat itself turns away only NaN and would store an infinity.
                if (auto e = refuseNonFinite(value); !e.empty()) return e;
                auto v = TextCodec<float>::fromText(value);
                if (!v) return str("'", value, "' is not a number");
                ok = store->setFloat(key, *v);
            } else if (type == "string") {
                ok = store->setString(key, value);
            } else {
                return str("pref set takes int, float or string, not '", type, "'");
            }
            // The value is kept in memory either way; the store has logged why the disk refused it.
            if (!ok && store->readOnly()) return str("'", key, "' is kept for this run only: the preference store is read-only");
            if (!ok) return str("'", key, "' could not be saved to disk");
            return "";
        }
        // Reached by an unknown verb or a wrong word count, such as `pref get` without a key.
        return usage;
    });
}

}  // namespace fl
