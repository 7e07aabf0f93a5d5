# The Windows package: radioprog-VERSION-windows-x86_64.zip with the four
# tools and the radio desk, the example personalities, the manual pages as HTML and a README for
# Windows (cmake --build build-windows --target windows_zip).
set(zip_name radioprog-${PROJECT_VERSION}-windows-x86_64)
set(zip_root ${CMAKE_BINARY_DIR}/${zip_name})
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
find_program(RADIO_GROFF groff REQUIRED)

set(zip_inputs)
foreach(page radioprog radioread persprint persedit radiodesk)
  # Windows' own text of the page (-rW1: its defaults, folders and troubleshooting),
  # without its creation date, so that two builds give the same page.
  add_custom_command(OUTPUT ${zip_root}/manual/${page}.html
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_root}/manual
                     COMMAND sh -c "${RADIO_GROFF} -Thtml -man -rW1 '${CMAKE_SOURCE_DIR}/man/${page}.1' | sed '/^<!-- CreationDate/d' > '${zip_root}/manual/${page}.html'"
                     DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 VERBATIM)
  list(APPEND zip_inputs ${zip_root}/manual/${page}.html)
endforeach()
foreach(example ALTHW EMPTY UHF460 UNIT7)
  add_custom_command(OUTPUT ${zip_root}/examples/${example}.PER
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/examples/${example}.PER ${zip_root}/examples/
                     DEPENDS ${CMAKE_SOURCE_DIR}/examples/${example}.PER VERBATIM)
  list(APPEND zip_inputs ${zip_root}/examples/${example}.PER)
endforeach()
# The README in Windows' line ends, for Notepad of older Windows.
configure_file(${CMAKE_SOURCE_DIR}/package/README-windows.txt ${zip_root}/README.txt @ONLY NEWLINE_STYLE CRLF)
list(APPEND zip_inputs ${zip_root}/README.txt)

# The programs without their debugging information.
set(zip_tools radioprog radioread persprint persedit radiodesk)
set(zip_copies)
foreach(tool ${zip_tools})
  list(APPEND zip_copies COMMAND ${CMAKE_STRIP} -o ${zip_root}/${tool}.exe $<TARGET_FILE:${tool}>)
endforeach()
add_custom_command(OUTPUT ${zip_file}
                   ${zip_copies}
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
                   COMMAND ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip ${zip_name}
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                   DEPENDS ${zip_tools} ${zip_inputs} VERBATIM)
add_custom_target(windows_zip DEPENDS ${zip_file})
