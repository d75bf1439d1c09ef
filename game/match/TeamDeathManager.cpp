/*
 * Runs a team deathmatch from set-up to result. start fills both teams and places the player; each
 * death then goes through a counter and Stats, and a timed call brings in a replacement or
 * respawnSequence brings the player back. A kill limit in Stats or the clock through TimerStats
 * leads to begin, which lets one result through and starts the victory or defeat sequence. Those
 * end in endOfMatch, which stops time until a button sets it going again. The counters live in a
 * world service, so they are reached through the world and not through the manager.
 */
#include "game/match/TeamDeathManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panels.h"
#include "engine/ui/selectable.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"
#include "game/core/SoundController.h"
#include "game/match/GameManager.h"
#include "game/match/MatchModes.h"
#include "game/match/Timer.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/FirearmBase.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

constexpr int kMenuScene = 1;
constexpr const char* kLog = "tdm";

// The class-wide counters of one world: they outlive the manager of a scene, and its successor's
// set-up puts them back to 0.
class TeamDeathCounts : public Service {
public:
    // Enemy soldiers killed, which is the score of the player's team.
    int enemyDeaths = 0;
    // Friendly soldiers killed and the player's own deaths together, which is the score of the
    // enemy team.
    int playerDeaths = 0;
};

TeamDeathCounts& counts(World& world) {
    // Made on first use, so a caller gets a valid reference whether or not awake has run.
    if (auto* c = world.service<TeamDeathCounts>()) return *c;
    return world.addService<TeamDeathCounts>();
}

void setShown(const Handle<GameObject>& object, bool shown) {
    // A handle whose object is gone is passed over, so the callers need no check for parts the
    // scene lacks.
    if (GameObject* o = object.get()) o->setActive(shown);
}

// The live entries, dropping the ones whose object is gone.
int prune(std::vector<Handle<GameObject>>& list) {
    std::erase_if(list, [](const Handle<GameObject>& h) { return !h.get(); });
    return static_cast<int>(list.size());
}

std::vector<GameObject*> live(const std::vector<Handle<GameObject>>& points) {
    // Unlike prune, this leaves the list as it is and hands out plain pointers, meant for use at
    // once and not for keeping across frames.
    std::vector<GameObject*> out;
    for (const auto& h : points)
        if (GameObject* o = h.get()) out.push_back(o);
    return out;
}

}  // namespace

// ---- the accessor and the counters ----

TeamDeathManager* TeamDeathManager::Instance(World& world) {
    // The scene is searched only while the world has no cached manager.
    if (TeamDeathManager* cached = world.cachedInstance<TeamDeathManager>()) return cached;
    TeamDeathManager* found = world.findObjectOfType<TeamDeathManager>();
    world.cacheInstance(found);
    return found;
}

int& TeamDeathManager::enemyDeathCount(World& world) { return counts(world).enemyDeaths; }
int& TeamDeathManager::playerDeathCount(World& world) { return counts(world).playerDeaths; }

// ---- lifecycle ----

void TeamDeathManager::awake() {
    counts(world());  // made here, outside any service's frame hook
}

void TeamDeathManager::start() {
    // endOfMatch leaves time stopped, so a new match has to set it running. This and the two
    // resets come before the mode check and so happen in every mode.
    time().setTimeScale(1);
    enemyDeathCount(world()) = 0;
    playerDeathCount(world()) = 0;
    PrefsStore* prefs = prefsOf(world());
    // With no preference store the scene counts as another mode, and the team deathmatch objects
    // stay hidden.
    const bool teamDeath = prefs && prefs->getString(PrefKeys::Mode) == match::kTeamDeath;
    Timer* t = clock();
    if (!teamDeath) {
        for (const auto& o : enableObjects) setShown(o, false);
        if (t) t->setEnabled(false);
        return;
    }
    startedAt_ = time().timePrecise();
    // Switching off comes first, so an object in both lists ends up switched on.
    for (const auto& o : controllers) setShown(o, false);
    for (const auto& o : enableObjects) setShown(o, true);
    if (t) t->setEnabled(true);
    else logError(kLog, "TeamDeathManager: no Timer beside it; the match has no clock and ends only by a kill limit");
    squadSetup();
    report("TdmStart");
}

