# The Windows installer: radioprog-VERSION-windows-x86_64-setup.exe, made with
# makensis from package/windows_installer.nsi over the zip's folder (the
# stripped programs, the README, the manuals and the examples), so that the two
# hold the same files (cmake --build build-windows --target windows_installer).
find_program(RADIO_MAKENSIS makensis REQUIRED)
set(installer_file ${CMAKE_BINARY_DIR}/${zip_name}-setup.exe)
add_custom_command(OUTPUT ${installer_file}
                   COMMAND ${RADIO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSOURCE=${zip_root}
                           -DOUTFILE=${installer_file} ${CMAKE_SOURCE_DIR}/package/windows_installer.nsi
                   DEPENDS ${zip_file} ${CMAKE_SOURCE_DIR}/package/windows_installer.nsi VERBATIM)
add_custom_target(windows_installer DEPENDS ${installer_file})
