#include "app/runtime/playtest.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "app/runtime/playtest_profile.h"
#include "app/runtime/runtime.h"
#include "content/content.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/nav/nav_stuck_watch.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/SoldierHealth.h"
#include "game/autopilot/Autopilot.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/autopilot/Replay.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelsController.h"
#include "game/match/MatchModes.h"
#include "game/match/TeamDeathManager.h"
#include "game/match/TeamDeathRules.h"

namespace fl {

// ---------------------------------------------------------------------------------------------
// Levels and selectors
// ---------------------------------------------------------------------------------------------

std::vector<std::string> playableLevels() {
    std::vector<std::string> out;
    for (const match::ModeInfo& m : match::kModes) {
        if (!content::modeIsPlayable(m.mode)) continue;
        const std::string prefix = m.isCampaign() ? str(m.mode, "/", m.campaignMode, "/") : str(m.mode, "/");
        for (int n = 1; n <= m.lastLevel(); ++n) out.push_back(prefix + std::to_string(n));
    }
    if (content::modeIsPlayable(match::kTeamDeath))
        for (const match::TdmMap& t : match::kTdmMaps) out.push_back(str(match::kTeamDeath, "/", t.name));
    return out;
}

std::vector<std::string> sampleLevels(std::string_view key, const std::vector<std::string>& known) {
    // The first and last of each ladder, in the modes' order.
    const std::vector<std::string> all = playableLevels();
    std::vector<std::string> out, rest;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string mode = modeOfLevel(all[i]);
        const bool first = i == 0 || modeOfLevel(all[i - 1]) != mode;
        const bool last = i + 1 == all.size() || modeOfLevel(all[i + 1]) != mode;
        if (first || last) out.push_back(all[i]);
        else if (std::find(known.begin(), known.end(), all[i]) == known.end()) rest.push_back(all[i]);
    }
    // Three more, picked by the key's hash (FNV-1a), each from what is left.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
    for (int k = 0; k < 3 && !rest.empty(); ++k) {
        const size_t pick = static_cast<size_t>(h % rest.size());
        out.push_back(rest[pick]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(pick));
        h = (h ^ static_cast<uint64_t>(k + 1)) * 0x100000001b3ull;
    }
    return out;
}

std::vector<std::string> selectLevels(const std::string& selector, const std::vector<std::string>& known) {
    if (selector.rfind("sample:", 0) == 0) return sampleLevels(std::string_view(selector).substr(7), known);
    const std::string pattern = selector == "all" ? "*" : selector;
    std::vector<std::string> out;
    for (const std::string& level : playableLevels())
        if (fnmatch(pattern.c_str(), level.c_str(), 0) == 0) out.push_back(level);
    return out;
}

std::string modeOfLevel(const std::string& level) {
    const size_t slash = level.rfind('/');
    return slash == std::string::npos ? level : level.substr(0, slash);
}

// ---------------------------------------------------------------------------------------------
// Playtests
// ---------------------------------------------------------------------------------------------

namespace {

constexpr double kFrame = 1.0 / 60.0;

// How long a level should take a fair player: half a minute, and a quarter of a minute to find and
// fight each enemy; for the bomb a minute to reach and defuse it; a match its clock.
// The soldiers the level sends, from its table (0 for a level without one).
int levelEnemies(World& w) {
    if (const LevelsController* lc = w.findObjectOfType<LevelsController>())
        if (const Enemy* e = lc->record(lc->currentLevel + 1)) return static_cast<int>(e->enemiesType.size());
    return 0;
}

float expectedSeconds(World& w, const std::string& level) {
    const int enemies = std::max(1, levelEnemies(w));
    if (level.rfind("BombDiffuse", 0) == 0) return 60.f + 5.f * static_cast<float>(enemies);
    if (level.rfind("TeamDeath", 0) == 0) return tdm::kMatchSeconds + 10.f;  // the clock, and its result
    if (const LevelManager* zombies = LevelManager::Instance(w); zombies && level.rfind("Zombie", 0) == 0) {
        const int target = zombies->currentLevel >= 1 && zombies->currentLevel <= static_cast<int>(zombies->totalZombie.size())
                               ? zombies->totalZombie[static_cast<size_t>(zombies->currentLevel - 1)]
                               : 10;
        return 30.f + 4.f * static_cast<float>(target);  // they come to the player: four seconds a zombie
    }
    return 30.f + 15.f * static_cast<float>(enemies);
}

bool shownObject(const Handle<GameObject>& h) {
    const GameObject* o = h.get();
    return o && o->activeInHierarchy();
}

int cash(World& w) {
    const PrefsStore* prefs = prefsOf(w);
    return prefs ? prefs->getInt(PrefKeys::Cash, 0) : 0;
}

}  // namespace

