#pragma once
// The simulated app-services SDK: the dependency check a game runs at start and the default app
// instance it fetches afterwards. The check answers on a worker thread with the status the
// SdkConfig names.

#include <functional>
#include <string>

#include "engine/sdk/sdk_config.h"

namespace fl::sdk {

class Dispatcher;

struct App {
    std::string name = "[DEFAULT]";
};

class AppServicesSdk {
public:
    AppServicesSdk(Dispatcher& dispatcher, DependencyStatus answer) : dispatcher_(dispatcher), answer_(answer) {}

    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    const App& defaultInstance() const { return app_; }

private:
    Dispatcher& dispatcher_;
    DependencyStatus answer_;
    App app_;
};

}  // namespace fl::sdk
