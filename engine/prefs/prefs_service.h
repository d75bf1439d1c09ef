#pragma once
// The preference store as an engine service: one store per run, synced to disk at scene loads,
// when the application is paused and at exit, and the console's `pref` commands.

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace fl {

class Console;

class PrefsService : public Service {
public:
    // Opens the store at path (empty: the default path) with the game's table of keys, whose ranges
    // its readers apply. When no store can be had there, one error line is logged and the run goes
    // on with a store in memory, so the game still plays.
    explicit PrefsService(const std::string& path, std::span<const PrefKeyRule> keys = {});

    PrefsStore& store() { return *store_; }

    void beforeSceneLoad(World&) override { store_->checkpoint(); }
    void applicationPaused(World&, bool paused) override {
        if (paused) store_->checkpoint();
    }
    void shutdown(World&) override { store_->checkpoint(); }

private:
    std::unique_ptr<PrefsStore> store_;
};

// The preference store of a world; null when the world has no preference service (bare tests).
PrefsStore* prefsOf(World& world);

// `pref get <key>`, `pref has <key>`, `pref set <int|float|string> <key> <value>`, `pref keys`.
void registerPrefsCommands(Console& console);

}  // namespace fl
