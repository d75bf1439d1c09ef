#pragma once
// The settings and profile screen: the player's name and avatar, the music and effects switches
// (acting on the menu's own two audio sources) and the three graphics quality levels (the engine's
// quality settings, which the client draws with). Every choice goes into the preference store; the
// first start writes the first-run defaults: music on, effects on, medium quality, "GUEST PLAYER".
//
// Sections: fields · profile · sound · quality · lifecycle.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// One avatar choice: the picture's sprite and the colour it is drawn in.
struct AvatarPicture {
    std::string sprite;
    fl::Vec4 color{1.f};
};

class SettingManage : public fl::Behaviour<SettingManage> {
public:
    // Names longer than this many characters are cut; control characters are dropped.
    static constexpr int kMaxNameLength = 20;

    // ---- fields (set in the scene) ----
    fl::Handle<fl::Text> PlayerName;
    fl::Handle<fl::InputField> PlayerNameField;
    fl::Handle<fl::Image> PlayerAvatar, ProfileAvatar;
    std::vector<AvatarPicture> Avatars;
    fl::Handle<fl::GameObject> SoundOn, SoundOff, MusicOn, MusicOff;
    fl::Handle<fl::AudioSource> musicSource, sfxSource;
    std::vector<fl::AudioClipPtr> clickClips;
    std::vector<fl::Handle<fl::GameObject>> graphicsTick;  // index = quality level

    // ---- profile ----
    // "Name" = the field's text (cleaned of control characters and cut to kMaxNameLength).
    void PlayerProfileSave();
    void Player_Avatar(int i);

    // ---- sound ----
    void Music_On();
    void Music_Off();
    void Sound_On();
    void Sound_Off();
    void ChangeMusicVolume();
    void ChangeSfxVolume();
    void ClickAudio(int i);

    // ---- quality ----
    void GraphicsQualityStatus();
    void QualityLow();
    void QualityMedium();
    void QualityHard();
    void QualityCheck(int indexQuality);
    // Asks the ads controller to show the top banner.
    void ShowBannerAd();

    // ---- lifecycle ----
    void start() override;

    // A name as the profile keeps it: no control characters, at most kMaxNameLength characters.
    static std::string cleanName(std::string_view name);

    static void reflect(fl::Reflector<SettingManage>& r);

private:
    void showAvatar(int i);
    void setQuality(int level);
};