PlaytestRun playLevel(const std::string& level, float skill, uint64_t seed, std::ostream* record, std::ostream* hashes,
                      std::ostream* trace) {
    PlaytestRun run;
    run.level = level;
    run.seed = seed;
    run.skill = skill;
    RuntimeOptions ro;
    ro.seed = seed;
    Runtime rt(ro);
    World& w = rt.world();
    // The player comes to the level as one who won the levels before it would: their cash and weapons.
    run.profile = startProfileFor(level);
    if (PrefsStore* store = prefsOf(w)) writeStartProfile(*store, level, run.profile);
    const std::vector<autopilot::ReplayPref> prefs = prefsOf(w) ? autopilot::snapshotPrefs(*prefsOf(w)) : std::vector<autopilot::ReplayPref>{};
    std::string why;
    if (!rt.startLevel(level, why)) {
        run.result = "error";
        run.stuckReports.push_back(why);
        return run;
    }
    if (record) {
        autopilot::ReplayHeader h;
        h.seed = seed;
        h.startKind = "level";
        h.start = level;
        h.scene = w.activeScene().name;
        for (const VirtualInputDef& d : w.service<Input>()->table()) h.inputs.push_back(d.name);
        h.prefs = prefs;
        w.addService<autopilot::ReplayRecorder>(w, *record, h, hashes);
    }
    // The soldiers' and zombies' own progress is watched too; their reports go with the run's.
    const NavStuckWatch& agents = w.addService<NavStuckWatch>();
    const int cashBefore = cash(w);
    autopilot::Autopilot pilot(w, skill, seed * 7919u + 17u);
    GameManager* gm = GameManager::Instance(w);
    float decidedAt = -1;
    // The referee's count of hits: enemies the player's shots hurt in a frame the player fired in
    // (the autopilot counts a round when the HUD shows the clip go down, two frames later).
    std::unordered_map<const SoldierHealth*, float> enemyHealth;
    std::unordered_map<const RotwalkZombieStateManager*, float> zombieHealth;
    int shotsSeen = 0;
    int hurt[2] = {0, 0};  // enemies hurt one and two frames ago
    while (true) {
        w.runFrame(kFrame);
        ++run.frames;
        // The level sets its enemies up in its first frame.
        if (run.frames == 1) {
            run.expected = expectedSeconds(w, level);
            if (level.rfind("Campaign", 0) == 0 || level.rfind("BombDiffuse", 0) == 0) run.enemies = levelEnemies(w);
        }
        if (pilot.stats().shots != shotsSeen) {
            run.hits += hurt[0] + hurt[1];
            hurt[0] = hurt[1] = 0;
        }
        shotsSeen = pilot.stats().shots;
        hurt[1] = hurt[0];
        hurt[0] = 0;
        for (const SoldierHealth* h : w.findObjectsOfType<SoldierHealth>()) {
            if (!h->enemy) continue;
            auto [it, fresh] = enemyHealth.try_emplace(h, h->health);
            if (!fresh && h->health < it->second) ++hurt[0];
            // A kill is an enemy that falls to the player's shot, strike or grenade (team deathmatch keeps
            // no kill count of the player's own; other modes take the HUD's below).
            if (!fresh && it->second > 0 && h->dead && h->lastHitByPlayer) ++run.kills;
            it->second = h->dead ? 0.f : h->health;
        }
        for (const RotwalkZombieStateManager* z : w.findObjectsOfType<RotwalkZombieStateManager>()) {
            const float health = z->ZombieHealthStats.CurrentHealth;
            auto [it, fresh] = zombieHealth.try_emplace(z, health);
            if (!fresh && health < it->second) ++hurt[0];
            it->second = health;
        }
        // Once a second: where the autopilot is, what it does, what it sees, and where the enemies are.
        if (trace && run.frames % 60 == 0) {
            autopilot::GamePilotWorld sight(w);
            const autopilot::PilotView v = autopilot::readView(w, sight);
            const auto g = pilot.brain().goal();
            std::string seen;
            for (const autopilot::Contact& c : v.contacts)
                seen += str(" [", glm::length(c.chest - v.self.eye), "m", c.headVisible ? " head" : "", "]");
            std::string hp;
            for (const RotwalkZombieStateManager* z : w.findObjectsOfType<RotwalkZombieStateManager>()) {
                const Vec3 p = z->transform().position();
                hp += str(" Z", static_cast<int>(z->currentZombieState), "@(", p.x, " ", p.y, " ", p.z, ")");
            }
            for (const SoldierHealth* h : w.findObjectsOfType<SoldierHealth>())
                if (h->enemy) {
                    const Vec3 p = h->transform().position();
                    hp += str(" ", h->health, "@(", p.x, " ", p.y, " ", p.z, ")");
                }
            char line[160];
            std::snprintf(line, sizeof line, "t %5.0f at (%.1f %.1f %.1f) yaw %4.0f %-9s hp %.0f clip %d/%d", v.time,
                         v.self.feet.x, v.self.feet.y, v.self.feet.z, v.self.yaw, pilot.brain().activity(),
                          v.self.health, v.self.clip, v.self.reserve);
            *trace << line << " goal " << (g ? str("(", g->x, " ", g->y, " ", g->z, ")") : "-") << " seen" << seen << " enemies" << hp
                   << "\n";
        }
        run.seconds = static_cast<float>(run.frames * kFrame);
        gm = GameManager::Instance(w);
        if (!gm) {
            run.result = "error";
            run.stuckReports.push_back("the level has no GameManager");
            break;
        }
        // The result is the effect the player sees; the run goes on until the result panel stops
        // the clock, so what the panel pays is counted.
        if (run.result.empty() && shownObject(gm->defeatEffect)) run.result = "lost";
        if (run.result.empty() && shownObject(gm->winEffect)) run.result = "won";
        const bool decided = gm->resultDecided() || !run.result.empty();
        if (decided && decidedAt < 0) decidedAt = run.seconds;
        if (decidedAt >= 0 && (w.time().timeScale() == 0 || run.seconds - decidedAt > 8.f)) {
            if (run.result.empty()) run.result = "lost";
            break;
        }
        if (pilot.stats().stuck.size() >= 2) {
            run.result = "stuck";
            break;
        }
        if (run.seconds > 3.f * run.expected && decidedAt < 0) {
            run.result = "timeout";
            break;
        }
    }
    if (decidedAt >= 0) run.seconds = decidedAt;
    const autopilot::PilotStats& st = pilot.stats();
    run.damageTaken = st.damageTaken;
    run.shots = st.shots;
    run.grenades = st.grenades;
    run.stuckSeconds = st.stuckSeconds;
    for (const autopilot::StuckReport& r : st.stuck)
        run.stuckReports.push_back(str(r.who, " stuck at (", r.position.x, ", ", r.position.y, ", ", r.position.z, ") after ",
                                       r.time, " s while ", r.what));
    for (const NavStuckWatch::Report& r : agents.reports())
        run.stuckReports.push_back(str(r.name, " stuck at (", r.position.x, ", ", r.position.y, ", ", r.position.z, ") after ",
                                       r.time, " s"));
    run.agentsStuck = static_cast<int>(agents.reports().size());
    if (const InGameProperties* hud = InGameProperties::Instance(w)) {
        run.headShots = hud->totalHeadShot;
        // Outside team deathmatch the kills are those the level counts and pays for: every enemy
        // that fell, to a bullet, a knife, a grenade, a rocket or a barrel the player set off. The
        // referee's count above sees only the deaths the player's shots, strikes and grenades made.
        if (level.rfind("TeamDeath", 0) != 0) run.kills = hud->bodyShotIndex;
    }
    run.cashEarned = cash(w) - cashBefore;
    if (const LevelManager* zombies = LevelManager::Instance(w); zombies && level.rfind("Zombie", 0) == 0)
        run.kills = zombies->currentZombieKill;
    if (level.rfind("TeamDeath", 0) == 0)
        if (const TeamDeathManager* tdm = TeamDeathManager::Instance(w)) run.note = tdm->resultLine();
    if (record)
        if (auto* rec = w.service<autopilot::ReplayRecorder>()) rec->finish();
    return run;
}

