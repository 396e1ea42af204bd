brisomel_test(tools_text_file_test SOURCES TextFileTest.cpp LIBS tools)
# It presents a CD-ROM drive through the mount manager, which every program of
# a prefix sees: a prefix of its own keeps it from the drive-listing tests.
brisomel_test(tools_cda_file_test SOURCES CdaFileTest.cpp LIBS tools PREFIX cdrom)
brisomel_test(tools_run_key_test SOURCES RunKeyTest.cpp LIBS tools)
brisomel_test(tools_locale_test SOURCES LocaleTest.cpp LIBS tools)
# Writes that fill their disk: a 64 KiB tmpfs shown as drive Q: of a prefix of
# its own, made before the test and removed after it, also when it fails.
brisomel_test(tools_text_file_full_disk_test SOURCES TextFileFullDiskTest.cpp LIBS tools PREFIX fulldisk)
set(_full_disk_drive "${CMAKE_CURRENT_SOURCE_DIR}/full_disk_drive.sh")
set(_full_disk_args "${CMAKE_BINARY_DIR}/full-disk-q" "${CMAKE_BINARY_DIR}/wineprefix-fulldisk" q)
add_test(NAME tools_full_disk_mount COMMAND "${_full_disk_drive}" mount ${_full_disk_args})
add_test(NAME tools_full_disk_unmount COMMAND "${_full_disk_drive}" unmount ${_full_disk_args})
set_tests_properties(tools_full_disk_mount PROPERTIES FIXTURES_SETUP full_disk FIXTURES_REQUIRED wine_fulldisk)
set_tests_properties(tools_full_disk_unmount PROPERTIES FIXTURES_CLEANUP full_disk FIXTURES_REQUIRED wine_fulldisk)
set_property(TEST tools_text_file_full_disk_test APPEND PROPERTY FIXTURES_REQUIRED full_disk)