Timer* TeamDeathManager::clock() const { return gameObject().getComponent<Timer>(); }

// ---- set-up ----

void TeamDeathManager::squadSetup() {
    // The running index gives the soldiers different spawn points as long as there are enough;
    // replacements later draw one at random.
    for (int i = 0; i < tdm::kEnemyTeamSize; ++i) spawnSoldier(true, spawnPoint(true, i, false));
    for (int i = 0; i < tdm::kFriendlyTeamSize; ++i) spawnSoldier(false, spawnPoint(false, i, false));
    placePlayer();
}

GameObject* TeamDeathManager::spawnPoint(bool enemy, int index, bool random) {
    // Read afresh on each call, so a spawn point destroyed during the match is no longer offered.
    std::vector<GameObject*> points = live(enemy ? enemyTeamSpawnPoints : playerTeamSpawnPoints);
    const char* team = enemy ? "enemy" : "friendly";
    if (points.empty()) {
        // Any spawn point of the map beats none: the other team's, then the player's.
        for (const auto* other : {enemy ? &playerTeamSpawnPoints : &enemyTeamSpawnPoints, &playerSpawnPoints})
            for (GameObject* p : live(*other)) points.push_back(p);
        // Only the first soldier of the set-up reports this, so the log gets one line per team and
        // not one for every soldier or replacement.
        if (!random && index == 0)
            logError(kLog, str("TeamDeathManager: no ", team, " spawn points; ",
                               points.empty() ? "the team has nowhere to start" : "the map's other spawn points stand in"));
        if (points.empty()) return nullptr;
    }
    // The parameter hides the inherited random(), hence this->. The index relies on range leaving
    // out its upper bound: 4 points give 0 to 3.
    if (random) return points[static_cast<size_t>(this->random().range(0, static_cast<int>(points.size())))];
    if (index == static_cast<int>(points.size()))  // said once, at the first point used again
        logError(kLog, str("TeamDeathManager: ", points.size(), " ", team, " spawn points for ",
                           enemy ? tdm::kEnemyTeamSize : tdm::kFriendlyTeamSize, " soldiers; the points are used again"));
    // Wraps round when there are more soldiers than points: with 4 points, index 5 takes point 1.
    // The list cannot be empty here, so the remainder is defined.
    return points[static_cast<size_t>(index) % points.size()];
}

GameObject* TeamDeathManager::spawnSoldier(bool enemy, GameObject* point) {
    // spawnPoint gives null when the map has no usable point; the soldier is then left out and the
    // team plays on smaller.
    if (!point) return nullptr;
    const std::string& name = enemy ? enemyTeam : playerTeam;
    if (!world().hasTemplate(name)) {
        // Said once per scene and team: the team then plays without soldiers.
        static constexpr const char* kTeams[] = {"friendly", "enemy"};
        // A reference to the flag of the team in hand, so setting it below silences later reports
        // for that team and not for the other.
        bool& said = enemy ? enemyTemplateMissingSaid_ : friendlyTemplateMissingSaid_;
        if (!said) logError(kLog, str("TeamDeathManager: no soldier template '", name, "'; the ", kTeams[enemy],
                                      " team plays without soldiers"));
        said = true;
        return nullptr;
    }
    Transform& at = point->transform();
    GameObject* soldier = world().instantiate(name, at.position(), at.rotation());
    if (!soldier) return nullptr;
    // Templates are stored inactive, so the copy has to be woken. It then joins its team's list,
    // where teamDead looks it up and prune counts it.
    soldier->setActive(true);
    (enemy ? enemyTeamList : playerTeamList).emplace_back(soldier);
    return soldier;
}

