# Helpers shared by every component folder under src/.
#
#   vmq_library(NAME DEPS <targets...>)
#       static library vmq_NAME from the folder's *.cc files (tests, fuzz and
#       bench folders excluded); headers are included as "NAME/file.h".
#   vmq_tests(NAME [DEPS <targets...>])
#       one GoogleTest executable test_NAME from test/*.cc, registered with ctest.
#   vmq_fuzzer(NAME TARGET SOURCE)
#       a libFuzzer target when VMQ_FUZZ is on; in test builds a replay driver
#       that runs the committed inputs under fuzz/corpus/TARGET as a ctest.

set(VMQ_SRC_ROOT ${CMAKE_SOURCE_DIR}/src)

# Tests, replays and fuzzers find the checkout's files through VMQ_REPO_ROOT.
# It is "." and ctest runs them from the checkout (scripts/run-fuzzers too),
# so their objects compile alike in every checkout and share ccache hits; an
# absolute path here would make every test object of a new worktree a miss.
set(VMQ_REPO_ROOT_DEFINE ".")

function(vmq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER sources EXCLUDE REGEX "/(test|fuzz|bench)/")
  if(NOT sources)
    # A component whose sources have not landed yet: headers only.
    add_library(vmq_${name} INTERFACE)
    target_include_directories(vmq_${name} INTERFACE ${VMQ_SRC_ROOT})
    target_link_libraries(vmq_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(vmq_${name} STATIC ${sources})
  target_include_directories(vmq_${name} PUBLIC ${VMQ_SRC_ROOT})
  target_link_libraries(vmq_${name} PUBLIC ${ARG_DEPS})
endfunction()

function(vmq_tests name)
  if(NOT VMQ_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE vmq_${name} ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE VMQ_REPO_ROOT="${VMQ_REPO_ROOT_DEFINE}")
  add_test(NAME test_${name} COMMAND test_${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

function(vmq_fuzzer name target source)
  set(input_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
  if(VMQ_FUZZ)
    add_executable(fuzz_${target} ${source})
    target_link_libraries(fuzz_${target} PRIVATE vmq_${name})
    target_compile_definitions(fuzz_${target} PRIVATE VMQ_REPO_ROOT="${VMQ_REPO_ROOT_DEFINE}")
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  elseif(VMQ_TESTS)
    add_executable(replay_${target} ${source} ${VMQ_SRC_ROOT}/../cmake/fuzz_replay_main.cc)
    target_link_libraries(replay_${target} PRIVATE vmq_${name})
    target_compile_definitions(replay_${target} PRIVATE VMQ_REPO_ROOT="${VMQ_REPO_ROOT_DEFINE}")
    add_test(NAME replay_${target} COMMAND replay_${target} ${input_dir} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

#   vmq_bench(NAME TARGET SOURCE...)
#       a benchmark driver bench_TARGET (only when VMQ_BENCH is on), placed in
#       <build>/bench where bench/run.py finds it.
function(vmq_bench name target)
  if(NOT VMQ_BENCH)
    return()
  endif()
  add_executable(bench_${target} ${ARGN})
  target_link_libraries(bench_${target} PRIVATE vmq_${name})
  set_target_properties(bench_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

#   vmq_test_driver(NAME MODULE SOURCE...)
#       a test-only CPython extension MODULE over component NAME, built when
#       VMQ_TEST_DRIVERS is on into <build>/drivers; pytest imports it from
#       there (never shipped in the wheel).
function(vmq_test_driver name module)
  if(NOT VMQ_TEST_DRIVERS)
    return()
  endif()
  find_package(Python 3.11 REQUIRED COMPONENTS Interpreter Development.Module)
  Python_add_library(${module} MODULE WITH_SOABI ${ARGN})
  target_link_libraries(${module} PRIVATE vmq_${name})
  set_target_properties(${module} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drivers)
endfunction()
