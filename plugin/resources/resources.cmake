# The module's resources. Included by plugin/CMakeLists.txt; sets plugin_rc.
#
# The bitmaps are drawn at build time by make_bitmaps.py. Brisomel.rc is
# compiled once, into the object library plugin_resources; the DLL gets its
# object through plugin_rc, and test programs that show the dialogs link
# plugin_resources, so they carry the same resources as the DLL.
find_program(BRISOMEL_PYTHON3 python3 REQUIRED)

set(_resources_src ${CMAKE_CURRENT_LIST_DIR})
set(_resources_out ${CMAKE_BINARY_DIR}/plugin/resources)
set(plugin_bitmaps ${_resources_out}/header.bmp ${_resources_out}/information.bmp)

add_custom_command(OUTPUT ${plugin_bitmaps}
  COMMAND ${BRISOMEL_PYTHON3} ${_resources_src}/make_bitmaps.py ${_resources_out}
  DEPENDS ${_resources_src}/make_bitmaps.py
  COMMENT "Drawing the module's bitmaps"
  VERBATIM)
add_custom_target(plugin_bitmaps_generated DEPENDS ${plugin_bitmaps})

# plugin_resources_add(<target> <rc file>): an object library that compiles an
# .rc which includes Brisomel.rc (or Brisomel.rc itself) with the bitmaps.
function(plugin_resources_add target rc)
  set(_resources_src ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(_resources_out ${CMAKE_BINARY_DIR}/plugin/resources)
  set(plugin_bitmaps ${_resources_out}/header.bmp ${_resources_out}/information.bmp)
  add_library(${target} OBJECT ${rc})
  target_include_directories(${target} PRIVATE ${_resources_out} ${_resources_src})
  add_dependencies(${target} plugin_bitmaps_generated)
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
    "${plugin_bitmaps};${_resources_src}/Brisomel.rc;${_resources_src}/Brisomel.manifest;${_resources_src}/ResourceIds.h")
endfunction()

plugin_resources_add(plugin_resources ${_resources_src}/Brisomel.rc)
set(plugin_rc $<TARGET_OBJECTS:plugin_resources>)
