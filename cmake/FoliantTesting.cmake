# Helpers that give every subsystem the same way to add tests, fuzzers and
# benchmarks in each of the build trees:
#   native    host g++, release build: unit tests, benchmarks, tools
#   sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer:
#             the same unit tests, plus the libFuzzer targets
#   windows, windows32
#             MinGW-w64 (64-bit, 32-bit): the player, its tools, the Windows
#             test programs and benchmarks, run under Wine through
#             cmake/wine-run.sh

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
# started by hand (see docs/testing.md).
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
# A Google Benchmark program, built only in the native tree (optimised, no
# sanitizers) and run by scripts/bench.sh for its figures. As a test it runs
# once in its shortest setting (see foliant_bench_smoke): every benchmark for
# one iteration, and none may report an error (SkipWithError, which leaves
# the exit status alone).
function(foliant_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR FOLIANT_SANITIZE OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  foliant_bench_smoke(NAME ${B_NAME} COMMAND $<TARGET_FILE:${B_NAME}> --benchmark_min_time=0
                      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
endfunction()

# foliant_windows_benchmark(NAME name SOURCES ... [LIBS ...] [SMOKE_ARGS ...] [GUI])
#
# A Windows benchmark program of its own making (it prints its table and
# checks its own results), built in the Windows trees and run by
# scripts/bench.sh under Wine; as a test, once with SMOKE_ARGS, its shortest
# setting. GUI: it shows windows, so it never runs beside the GUI tests.
function(foliant_windows_benchmark)
  cmake_parse_arguments(B "GUI" "NAME" "SOURCES;LIBS;SMOKE_ARGS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
  set(gui)
  if(B_GUI)
    set(gui GUI)
  endif()
  foliant_bench_smoke(NAME ${B_NAME} WINE ${gui} COMMAND $<TARGET_FILE:${B_NAME}> ${B_SMOKE_ARGS})
endfunction()

# foliant_bench_smoke(NAME name COMMAND command... [WINE] [GUI] [LABELS ...]
#                     [ENVIRONMENT ...] [RESOURCE_LOCK ...] [FAIL_REGULAR_EXPRESSION re])
#
# The test `<name>_smoke` (label bench_smoke): a benchmark program or bench
# script run once in its shortest setting. It checks that the benchmark
# runs and that its own checks hold (a failed one ends it with an error),
# never a time: the figures come from scripts/bench.sh. Not in the sanitize
# tree, where no benchmark is built. WINE runs a Windows program under Wine
# in the tree's default prefix, where the stand-in control is registered;
# 77 means the wrapper cannot run it on this machine (skipped).
function(foliant_bench_smoke)
  cmake_parse_arguments(S "WINE;GUI" "NAME;FAIL_REGULAR_EXPRESSION" "COMMAND;LABELS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  if(FOLIANT_SANITIZE)
    return()
  endif()
  set(labels bench_smoke ${S_LABELS})
  set(locks ${S_RESOURCE_LOCK})
  set(command ${S_COMMAND})
  if(S_WINE)
    set(command ${FOLIANT_WINE_RUN} ${FOLIANT_WINEPREFIX} ${S_COMMAND})
    list(APPEND labels wine)
  endif()
  if(S_GUI)
    list(APPEND labels gui)
    list(APPEND locks display)
  endif()
  add_test(NAME ${S_NAME}_smoke COMMAND ${command})
  set_tests_properties(${S_NAME}_smoke PROPERTIES LABELS "${labels}" TIMEOUT 300 SKIP_RETURN_CODE 77)
  if(locks)
    set_tests_properties(${S_NAME}_smoke PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
  if(S_ENVIRONMENT)
    set_tests_properties(${S_NAME}_smoke PROPERTIES ENVIRONMENT "${S_ENVIRONMENT}")
  endif()
  if(S_FAIL_REGULAR_EXPRESSION)
    set_tests_properties(${S_NAME}_smoke PROPERTIES FAIL_REGULAR_EXPRESSION "${S_FAIL_REGULAR_EXPRESSION}")
  endif()
endfunction()
