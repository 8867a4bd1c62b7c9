# The Windows build's tests: GoogleTest built for Windows from Debian's own sources, and every
# test run under wine (the toolchain's emulator) in a fresh wine prefix of the build folder,
# made once per ctest run by the fixture test wine_prefix.
set(QZ_GOOGLETEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QZ_GOOGLETEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(QZ_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -DPREFIX=${QZ_WINEPREFIX}
         -P ${CMAKE_CURRENT_LIST_DIR}/MakeWinePrefix.cmake)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP qz_wine LABELS unit TIMEOUT 300)
# The server may already have ended by itself, once idle for a while (seen under load): nothing to
# stop is no failure.
add_test(NAME wine_prefix_stop COMMAND sh -c "WINEPREFIX='${QZ_WINEPREFIX}' wineserver -k || true")
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP qz_wine LABELS unit)

# qz_wine_test(NAME): runs the test in the run's wine prefix, quietly, with the decoder DLL on
# the search path of the programs that link it. The tests take turns: they share the prefix's
# registry (the Program Files folder they point at their own instrument) and its all-users
# folder.
function(qz_wine_test name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "WINEPREFIX=${QZ_WINEPREFIX};WINEDEBUG=-all;WINEPATH=${QZ_INSTALLER_DIR}")
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED qz_wine RESOURCE_LOCK qz_wine_prefix)
endfunction()

set(QZ_WINE_TEST_DIRS util script installer library import rexlib gui e2e)
