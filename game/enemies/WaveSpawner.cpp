// The zombie waves: the sounds, making the hidden zombies, the release flow and the wave panel.
//
// Sections: sounds · the accessor · making the waves · the wave flow · releasing · deaths · the wave
// panel · lifecycle · small helpers.

#include "game/enemies/WaveSpawner.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/ZombiePaths.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"

using namespace fl;

namespace {

// Both a message and a key: WaveUIText compares its text with this constant to choose the
// slow-motion ending.
const std::string kAllWavesSurvived = "All waves Survived !";

// Takes the one-based number of the cleared wave. StartWave calls it after raising _currentWave,
// so clearing index 0 gives "Wave 1 Survived !"; WaveUIText rebuilds the same string to recognise
// the message.
std::string survivedText(int wavesSurvived) { return "Wave " + std::to_string(wavesSurvived) + " Survived !"; }

void setShown(Transform* t, bool shown) {
    if (t) t->gameObject().setActive(shown);
}

}  // namespace

// ---- Sounds ----

void WaveSoundProperties::Initialize(GameObject& owner) {
    AudioSource& s = owner.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.spatialBlend = 0;  // the wave's sounds are the level's, heard the same everywhere
    source = &s;
}

void WaveSoundProperties::PlayClip(WaveClipType type) {
    AudioSource* s = source.get();
    const AudioClipPtr& clip = type == WaveClipType::Start ? WaveStartClip : type == WaveClipType::End ? WaveEndClip : WaveFinishClip;
    if (s && clip) s->playOneShot(clip, 1.f);
}

// ---- The accessor ----

WaveSpawner* WaveSpawner::Instance(World& world) { return world.cachedInstance<WaveSpawner>(); }

// ---- Making the waves ----

GameObject* WaveSpawner::makeHiddenZombie(int wave, const std::string& type) {
    // Hidden before its creation callbacks run, so the zombie comes to life (its senses, its
    // hunger) when it is released, not now.
    World::ConstructionScope hidden(world());
    // The copy is made as a child of the spawner and stays there until Release moves it under a
    // spawn point.
    GameObject* zombie = world().instantiate(type, Vec3(0.f), identityQuat(), &transform());
    if (!zombie) return nullptr;  // the world named the missing template
    zombie->setActive(false);
    zombie->name += " Wave : " + std::to_string(wave);
    zombie->transform().setLocalPosition(Vec3(0.f));
    zombie->transform().setLocalRotation(identityQuat());
    // The index is not checked here, so callers must pass a valid wave. The list holds hidden and
    // released zombies alike; a SpawnHelper is what tells them apart.
    _Waves[static_cast<size_t>(wave)]._myZombies.emplace_back(zombie);
    ++_totalZombiesSpawned;
    logDebug("enemies", str("TotalSpawned ", _totalZombiesSpawned));
    return zombie;
}

// Every check on the setup comes before the first zombie is made, so a false return leaves nothing
// behind to clean up.
bool WaveSpawner::InitializeWaves() {
    if (!Target.get()) {
        logError("enemies", "Please assign a Target");
        return false;
    }
    if (_SpawnPoints.empty()) {
        logError("enemies", "Please assign Spawn Points");
        return false;
    }
    if (_Waves.empty()) {
        logError("enemies", "Please Create at least one Wave to start!");
        return false;
    }
    for (size_t w = 0; w < _Waves.size(); ++w) {
        Wave& wave = _Waves[w];
        // A template the world does not know is dropped, so topping the wave up cannot wait on it.
        std::vector<std::string> known;
        for (const std::string& type : wave._ZombieTypes) {
            if (world().hasTemplate(type)) known.push_back(type);
            else logError("enemies", str("WaveSpawner: wave ", w + 1, " names no zombie template '", type, "'; it is left out"));
        }
        wave._ZombieTypes = std::move(known);
        if (wave._ZombieTypes.empty())
            logError("enemies", str("WaveSpawner: wave ", w + 1, " has no zombie templates; it holds no zombies and counts as survived"));
        // One copy of each template is made whatever NoOfZombies says: a wave with three templates
        // and NoOfZombies 2 holds three zombies.
        for (const std::string& type : wave._ZombieTypes) makeHiddenZombie(static_cast<int>(w), type);
    }
    checkSpawnPoints();
    return true;
}

