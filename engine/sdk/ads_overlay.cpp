/*
 * Draws the simulated ad network on its own canvas: a full-screen ad, a consent form and banners.
 * buildAdsOverlay makes the object tree once, with the ad and the form hidden, and keeps handles
 * to the changing parts in the AdsOverlay component. From then on lateUpdate reads the ads' state
 * from the SdkService and copies it into those parts. Clicks go the other way: a button runs a
 * named operation on AdsOverlay, which hands it to the SDK and touches no widget itself, so the
 * outcome shows when lateUpdate next reads the state.
 */
#include "engine/sdk/ads_overlay.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/sdk_service.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace fl::sdk {

namespace {

constexpr Vec4 kBackdrop{0.02f, 0.02f, 0.03f, 0.96f};
constexpr Vec4 kCard{0.1f, 0.11f, 0.14f, 1.f};
constexpr Vec4 kButton{0.2f, 0.22f, 0.27f, 1.f};
constexpr Vec4 kAccent{0.26f, 0.55f, 0.95f, 1.f};

// The simulated network's advertisers: a line each, picked by the ad's id.
struct Sponsor {
    const char* name;
    const char* tagline;
    Vec4 color;
};
constexpr std::array<Sponsor, 5> kSponsors = {{
    {"IRONCLAD BOOTS", "Field-tested soles. Free returns for 60 days.", {0.42f, 0.3f, 0.2f, 1.f}},
    {"FRONTLINE ENERGY", "Zero sugar. All focus.", {0.15f, 0.5f, 0.3f, 1.f}},
    {"SKYLINE VPN", "Play from anywhere. One tap.", {0.2f, 0.32f, 0.6f, 1.f}},
    {"TIDEWATER TOURS", "Ten islands, one ticket.", {0.1f, 0.45f, 0.55f, 1.f}},
    {"NORTHSTAR BANK", "An account in four minutes.", {0.45f, 0.2f, 0.45f, 1.f}},
}};

// With the default pivot the offset leads from the anchor to the child's centre, so its edges lie
// half the size to either side of that point.
GameObject& node(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivot = Vec2(0.5f)) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(anchor, size, offset, pivot);
    return o;
}

// A colour with zero alpha gives a layout-only object: no Image is added and blocks has no effect.
// The caller may then add an Image of its own, as the progress bar does.
GameObject& filled(World& w, GameObject& parent, const std::string& name, Vec4 color, bool blocks) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().stretchToParent();
    if (color.a > 0) {
        Image& img = o.addComponent<Image>();
        img.color = color;
        img.raycastTarget = blocks;
    }
    return o;
}

Text& label(World& w, GameObject& parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 size, Vec2 offset, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = Vec4(1.f)) {
    Text& t = node(w, parent, name, anchor, size, offset).addComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    // Text never takes the pointer, so a click on a button's caption reaches the button's own
    // Image.
    t.raycastTarget = false;
    return t;
}

// The click is bound by name: op must be one of the names registered in AdsOverlay::reflect, and
// target must be the object that carries the AdsOverlay component, not the button's parent.
Button& button(World& w, GameObject& parent, GameObject& target, const std::string& name, const std::string& text, Vec2 anchor, Vec2 size,
               Vec2 offset, const char* op, Vec4 color = kButton) {
    GameObject& o = node(w, parent, name, anchor, size, offset);
    o.addComponent<Image>().color = color;
    Button& b = o.addComponent<Button>();
    b.onClick.addOperation(target, "AdsOverlay", op);
    label(w, o, "Label", text, Vec2(0.5f), size, Vec2(0.f), 20);
    return b;
}

// Acts only on a change of state, so lateUpdate can call it every frame; a handle whose object is
// gone is ignored.
void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Anchor and pivot of a banner position on the canvas (y grows downwards).
Vec2 anchorOf(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopCenter: return Vec2(0.5f, 0.f);
        case BannerPosition::BottomCenter: return Vec2(0.5f, 1.f);
        case BannerPosition::TopLeft: return Vec2(0.f, 0.f);
        case BannerPosition::TopRight: return Vec2(1.f, 0.f);
        case BannerPosition::BottomLeft: return Vec2(0.f, 1.f);
        case BannerPosition::BottomRight: return Vec2(1.f, 1.f);
        case BannerPosition::Center: return Vec2(0.5f, 0.5f);
    }
    return Vec2(0.5f, 0.f);
}

}  // namespace

