# Helpers that give every subsystem the same way to add tests, fuzzers and
# benchmarks in each of the three build trees:
#   native    host g++, release build: unit tests, benchmarks, tools
#   sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer:
#             the same unit tests, plus the libFuzzer targets
#   windows   MinGW-w64: the player, its tools and the Windows test programs,
#             run under Wine through cmake/wine-run.sh

include(GoogleTest)

set(FOLIANT_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
include(${CMAKE_CURRENT_LIST_DIR}/WinePrefixes.cmake)
set(FOLIANT_FUZZ_SECONDS 20 CACHE STRING
    "How long each fuzz target runs as a test")

# foliant_test(NAME name SOURCES ... [LIBS ...] [GUI] [WINEPREFIX dir])
#
# Natively each test case becomes its own ctest entry. On Windows the whole
# program is one entry, run under Wine: starting Wine costs about a second.
# GUI tests share the display and so never run in parallel with each other.
function(foliant_test)
  cmake_parse_arguments(T "GUI" "NAME;WINEPREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    if(NOT T_WINEPREFIX)
      set(T_WINEPREFIX ${FOLIANT_WINEPREFIX})
    endif()
    add_test(NAME ${T_NAME}
             COMMAND ${FOLIANT_WINE_RUN} ${T_WINEPREFIX} $<TARGET_FILE:${T_NAME}>)
    # 77: the wrapper cannot run the program on this machine (no 32-bit Wine).
    set_tests_properties(${T_NAME} PROPERTIES LABELS wine TIMEOUT 300 SKIP_RETURN_CODE 77)
    if(T_GUI)
      set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK display LABELS "wine;gui")
    endif()
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# foliant_fuzzer(NAME name SOURCES ... [LIBS ...] [CORPUS dir] [ARGS ...])
#
# Built only in the sanitize tree. As a test it runs for FOLIANT_FUZZ_SECONDS
# from its seed corpus, with ARGS (libFuzzer options) added; longer runs are
# started by hand (see the README).
function(foliant_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT FOLIANT_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  set(seeds)
  if(F_CORPUS)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${FOLIANT_FUZZ_SECONDS} -print_final_stats=1 \"$@\""
                   $<TARGET_FILE:${F_NAME}> ${F_ARGS} ${work} ${seeds})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz
                       TIMEOUT 600)
endfunction()

# foliant_benchmark(NAME name SOURCES ... [LIBS ...])
#
# Built only in the native tree (optimised, no sanitizers). Benchmarks are run
# by scripts/bench.sh, never as tests.
function(foliant_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR FOLIANT_SANITIZE OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
