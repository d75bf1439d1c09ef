#pragma once
// The daily-reward calendar: a week of cash prizes, one a day, keyed on the local date.
//
// A reward is ready on the first start ever and on any later date than the last claim. Claiming
// pays the day's prize into "Cash" (doubled when claimed through a rewarded ad), marks the day
// ("Claimed" + day), remembers the date and moves on to the next day of the week, wrapping after
// the seventh. A missed day (two or more dates since the last claim) starts the week again at day
// 0. A clock turned back before the last claim makes nothing ready until that date has passed,
// so a reward is never claimed twice.
//
// Sections: records · fields · the accessor · claiming · display · lifecycle.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"

// One day's prize.
struct Rewarditem {
    std::string rewardName;
    int index = 0;
    int cashReward = 0;
};

// The week of prizes, day 0 first.
struct Week {
    std::vector<Rewarditem> Rewarditems;
};

class DailyReward : public fl::Behaviour<DailyReward> {
public:
    // ---- fields (set in the scene) ----
    Week week;
    fl::Handle<fl::GameObject> claimButton, claimByAdButton;
    fl::Handle<fl::GameObject> rewardedPanel;  // hidden by the ads controller after a claim by ad
    // One card per day: its first child marks the day claimed this week, its second marks today.
    std::vector<fl::Handle<fl::GameObject>> dayCards;
    fl::Handle<fl::Text> statusText;
    // The local date as days since 1970-01-01; -1 reads the system clock (tests and the console
    // set a date).
    int dateOverride = -1;

    // ---- state ----
    bool rewardReady = false;    // a prize can be claimed today
    int currentDay = 0;          // the day of the week a claim would pay
    bool isRewardedClaim = false;  // raised by the claim-by-ad button until the ad pays out

    // ---- the accessor ----
    static DailyReward* Instance(fl::World& world);

    // ---- claiming ----
    // Pays today's prize. Nothing ready: one log line, nothing paid.
    void Claim();
    // Raises isRewardedClaim and asks for a rewarded ad; the ads controller pays out through ClaimByAd.
    void RequestClaimByAd();
    // Pays today's prize twice over, reports "DailyReward" + the day, clears isRewardedClaim and
    // shows the banner again.
    void ClaimByAd();
    // The ads controller closes the rewarded panel after a claim by ad.
    void HideRewardedPanel();
    // Reads the stored calendar against today's date and refreshes the display.
    void Refresh();

    // The local date today, as days since 1970-01-01.
    int today() const;
    static int localDate();

    // ---- lifecycle ----
    // Before any start, so the menu's first frame sees whether a reward is ready.
    void awake() override;

    static void reflect(fl::Reflector<DailyReward>& r);

private:
    void pay(int multiplier);
    void showDays();
};
