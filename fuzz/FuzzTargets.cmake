# libFuzzer targets, added only to the fuzzing build that scripts/fuzz configures with clang.
# scripts/fuzz names this file as CMAKE_PROJECT_INCLUDE; the targets are added once the whole
# top-level directory is read, so that every library exists.

function(kiv_fuzz_targets)
  # The fuzzing build looks for crashes; clang's extra warnings in other areas must not stop it.
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
      target_compile_options(${target} PRIVATE -Wno-error)
    endif()
  endforeach()

  # One line per target: name, source, libraries.
  kiv_fuzz_target(icao_parser_fuzz fuzz/flightplan/IcaoParserFuzz.cpp kiv_flightplan)
endfunction()

function(kiv_fuzz_target name source)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kiv_fuzz_targets)