// Settles once, before any release, which points can be used. A rejected point stays in the list
// with maxAllowed 0, so DetermineSpawnPoint passes over it because 0 live zombies already reach
// the limit.
void WaveSpawner::checkSpawnPoints() {
    const NavSystem* nav = world().service<NavSystem>();
    if (!nav || nav->mesh().empty()) return;  // nothing to ask: the points stand as given
    for (size_t i = 0; i < _SpawnPoints.size(); ++i) {
        WaveSpawnPoint& p = _SpawnPoints[i];
        GameObject* point = p.SpawnPoint.get();
        if (!point) {
            logError("enemies", str("WaveSpawner: spawn point ", i + 1, " has no object; it is not used"));
            p.maxAllowed = 0;
            continue;
        }
        const Vec3 at = point->transform().position();
        NavHit hit;
        // The distance is tested as well as the query's result, so a hit beyond kSpawnPointReach
        // is refused too. A hit 1.2 m away moves the point there, one 0.03 m away leaves it as
        // placed, and one 2.5 m away rules it out.
        if (!navSucceeded(nav->samplePosition(at, kSpawnPointReach, hit)) || glm::distance(hit.position, at) > kSpawnPointReach) {
            logError("enemies", str("WaveSpawner: spawn point '", point->name, "' (", TextCodec<Vec3>::toText(at),
                                    ") is off the navigation mesh; it is not used"));
            p.maxAllowed = 0;  // never qualifies
        } else if (glm::distance(hit.position, at) > 0.05f) {
            point->transform().setPosition(hit.position);  // zombies start on the ground they walk
        }
    }
}

// Borrows _currentWave and _currentWaveTotalZombies as working counters while filling the waves.
// With NoOfZombies 5 and two templates, the count starts at the two copies InitializeWaves made,
// and coin tosses add three more.
void WaveSpawner::SpawnAllWaves() {
    for (size_t w = 0; w < _Waves.size(); ++w) {
        _currentWave = static_cast<int>(w);
        Wave& wave = _Waves[w];
        _currentWaveTotalZombies = static_cast<int>(wave._myZombies.size());
        // Types drawn at random: each template in turn gets a fair coin until the wave is full.
        while (_currentWaveTotalZombies < wave.NoOfZombies && !wave._ZombieTypes.empty()) {
            for (const std::string& type : wave._ZombieTypes) {
                // The wave can fill up partway through a pass over the templates, so the limit is
                // tested before each toss and not just once per pass.
                if (_currentWaveTotalZombies >= wave.NoOfZombies) break;
                if (random().value() <= 0.5f && makeHiddenZombie(static_cast<int>(w), type)) ++_currentWaveTotalZombies;
            }
        }
    }
    // Both counters must return to zero here: from now on they mean the wave being played and the
    // zombies released from it, not those made.
    _currentWave = 0;
    _currentWaveTotalZombies = 0;
}

// ---- The wave flow ----

