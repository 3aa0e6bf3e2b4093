# Shared helpers for the per-folder CMakeLists.
#
# Every library keeps its headers and sources in its folder's src/ and its
# tests in tests/. Headers are included relative to the repository root, e.g.
#   #include "morva-lexer/src/token.hpp"
# so that equal file names in two libraries never collide.

# Most of the time of a typical source file goes into its headers (the standard library,
# GoogleTest, Qt, the engine's node and box types) and into the inline code they bring, which
# every file instantiates and optimises again. Compiling a target's sources in batches, one
# translation unit per batch, pays for that once per batch. Sources must therefore not define
# two internal names alike within one target. Batches make a clean build fast but an edit slow
# (touching one file compiles its whole batch again), so developer builds (`make dev`) turn them
# off and precompile the common headers of each target instead.
option(QUILLORA_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(QUILLORA_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch of a batched build")

# quillora_unity_build(<target>)
function(quillora_unity_build target)
  if(QUILLORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLORA_UNITY_BATCH_SIZE})
  endif()
endfunction()

# The headers that nearly every source of the tree includes, compiled once per target when the
# sources are compiled one by one.
set(QUILLORA_COMMON_PCH <algorithm> <array> <cstddef> <cstdint> <expected> <memory> <optional>
    <string> <string_view> <utility> <variant> <vector>)

# quillora_precompile(<target> <system headers...>)
# Every source of a target depends on its precompiled header, so a header of our own in it would
# make touching that header (or any it includes) rebuild the whole target, sources that never use
# it included. Only the standard library's and other packages' headers, which do not change
# between builds, are precompiled.
function(quillora_precompile target)
  set(headers ${QUILLORA_COMMON_PCH})
  foreach(header ${ARGN})
    if(NOT header MATCHES "^<")
      message(FATAL_ERROR "${target}: only system headers are precompiled, not ${header}")
    endif()
    list(APPEND headers ${header})
  endforeach()
  if(NOT QUILLORA_UNITY_BUILD)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# quillora_inline_freely(<target>)
# The math engine's hot paths (the lexer, expander, parser and layout) are many small functions
# spread over files that a batch compiles as one unit; g++ stops inlining into a unit once it
# has grown by 40%, so which calls are inlined came to depend on which files share a batch, and
# adding a file elsewhere could cost the engine a few percent. A higher limit lets the inliner
# judge each call on its own. Only optimised builds of the engine's libraries take it: tests,
# which g++ 12 then warns about falsely, and the sanitizer builds keep the default.
function(quillora_inline_freely target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:--param=inline-unit-growth=300>)
  quillora_profile_guided(${target})
endfunction()

# Long formulas run through much of the engine's code, so that fetching instructions and
# mispredicted branches take more of their time than the instructions themselves. The Release
# build of the engine is therefore optimised with a profile (`make test`, `make run` and
# `make bench` record it first, see the Makefile): an instrumented build of the engine
# (QUILLORA_PGO_GENERATE=<dir>) typesets the formulas of the application's fixtures and the
# fuzzer's seeds (tools/pgo) and writes its counts there, and the optimised build
# (QUILLORA_PGO_USE=<dir>) lays hot code out together and cold code apart from them. Code the
# training never reaches is optimised as it would be with no profile; a source edited since the
# profile was recorded is optimised without it.
set(QUILLORA_PGO_GENERATE "" CACHE PATH "Instrument the engine, writing its profile here")
set(QUILLORA_PGO_USE "" CACHE PATH "Optimise the engine with the profile recorded here")

# quillora_profile_guided(<target>)
function(quillora_profile_guided target)
  # Profiles are found by the objects' paths below the build folder, which the instrumented and
  # the optimised builds share.
  set(prefix -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  if(QUILLORA_PGO_GENERATE)
    target_compile_options(${target} PRIVATE
      -fprofile-generate=${QUILLORA_PGO_GENERATE} -fprofile-update=single ${prefix})
    target_link_options(${target} INTERFACE -fprofile-generate=${QUILLORA_PGO_GENERATE})
  elseif(QUILLORA_PGO_USE)
    # A function edited since the profile was recorded is compiled without its counts, and g++
    # warns of the missing counts in its callers with no option to name: the optimised build
    # does not fail on them. The engine's warnings stay errors in the builds that take no
    # profile (`make dev`, `make sanitize`).
    target_compile_options(${target} PRIVATE
      -fprofile-use=${QUILLORA_PGO_USE} -fprofile-partial-training ${prefix}
      -Wno-missing-profile -Wno-coverage-mismatch -Wno-error)
  endif()
endfunction()

# quillora_add_library(<target> [DEPS <targets...>] [PCH <system headers...>])
# A static library from every .cpp/.S below ./src.
function(quillora_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.S)
  if(NOT sources)
    # A library with no sources yet still gives its dependents the include path.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  quillora_precompile(${target} ${ARG_PCH})
  quillora_unity_build(${target})
endfunction()

# quillora_add_tests(<target> [DEPS <targets...>] [ENV <VAR=value...>] [PCH <system headers...>])
# One GoogleTest executable from every .cpp in ./tests, registered with ctest.
function(quillora_add_tests target)
  if(NOT QUILLORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;ENV;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    QUILLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUILLORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  quillora_precompile(${target} <gtest/gtest.h> ${ARG_PCH})
  quillora_unity_build(${target})
  # The tests are listed when ctest runs, not after each link, so that a rebuild does not start
  # every test program it relinks.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 300)
endfunction()

# quillora_add_scaled_tests(<target> FILTER <gtest filter> [SCALES <ratios...>]
#                           [SCREENS <gtest filter>])
# Runs the cases of <target> that FILTER names once more on screens of each of SCALES (1.5 and 2
# unless given) device pixels per point, as "1.5x/..." and so on (the offscreen platform takes
# QT_SCALE_FACTOR), and those that SCREENS names on two screens of 1 and 2, as "screens/...". The
# cases read the ratio of their window.
function(quillora_add_scaled_tests target)
  if(NOT QUILLORA_BUILD_TESTS OR NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(ARG "" "FILTER;SCREENS" "SCALES" ${ARGN})
  if(NOT ARG_SCALES)
    set(ARG_SCALES 1.5 2)
  endif()
  foreach(scale IN LISTS ARG_SCALES)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${scale}x/"
      TEST_FILTER "${ARG_FILTER}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}" TIMEOUT 300)
  endforeach()
  if(ARG_SCREENS)
    set(screens "${PROJECT_SOURCE_DIR}/ui/tests/data/two_densities.json")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "screens/"
      TEST_FILTER "${ARG_SCREENS}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screens}" TIMEOUT 300)
  endif()
endfunction()
