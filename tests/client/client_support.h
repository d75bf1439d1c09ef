#pragma once
// Runs the game executable as a child process (argument vector, no shell) with a time limit, and
// collects its exit code and output.

#include <string>
#include <vector>

namespace fl::test {

struct RunResult {
    int exitCode = -1;  // -1: killed at the time limit or not started
    std::string out, err;
};

// `env` entries "NAME=value" replace or add to the test's own environment; "NAME=" with nothing
// after removes the variable.
RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds);

// A fresh directory under the system's temporary folder.
std::string makeTempDir();

}  // namespace fl::test
