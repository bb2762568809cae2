# The native build of the pure core (clang): unit tests under the address and undefined-behaviour
# sanitizers, and one libFuzzer target per decoder of outside data.
set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${SANITIZE} -g)
add_link_options(${SANITIZE})

add_subdirectory(core)

if(SUITE_TESTS)
  enable_testing()
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
  set(FIXTURES_DIR "${CMAKE_SOURCE_DIR}/tests/fixtures")
  add_subdirectory(tests/unit/core ${CMAKE_BINARY_DIR}/unit/core)
  # What tools/test names at its end (tools/test-results), on a small CTest run of its own.
  add_test(NAME ToolsTestResults COMMAND sh ${CMAKE_SOURCE_DIR}/tests/tools/test-results/check.sh)
  set_tests_properties(ToolsTestResults PROPERTIES TIMEOUT 120)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_subdirectory(tests/fuzz ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endif()
