# suite_fuzz_target(NAME <name> SOURCES <files...> LINKS <targets...> CORPUS <dir> [MODULES <modules...>])
#
# A libFuzzer target for a parser of outside input, built only in the fuzz tree (-DSUITE_FUZZ=ON with
# clang). Each target is listed with its seed corpus in <build>/fuzz/targets.txt for scripts/fuzz.sh.
# MODULES: modules the target loads at run time (a session's LoadLibrary), built with it.
# fuzz/fuzz_support.h beside this file is on every target's include path.
function(suite_fuzz_target)
  if(NOT SUITE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LINKS;MODULES" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LINKS})
  target_include_directories(${F_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/fuzz")
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  get_filename_component(corpus "${F_CORPUS}" ABSOLUTE)
  file(APPEND "${CMAKE_BINARY_DIR}/fuzz/targets.txt" "${F_NAME} ${corpus}\n")
  if(F_MODULES)
    add_dependencies(${F_NAME} ${F_MODULES})
  endif()
  add_dependencies(fuzz_targets ${F_NAME})
endfunction()

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Everything in the fuzz tree carries coverage and the sanitizers; undefined behaviour halts, so
  # that libFuzzer reports it as a crash and keeps the input.
  # Warnings are the release tree's to refuse: clang's own do not stop the fuzz tree.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -Wno-error)
  add_link_options(-fsanitize=address,undefined)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz/targets.txt" "")
  add_custom_target(fuzz_targets)
endif()
