#pragma once
// TeamDeathManager: a timed team deathmatch, the player and three friendly soldiers against four
// enemy soldiers. When the scene starts it sets the match up (in team deathmatch; in any other mode
// it switches its objects and the clock off), keeps the two death counters, shows the scores,
// replaces dead soldiers after their delays, respawns the player, and ends the match when a side
// reaches its kill limit or the clock (Timer) runs out, with the victory or defeat sequence and its
// cash reward. The scene's GameManager lends its win and defeat effects and its gameplay panel.
//
// Sections: fields · the accessor and the counters · deaths · scores and the end · buttons ·
// lifecycle.
//
// The soldiers' own death handling reports here with the soldier's transform (PlayerTeamDead,
// EnemyTeamDead); the player controller calls PlayerDead every frame while the player is down.
//
// Bad scene data: a team with fewer spawn points than soldiers uses the points it has over again,
// one with none borrows the other spawn points, a template that is not registered leaves its team
// without soldiers; each says so in one log line, and the match still runs to its end.

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/match/TeamDeathRules.h"

namespace fl {
class Text;
class Transform;
class World;
}  // namespace fl
class Timer;
class weaponselector;

class TeamDeathManager : public fl::Behaviour<TeamDeathManager> {
public:
    // ---- fields ----
    std::string enemyTeam;   // template of an enemy soldier
    std::string playerTeam;  // template of a friendly soldier
    fl::Handle<fl::GameObject> player;
    std::vector<fl::Handle<fl::GameObject>> playerSpawnPoints;     // the player's, chosen at random
    std::vector<fl::Handle<fl::GameObject>> enemyTeamSpawnPoints;  // the first four used at the start
    std::vector<fl::Handle<fl::GameObject>> playerTeamSpawnPoints; // the first three used at the start
    std::vector<fl::Handle<fl::GameObject>> playerTeamList;        // living friendly soldiers
    std::vector<fl::Handle<fl::GameObject>> enemyTeamList;         // living enemy soldiers
    std::vector<fl::Handle<fl::GameObject>> reference;             // match-end panels: 0 victory, 1 defeat
    std::vector<fl::Handle<fl::Text>> playerStats;  // the player team's score (enemy deaths), in three places
    std::vector<fl::Handle<fl::Text>> enemyStats;   // the enemy team's score (friendly and player deaths)
    std::vector<fl::Handle<fl::Text>> matchReward;  // on the victory (0) and defeat (1) panel
    bool isReload = false;                          // the player is reloading (the HUD sets it)
    fl::Handle<fl::GameObject> playerRespawn;       // the overlay while the player waits
    std::vector<fl::Handle<fl::GameObject>> controllers;    // switched off in this mode
    std::vector<fl::Handle<fl::GameObject>> enableObjects;  // switched on in this mode, off in others
    fl::Handle<fl::GameObject> doubleReward;        // the double-reward button
    fl::Handle<fl::Text> doubleRewardText;          // the doubled amount offered on it
    bool isplayerDead = false;                      // the player waits to respawn
    bool tdmReward = false;                         // a double-reward advert was asked for

    // ---- the accessor and the counters ----
    // The cached manager while it lives, else the scene's first one (cached); null when none.
    static TeamDeathManager* Instance(fl::World& world);
    // The class-wide death counters, one pair per world; every scene start sets them to 0.
    static int& enemyDeathCount(fl::World& world);   // enemies killed: the player team's score
    static int& playerDeathCount(fl::World& world);  // friendlies and the player killed: the enemy team's

    // ---- deaths ----
    void PlayerTeamDead(fl::Transform& x);
    void EnemyTeamDead(fl::Transform& x);
    // Every frame while the player's hitpoints are at or below 0; repeats and deaths during a reload
    // are ignored (the player controller keeps calling, so a reload only delays the death).
    void PlayerDead();
    void FriendlyDeadSpawnOnTime();
    void EnemyTeamSpawnOnTime();

    // ---- scores and the end ----
    void Stats();
    void TimerStats();
    // Whether the victory or defeat sequence has begun; later ends are ignored.
    bool matchOver() const { return matchOver_; }
    // The sequence has run: the result panel is up and the game is paused on it.
    bool resultShown() const { return resultShown_; }
    // One line on the match so far or as it ended: the map, both scores (as they stood at the deciding
    // death or the bell: deaths during the closing effect change nothing), the winner, the reward
    // paid and the game seconds from the set-up to the deciding death or the bell.
    std::string resultLine() const;
    void EnableReference(int index);

    // ---- buttons ----
    void Continue();
    void Resume();
    void LeftMatch();
    void RewardedVideo();
    void DoubleTDM_Reward();

    // ---- lifecycle ----
    void awake() override;
    void start() override;  // the set-up
    static void reflect(fl::Reflector<TeamDeathManager>& r);

private:
    void rearm(weaponselector& arsenal, int weapon);
    void squadSetup();
    void placePlayer();
    fl::GameObject* spawnSoldier(bool enemy, fl::GameObject* point);
    fl::GameObject* spawnPoint(bool enemy, int index, bool random);
    void teamDead(bool enemy, fl::Transform& x);
    void begin(tdm::Outcome outcome);
    fl::Task respawnSequence();
    fl::Task victorySequence();
    fl::Task defeatSequence();
    void endOfMatch(bool won);
    Timer* clock() const;
    void report(const char* event);
    static void writeAll(std::vector<fl::Handle<fl::Text>>& texts, const std::string& value);

    bool matchOver_ = false;
    bool won_ = false;
    bool resultShown_ = false;
    double startedAt_ = 0, endedAt_ = 0;
    int endedScore_[2] = {0, 0};  // enemies killed and friends lost when the match was decided
    bool enemyTemplateMissingSaid_ = false, friendlyTemplateMissingSaid_ = false;
};
