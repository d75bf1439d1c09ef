#include "app/runtime/runtime.h"

#include "content/content.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/detail_focus.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/input/input_commands.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_commands.h"
#include "engine/render/render_settings.h"
#include "engine/sdk/sdk_service.h"
#include "engine/sdk/sdk_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_commands.h"
#include "game/core/PrefKeys.h"
#include "game/match/MatchModes.h"

namespace fl {
namespace {

// What the menu would store for the request, or one line saying why it cannot be played.
std::string storeRequest(World& w, const std::string& text, int& sceneIndex) {
    auto parsed = match::parseLevelRequest(text);
    if (auto* error = std::get_if<std::string>(&parsed)) return *error;
    const match::LevelRequest& r = std::get<match::LevelRequest>(parsed);
    if (!content::modeIsPlayable(r.mode) || !w.hasSceneIndex(r.sceneIndex))
        return str("level '", text, "': ", content::modeDisplayName(r.mode), " is not in the game yet");
    PrefsStore* prefs = prefsOf(w);
    if (!prefs) return "level: there is no preference store to write the level to";
    match::storeLevelRequest(*prefs, r);
    sceneIndex = r.sceneIndex;
    return "";
}

void registerLevelCommand(Console& console) {
    console.addCommand("level", "level <Mode[/Environment]/N>", [](Console& c, const CommandLine& cl, std::ostream&) {
        if (cl.words.size() != 2) return std::string("usage: level <Mode[/Environment]/N>, e.g. level Campaign/Shipment/7");
        int scene = -1;
        std::string why = storeRequest(c.world(), cl.words[1], scene);
        if (why.empty()) c.world().loadScene(scene);
        return why;
    });
}

}  // namespace

Runtime::Runtime(const RuntimeOptions& options) : world_(std::make_unique<World>()) {
    World& w = *world_;
    w.random().setSeed(options.seed.value_or(20261222));
    // Services in frame order. Input samples first, so the event system routes this frame's pointers;
    // navigation moves agents before animation (whose root motion they follow), and animation advances
    // before audio in the after-update hook.
    w.addService<PrefsService>(options.prefsPath, PrefKeys::all);
    Input& input = w.addService<Input>();
    EventSystem& events = w.addService<EventSystem>();
    w.addService<PhysicsWorld>();  // every scene has physics
    w.addService<NavSystem>();     // and a navigation mesh when it has a NavMeshSurface
    w.addService<AnimationSystem>();
    w.addService<DetailFocus>();   // the player's eye, for what is refreshed less often far away
    w.addService<AudioSystem>();
    w.addService<Device>();
    w.addService<RenderSettings>();
    w.addService<QualitySettings>();
    w.addService<ParticleSimulation>();
    // The SDKs keep their file beside the preferences; their own random numbers follow the game's seed.
    sdk::SdkConfig sdkConfig = options.sdk;
    if (!sdkConfig.seed) sdkConfig.seed = options.seed.value_or(20261222);
    const std::string prefsPath = options.prefsPath.empty() ? PrefsStore::defaultPath() : options.prefsPath;
    w.addService<sdk::SdkService>(w, sdkConfig, sdk::SdkStore::pathBesidePrefs(prefsPath));
    content::registerTemplates(w);
    content::registerScenes(w);
    console_ = std::make_unique<Console>(w);
    console_->frameTime = options.frameTime;
    // The game's own quit (the menu's quit button) ends a scripted or console run like `quit`.
    console_->frameRunner = [this](double dt) {
        world_->runFrame(dt);
        if (Device* d = deviceOf(*world_); d && d->quitRequested()) console_->requestQuit();
    };
    registerPrefsCommands(*console_);
    registerInputCommands(*console_, input);
    registerUiCommands(*console_, events);
    registerRenderCommands(*console_);
    registerLevelCommand(*console_);
    sdk::registerSdkCommands(*console_);
    registerDeviceCommands(*console_);
}

Runtime::~Runtime() {
    console_.reset();
    world_.reset();
}

bool Runtime::loadScene(const std::string& nameOrIndex) {
    bool ok = TextCodec<int>::fromText(nameOrIndex) ? world_->loadScene(*TextCodec<int>::fromText(nameOrIndex))
                                                      : world_->loadScene(nameOrIndex);
    if (ok) world_->finishPendingLoad();
    return ok;
}

bool Runtime::startLevel(const std::string& request, std::string& why) {
    int scene = -1;
    why = storeRequest(*world_, request, scene);
    if (!why.empty()) return false;
    world_->loadScene(scene);
    world_->finishPendingLoad();
    return true;
}

}  // namespace fl
