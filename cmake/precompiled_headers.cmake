# Precompiled headers. Nearly every source reaches the same standard library and GLM headers through
# engine/core, which costs about a second of parsing per source; the suites add GoogleTest and the
# physics module adds Bullet. Each set is compiled once per build directory by one target and shared
# by every other target built with the same flags (REUSE_FROM), so a cold build parses them a few
# times instead of several hundred. -DFIRELINE_PCH=OFF builds without them, which shows a source that
# forgot an include of its own.

set(FIRELINE_PCH_COMMON
  <algorithm> <any> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <coroutine>
  <cstdint> <deque> <functional> <iomanip> <limits> <map> <memory> <mutex> <numeric> <optional>
  <random> <set> <span> <sstream> <string> <string_view> <thread> <tuple> <typeindex>
  <unordered_map> <unordered_set> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(FIRELINE_PCH_TESTS ${FIRELINE_PCH_COMMON} <gtest/gtest.h>)
set(FIRELINE_PCH_PHYSICS ${FIRELINE_PCH_COMMON} <btBulletCollisionCommon.h> <btBulletDynamicsCommon.h>)

# Every library and executable below `dir`, recursively.
function(_fireline_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _fireline_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the project its precompiled headers: fireline_core owns the common
# set, fireline_test_support the suites' set, fireline_physics its own with Bullet; the rest reuse
# the owner's. Called once, after every target is defined.
function(fireline_precompile_headers)
  if(NOT FIRELINE_PCH)
    return()
  endif()
  target_precompile_headers(fireline_core PRIVATE ${FIRELINE_PCH_COMMON})
  target_precompile_headers(fireline_physics PRIVATE ${FIRELINE_PCH_PHYSICS})
  if(TARGET fireline_test_support)
    target_precompile_headers(fireline_test_support PRIVATE ${FIRELINE_PCH_TESTS})
  endif()
  _fireline_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$"
       OR t MATCHES "^fireline_(core|physics|test_support)$")
      continue()
    endif()
    if(t STREQUAL "tests_ads_stress")
      # One source, and its thread-sanitizer build must not wait for the whole test support.
      continue()
    elseif(t MATCHES "^tests_")
      target_precompile_headers(${t} REUSE_FROM fireline_test_support)
    else()
      target_precompile_headers(${t} REUSE_FROM fireline_core)
    endif()
  endforeach()
endfunction()
