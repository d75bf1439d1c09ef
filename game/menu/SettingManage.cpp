/*
 * Applies the stored preferences to the settings screen and stores new choices. Start replays the
 * name, both sound switches and the quality level through the same operations registered for the
 * scene, so a first run seeds the missing keys and sets the matching widgets in one pass. Music
 * and effects are switched by activating their sources' objects, not by changing a volume.
 */
#include "game/menu/SettingManage.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_settings.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/PrefKeys.h"

using namespace fl;

namespace {

constexpr const char* kLog = "settings";

void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->setActive(on);
}

}  // namespace

// ---- profile ----

std::string SettingManage::cleanName(std::string_view name) {
    // Walks UTF-8 text a whole character at a time, so the limit counts characters, not bytes:
    // twenty "é" fill 40 bytes and are all kept. Dropped characters don't use up the limit.
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < name.size() && chars < kMaxNameLength;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so "é" (C3 A9) takes 2
        // bytes. A byte matching no pattern counts as 1, which keeps the loop moving.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the text is dropped, which also keeps the name[i + 1]
        // read below inside the text.
        if (i + len > name.size()) break;
        // 0xC2 followed by 0x80 to 0x9F encodes the second block of control characters, U+0080 to
        // U+009F.
        const bool control = c < 0x20 || c == 0x7f || (c == 0xC2 && len == 2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
        if (!control && !(c >= 0x80 && c < 0xC0)) {  // drops control characters and stray continuation bytes
            out.append(name.substr(i, len));
            ++chars;
        }
        i += len;
    }
    return out;
}

void SettingManage::PlayerProfileSave() {
    PrefsStore* prefs = prefsOf(world());
    InputField* field = PlayerNameField.get();
    if (!prefs || !field) return;
    std::string name = cleanName(field->text());
    if (name != field->text()) {
        logWarning(kLog, str("the name had ", field->text().size(), " bytes with control characters or past ", kMaxNameLength,
                             " characters; stored as '", name, "'"));
        field->setText(name);
    }
    prefs->setString(PrefKeys::Name, name);
    if (Text* shown = PlayerName.get()) shown->text = prefs->getString(PrefKeys::Name);
}

// Drawing falls back to avatar 0 on a bad index and leaves the stored number alone: with 5
// pictures, a stored 7 shows picture 0. An empty list draws nothing.
void SettingManage::showAvatar(int i) {
    if (i < 0 || i >= static_cast<int>(Avatars.size())) {
        logError(kLog, str("avatar ", i, " is not one of the ", Avatars.size(), "; showing avatar 0"));
        i = 0;
        if (Avatars.empty()) return;
    }
    for (const Handle<Image>& h : {PlayerAvatar, ProfileAvatar})
        if (Image* img = h.get()) {
            img->sprite = Avatars[static_cast<size_t>(i)].sprite;
            img->color = Avatars[static_cast<size_t>(i)].color;
        }
}

// A bad choice is refused before the store is touched, unlike the drawing fallback, so this method
// writes only indices that fit the list.
void SettingManage::Player_Avatar(int i) {
    if (i < 0 || i >= static_cast<int>(Avatars.size())) {
        logError(kLog, str("avatar ", i, " is not one of the ", Avatars.size(), "; nothing chosen"));
        return;
    }
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    prefs->setInt(PrefKeys::ProfileAvatar, i);
    showAvatar(prefs->getInt(PrefKeys::ProfileAvatar));
}

// ---- sound ----

void SettingManage::Music_On() {
    if (PrefsStore* prefs = prefsOf(world())) {
        prefs->setInt(PrefKeys::MusicVolume, 1);
        prefs->setInt(PrefKeys::MusicVolumeFirst, 1);
    }
    setActive(MusicOn, true);
    setActive(MusicOff, false);
    if (AudioSource* s = musicSource.get()) s->gameObject().setActive(true);
}

void SettingManage::Music_Off() {
    if (PrefsStore* prefs = prefsOf(world())) {
        prefs->setInt(PrefKeys::MusicVolume, 0);
        prefs->setInt(PrefKeys::MusicVolumeFirst, 0);
    }
    setActive(MusicOn, false);
    setActive(MusicOff, true);
    if (AudioSource* s = musicSource.get()) s->gameObject().setActive(false);
}

void SettingManage::Sound_On() {
    if (PrefsStore* prefs = prefsOf(world())) {
        prefs->setInt(PrefKeys::SfxVolume, 1);
        prefs->setInt(PrefKeys::SfxVolumeFirst, 1);
    }
    setActive(SoundOn, true);
    setActive(SoundOff, false);
    if (AudioSource* s = sfxSource.get()) s->gameObject().setActive(true);
}

void SettingManage::Sound_Off() {
    if (PrefsStore* prefs = prefsOf(world())) {
        prefs->setInt(PrefKeys::SfxVolume, 0);
        prefs->setInt(PrefKeys::SfxVolumeFirst, 0);
    }
    setActive(SoundOn, false);
    setActive(SoundOff, true);
    if (AudioSource* s = sfxSource.get()) s->gameObject().setActive(false);
}