void TeamDeathManager::placePlayer() {
    GameObject* body = player.get();
    if (!body) {
        logError(kLog, "TeamDeathManager: no player to place");
        return;
    }
    // Done before the spawn points are looked at, so the player gets full health back even when
    // there is nowhere to move to. Both the set-up and the respawn rely on this.
    if (auto* pc = body->getComponent<playercontroller>()) pc->hitpoints = pc->maxhitpoints = tdm::kPlayerHealth;
    std::vector<GameObject*> points = live(playerSpawnPoints);
    if (points.empty()) {
        logError(kLog, "TeamDeathManager: no player spawn points; the player stays where it is");
        return;
    }
    Transform& at = points[static_cast<size_t>(random().range(0, static_cast<int>(points.size())))]->transform();
    // Only the turn about the vertical axis is taken, so a tilted spawn point does not tilt the
    // player. The body and the look control get the same angle to keep them in step.
    const float yaw = at.eulerAngles().y;
    body->transform().setPosition(at.position());
    body->transform().setRotation(angleAxis(yaw, kUp));  // no visible turn on the way
    if (playerrotate* look = playerrotate::Instance(world())) look->rotationX = yaw;
}

// ---- deaths ----

void TeamDeathManager::PlayerTeamDead(Transform& x) { teamDead(false, x); }
// The soldier's own object is found through this transform, so it must still exist when the death
// is reported.
void TeamDeathManager::EnemyTeamDead(Transform& x) { teamDead(true, x); }

void TeamDeathManager::teamDead(bool enemy, Transform& x) {
    // Counted before Stats, so the kill that reaches the limit ends the match at once and not one
    // death later.
    ++(enemy ? enemyDeathCount(world()) : playerDeathCount(world()));
    Stats();
    std::vector<Handle<GameObject>>& list = enemy ? enemyTeamList : playerTeamList;
    // The dead soldier leaves the list by identity here. Its object may still exist when the
    // replacement is due, and prune, which drops only objects that are gone, would then count it
    // as filling a place.
    auto it = std::find_if(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == &x.gameObject(); });
    if (it != list.end()) list.erase(it);
    else logError(kLog, str("TeamDeathManager: '", x.gameObject().path(), "' died but is not on the ",
                            enemy ? "enemy" : "friendly", " team's list"));
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::TdmVoice);
    // The strings are the names under which reflect registers the two methods; a rename has to
    // change both places.
    if (enemy) invoke("EnemyTeamSpawnOnTime", tdm::kEnemyReplaceDelay);
    else invoke("FriendlyDeadSpawnOnTime", tdm::kFriendlyReplaceDelay);
}

void TeamDeathManager::FriendlyDeadSpawnOnTime() {
    // The place is checked when the delay is over, not at the death. If the team size were 5, 4
    // living soldiers let one in and 5 let in none. One call adds at most one soldier, so two
    // deaths need two calls.
    if (prune(playerTeamList) <= tdm::kFriendlyTeamSize - 1) spawnSoldier(false, spawnPoint(false, 0, true));
}

void TeamDeathManager::EnemyTeamSpawnOnTime() {
    // The same rule as for the friendly team, with the enemy's list and size.
    if (prune(enemyTeamList) <= tdm::kEnemyTeamSize - 1) spawnSoldier(true, spawnPoint(true, 0, true));
}

void TeamDeathManager::PlayerDead() {
    // isplayerDead stays set until respawnSequence ends, so further hits during the wait neither
    // count as deaths nor start a second respawn.
    if (isplayerDead || isReload) return;
    isplayerDead = true;
    // The player's death raises the same counter as a friendly soldier's, so it can also reach the
    // enemy's kill limit in Stats below.
    ++playerDeathCount(world());
    startCoroutine(respawnSequence());
    Stats();
}

