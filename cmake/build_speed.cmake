# Build time on small machines: precompiled headers and a compiler cache that
# keeps them. Included once, after every target is declared, so it reaches the
# targets other folders add (new test folders, new benches) without lists.
#
# Nearly every file of the game includes the JSON library (through
# engine/objects.h), the log's formatting core (fmt) and the maths library, and every
# test adds GoogleTest and GoogleMock. Parsing them again for each of some 300
# files was a good share of a clean build; one precompiled copy per flavour is
# parsed once:
#   holdout_engine   the library headers, built with the windowing library's
#                    flags only the engine sees
#   holdout_game     the same headers; the program, the tools and the benches
#                    reuse its copy (their flags are the same)
#   holdout_test_pch the same plus GoogleTest and GoogleMock, for every test
#                    program; a target of its own because the compiler refuses
#                    a copy made with another value of a test's own macros
#                    (HOLDOUT_TEST_DATA differs from folder to folder)
# Only third-party and standard headers go in: a change to one of the game's
# own headers rebuilds what includes it, not everything.
#
# A copy that does not fit a file's flags would silently cost the time again:
# CMake asks the compiler to warn (-Winvalid-pch) and the build has no warnings.
# Switch off with -DHOLDOUT_PCH=OFF (for example to check that a file includes
# what it uses).

option(HOLDOUT_PCH "Precompile the heavy third-party headers" ON)

# Under the sanitizers most of a test file's compile time is optimising its
# own expansions of the test macros (some 20 of 26 s for a file of the save
# tests). The test programs' own code runs briefly and is compiled without
# optimisation; the game's code they call keeps the light optimisation.
if(HOLDOUT_SANITIZE)
  set(HOLDOUT_TEST_OPTIMISATION -O0)
endif()

set(HOLDOUT_PCH_LIBRARY_HEADERS
  <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>
  <nlohmann/json.hpp> <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(HOLDOUT_PCH_TEST_HEADERS ${HOLDOUT_PCH_LIBRARY_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Linking: each test program, the game and the tools link the whole game
# (with the sanitizers' runtime in the test tree), some 6 s each with the
# default linker and 2 s with LLVM's. Used where it is installed
# (tools/deps.sh installs it); -DHOLDOUT_LLD=OFF keeps the default one.
option(HOLDOUT_LLD "Link with LLVM's linker where it is installed" ON)
if(HOLDOUT_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" HOLDOUT_HAVE_LLD)
endif()

# A compiler cache keeps precompiled headers only when told that the header's
# time stamps and the macros around it may be trusted (the build makes them).
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
    set(_holdout_launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set(_holdout_${lang}_launcher ${_holdout_launcher})
  endif()
endforeach()

# Test programs compile a few files at a time as one: most of a test file's
# compile is emitting the templates it uses (GoogleTest's, the JSON
# library's, the containers'), and files compiled together emit them once.
# A file that sets macros for what it includes (the PNG reader's one
# implementation) stays on its own.
option(HOLDOUT_UNITY_TESTS "Compile the test programs' files in batches" ON)
set(HOLDOUT_UNITY_BATCH 6 CACHE STRING "Files compiled together as one (test programs and the game library)")
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tests/render/stb_image_impl.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The game's own files compile in batches as well, for the same reason (the
# JSON library's and the containers' templates are most of each file's
# compile). A batch is one file, so two files of one folder (one namespace)
# cannot each keep a file-local helper under the same name: the one-line
# helpers the panels share live in core/scene_helpers.h, meta/shop_ui_common.h
# and combat/stage_helpers.h, and a file brings them in with `using` lines.
# A new file whose helper clashes with another's stops the build with a
# redefinition or an ambiguous call: use the shared helper or give the file's
# own a name of its own.
option(HOLDOUT_UNITY_GAME "Compile the game library's files in batches" ON)

get_property(_holdout_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
if(HOLDOUT_PCH)
  add_library(holdout_test_pch STATIC ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(holdout_test_pch PRIVATE holdout_app GTest::gtest GTest::gmock)
  list(APPEND _holdout_targets holdout_test_pch)
endif()
foreach(target ${_holdout_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  foreach(lang C CXX)
    if(DEFINED _holdout_${lang}_launcher)
      set_property(TARGET ${target} PROPERTY ${lang}_COMPILER_LAUNCHER ${_holdout_${lang}_launcher})
    endif()
  endforeach()
  if(type STREQUAL "EXECUTABLE" AND HOLDOUT_LLD AND HOLDOUT_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
  # Benches measure a Release tree (./play builds them). In the sanitizer
  # tree each would be one more copy of the whole game, some 240 MB to link
  # and store, and nothing runs them: they build there only when asked for
  # (cmake --build build/test --target save_bench).
  get_target_property(sources ${target} SOURCES)
  if(HOLDOUT_SANITIZE AND sources MATCHES "(^|;)${CMAKE_CURRENT_SOURCE_DIR}/bench/")
    set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL TRUE)
  endif()
  if(target STREQUAL "holdout_game" AND HOLDOUT_UNITY_GAME)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HOLDOUT_UNITY_BATCH})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)  # as for the tests, below
  endif()
  if(target MATCHES "^test_" AND HOLDOUT_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HOLDOUT_UNITY_BATCH})
    # The compiler takes a batch's files for headers and warns of a test
    # fixture in a file's own unnamed namespace; in a file of its own it is not.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if((target MATCHES "^test_" OR target STREQUAL "holdout_test_pch") AND DEFINED HOLDOUT_TEST_OPTIMISATION)
    target_compile_options(${target} PRIVATE ${HOLDOUT_TEST_OPTIMISATION})
  endif()
  if(NOT HOLDOUT_PCH)
    continue()
  endif()
  if(target STREQUAL "holdout_engine" OR target STREQUAL "holdout_game")
    target_precompile_headers(${target} PRIVATE ${HOLDOUT_PCH_LIBRARY_HEADERS})
  elseif(target STREQUAL "holdout_test_pch")
    target_precompile_headers(${target} PRIVATE ${HOLDOUT_PCH_TEST_HEADERS})
  elseif(target MATCHES "^test_")
    target_precompile_headers(${target} REUSE_FROM holdout_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM holdout_game)
  endif()
endforeach()