Task WaveSpawner::StartWave(bool shouldPlayStartClip) {
    // Calls still arriving after the win stop here; otherwise the level would be completed and
    // paid again.
    if (finished_) co_return;
    if (_currentWave < static_cast<int>(_Waves.size())) {
        Wave& wave = _Waves[static_cast<size_t>(_currentWave)];
        // zombieDied removes each dead zombie from the list, so an empty list means the wave is
        // cleared. Zombies still hidden keep their places in it and hold the wave open.
        if (wave._myZombies.empty() || !wave._myZombies.front().get()) {
            ++_currentWave;
            _currentWaveTotalZombies = 0;
            for (WaveSpawnPoint& p : _SpawnPoints) p.currentlySpawned = 0;
            _soundProperties.PlayClip(WaveClipType::End);
            // Restarting the clock gives the next wave its full WaveStartDelay. The start clip is
            // forced on as well, because the call that clears a wave usually comes from
            // zombieDied, which passes false.
            _delayTimer = 0;
            shouldPlayStartClip = true;
            showWaveMessage(survivedText(_currentWave));
        }
    }
    // Tested after the step above, so the call that clears the last wave also wins the level: with
    // two waves, _currentWave goes from 1 to 2 and matches the size.
    if (_currentWave >= static_cast<int>(_Waves.size())) {
        finished_ = true;
        _soundProperties.PlayClip(WaveClipType::Finish);
        showWaveMessage(kAllWavesSurvived);
        if (GameManager* manager = GameManager::Instance(world())) manager->GameComplete();
        if (LevelManager* level = LevelManager::Instance(world())) level->SetFixedZombieLevelsCash();
        co_return;
    }
    // A call made for a wave that has since been cleared leaves the next wave's delay to the call
    // that cleared it (two clocks would halve the delay).
    const int wave = _currentWave;
    if (_Waves[static_cast<size_t>(_currentWave)].NoOfZombies <= _currentWaveTotalZombies) co_await nextFrame();
    // The delay clock only restarts when a wave is cleared: inside a wave, later calls release at once.
    while (true) {
        // Checked again after every frame waited, since another call may have cleared the wave or
        // finished the level in the meantime.
        if (wave != _currentWave || finished_) co_return;
        if (_delayTimer > WaveStartDelay) {
            SpawnThisWaveZombies(shouldPlayStartClip);
            co_return;
        }
        _delayTimer += time().deltaTime();
        co_await nextFrame();
    }
}

// The release runs as its own coroutine, so StartWave ends without waiting for it. The message
// counts from one: index 0 of two waves reads "Wave 1/2".
void WaveSpawner::SpawnThisWaveZombies(bool shouldPlayStartClip) {
    if (shouldPlayStartClip) {
        _soundProperties.PlayClip(WaveClipType::Start);
        showWaveMessage("Wave " + std::to_string(_currentWave + 1) + "/" + std::to_string(_Waves.size()));
    }
    startCoroutine(SpawnWithDelay());
}

// ---- Releasing ----

Task WaveSpawner::SpawnWithDelay() {
    if (_currentWave < 0 || _currentWave >= static_cast<int>(_Waves.size())) co_return;
    const int wave = _currentWave;
    // Iterates over a copy because zombieDied erases from the wave's list while this coroutine is
    // suspended, which would invalidate iterators into the original.
    const std::vector<Handle<GameObject>> snapshot = _Waves[static_cast<size_t>(wave)]._myZombies;
    for (const Handle<GameObject>& h : snapshot) {
        if (!h.get() || h->getComponent<SpawnHelper>()) continue;  // released zombies are skipped at once
        // The wait comes before each release, the first included: three hidden zombies with free
        // points appear 1.5, 3 and 4.5 seconds after the start.
        co_await waitSeconds(kReleaseInterval);
        // Another release (after a death) may have taken this one while we waited.
        GameObject* zombie = h.get();
        if (!zombie || zombie->getComponent<SpawnHelper>() || finished_ || wave != _currentWave) continue;
        GameObject* point = DetermineSpawnPoint();
        while (!point) {
            if (!noPointLogged_) logInfo("enemies", "No spawn Point Found");
            noPointLogged_ = true;
            // A later death asks again; with none of the wave alive nobody would, so keep asking.
            if (aliveInCurrentWave() > 0) co_return;
            co_await waitSeconds(kReleaseInterval);
            zombie = h.get();
            // Leaving the loop this way keeps point null, so the test below moves on to the next
            // zombie and no place at a spawn point is taken.
            if (!zombie || zombie->getComponent<SpawnHelper>() || finished_ || wave != _currentWave) break;
            point = DetermineSpawnPoint();
        }
        if (!point) continue;
        noPointLogged_ = false;
        Release(*zombie, *point);
    }
}

