#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fl {

void assertionFailed(const char* condition, std::string_view message, const char* file, int line) {
    // Straight to standard error, past any log sink: a test's log capture must not swallow the reason.
    std::fprintf(stderr, "[error] assert: %.*s (%s failed at %s:%d)\n", static_cast<int>(message.size()), message.data(),
                 condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fl