Task TeamDeathManager::respawnSequence() {
    co_await nextFrame();
    setShown(playerRespawn, true);
    if (weaponselector* arsenal = weaponselector::Instance(world())) arsenal->SwitchWeapon(tdm::kWaitingWeapon);
    co_await waitSeconds(tdm::kPlayerRespawnDelay);
    // Looked up again after the wait, because the pointer found before it may no longer be valid.
    if (weaponselector* arsenal = weaponselector::Instance(world())) {
        const PrefsStore* prefs = prefsOf(world());
        // Without a store the player gets weapon 0.
        const int weapon = prefs ? prefs->getInt(PrefKeys::Weapon) : 0;
        arsenal->SwitchWeapon(weapon);
        rearm(*arsenal, weapon);
    }
    // This also restores the health, so it comes before isplayerDead is cleared and the player can
    // be counted dead again.
    placePlayer();
    setShown(playerRespawn, false);
    isplayerDead = false;
}

// A player back in the match carries a loaded gun: the one shot dry before dying gets its reserve
// back (through the firearm's own ammunition pick-up; its clip then reloads from it). Rounds above
// that reserve, from an ammunition box, are kept.
void TeamDeathManager::rearm(weaponselector& arsenal, int weapon) {
    // The stored number is used as an index into the arsenal, so one outside it must stop here.
    if (weapon < 0 || weapon >= static_cast<int>(arsenal.Weapons.size())) {
        logError("tdm", str("stored Weapon ", weapon, " is no weapon of the arsenal; the respawn brings no rounds"));
        return;
    }
    const roster::WeaponRecord* record = roster::find(weapon);
    GameObject* held = arsenal.Weapons[static_cast<size_t>(weapon)].get();
    FirearmBase* gun = held ? held->getComponent<FirearmBase>() : nullptr;
    if (!record || !gun) return;  // fists and the like carry no rounds
    // With a reserve of 90 in the record, a gun with 20 rounds left asks for 90 and one with 120
    // asks for 120.
    gun->pickAmmo(std::max(gun->ammo, record->reserve));
}

// ---- scores and the end ----

void TeamDeathManager::writeAll(std::vector<Handle<Text>>& texts, const std::string& value) {
    for (const auto& h : texts)
        if (Text* t = h.get()) t->text = value;
}

void TeamDeathManager::Stats() {
    const int enemies = enemyDeathCount(world()), friends = playerDeathCount(world());
    // Both counts go in together; a result of None means play goes on and only the score texts
    // change.
    const tdm::Outcome reached = tdm::atKillLimit(enemies, friends);
    if (reached == tdm::Outcome::Defeat) {
        begin(reached);
        writeAll(enemyStats, std::to_string(tdm::kShownScoreMax));
    } else if (reached == tdm::Outcome::Victory) {
        begin(reached);
        writeAll(playerStats, std::to_string(tdm::kShownScoreMax));
    }
    // Scores cross over: enemies killed appear in the player team's texts, and friendly deaths in
    // the enemy's.
    writeAll(playerStats, tdm::shownScore(enemies));
    writeAll(enemyStats, tdm::shownScore(friends));
}

void TeamDeathManager::TimerStats() {
    const int enemies = enemyDeathCount(world()), friends = playerDeathCount(world());
    // The closing score shows the plain counts, without the shownScore formatting used during
    // play. It is written before begin starts the result sequence.
    writeAll(playerStats, std::to_string(enemies));
    writeAll(enemyStats, std::to_string(friends));
    begin(tdm::atTheBell(enemies, friends));
}

