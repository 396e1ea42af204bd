brisomel_test(tools_system_info_test
  SOURCES SystemInfoVersionTest.cpp SystemInfoFoldersTest.cpp SystemInfoComTest.cpp
  LIBS tools)
# The child program that the process tests start; it lies beside the test.
add_executable(tools_process_child ProcessTestChild.cpp)
target_link_libraries(tools_process_child PRIVATE shell32)
brisomel_test(tools_process_test
  SOURCES ProcessStartTest.cpp ProcessListTest.cpp ProcessCommandLineTest.cpp
  LIBS tools)
add_dependencies(tools_process_test tools_process_child)
# The starts in a program that the platform's per-program setting shows
# Windows XP: under Wine 8 GetVersionExW, RtlGetVersion and VerifyVersionInfoW
# all report 5.1 to it, so it sees a whole system before Vista. The setting
# concerns this program's name alone.
brisomel_test(tools_process_xp_test SOURCES ProcessXpModeTest.cpp LIBS tools)
add_dependencies(tools_process_xp_test tools_process_child)
add_test(NAME tools_process_xp_mode
         COMMAND "${BRISOMEL_WINE_RUN}" reg add "HKCU\\Software\\Wine\\AppDefaults\\tools_process_xp_test.exe"
                 /v Version /d winxp /f)
set_tests_properties(tools_process_xp_mode PROPERTIES ENVIRONMENT "BRISOMEL_BUILD=${CMAKE_BINARY_DIR}"
                     FIXTURES_REQUIRED wine FIXTURES_SETUP tools_xp_mode)
set_property(TEST tools_process_xp_test APPEND PROPERTY FIXTURES_REQUIRED tools_xp_mode)