GameObject& buildAdsOverlay(World& w, SdkService&) {
    GameObject& root = w.createObject("AdsOverlay");
    root.setSurvivesSceneLoad(true);
    root.setRunsWhileSuspended(true);  // the ad's countdown and buttons work while the game holds
    root.addComponent<Canvas>().sortOrder = 1000;
    AdsOverlay& overlay = root.addComponent<AdsOverlay>();

    // This container spans the canvas but has no Image, so it adds no click target of its own over
    // the game; each banner brings its own.
    overlay.banners = &filled(w, root, "Banners", Vec4(0.f), false);

    GameObject& full = filled(w, root, "FullScreen", kBackdrop, true);
    overlay.fullScreen = &full;
    // The offset is to the centre: 340 less half of the 600 width leaves a margin of 40 at the
    // left.
    overlay.heading = &label(w, full, "Heading", "Advertisement", Vec2(0.f, 0.f), Vec2(600, 40), Vec2(340, 36), 20, TextAnchor::MiddleLeft,
                             Vec4(0.7f, 0.72f, 0.76f, 1.f));
    GameObject& creative = node(w, full, "Creative", Vec2(0.5f), Vec2(760, 380), Vec2(0, -20));
    overlay.creative = &creative.addComponent<Image>();
    overlay.creative->raycastTarget = false;
    overlay.sponsor = &label(w, creative, "Sponsor", "", Vec2(0.5f), Vec2(720, 80), Vec2(0, -50), 54);
    overlay.tagline = &label(w, creative, "Tagline", "", Vec2(0.5f), Vec2(720, 40), Vec2(0, 30), 24);
    button(w, creative, root, "LearnMore", "LEARN MORE", Vec2(0.5f, 1.f), Vec2(240, 54), Vec2(0, -50), "LearnMore", kAccent);
    overlay.countdown = &label(w, full, "Countdown", "", Vec2(1.f, 0.f), Vec2(360, 40), Vec2(-260, 36), 22, TextAnchor::MiddleRight);
    Button& close = button(w, full, root, "Close", "X", Vec2(1.f, 0.f), Vec2(200, 48), Vec2(-120, 90), "Close");
    overlay.closeButton = &close.gameObject();
    // button() puts its caption in a child object, so the Text is looked up below the button;
    // lateUpdate replaces the initial "X".
    overlay.closeLabel = close.gameObject().getComponentInChildren<Text>();
    GameObject& track = node(w, full, "Track", Vec2(0.5f, 1.f), Vec2(760, 10), Vec2(0, -60));
    track.addComponent<Image>().color = Vec4(0.2f, 0.22f, 0.26f, 1.f);
    // Zero alpha keeps filled() from adding an Image, leaving room for the Filled one set up next.
    GameObject& bar = filled(w, track, "Progress", Vec4(0.f), false);
    Image& fill = bar.addComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.color = kAccent;
    fill.raycastTarget = false;
    overlay.progress = &fill;
    full.setActive(false);

    GameObject& form = filled(w, root, "ConsentForm", Vec4(0, 0, 0, 0.8f), true);
    overlay.consentForm = &form;
    GameObject& card = node(w, form, "Card", Vec2(0.5f), Vec2(760, 420), Vec2(0.f));
    card.addComponent<Image>().color = kCard;
    label(w, card, "Title", "Your privacy choices", Vec2(0.5f, 0.f), Vec2(700, 50), Vec2(0, 50), 32);
    const char* lines[] = {"Fireline and its advertising partners would like to use data from this device",
                           "to show you ads that suit you and to measure how they perform.",
                           "If you do not consent you still see ads, but they are not personalised.",
                           "You can change your choice later in the settings of the ads partner."};
    // Line centres run 120, 154, 188, 222 from the card's top; the last ends at 237, clear of the
    // buttons, which start at 330 on the 420 high card.
    float y = 120;
    for (const char* l : lines) {
        label(w, card, "Line", l, Vec2(0.5f, 0.f), Vec2(700, 30), Vec2(0, y), 18, TextAnchor::MiddleCenter, Vec4(0.8f, 0.82f, 0.86f, 1.f));
        y += 34;
    }
    button(w, card, root, "Consent", "CONSENT", Vec2(0.5f, 1.f), Vec2(260, 60), Vec2(-150, -60), "Consent", kAccent);
    button(w, card, root, "DoNotConsent", "DO NOT CONSENT", Vec2(0.5f, 1.f), Vec2(260, 60), Vec2(150, -60), "DoNotConsent");
    form.setActive(false);
    return root;
}

void AdsOverlay::Close() {
    if (SdkService* sdk = sdkOf(world())) {
        std::string why;
        // The SDK may refuse to close; the reason is logged and the ad stays up, because only
        // lateUpdate hides it, once showing() returns null.
        if (!sdk->ads().closeShowing(why)) logInfo("ads-sdk", str("close: ", why));
    }
}

void AdsOverlay::LearnMore() {
    if (SdkService* sdk = sdkOf(world())) sdk->ads().clickShowing();
}

void AdsOverlay::Consent() {
    if (SdkService* sdk = sdkOf(world())) sdk->ads().answerConsentForm(true);
}

void AdsOverlay::DoNotConsent() {
    if (SdkService* sdk = sdkOf(world())) sdk->ads().answerConsentForm(false);
}

