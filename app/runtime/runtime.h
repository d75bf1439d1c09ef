#pragma once
// The running game without a window: the world with every engine service in frame order, the
// content's scenes and templates, the preference store and the console. The executable, the tests
// and the benchmarks all start here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/console.h"
#include "engine/core/world.h"
#include "engine/sdk/sdk_config.h"

namespace fl {

struct RuntimeOptions {
    std::string prefsPath = ":memory:";  // the game passes the default path; tests keep to memory
    std::optional<uint64_t> seed{};    // random seed; a fixed default keeps headless runs repeatable
    double frameTime = 1.0 / 60.0;     // the fixed headless frame time
    sdk::SdkConfig sdk{};              // the simulated ads, analytics and services SDKs (--ads)

    // No ad ever fills: for runs that measure the game or step it by the frame, where a full-screen
    // ad (the game holds still under it) would stop the play and make its frames cost nothing.
    static RuntimeOptions withoutAds() {
        RuntimeOptions o;
        o.sdk.defaults.fill = 0;
        return o;
    }
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() { return *world_; }
    Console& console() { return *console_; }

    // Loads a scene by name or build index now. False with one log line when there is none.
    bool loadScene(const std::string& nameOrIndex);
    // Starts a level as the menu would: "Campaign/Shipment/7", "BombDiffuse/3", "Zombie/2",
    // "TeamDeath/SnowTdm". Writes the keys the menu writes and loads the mode's scene now. False
    // with one line in `why` for bad text or a mode the game cannot play yet.
    bool startLevel(const std::string& request, std::string& why);
    void runFrames(int count) { console_->runFrames(count); }

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<Console> console_;
};

}  // namespace fl
