# Test programs are Windows executables run through Wine with a prefix of the
# build's own. Tests that need windows get the Xvfb display that
# scripts/test.sh starts; tests that need HTTP get the local test server.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

find_program(PYTHON3 python3 REQUIRED)
set(BRISOMEL_WINE_RUN "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR "${BRISOMEL_WINE_RUN}")
set(BRISOMEL_TEST_STATE "${CMAKE_BINARY_DIR}/test-state")
file(MAKE_DIRECTORY "${BRISOMEL_TEST_STATE}")
# Wine sees the Linux root as Z:
string(REPLACE "/" "\\" _state_win "${BRISOMEL_TEST_STATE}")
set(BRISOMEL_TEST_STATE_WIN "Z:${_state_win}")

# One prefix for all console tests and one for window tests, each made once
# before the first test that needs it (see scripts/wine-run.sh).
# brisomel_wine_prefix(<fixture> <environment>) registers one such prefix.
add_executable(wine_warmup ${CMAKE_SOURCE_DIR}/tests/common/wine_warmup.cpp)
target_link_libraries(wine_warmup PRIVATE user32 ole32)
function(brisomel_wine_prefix fixture env)
  if(TEST ${fixture}_prefix)
    return()
  endif()
  add_test(NAME ${fixture}_prefix COMMAND "${BRISOMEL_WINE_RUN}" --init $<TARGET_FILE:wine_warmup>)
  add_test(NAME ${fixture}_prefix_stop COMMAND "${BRISOMEL_WINE_RUN}" --stop)
  set_tests_properties(${fixture}_prefix PROPERTIES FIXTURES_SETUP ${fixture} ENVIRONMENT "${env}" TIMEOUT 300)
  set_tests_properties(${fixture}_prefix_stop PROPERTIES FIXTURES_CLEANUP ${fixture} ENVIRONMENT "${env}")
endfunction()
brisomel_wine_prefix(wine "BRISOMEL_BUILD=${CMAKE_BINARY_DIR}")
brisomel_wine_prefix(wine_gui "BRISOMEL_WITH_DISPLAY=1;BRISOMEL_BUILD=${CMAKE_BINARY_DIR}")
# The local HTTP server on 127.0.0.1, on a free port written to a file.
add_test(NAME http_server_start COMMAND "${PYTHON3}" "${CMAKE_SOURCE_DIR}/tests/server/http_server.py"
         --daemon --state "${BRISOMEL_TEST_STATE}")
add_test(NAME http_server_stop COMMAND "${PYTHON3}" "${CMAKE_SOURCE_DIR}/tests/server/http_server.py"
         --stop --state "${BRISOMEL_TEST_STATE}")
set_tests_properties(http_server_start PROPERTIES FIXTURES_SETUP http)
set_tests_properties(http_server_stop PROPERTIES FIXTURES_CLEANUP http)

# brisomel_test(<name> SOURCES ... LIBS ... [GUI] [HTTP] [TIMEOUT s] [PREFIX p])
# One gtest program registered as one ctest test. A program in which a test
# skipped and none failed exits with 77 (tests/common/test_main.cpp), which
# ctest reports as skipped; a failure still fails the program.
# PREFIX p runs it (console only) in a Wine prefix of its own, wineprefix-p,
# for tests that change what every program of a prefix sees (drives, mount
# manager); tests naming the same p share that prefix.
function(brisomel_test name)
  cmake_parse_arguments(T "GUI;HTTP" "TIMEOUT;PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_common gmock gtest)
  add_test(NAME ${name} COMMAND ${name})
  set(env "BRISOMEL_TEST_STATE=${BRISOMEL_TEST_STATE_WIN}" "BRISOMEL_BUILD=${CMAKE_BINARY_DIR}"
          "BRISOMEL_EXPECT_DONE=1")
  if(T_PREFIX)
    if(T_GUI)
      message(FATAL_ERROR "${name}: PREFIX is for console tests")
    endif()
    list(APPEND env "BRISOMEL_PREFIX=${T_PREFIX}")
    set(fixtures wine_${T_PREFIX})
    brisomel_wine_prefix(wine_${T_PREFIX} "BRISOMEL_PREFIX=${T_PREFIX};BRISOMEL_BUILD=${CMAKE_BINARY_DIR}")
  elseif(T_GUI)
    set(fixtures wine_gui)
    list(APPEND env "BRISOMEL_WITH_DISPLAY=1")
    set_property(TEST ${name} APPEND PROPERTY LABELS gui)
  else()
    set(fixtures wine)
  endif()
  if(T_HTTP)
    list(APPEND fixtures http)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED "${fixtures}"
                       TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()
