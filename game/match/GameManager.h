#pragma once
// GameManager: one match of one mode in its scene. At the scene's first frame it reads the mode and
// level the menu stored, places and turns the player, refills the grenades and shows the level
// number and enemy count; later it ends the level as won (progress, reward, victory effect,
// complete panel) or lost (defeat effect, fail panel), and owns the pause, resume, restart, home and
// next buttons. After every frame's updates it turns the sky.
//
// Sections: fields · the accessor · level end · buttons · lifecycle.

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/ads/AdsLocation.h"
#include "game/core/AudioType.h"

namespace fl {
class Text;
class World;
}  // namespace fl
class playercontroller;
namespace match {
struct ModeInfo;
}

class GameManager : public fl::Behaviour<GameManager> {
public:
    // ---- fields ----
    // Screen panels by index: 0 gameplay HUD, 1 pause, 2 level complete, 3 level failed, 4 loading.
    std::vector<fl::Handle<fl::GameObject>> Reference;
    fl::Handle<fl::GameObject> nextState;  // the complete panel's next-level button; hidden on a mode's last level
    int currentLevel = 0;                  // 1-based
    fl::Handle<fl::Text> levelNumber;
    fl::Handle<fl::Text> totalKill;        // the level's number of enemies
    fl::Handle<playercontroller> playerController;
    fl::Handle<fl::GameObject> gameProperties;  // the HUD object that computes and pays the level reward
    fl::Handle<fl::GameObject> winEffect, defeatEffect;

    // Panel indices of Reference.
    static constexpr int kGameplayPanel = 0, kPausePanel = 1, kCompletePanel = 2, kFailPanel = 3, kLoadingPanel = 4;
    static constexpr float kLoadingSeconds = 3.5f;

    // ---- the accessor ----
    // The cached manager while it lives, else the scene's first one (cached); null in a scene without one.
    static GameManager* Instance(fl::World& world);

    // ---- level end ----
    // The level is won: progress and the reward, then the victory effect and the complete panel.
    void GameComplete();
    // The level is lost: the defeat effect, then the fail panel.
    void GameFail();
    // True once the level has been won or lost; a later GameComplete or GameFail is ignored.
    bool resultDecided() const { return resultDecided_; }
    // A mode that ends the match on its own screens (team deathmatch): from now on the pause key
    // does nothing and the pointer is free for those screens' buttons.
    void ResultShownElsewhere();

    // ---- buttons ----
    void Pause();
    void Resume();
    void StartMission();
    void Restart();
    void Home();
    void Next();
    void CustomLink(std::string link);
    void EnableReference(int index);

    // ---- lifecycle ----
    void start() override;      // the opening sequence
    void update() override;     // the keyboard's pause key (P) pauses and resumes
    void lateUpdate() override;  // the turning sky
    static void reflect(fl::Reflector<GameManager>& r);

private:
    fl::Task victorySequence();
    fl::Task completeSequence();
    fl::Task defeatSequence();
    fl::Task loadingSequence(int buildIndex, std::string sceneName);
    void beginLoading(int buildIndex, std::string sceneName = "");
    const match::ModeInfo* mode() const;
    void setShown(const fl::Handle<fl::GameObject>& object, bool shown);
    void releaseLook(bool release);
    void payReward();
    // The ads' gameplay flag and the banner, at the opening.
    void startAds();
    void showInterstitial(AdsLocation placement);
    void pauseMusic();
    void silenceZombies();  // zombie mode: the level's zombie voices stop with the level
    void playSound(AudioType type);

    bool showing(int panel) const;

    bool resultDecided_ = false;
    bool zombieMode_ = false;
};
