brisomel_test(tools_file_name_test
  SOURCES FileNameCheckTest.cpp FileNameFixingTest.cpp FileNamePathFixingTest.cpp
  LIBS tools)
brisomel_test(tools_file_operations_test
  SOURCES FileOperationsDirectoryTest.cpp FileOperationsCopyTest.cpp FileOperationsQueryTest.cpp
  LIBS tools)