std::string formatRun(const PlaytestRun& r) {
    char line[400];
    const float hitRate = r.shots > 0 ? static_cast<float>(r.hits) / static_cast<float>(r.shots) : 0.f;
    std::snprintf(line, sizeof line,
                  "%-22s seed %-10llu %-7s %6.1f s  damage %5.0f  shots %4d  hit rate %3.0f%%  head shots %2d  kills %2d  "
                  "cash %5d  stuck %4.1f s",
                  r.level.c_str(), static_cast<unsigned long long>(r.seed), r.result.c_str(), r.seconds, r.damageTaken, r.shots,
                  hitRate * 100.f, r.headShots, r.kills, r.cashEarned, r.stuckSeconds);
    return line;
}

std::string csvHeader() {
    return "mode,level,seed,skill,result,seconds,expected_seconds,damage_taken,shots,hits,hit_rate,head_shots,kills,"
           "grenades,cash_earned,stuck_seconds,agents_stuck,start_cash,start_weapon";
}

std::string csvRow(const PlaytestRun& r) {
    const float hitRate = r.shots > 0 ? static_cast<float>(r.hits) / static_cast<float>(r.shots) : 0.f;
    const std::string mode = modeOfLevel(r.level);
    const std::string number = r.level.substr(std::min(r.level.size(), mode.size() + 1));
    char line[400];
    std::snprintf(line, sizeof line, "%s,%s,%llu,%.2f,%s,%.2f,%.1f,%.0f,%d,%d,%.3f,%d,%d,%d,%d,%.1f,%d,%d,%d", mode.c_str(),
                  number.c_str(), static_cast<unsigned long long>(r.seed), r.skill, r.result.c_str(), r.seconds, r.expected,
                  r.damageTaken, r.shots, r.hits, hitRate, r.headShots, r.kills, r.grenades, r.cashEarned, r.stuckSeconds,
                  r.agentsStuck, r.profile.cash, r.profile.equipped);
    return line;
}

