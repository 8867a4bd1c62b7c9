# The Windows half of the decoder library: rexshared.dll in the program folder, the entry points
# exported by name, a version resource with the version that REXLibraryVersion reports, and
# zlib's checksum (linked in from its static library).
target_link_libraries(rexshared PRIVATE ZLIB::ZLIB)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/include/rexshared.h rex_version
     REGEX "#define REX_LIBRARY_VERSION_(MAJOR|MINOR) ")
string(REGEX REPLACE ".*MAJOR ([0-9]+).*" "\\1" rex_major "${rex_version}")
string(REGEX REPLACE ".*MINOR ([0-9]+).*" "\\1" rex_minor "${rex_version}")
enable_language(RC)
target_sources(rexshared PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/win32/rexshared.rc)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/win32/rexshared.rc PROPERTIES
  COMPILE_DEFINITIONS "REX_MAJOR=${rex_major};REX_MINOR=${rex_minor}")
target_compile_definitions(rexshared PRIVATE "REXSHARED_API=__declspec(dllexport)")
set_target_properties(rexshared PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${QZ_INSTALLER_DIR})
