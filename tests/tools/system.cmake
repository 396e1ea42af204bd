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
