/*
 * Answers the dependency check through the dispatcher after 0.1 seconds on its clock, with the
 * status copied at call time.
 */
#include "engine/sdk/app_services_sdk.h"

#include "engine/sdk/dispatcher.h"

namespace fl::sdk {

void AppServicesSdk::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status = answer_;
    dispatcher_.schedule(0.1, 0, [done, status] {
        if (done) done(status);
    });
}

}  // namespace fl::sdk
