#pragma once
// Programmer errors: a broken promise of the code itself (a call in the wrong place, a table
// registered twice), never bad data from outside, which logs one line and falls back instead.
// FL_ASSERT checks in every build: one error line naming the check and where it is, then the process
// aborts, so the fault is fixed rather than hidden (death tests catch it).
//
//   FL_ASSERT(!inFrameWalk_, "a scene load cannot be finished in the middle of a frame");

#include <string_view>

namespace fl {

[[noreturn]] void assertionFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace fl

#define FL_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::fl::assertionFailed(#condition, (message), __FILE__, __LINE__))