// The helper is added while the zombie is still switched off, so it is already marked as released,
// with its target set, when activation brings it to life. It also keeps other running releases
// from taking the same zombie.
void WaveSpawner::Release(GameObject& zombie, GameObject& point) {
    zombie.addComponent<SpawnHelper>().Initialize(Target.get(), _currentWave, &point, this);
    // Parenting to the point and then zeroing the local position and rotation puts the zombie
    // exactly on the point, facing as it does.
    zombie.transform().setParent(&point.transform(), false);
    zombie.transform().setLocalPosition(Vec3(0.f));
    zombie.transform().setLocalRotation(identityQuat());
    zombie.setActive(true);
    ++_currentWaveTotalZombies;
}

// Finding a point also reserves a place on it, so a caller must release a zombie there or the
// count stays too high. List order decides, not distance: with a limit of 40, a first point at 39
// m beats a second at 5 m.
GameObject* WaveSpawner::DetermineSpawnPoint() {
    GameObject* target = Target.get();
    if (!target) return nullptr;
    const Vec3 from = target->transform().position();
    for (WaveSpawnPoint& p : _SpawnPoints) {
        GameObject* point = p.SpawnPoint.get();
        if (!point || p.currentlySpawned >= p.maxAllowed) continue;
        if (glm::distance(point->transform().position(), from) > maxSpawnDistance) continue;
        ++p.currentlySpawned;
        return point;
    }
    return nullptr;
}

// Counts zombies with a SpawnHelper, which leaves out the hidden ones. The dead drop out because
// zombieDied takes them off the list.
int WaveSpawner::aliveInCurrentWave() const {
    if (_currentWave < 0 || _currentWave >= static_cast<int>(_Waves.size())) return 0;
    int alive = 0;
    for (const Handle<GameObject>& h : _Waves[static_cast<size_t>(_currentWave)]._myZombies)
        if (h.get() && h->getComponent<SpawnHelper>()) ++alive;
    return alive;
}

// ---- Deaths ----

void WaveSpawner::zombieDied(GameObject& zombie, int wave, Transform* spawnPoint) {
    // Order matters: the place at the point is freed and the zombie leaves its wave before
    // StartWave runs, since StartWave reads that list to see whether the wave is cleared and the
    // release needs the free place.
    for (WaveSpawnPoint& p : _SpawnPoints)
        if (GameObject* point = p.SpawnPoint.get(); point && spawnPoint && &point->transform() == spawnPoint) {
            // The count was reset when the wave changed; it never goes below empty.
            p.currentlySpawned = std::max(p.currentlySpawned - 1, 0);
            break;
        }
    if (wave >= 0 && wave < static_cast<int>(_Waves.size())) {
        auto& list = _Waves[static_cast<size_t>(wave)]._myZombies;
        std::erase_if(list, [&](const Handle<GameObject>& h) { return h.get() == &zombie; });
    } else {
        logError("enemies", str("WaveSpawner: a zombie of wave ", wave + 1, " died, and there is no such wave"));
    }
    // While others of the wave remain, this call fills the freed place from the hidden zombies;
    // after the last one it moves to the next wave.
    startCoroutine(StartWave(false));
}

// ---- The wave panel ----

void WaveSpawner::showWaveMessage(std::string text) {
    // Recorded before the panel is touched, so the list is complete even in a level without a
    // WavesHUD.
    messages_.push_back(text);
    startCoroutine(WaveUIText(std::move(text)));
}

// Each frame closes a share of the remaining gap, and that share grows with time: none at the
// start, half at 0.1 s. The handle is looked up every frame because the panel may vanish between
// them.
Task WaveSpawner::fadePanel(float to) {
    float elapsed = 0;
    while (elapsed < 0.2f) {
        if (CanvasGroup* group = WavesHUD.get()) group->alpha += (to - group->alpha) * std::clamp(elapsed / 0.2f, 0.f, 1.f);
        elapsed += time().deltaTime();
        co_await nextFrame();
    }
    // The steps above only approach the target, so the exact value is set at the end.
    if (CanvasGroup* group = WavesHUD.get()) group->alpha = to;
}

