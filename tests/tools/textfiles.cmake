brisomel_test(tools_text_file_test SOURCES TextFileTest.cpp LIBS tools)
# It presents a CD-ROM drive through the mount manager, which every program of
# a prefix sees: a prefix of its own keeps it from the drive-listing tests.
brisomel_test(tools_cda_file_test SOURCES CdaFileTest.cpp LIBS tools PREFIX cdrom)
brisomel_test(tools_run_key_test SOURCES RunKeyTest.cpp LIBS tools)
brisomel_test(tools_locale_test SOURCES LocaleTest.cpp LIBS tools)