int runPlaytest(const PlaytestOptions& o, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> levels = selectLevels(o.selector);
    if (levels.empty()) {
        err << "error: --playtest: no playable level matches '" << o.selector << "'" << std::endl;
        return 2;
    }
    std::ofstream csv;
    if (!o.report.empty()) {
        csv.open(o.report);
        if (!csv) {
            err << "error: --report: cannot write '" << o.report << "'" << std::endl;
            return 2;
        }
        csv << csvHeader() << "\n";
    }
    std::ofstream recording;
    if (!o.record.empty()) {
        recording.open(o.record);
        if (!recording) {
            err << "error: --record: cannot write '" << o.record << "'" << std::endl;
            return 2;
        }
    }
    // The game's own log lines (warnings of the levels) go to the standard error only when asked.
    std::unique_ptr<LogCapture> silence;
    if (o.quiet) silence = std::make_unique<LogCapture>();
    int lost = 0, runs = 0;
    for (const std::string& level : levels) {
        for (int k = 0; k < o.seeds; ++k) {
            const bool recordThis = runs == 0 && recording.is_open();
            const PlaytestRun r = playLevel(level, o.skill, o.seed + static_cast<uint64_t>(k), recordThis ? &recording : nullptr,
                                            recordThis ? &out : nullptr, o.trace ? &err : nullptr);
            ++runs;
            if (r.result != "won") ++lost;
            out << formatRun(r) << "\n";
            out << "  " << describeProfile(r.profile) << "\n";
            if (!r.note.empty()) out << "  " << r.note << "\n";
            for (const std::string& s : r.stuckReports) out << "  " << s << "\n";
            out << std::flush;
            if (csv.is_open()) csv << csvRow(r) << "\n" << std::flush;
            if (silence) silence->clear();
        }
    }
    out << "playtest: " << runs - lost << " of " << runs << " runs won" << std::endl;
    return lost == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Replaying
// ---------------------------------------------------------------------------------------------

int runReplay(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream in(path);
    if (!in) {
        err << "error: --replay: cannot read '" << path << "'" << std::endl;
        return 2;
    }
    std::string why;
    std::optional<autopilot::ReplayFile> file = autopilot::readReplay(in, why);
    if (!file) {
        err << "error: --replay '" << path << "': " << why << std::endl;
        return 2;
    }
    RuntimeOptions ro;
    ro.seed = file->header.seed;
    Runtime rt(ro);
    World& w = rt.world();
    // The input table must be the one recorded: indices in the frames refer to it.
    std::vector<std::string> names;
    for (const VirtualInputDef& d : w.service<Input>()->table()) names.push_back(d.name);
    if (names != file->header.inputs) {
        err << "error: --replay '" << path << "': it was recorded with other controls than this game has" << std::endl;
        return 2;
    }
    // The store starts fresh in memory; the snapshot writes every key the recording started with.
    if (PrefsStore* prefs = prefsOf(w)) {
        if (!autopilot::restorePrefs(*prefs, file->header.prefs, why)) {
            err << "error: --replay '" << path << "': " << why << std::endl;
            return 2;
        }
    }
    const bool started = file->header.startKind == "level" ? rt.startLevel(file->header.start, why) : rt.loadScene(file->header.start);
    if (!started) {
        err << "error: --replay '" << path << "': cannot start '" << file->header.start << "'" << (why.empty() ? "" : ": ") << why
            << std::endl;
        return 2;
    }
    if (w.activeScene().name != file->header.scene) {
        err << "error: --replay '" << path << "': it was recorded in scene '" << file->header.scene << "', but its start loads '"
            << w.activeScene().name << "'" << std::endl;
        return 2;
    }
    auto& player = w.addService<autopilot::ReplayPlayer>(w, std::move(*file), out);
    double dt = 0;
    while (player.nextFrame(dt)) w.runFrame(dt);
    player.finish();
    out << "replay: " << player.framesPlayed() << " frames, " << player.hashesChecked() << " hashes checked, "
        << player.mismatches() << " differed" << std::endl;
    return player.mismatches() == 0 && player.hashesChecked() > 0 ? 0 : 1;
}

}  // namespace fl