// The message text selects the branch, so its wording must match what StartWave and
// SpawnThisWaveZombies build. With UIDuration 2 an ordinary message lasts about 2.4 s: 0.2 fading
// in, 2 shown, 0.2 fading out.
Task WaveSpawner::WaveUIText(std::string text) {
    CanvasGroup* group = WavesHUD.get();
    if (!group) co_return;
    GameObject& panel = group->gameObject();
    Transform& t = panel.transform();
    Transform* message = t.child(0);
    Transform* second = t.child(1);
    Transform* last = t.children().empty() ? nullptr : t.children().back();
    panel.setActive(true);
    Text* label = message ? message->gameObject().getComponent<Text>() : nullptr;
    if (label) label->text = text;
    auto stopAnimation = [this] {
        if (Component* a = WavesHUDAnimation.get()) a->setEnabled(false);
    };

    if (text == kAllWavesSurvived) {
        time().setTimeScale(0.1f);
        setShown(last, false);
        setShown(message, true);
        if (label) {
            label->text = "CLEAR";
            label->fontSize = 60;
        }
        // Waits in real time because the game runs at a tenth of its speed here; three scaled
        // seconds would last thirty. Normal speed returns before the fades, which run on game
        // time.
        co_await waitRealSeconds(3.f);
        time().setTimeScale(1.f);
    } else if (text == survivedText(_currentWave)) {
        stopAnimation();
        setShown(last, false);
    } else if (text == "Wave 2/2") {
        stopAnimation();
        setShown(last, true);
        if (InGameProperties* hud = InGameProperties::Instance(world())) {
            if (Text* kills = hud->currentKill.get()) kills->text = "0";
            hud->bodyShotIndex = 0;
        }
    } else {
        setShown(second, true);
        setShown(message, true);
    }
    co_await fadePanel(1.f);
    co_await waitSeconds(UIDuration);
    co_await fadePanel(0.f);
    // The handle is resolved again, as the panel may have been destroyed during the waits.
    if (CanvasGroup* g = WavesHUD.get()) g->gameObject().setActive(false);
}

// ---- Lifecycle ----

void WaveSpawner::awake() {
    world().cacheInstance(this);
    _soundProperties.Initialize(gameObject());
}

// InitializeWaves has to come first: it drops unknown templates, without which SpawnAllWaves could
// loop forever on a wave that never fills.
void WaveSpawner::start() {
    if (!InitializeWaves()) return;  // nothing made: the waves never start
    SpawnAllWaves();
    startCoroutine(StartWave(true));
}

void WaveSpawner::reflect(Reflector<WaveSpawner>& r) {
    r.field("maxSpawnDistance", &WaveSpawner::maxSpawnDistance)
        .field("UIDuration", &WaveSpawner::UIDuration)
        .field("WaveStartDelay", &WaveSpawner::WaveStartDelay)
        .field("_currentWave", &WaveSpawner::_currentWave)
        .field("_currentWaveTotalZombies", &WaveSpawner::_currentWaveTotalZombies)
        .field("_totalZombiesSpawned", &WaveSpawner::_totalZombiesSpawned)
        .field("_delayTimer", &WaveSpawner::_delayTimer)
        .field("tabCount", &WaveSpawner::tabCount)
        .field("allWavesCleared", &WaveSpawner::finished_);
}

// ---- Small helpers ----

void SimpleRotation::update() {
    // The step is per frame, not per second: 3 degrees at 60 frames a second is 180 degrees a
    // second.
    const Vec3 e = transform().eulerAngles();
    transform().setEulerAngles(Vec3(e.x, e.y + rotationSpeed, e.z));
}

void SimpleCameraRotation::update() {
    const Input* input = world().service<Input>();
    if (!input) return;
    const Vec3 e = transform().eulerAngles();
    transform().setEulerAngles(Vec3(e.x, e.y + rotationSpeed * input->getAxis("Mouse X"), e.z));
}
