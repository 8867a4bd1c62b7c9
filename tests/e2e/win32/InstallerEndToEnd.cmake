# The Windows program end to end under wine.

# The program folder needs no DLL but Windows' own.
find_program(QZ_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME e2e_win32_imports
         COMMAND ${CMAKE_COMMAND} -DFOLDER=${QZ_INSTALLER_DIR} -DOBJDUMP=${QZ_OBJDUMP}
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckImports.cmake)
set_tests_properties(e2e_win32_imports PROPERTIES LABELS unit)

# quenzar.exe under wine on an Xvfb display of the test's own, driven with xdotool;
# win32_installer_case makes each case's product and checks what is left.
add_executable(win32_installer_case ${CMAKE_CURRENT_LIST_DIR}/InstallerCase.cpp)
target_link_libraries(win32_installer_case PRIVATE qorgui qzlibrary qztestsupport ZLIB::ZLIB)
target_include_directories(win32_installer_case PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# A screen reader's side: the windows' objects through Active Accessibility, a button pressed.
add_executable(win32_accessible_reader ${CMAKE_CURRENT_LIST_DIR}/AccessibleReader.cpp)
target_link_libraries(win32_accessible_reader PRIVATE qorutil oleacc oleaut32 ole32)
target_include_directories(win32_accessible_reader PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# A decoder that forwards to the real one and can hold the worker inside one loop.
add_library(win32_holding_decoder SHARED HoldingDecoder.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HoldingDecoder.cpp)
target_include_directories(win32_holding_decoder PRIVATE ${CMAKE_SOURCE_DIR}/rexlib/include
                           ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(win32_holding_decoder PRIVATE "REXSHARED_API=__declspec(dllexport)")
set_target_properties(win32_holding_decoder PROPERTIES PREFIX "" OUTPUT_NAME rexshared
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/holding)
add_test(NAME e2e_win32_installer
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/InstallerEndToEnd.sh ${QZ_INSTALLER_DIR}
                 $<TARGET_FILE:win32_installer_case> $<TARGET_FILE:win32_holding_decoder>
                 ${CMAKE_BINARY_DIR}/wineprefix-installer $<TARGET_FILE:win32_accessible_reader>)
set_tests_properties(e2e_win32_installer PROPERTIES LABELS gui TIMEOUT 600)
