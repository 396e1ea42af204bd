brisomel_test(tools_file_name_test
  SOURCES FileNameCheckTest.cpp FileNameFixingTest.cpp FileNamePathFixingTest.cpp FileNameUniqueTest.cpp
  LIBS tools)
brisomel_test(tools_file_operations_test
  SOURCES FileOperationsDirectoryTest.cpp FileOperationsCopyTest.cpp FileOperationsQueryTest.cpp
  LIBS tools)
# It presents and removes a drive letter all the time: a prefix of its own.
brisomel_test(tools_device_paths_race_test SOURCES DevicePathsRaceTest.cpp LIBS tools PREFIX drives)
# It maps a scratch drive letter, which every program of a prefix sees: a
# prefix of its own keeps it from the drive-listing tests.
brisomel_test(tools_shell_delete_test SOURCES FileOperationsShellDeleteTest.cpp LIBS tools PREFIX scratchdrive)