// Replays the stored switch rather than changing it. On a first run Music_On writes 1 before the
// read, so the second test finds 1 and the music stays on; a stored 0 leads to Music_Off.
void SettingManage::ChangeMusicVolume() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (!prefs->hasKey(PrefKeys::MusicVolumeFirst)) Music_On();
    if (prefs->getInt(PrefKeys::MusicVolume) != 0) Music_On();
    else Music_Off();
}

void SettingManage::ChangeSfxVolume() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (!prefs->hasKey(PrefKeys::SfxVolumeFirst)) Sound_On();
    if (prefs->getInt(PrefKeys::SfxVolume) != 0) Sound_On();
    else Sound_Off();
}

void SettingManage::ClickAudio(int i) {
    if (i < 0 || i >= static_cast<int>(clickClips.size())) {
        logError(kLog, str("click sound ", i, " is not one of the ", clickClips.size()));
        return;
    }
    // Sound_Off deactivates this source's object, so clicks stay silent while effects are off.
    if (AudioSource* s = sfxSource.get(); s && s->isActiveAndEnabled()) s->playOneShot(clickClips[static_cast<size_t>(i)]);
}

// ---- quality ----

void SettingManage::GraphicsQualityStatus() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // Seeding medium first means the switch below reads a level that has been written, even on a
    // first run.
    if (!prefs->hasKey(PrefKeys::Quality)) QualityMedium();
    switch (const int q = prefs->getInt(PrefKeys::Quality)) {
        case PrefDefaults::QualityLow: QualityLow(); break;
        case PrefDefaults::QualityMedium: QualityMedium(); break;
        case PrefDefaults::QualityHigh: QualityHard(); break;
        default: logError(kLog, str("stored Quality = ", q, " is no quality level; the current one stays")); break;
    }
}

// The engine, the store and the ticks all take the same number; a missing quality service or store
// skips only its own step.
void SettingManage::setQuality(int level) {
    if (QualitySettings* q = world().service<QualitySettings>()) q->setQualityLevel(level);
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::Quality, level);
    QualityCheck(level);
}

// The replay at start comes through here too, so a stored low level sends the event then as well
// as on a new choice.
void SettingManage::QualityLow() {
    setQuality(PrefDefaults::QualityLow);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->CustomEvent("Quality0");
}
// The medium choice sends no event.
void SettingManage::QualityMedium() { setQuality(PrefDefaults::QualityMedium); }
void SettingManage::QualityHard() {
    setQuality(PrefDefaults::QualityHigh);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->CustomEvent("Quality2");
}

void SettingManage::ShowBannerAd() {
    if (AdsController* ads = AdsController::Instance(world())) ads->ShowBanner();
}

void SettingManage::QualityCheck(int indexQuality) {
    // Clearing all ticks first leaves at most one lit; a level outside the list leaves none.
    for (const auto& t : graphicsTick) setActive(t, false);
    if (indexQuality >= 0 && indexQuality < static_cast<int>(graphicsTick.size()))
        setActive(graphicsTick[static_cast<size_t>(indexQuality)], true);
}

// ---- lifecycle ----

void SettingManage::start() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // Order matters: the label is filled first, the field copies it, and the save then reads the
    // field. On a first start this puts the default name into the store.
    if (Text* shown = PlayerName.get())
        shown->text = prefs->hasKey(PrefKeys::Name) ? prefs->getString(PrefKeys::Name) : std::string(PrefDefaults::NameShown);
    showAvatar(prefs->getInt(PrefKeys::ProfileAvatar));
    if (InputField* field = PlayerNameField.get())
        if (Text* shown = PlayerName.get()) field->setText(shown->text);
    // Runs at each start, so a stored name that breaks the length or character rules is cleaned as
    // well.
    PlayerProfileSave();
    ChangeMusicVolume();
    ChangeSfxVolume();
    GraphicsQualityStatus();
}

void SettingManage::reflect(Reflector<SettingManage>& r) {
    r.op("PlayerProfileSave", &SettingManage::PlayerProfileSave)
        .op("Player_Avatar", &SettingManage::Player_Avatar)
        .op("Music_On", &SettingManage::Music_On)
        .op("Music_Off", &SettingManage::Music_Off)
        .op("Sound_On", &SettingManage::Sound_On)
        .op("Sound_Off", &SettingManage::Sound_Off)
        .op("ChangeMusicVolume", &SettingManage::ChangeMusicVolume)
        .op("ChangeSfxVolume", &SettingManage::ChangeSfxVolume)
        .op("ClickAudio", &SettingManage::ClickAudio)
        .op("GraphicsQualityStatus", &SettingManage::GraphicsQualityStatus)
        .op("QualityLow", &SettingManage::QualityLow)
        .op("QualityMedium", &SettingManage::QualityMedium)
        .op("QualityHard", &SettingManage::QualityHard)
        .op("QualityCheck", &SettingManage::QualityCheck)
        .op("ShowBannerAd", &SettingManage::ShowBannerAd);
}
