#pragma once
// AnalyticsManager: the one facade the game reports through. Level starts, completions and
// failures go out as progression events named mode + "_" + level; everything else as design
// events with one composed name ("Mode_Shipment", "Weapon_3", "WeaponAd_0", "TdmStart",
// "Interstitial_Pause_Impression"). With isTestBuild nothing is sent; with showDebugs each sent
// event is also logged.
//
// Created with its scene and kept across loads. A later copy (the menu loaded again) takes over
// as the instance, and the earlier one is removed so that copies do not pile up.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

class AnalyticsManager : public fl::Behaviour<AnalyticsManager> {
public:
    bool showDebugs = false;
    bool isTestBuild = false;

    // The registered facade, or null when none has been created.
    static AnalyticsManager* Instance(fl::World& world);

    void LevelStart(std::string_view mode, int32_t levelNo);
    void LevelComplete(std::string_view mode, int32_t levelNo);
    void LevelFail(std::string_view mode, int32_t levelNo);
    void ModeAnalytics(std::string modeName);
    void WeaponAnalytics(int32_t level);
    void WeaponAnalyticsAd(int32_t level);
    void CustomEvent(std::string name);
    void Initialization();

    void awake() override;
    void start() override;  // initialises the analytics SDK
    static void reflect(fl::Reflector<AnalyticsManager>& r);

private:
    void design(const std::string& name, const std::string& debugLine);
};
