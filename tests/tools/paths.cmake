brisomel_test(tools_path_syntax_test SOURCES PathSyntaxTest.cpp LIBS tools)
brisomel_test(tools_existence_test SOURCES ExistenceTest.cpp LIBS tools)