void TeamDeathManager::begin(tdm::Outcome outcome) {
    // A match ends once: a kill limit reached while the other side's sequence runs, or the bell
    // during it, changes nothing.
    if (matchOver_ || outcome == tdm::Outcome::None) return;
    // Set before the sequence starts, as the guard above is what keeps a second sequence from
    // running beside the first.
    matchOver_ = true;
    won_ = outcome == tdm::Outcome::Victory;
    endedAt_ = time().timePrecise();
    // Kills can go on while the sequence plays and raise the live counters, so the score that
    // decided the match is kept apart for resultLine.
    endedScore_[0] = enemyDeathCount(world());
    endedScore_[1] = playerDeathCount(world());
    if (Timer* t = clock()) t->setEnabled(false);  // the clock stops where the match ended
    if (GameManager* match = GameManager::Instance(world())) match->ResultShownElsewhere();
    // None has already returned above, so whatever is not a victory here is a defeat.
    startCoroutine(outcome == tdm::Outcome::Victory ? victorySequence() : defeatSequence());
}

Task TeamDeathManager::victorySequence() {
    co_await nextFrame();
    GameManager* match = GameManager::Instance(world());
    // Kept as a handle and not a pointer because it is used again after the two-second wait; if
    // the effect is gone by then, setShown skips it.
    Handle<GameObject> effect = match ? match->winEffect : Handle<GameObject>();
    setShown(effect, true);
    co_await waitSeconds(2.f);
    setShown(effect, false);
    EnableReference(0);
    if (!matchReward.empty())
        if (Text* t = matchReward[0].get()) t->text = std::to_string(tdm::kVictoryReward);
    if (Text* t = doubleRewardText.get()) t->text = std::to_string(tdm::kDoubledReward);
    // The single reward is paid here without waiting for an advert; DoubleTDM_Reward later adds
    // only the difference.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, tdm::kVictoryReward);
    endOfMatch(true);
}

Task TeamDeathManager::defeatSequence() {
    co_await nextFrame();
    GameManager* match = GameManager::Instance(world());
    Handle<GameObject> effect = match ? match->defeatEffect : Handle<GameObject>();
    setShown(effect, true);
    co_await waitSeconds(2.f);
    setShown(effect, false);
    // Defeat uses panel 1 and the second entry of matchReward, where victory uses panel 0 and the
    // first, so the order of both lists matters.
    EnableReference(1);
    if (matchReward.size() > 1)
        if (Text* t = matchReward[1].get()) t->text = std::to_string(tdm::kVictoryReward);
    if (Text* t = doubleRewardText.get()) t->text = std::to_string(tdm::kDoubledReward);
    endOfMatch(false);
}

void TeamDeathManager::endOfMatch(bool won) {
    // Stops the match behind the result panel. Continue, Resume and LeftMatch each set the scale
    // back to 1.
    time().setTimeScale(0);
    resultShown_ = true;
    if (AdsController* ads = AdsController::Instance(world())) {
        // The placement is set before the advert is shown, the same order as in RewardedVideo.
        ads->AdLocation(won ? AdsLocation::Interstitial_LevelComplete : AdsLocation::Interstitial_LevelFail);
        ads->Show_InterstitialMain();
    }
    report(won ? "TdmComplete" : "TdmFail");
}

std::string TeamDeathManager::resultLine() const {
    const PrefsStore* prefs = prefsOf(world());
    const std::string map = prefs ? prefs->getString(PrefKeys::TDMEnv) : std::string();
    // A finished match is measured to the moment begin accepted the result, so the effect's wait
    // and the time spent on the panel do not count; an unfinished one is measured to now.
    const double length = (matchOver_ ? endedAt_ : time().timePrecise()) - startedAt_;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", length);
    // Enemy deaths come first, so 12-9 means the player's team made 12 kills and lost 9. The kept
    // score is used once the match is over.
    const std::string score = matchOver_ ? str(endedScore_[0], "-", endedScore_[1])
                                         : str(enemyDeathCount(world()), "-", playerDeathCount(world()));
    if (!matchOver_) return str("TeamDeath ", map, ": unfinished, score ", score, " after ", seconds, " s");
    return str("TeamDeath ", map, ": score ", score, ", winner ", won_ ? "player team" : "enemy team", ", reward ",
               won_ ? tdm::kVictoryReward : 0, ", length ", seconds, " s");
}

void TeamDeathManager::EnableReference(int index) { showOnlyPanel(reference, index, kLog); }

