/*
 * Writes the ad switch when the reported memory is between 1 and 512 MB; 513 MB or a zero reading
 * leaves the stored value as it was.
 */
#include "game/menu/MobileSpec.h"

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"

void MobileSpec::start() {
    fl::Device* device = fl::deviceOf(world());
    fl::PrefsStore* prefs = fl::prefsOf(world());
    if (!device || !prefs) return;
    const int megabytes = device->systemMemorySize();
    if (megabytes > 0 && megabytes <= kLowMemoryMB) prefs->setString(PrefKeys::DoNotShowAds, PrefDefaults::TrueValue);
}
