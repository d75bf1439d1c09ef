/*
 * Pays one prize a day from a repeating list, with progress kept in the prefs as the date of the
 * last claim and the index of the next prize. Refresh derives rewardReady and currentDay from
 * those and redraws the cards, buttons and text. pay() refreshes, adds the cash, stores the claim
 * and refreshes again, so a second claim on the same date pays nothing. The ad route has two
 * steps: RequestClaimByAd sets a flag and asks for the ad, and ClaimByAd pays double.
 */
#include "game/actors/DailyReward.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/selectable.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"
#include "game/menu/MenuManager.h"

using namespace fl;

namespace {

constexpr const char* kLog = "daily";

// "2026-12-22" for a day count since 1970-01-01.
std::string dateText(int days) {
    // The day count becomes midnight UTC and is read back as UTC, so no time zone can shift the
    // date.
    std::time_t t = static_cast<std::time_t>(days) * 86400;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

DailyReward* DailyReward::Instance(World& world) {
    if (DailyReward* cached = world.cachedInstance<DailyReward>()) return cached;
    DailyReward* found = world.findObjectOfType<DailyReward>(true);
    world.cacheInstance(found);
    return found;
}

int DailyReward::localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local calendar date, counted as if it were a UTC date, so days change at local midnight.
    std::tm utc{};
    utc.tm_year = local.tm_year;
    utc.tm_mon = local.tm_mon;
    utc.tm_mday = local.tm_mday;
    // The time of day is left at zero, so the division is exact and neighbouring dates differ by
    // one even when daylight saving changes. 2 January 1970 gives 1.
    return static_cast<int>(timegm(&utc) / 86400);
}

// A negative override means the device's clock is used.
int DailyReward::today() const { return dateOverride >= 0 ? dateOverride : localDate(); }

void DailyReward::Refresh() {
    PrefsStore* prefs = prefsOf(world());
    const int days = static_cast<int>(week.Rewarditems.size());
    // Cleared before the early return, so without prefs or prizes nothing can be claimed.
    rewardReady = false;
    currentDay = 0;
    if (!prefs || days == 0) {
        showDays();
        return;
    }
    const int date = today();
    currentDay = prefs->getInt(PrefKeys::DailyRewardDay);
    // The stored index is used on the prize list later, so it must lie inside it; the list may
    // have become shorter since it was saved.
    if (currentDay < 0 || currentDay >= days) {
        logError(kLog, str("stored ", PrefKeys::DailyRewardDay, " = ", currentDay, " is outside the ", days, " days; the week starts again"));
        currentDay = 0;
    }
    // Without a stored claim date the first prize is ready, whatever index is stored.
    if (!prefs->hasKey(PrefKeys::DailyRewardLastDate)) {
        rewardReady = true;
        currentDay = 0;
    } else {
        // With a last claim on day 100, day 100 itself offers nothing, 101 offers the next prize,
        // and 102 or later offers the first one again.
        const int last = prefs->getInt(PrefKeys::DailyRewardLastDate);
        if (date < last) {
            logWarning(kLog, str("the clock reads ", dateText(date), ", before the last claim on ", dateText(last),
                                 "; the next reward waits for a later date"));
        } else if (date > last) {
            rewardReady = true;
            if (date > last + 1) currentDay = 0;  // a missed day starts the week again
        }
    }
    showDays();
}

void DailyReward::pay(int multiplier) {
    // The date may have changed since the last redraw, so readiness is worked out afresh before
    // any cash is given.
    Refresh();
    PrefsStore* prefs = prefsOf(world());
    if (!rewardReady || !prefs) {
        logWarning(kLog, "no daily reward is ready; nothing paid");
        return;
    }
    const Rewarditem& item = week.Rewarditems[static_cast<size_t>(currentDay)];
    // Multiplied in 64 bits and capped at INT32_MAX, so doubling a large prize cannot overflow; a
    // negative prize pays zero.
    const int64_t prize = int64_t(std::max(item.cashReward, 0)) * multiplier;
    Cash::add(*prefs, static_cast<int32_t>(std::min<int64_t>(prize, INT32_MAX)));
    const int date = today();
    prefs->setString(PrefKeys::claimedKey(currentDay), dateText(date));
    prefs->setInt(PrefKeys::DailyRewardLastDate, date);
    // In a week of seven, index 6 is followed by 0.
    prefs->setInt(PrefKeys::DailyRewardDay, (currentDay + 1) % static_cast<int>(week.Rewarditems.size()));
    Refresh();
    if (MenuManager* menu = MenuManager::Instance(world())) menu->CashShown();
}

void DailyReward::Claim() { pay(1); }

void DailyReward::RequestClaimByAd() {
    isRewardedClaim = true;  // before the show call: the ads controller pays out on it
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_DailyReward);
        ads->ShowRewarded();
    }
}

