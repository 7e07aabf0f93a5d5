# Each Windows program's version resource (product, version, description) and
# manifest: names beyond 260 characters (longPathAware), UTF-8 as the ANSI
# code page (activeCodePage), Windows 10 and 11 as the systems it was made for.
enable_language(RC)
set(windows_tool_descriptions
    "radioprog=writes a personality file into a radio and verifies it"
    "radioread=reads a radio into a personality file"
    "persprint=prints a personality file as a text report"
    "persedit=turns a personality file into a commented TOML text and back"
    "radiodesk=the personality files, their form, report and run log in the browser")
foreach(entry ${windows_tool_descriptions})
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(RESOURCE_NAME ${CMAKE_MATCH_1})
  set(RESOURCE_DESCRIPTION ${CMAKE_MATCH_2})
  set(RESOURCE_MANIFEST ${CMAKE_BINARY_DIR}/resources/${RESOURCE_NAME}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/package/windows/program.manifest.in ${RESOURCE_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/package/windows/program.rc.in ${CMAKE_BINARY_DIR}/resources/${RESOURCE_NAME}.rc @ONLY)
  target_sources(${RESOURCE_NAME} PRIVATE ${CMAKE_BINARY_DIR}/resources/${RESOURCE_NAME}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${RESOURCE_NAME}.rc TARGET_DIRECTORY ${RESOURCE_NAME}
                              PROPERTIES OBJECT_DEPENDS ${RESOURCE_MANIFEST})
endforeach()

# The resources as Windows reads them from the programs beside the test.
radio_test(windows_resources_test SOURCES package/windows_resources_test.cpp LIBS radio_common version
           DEFINITIONS RADIO_VERSION="${PROJECT_VERSION}")
if(TARGET windows_resources_test)
  add_dependencies(windows_resources_test radioprog radioread persprint persedit radiodesk)
endif()