void AdsOverlay::lateUpdate() {
    SdkService* sdk = sdkOf(world());
    if (!sdk) return;
    AdsSdk& ads = sdk->ads();
    setActive(consentForm, ads.consentFormShowing());
    const AdsSdk::Showing* s = ads.showing();
    setActive(fullScreen, s != nullptr);
    if (s) {
        // The id modulo the table size keeps one sponsor for the whole life of an ad: id 7 with
        // five sponsors gives index 2, the third entry.
        const Sponsor& sp = kSponsors[s->ad->id() % kSponsors.size()];
        const bool rewarded = isRewardedFormat(s->ad->format());
        if (Text* t = heading.get()) t->text = str("Advertisement - ", formatName(s->ad->format()));
        if (Image* c = creative.get()) c->color = sp.color;
        if (Text* t = sponsor.get()) t->text = sp.name;
        if (Text* t = tagline.get()) t->text = sp.tagline;
        // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
        const int left = static_cast<int>(std::ceil(s->remaining()));
        if (Text* t = countdown.get()) {
            if (rewarded) t->text = s->earned ? "Reward earned" : str("Reward in ", left, " s");
            else t->text = s->closable() ? "" : str("Close in ", left, " s");
        }
        // A zero duration shows a full bar instead of dividing by zero.
        if (Image* p = progress.get()) p->setFillAmount(s->duration > 0 ? static_cast<float>(s->elapsed / s->duration) : 1.f);
        setActive(closeButton, s->closable());
        // A rewarded ad can be closable before its reward is earned; the caption then warns that
        // closing forfeits it.
        if (Text* t = closeLabel.get()) t->text = rewarded && !s->earned ? "SKIP (NO REWARD)" : "CLOSE  X";
    }
    // Outside the branch above, because banners must follow the SDK whether or not a full-screen
    // ad is up.
    syncBanners(*sdk);
}

// Matches bannerSlots_ to the SDK's visible banners by view id. Stale slots are removed first,
// together with their objects, then each visible view finds or gets its slot and is placed again,
// so a changed position or size is picked up on the next call.
void AdsOverlay::syncBanners(SdkService& sdk) {
    GameObject* parent = banners.get();
    if (!parent) return;
    const auto visible = sdk.ads().visibleBanners();
    // Slots of banners no longer visible go; new ones get a slot; every slot follows its view.
    std::erase_if(bannerSlots_, [&](const BannerSlot& slot) {
        for (const auto& v : visible)
            if (v->id() == slot.viewId) return false;
        if (GameObject* o = slot.object.get()) world().destroy(*o);
        return true;
    });
    for (const auto& v : visible) {
        BannerSlot* slot = nullptr;
        for (auto& s : bannerSlots_)
            if (s.viewId == v->id()) slot = &s;
        if (!slot) {
            GameObject& o = world().createObject(str("Banner", v->id()), &parent->transform());
            o.addComponent<RectTransform>();
            const Sponsor& sp = kSponsors[v->id() % kSponsors.size()];
            o.addComponent<Image>().color = sp.color;
            // The click component holds the view weakly and must lock it before use, so the
            // overlay does not keep a banner alive.
            o.addComponent<BannerClick>().view = v;
            const Vec2 size = v->pixelSize();
            if (v->size() == AdFormat::MediumRectangle) {
                label(world(), o, "Ad", "AD", Vec2(0.f), Vec2(40, 24), Vec2(24, 16), 14);
                label(world(), o, "Sponsor", sp.name, Vec2(0.5f), Vec2(size.x - 20, 40), Vec2(0, -30), 26);
                label(world(), o, "Tagline", sp.tagline, Vec2(0.5f), Vec2(size.x - 20, 30), Vec2(0, 20), 14);
            } else {
                label(world(), o, "Sponsor", str("AD  ", sp.name, "  -  ", sp.tagline), Vec2(0.5f), size, Vec2(0.f), 14);
            }
            bannerSlots_.push_back(BannerSlot{v->id(), &o});
            // Taken after the push, which may move the vector's elements; the pointer is used only
            // within this pass of the loop.
            slot = &bannerSlots_.back();
        }
        if (GameObject* o = slot->object.get())
            if (RectTransform* r = o->getComponent<RectTransform>()) {
                // Using the same point as anchor and pivot sets the banner flush inside its edge
                // or corner: BottomRight gives (1, 1) for both, so the banner's bottom right
                // corner meets the canvas's. Without a preset position, customPosition places the
                // top left corner, measured from the canvas's top left.
                if (auto p = v->position()) r->place(anchorOf(*p), v->pixelSize(), Vec2(0.f), anchorOf(*p));
                else r->place(Vec2(0.f), v->pixelSize(), v->customPosition(), Vec2(0.f));
            }
    }
}

void BannerClick::onPointerClick(const PointerEvent&) {
    if (auto v = view.lock()) v->click();
}

void AdsOverlay::reflect(Reflector<AdsOverlay>& r) {
    // These strings are what button() binds to; renaming one here without the matching op in
    // buildAdsOverlay breaks that button's link, and the compiler cannot notice.
    r.op("Close", &AdsOverlay::Close).op("LearnMore", &AdsOverlay::LearnMore).op("Consent", &AdsOverlay::Consent).op("DoNotConsent", &AdsOverlay::DoNotConsent);
}

}  // namespace fl::sdk