void DailyReward::ClaimByAd() {
    isRewardedClaim = false;
    Refresh();
    // Both values are copied before pay(), which moves currentDay on and clears rewardReady. The
    // event carries the zero-based index, so the first day is reported as 0.
    const int day = currentDay;
    const bool ready = rewardReady;
    pay(2);
    if (ready)
        if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->CustomEvent(str("DailyReward", day));
    // Runs whether or not a prize was paid.
    if (AdsController* ads = AdsController::Instance(world())) ads->ShowBanner();
}

void DailyReward::HideRewardedPanel() {
    if (GameObject* p = rewardedPanel.get()) p->setActive(false);
}

void DailyReward::showDays() {
    PrefsStore* prefs = prefsOf(world());
    // -1 stands for no claim so far, which keeps every card unclaimed below.
    const int lastDate = prefs && prefs->hasKey(PrefKeys::DailyRewardLastDate) ? prefs->getInt(PrefKeys::DailyRewardLastDate) : -1;
    // Days before the current one were claimed this week, unless the week started again.
    const bool weekRestarted = rewardReady && lastDate >= 0 && today() > lastDate + 1;
    for (size_t i = 0; i < dayCards.size(); ++i) {
        GameObject* card = dayCards[i].get();
        if (!card) continue;
        const auto& kids = card->transform().children();
        // The week just completed today shows every day claimed until tomorrow.
        const bool weekDone = !rewardReady && currentDay == 0;
        // With currentDay 3, cards 0 to 2 show as claimed. After the last prize currentDay is
        // already 0, and weekDone keeps the whole row claimed for the rest of that date.
        const bool claimed = lastDate >= 0 && !weekRestarted && (weekDone || static_cast<int>(i) < currentDay);
        const bool isToday = static_cast<int>(i) == currentDay && rewardReady;
        // The card's children are found by position: the first is shown for a claimed day, the
        // second for the day that can be claimed now. Reordering them in the scene swaps their
        // meaning.
        if (kids.size() > 0) kids[0]->gameObject().setActive(claimed);
        if (kids.size() > 1) kids[1]->gameObject().setActive(isToday);
    }
    // Both buttons follow the same flag, so the plain and the ad claim are open or closed
    // together.
    for (const Handle<GameObject>& h : {claimButton, claimByAdButton})
        if (GameObject* b = h.get())
            if (auto* button = b->getComponent<fl::Button>()) button->interactable = rewardReady;
    if (Text* t = statusText.get()) {
        if (week.Rewarditems.empty()) t->text = "";
        else if (rewardReady)
            t->text = str("Day ", currentDay + 1, ": ", week.Rewarditems[static_cast<size_t>(currentDay)].cashReward, " cash is ready");
        else t->text = "Come back tomorrow for the next reward";
    }
}

void DailyReward::awake() { Refresh(); }

void DailyReward::reflect(Reflector<DailyReward>& r) {
    r.field("rewardReady", &DailyReward::rewardReady)
        .field("currentDay", &DailyReward::currentDay)
        .field("isRewardedClaim", &DailyReward::isRewardedClaim)
        .field("dateOverride", &DailyReward::dateOverride)
        .op("Claim", &DailyReward::Claim)
        .op("RequestClaimByAd", &DailyReward::RequestClaimByAd)
        .op("ClaimByAd", &DailyReward::ClaimByAd)
        .op("HideRewardedPanel", &DailyReward::HideRewardedPanel)
        .op("Refresh", &DailyReward::Refresh);
}
