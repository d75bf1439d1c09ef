/*
 * Turns button presses into Device calls: start() builds the store link that Share() hands over,
 * and the other handlers go through open(). Without a Device nothing is opened or shared, yet the
 * promotion handlers still report their event.
 */
#include "game/analytics/UTM_Manager.h"

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "game/analytics/AnalyticsManager.h"

using namespace fl;

void UTM_Manager::start() {
    const Device* d = deviceOf(world());
    // With no Device the identifier is empty and the link ends in "id=".
    const std::string id = d ? d->applicationIdentifier() : "";
    subject = storeHost + "/store/apps/details?id=" + id;
    // Both strings are overwritten here, so values set through reflection before start() are lost.
    shareMessage = subject;
}

void UTM_Manager::open(const std::string& address) {
    if (Device* d = deviceOf(world())) d->openAddress(address);
}

void UTM_Manager::Share() {
    if (Device* d = deviceOf(world())) d->share(subject, subject, shareMessage);
}

void UTM_Manager::RateUs() { open(container.rateUs); }
void UTM_Manager::More() { open(container.more); }

void UTM_Manager::Utm_PromoA() {
    open(container.promoGameA);
    // Sent whether or not open() found a Device, so it counts presses rather than pages shown.
    if (AnalyticsManager* a = AnalyticsManager::Instance(world())) a->CustomEvent("PromoA_UTM");
}

void UTM_Manager::Utm_PromoB() {
    open(container.promoGameB);
    if (AnalyticsManager* a = AnalyticsManager::Instance(world())) a->CustomEvent("PromoB_UTM");
}

void UTM_Manager::PrivacyPolicy(std::string location) { open(location); }

void UTM_Manager::reflect(Reflector<UTM_Manager>& r) {
    r.field("subject", &UTM_Manager::subject)
        .field("shareMessage", &UTM_Manager::shareMessage)
        .op("Share", &UTM_Manager::Share)
        .op("RateUs", &UTM_Manager::RateUs)
        .op("More", &UTM_Manager::More)
        .op("Utm_PromoA", &UTM_Manager::Utm_PromoA)
        .op("Utm_PromoB", &UTM_Manager::Utm_PromoB)
        .op("PrivacyPolicy", &UTM_Manager::PrivacyPolicy);
}