void TeamDeathManager::report(const char* event) {
    // With no analytics manager in the world the event is simply dropped.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->CustomEvent(event);
}

// ---- buttons ----

void TeamDeathManager::Continue() {
    // Time is set running before the load, since the result panel left it stopped.
    time().setTimeScale(1);
    // Loading the active scene by its name starts the match over; the new manager's start puts the
    // counters back to 0.
    world().loadScene(world().activeScene().name);
}

void TeamDeathManager::Resume() {
    time().setTimeScale(1);
    // Unlike the other two buttons this loads nothing: the same match goes on, with the gameplay
    // panel shown again.
    if (GameManager* match = GameManager::Instance(world())) match->EnableReference(GameManager::kGameplayPanel);
}

void TeamDeathManager::LeftMatch() {
    time().setTimeScale(1);
    world().loadScene(kMenuScene);
}

void TeamDeathManager::RewardedVideo() {
    // Set before the advert is asked for, so the flag already stands whenever the advert
    // completes.
    tdmReward = true;  // the ads controller pays DoubleTDM_Reward when the advert completes
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_DoubleReward);
        ads->ShowRewarded();
    }
}

void TeamDeathManager::DoubleTDM_Reward() {
    // Both result texts are updated, so it does not matter which panel is showing; the bound also
    // covers a list with fewer than two entries.
    for (size_t i = 0; i < 2 && i < matchReward.size(); ++i)
        if (Text* t = matchReward[i].get()) t->text = std::to_string(tdm::kDoubledReward);
    // Adds the part not yet paid: with a reward of 500 doubled to 1000, this adds 500 to the 500
    // from victorySequence.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, tdm::kDoubledReward - tdm::kVictoryReward);
    // Doubled once: the button takes no more taps and stops drawing attention.
    if (GameObject* button = doubleReward.get()) {
        if (auto* b = button->getComponent<Button>()) b->interactable = false;
        if (auto* a = button->getComponent<Animator>()) a->setEnabled(false);
    }
}

void TeamDeathManager::reflect(Reflector<TeamDeathManager>& r) {
    using M = TeamDeathManager;
    // The death counts are properties and not fields because they live in the world's service. The
    // two alive counts use live and not prune, since a read through a const manager must not
    // change the lists.
    r.field("enemyTeam", &M::enemyTeam)
        .field("playerTeam", &M::playerTeam)
        .field("isReload", &M::isReload)
        .field("isplayerDead", &M::isplayerDead)
        .field("tdmReward", &M::tdmReward)
        .field("matchOver", &M::matchOver_)
        .property<int>(
            "enemyDeathCount", [](const M& m) { return enemyDeathCount(m.world()); },
            [](M& m, int v) { enemyDeathCount(m.world()) = v; })
        .property<int>(
            "playerDeathCount", [](const M& m) { return playerDeathCount(m.world()); },
            [](M& m, int v) { playerDeathCount(m.world()) = v; })
        .readOnly<int>("playerTeamAlive", [](const M& m) { return static_cast<int>(live(m.playerTeamList).size()); })
        .readOnly<int>("enemyTeamAlive", [](const M& m) { return static_cast<int>(live(m.enemyTeamList).size()); })
        .op("PlayerDead", &M::PlayerDead)
        .op("Stats", &M::Stats)
        .op("TimerStats", &M::TimerStats)
        .op("FriendlyDeadSpawnOnTime", &M::FriendlyDeadSpawnOnTime)
        .op("EnemyTeamSpawnOnTime", &M::EnemyTeamSpawnOnTime)
        .op("EnableReference", &M::EnableReference)
        .op("Continue", &M::Continue)
        .op("Resume", &M::Resume)
        .op("LeftMatch", &M::LeftMatch)
        .op("RewardedVideo", &M::RewardedVideo)
        .op("DoubleTDM_Reward", &M::DoubleTDM_Reward);
}
