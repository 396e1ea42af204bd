brisomel_test(tools_text_file_test SOURCES TextFileTest.cpp LIBS tools)
brisomel_test(tools_cda_file_test SOURCES CdaFileTest.cpp LIBS tools)
brisomel_test(tools_run_key_test SOURCES RunKeyTest.cpp LIBS tools)
brisomel_test(tools_locale_test SOURCES LocaleTest.cpp LIBS tools)
