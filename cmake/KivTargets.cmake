# Helpers that keep the per-area CMake small: sources are collected from the
# area's folders, so adding a class needs no CMake edit.

# ThreadSanitizer. Set here, before any target exists, so that every library a
# thread test links is instrumented too. It cannot share a process with
# AddressSanitizer, so the two are separate builds.
option(KIV_SANITIZE_THREADS "Build with ThreadSanitizer" OFF)
if(KIV_SANITIZE_THREADS)
  if(KIV_SANITIZE)
    message(FATAL_ERROR "KIV_SANITIZE_THREADS and KIV_SANITIZE cannot be combined: use two build folders")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# mold links the programs on all cores and fastest; lld in a third of the time
# the default linker takes. Whichever the machine has, the default otherwise.
find_program(KIV_MOLD mold)
find_program(KIV_LLD ld.lld)
if(KIV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(KIV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A sanitizer's report names file and line, which line tables give; full debug
# information would take a large share of those builds' compile time.
if(KIV_SANITIZE OR KIV_SANITIZE_THREADS)
  add_compile_options(-g1)
endif()

function(kiv_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

function(kiv_collect_sources out)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# ccache stores compilations that use a precompiled header only with this
# sloppiness; no source of ours uses __DATE__ or __TIME__.
function(kiv_cache_precompiled_headers target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()

# The standard headers most library sources include, parsed once per library
# into a precompiled header instead of once per source: that parse is over a
# third of a library source's compile time. A library's own header is made with
# its own settings, so the compiler always accepts it; a library of a few
# sources would spend more on making it than it saves.
set(KIV_LIBRARY_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string>
  <string_view> <thread> <utility> <vector>)
set(KIV_LIBRARY_PCH_MIN_SOURCES 8)
# With the header, GCC 12 at -O2 inlines std::string's concatenation differently
# in these sources and reports copies out of bounds that cannot happen
# (-Warray-bounds, an error under -Werror), so they parse their headers themselves.
set(KIV_LIBRARY_PCH_SKIPPED
  framework/files/ArchiveExtractor.cpp
  messaging/api/AcarsMsgApi.cpp
  services/dispatcher/ProfilesManagerDB.cpp
  Zava/Map/Profile/VerticalProfileManager.cpp
  Zava/Zava_Main/ShellHandOff.cpp)

# A static library of one area. An area without sources yet still gets a
# target so that the areas above it can name it.
function(kiv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;EXCLUDE_DIRS;DEPS" ${ARGN})
  kiv_collect_sources(sources DIRS ${ARG_DIRS} EXCLUDE ${ARG_EXCLUDE} EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS})
  if(NOT sources)
    set(placeholder ${CMAKE_BINARY_DIR}/placeholders/${name}.cpp)
    file(WRITE ${placeholder} "// ${name} has no sources yet\n")
    set(sources ${placeholder})
  endif()
  # Which library owns a source, for programs that compile a few sources
  # themselves and must not also take them from a library they link.
  foreach(source IN LISTS sources)
    string(MAKE_C_IDENTIFIER "${source}" key)
    set_property(GLOBAL PROPERTY KIV_OWNER_${key} ${name})
  endforeach()
  list(LENGTH sources count)
  set(alone ${KIV_LIBRARY_PCH_SKIPPED})
  list(TRANSFORM alone PREPEND ${CMAKE_SOURCE_DIR}/)
  kiv_unity_batches(${name} ${KIV_LIBRARY_UNITY_BATCH_SIZE} "${alone}" sources ${sources})
  add_library(${name} STATIC ${sources})
  kiv_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Line tables only, as in the sanitizer builds: optimized code keeps few
  # variables to show, and full debug information costs a sixth of their compile time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  # A debug build's tests spent most of their time in the standard library's
  # small functions that -O0 leaves as calls; -Og inlines them at the same
  # compile cost. The sanitizer build has -O1 throughout instead.
  if(NOT KIV_SANITIZE)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-Og>)
  endif()
  if(count GREATER_EQUAL KIV_LIBRARY_PCH_MIN_SOURCES)
    kiv_cache_precompiled_headers(${name})
    target_precompile_headers(${name} PRIVATE ${KIV_LIBRARY_PCH_HEADERS})
    set(skipped ${KIV_LIBRARY_PCH_SKIPPED})
    list(TRANSFORM skipped PREPEND ${CMAKE_SOURCE_DIR}/)
    set_source_files_properties(${skipped} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(kiv_program name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  kiv_collect_sources(sources DIRS ${ARG_DIRS})
  if(sources)
    add_executable(${name} ${sources})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# How a test program's own sources are compiled, for a short cold build.
# The code under test comes optimized from its libraries; optimizing the tests'
# expanded assertions and case tables would take most of the build's time and
# make no test faster that matters, so they get -Og, which keeps them easy to
# debug.
function(kiv_test_compile_settings target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og>)
  # Line tables only: a failure's stack still names file and line, and the
  # compiler writes a fraction of the debug information.
  target_compile_options(${target} PRIVATE -g1)
  # In the sanitizer build the tests' own code leaves out three undefined-behaviour
  # checks, which took a third of its compile time. A null dereference still ends
  # in AddressSanitizer's report. The libraries keep the checks, except in an
  # inline function whose copy the linker takes from a test.
  # They get -Og there, not the build's -O1: instrumented, a test batch took
  # about twice as long to compile at -O1, and the suites ran no faster for it.
  if(KIV_SANITIZE)
    target_compile_options(${target} PRIVATE -Og -fno-sanitize=null,alignment,vptr)
  endif()
  kiv_cache_precompiled_headers(${target})
endfunction()

# GoogleTest and the standard headers most tests use, parsed once per build
# into one precompiled header that every test program shares (one per program
# would take a hundred megabytes each). The compiler takes it only where the
# compile settings match those it was made with, so its carrier is compiled
# like a test program: same settings, same usage requirements, and -fPIE where
# a library's objects would get -fPIC.
function(kiv_test_precompiled_header)
  if(TARGET kiv_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/kiv_test_pch.cpp)
  file(WRITE ${source} "// Carries the precompiled header of the test programs.\n")
  add_library(kiv_test_pch OBJECT ${source})
  kiv_target_defaults(kiv_test_pch)
  kiv_test_compile_settings(kiv_test_pch)
  set_target_properties(kiv_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(kiv_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_link_libraries(kiv_test_pch PRIVATE kiv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(kiv_test_pch PRIVATE <gtest/gtest.h> <chrono> <filesystem> <fstream> <thread>)
endfunction()

# Sources are compiled in batches of this many (0: a whole target in one), so
# that the headers and the instantiations of the standard library's and
# GoogleTest's templates they share are parsed and made once per batch, not once
# per file: on a cold cache that is most of the build's time. In batches of 16
# rather than 8, a library source took about a fifth less compile time and the
# test programs about half (sanitizer build), and a 2-core machine still has
# batches enough to keep busy.
set(KIV_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Test files compiled together in one unit (0: a whole test program)")
set(KIV_LIBRARY_UNITY_BATCH_SIZE 16 CACHE STRING "Library sources compiled together in one unit (0: a whole library, 1: each alone)")
# Test files that keep a helper, constant or fake under the same name as
# another test file of their program (under tests/): they are compiled alone.
# A batch size of 0 shows every such clash at once.
set(KIV_TEST_FILES_COMPILED_ALONE "")
# Library sources that keep a file-local name of the same spelling as another
# source of their library are placed in different batches (scripts/unity-apart
# finds them and writes the list).
option(KIV_UNITY_APART_IGNORED "Batch library sources without regard to their clashes (for scripts/unity-apart)" OFF)
set(KIV_UNITY_APART "")
if(NOT KIV_UNITY_APART_IGNORED)
  include(${CMAKE_CURRENT_LIST_DIR}/KivUnityApart.cmake)
endif()
foreach(group IN LISTS KIV_UNITY_APART)
  string(REPLACE "," ";" members "${group}")
  foreach(member IN LISTS members)
    string(MAKE_C_IDENTIFIER "${member}" key)
    set_property(GLOBAL APPEND PROPERTY KIV_APART_${key} ${members})
  endforeach()
endforeach()

# The batches of one target's files, written by us rather than by CMake's unity
# build: CMake's include each file by its absolute path, so another clone's
# batches differ and miss the compiler cache. Ours name each file from the
# checkout's root, which is on every target's include path. Files in `alone`
# (absolute paths), files outside the checkout, C files and files with compile
# definitions of their own stay apart. Each file goes to the first batch that
# has room and holds no file it clashes with, so that batches keep the files'
# order and change little when a file is added.
function(kiv_unity_batches name size alone out)
  set(result "")
  set(batched "")
  foreach(source IN LISTS ARGN)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(size EQUAL 1 OR source IN_LIST alone OR definitions OR NOT source MATCHES "\\.cpp$"
        OR relative MATCHES "^\\.\\./")
      list(APPEND result ${source})
    else()
      list(APPEND batched ${relative})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(size LESS_EQUAL 0)
    set(size ${count})
  endif()
  set(batches 0)
  set(open 0)
  foreach(member IN LISTS batched)
    string(MAKE_C_IDENTIFIER "${member}" key)
    get_property(avoid GLOBAL PROPERTY KIV_APART_${key})
    set(index ${open})
    while(TRUE)
      if(index EQUAL batches)
        set(batch_${index} "")
        set(filled_${index} 0)
        math(EXPR batches "${batches} + 1")
      endif()
      if(filled_${index} LESS size)
        set(fits TRUE)
        foreach(other IN LISTS batch_${index})
          if(other IN_LIST avoid)
            set(fits FALSE)
            break()
          endif()
        endforeach()
        if(fits)
          list(APPEND batch_${index} ${member})
          math(EXPR filled_${index} "${filled_${index}} + 1")
          break()
        endif()
      endif()
      math(EXPR index "${index} + 1")
    endwhile()
    while(open LESS batches AND NOT filled_${open} LESS size)
      math(EXPR open "${open} + 1")
    endwhile()
  endforeach()
  set(index 0)
  while(index LESS batches)
    set(content "")
    foreach(member IN LISTS batch_${index})
      string(APPEND content "#include \"${member}\"\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND result ${file})
    math(EXPR index "${index} + 1")
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# ctest runs a test program once per test suite, not once per test: starting a
# large sanitizer-built program costs up to a third of a CPU-second, which over
# thousands of tests was most of the sanitizer run's time. A suite's tests share
# a fixture and so one process; a suite that fails is run again whole. The list
# is taken from the program after each link, as GoogleTest's own discovery does.
set(KIV_SUITE_TIMEOUT 300)
function(kiv_suite_tests target)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${ctest_file}
      -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${KIV_SUITE_TIMEOUT}
      "-D ELSEWHERE=$<JOIN:$<TARGET_PROPERTY:${target},KIV_SUITES_RUN_ELSEWHERE>,$<COMMA>>"
      "-D OWN_BROKER=$<JOIN:$<TARGET_PROPERTY:${target},KIV_SUITES_OWN_BROKER>,$<COMMA>>"
      -P ${CMAKE_SOURCE_DIR}/cmake/KivListSuites.cmake
    VERBATIM)
  # A change to the listing relinks, so that every program's list is written again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/KivListSuites.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# One GoogleTest program per area, built from its test folders.
function(kiv_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE_DIRS;DEPS" ${ARGN})
  list(TRANSFORM ARG_DIRS PREPEND tests/)
  list(TRANSFORM ARG_EXCLUDE_DIRS PREPEND tests/)
  kiv_collect_sources(sources DIRS ${ARG_DIRS} EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS})
  if(NOT sources)
    return()
  endif()
  set(alone ${KIV_TEST_FILES_COMPILED_ALONE})
  list(TRANSFORM alone PREPEND ${CMAKE_SOURCE_DIR}/tests/)
  kiv_unity_batches(${name} ${KIV_TEST_UNITY_BATCH_SIZE} "${alone}" sources ${sources})
  add_executable(${name} ${sources})
  kiv_target_defaults(${name})
  kiv_test_compile_settings(${name})
  kiv_test_precompiled_header()
  target_precompile_headers(${name} REUSE_FROM kiv_test_pch)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kiv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # At a fixed address: each suite starts the program afresh, and a position-independent
  # one spent about 40 % of its start applying some two million relocations (vtables,
  # test registrations, the sanitizer's table of globals) before its first test.
  target_link_options(${name} PRIVATE -no-pie)
  kiv_suite_tests(${name})
endfunction()

# Every target that `targets` link, directly or through others, themselves included.
function(kiv_link_closure out)
  set(closure "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending target)
    if(NOT TARGET ${target} OR target IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(type ${target} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(links ${target} ${property})
      if(links)
        list(APPEND pending ${links})
      endif()
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()
