/*
 * Copies state kept elsewhere onto UI objects. The locked look, mode views and page dots poll
 * their source in every late update, so a change shows up without any event being sent, while the
 * price tags are read just once, at start. Nothing here writes back to the preferences, ladder or
 * shop.
 */
#include "content/scenes/menu_widgets.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/match/InfiniteLevelManager.h"
#include "game/menu/Weapon_Manager.h"

namespace content {

using namespace fl;

void LockedLook::lateUpdate() {
    const Button* b = gameObject().getComponent<Button>();
    const bool open = b && b->interactable;
    if (Image* img = gameObject().getComponent<Image>()) img->color = open ? openColor : lockedColor;
    // The padlock must be active exactly when the button is not open, so equal values mean it is
    // out of date.
    if (GameObject* p = padlock.get(); p && p->activeSelf() == open) p->setActive(!open);
}

void ModeViews::lateUpdate() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    const std::string mode = prefs->getString(PrefKeys::Mode);
    for (const auto& [name, view] : views)
        if (GameObject* v = view.get(); v && v->activeSelf() != (name == mode)) v->setActive(name == mode);
}

void ProgressFill::onEnable() { shownAt_ = time().time(); }

void ProgressFill::update() {
    // With `seconds` at 4, one second after showing gives 0.25; zero or less gives a full bar
    // instead of a division by zero.
    if (Image* img = gameObject().getComponent<Image>())
        img->setFillAmount(seconds > 0 ? (time().time() - shownAt_) / seconds : 1.f);
}

void PageDots::lateUpdate() {
    const InfiniteLevelManager* ladder = InfiniteLevelManager::Instance(world());
    const int page = ladder ? ladder->currentMultiplier : 0;
    for (size_t i = 0; i < dots.size(); ++i)
        if (Image* d = dots[i].get()) d->color = static_cast<int>(i) == page ? onColor : offColor;
}

void ShopPriceTags::start() {
    const Weapon_Manager* shop = Weapon_Manager::Instance(world());
    if (!shop) return;
    for (size_t i = 0; i < tags.size(); ++i)
        if (GameObject* t = tags[i].get()) {
            // The tag's position in the list is the weapon index asked of the shop, so `tags` must
            // keep the shop's weapon order.
            const bool show = !shop->owned(static_cast<int>(i));
            if (t->activeSelf() != show) t->setActive(show);
        }
}

}  // namespace content
