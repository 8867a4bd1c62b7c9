# Every outside library of the build, found once for the whole tree (each one a Debian package
# that scripts/bootstrap installs); found here, at the top, their targets reach every folder.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# The installer's catalogues are compiled on the build machine, for either build.
find_program(QZ_MSGFMT msgfmt REQUIRED)
if(WIN32)
  return()
endif()

find_package(PkgConfig REQUIRED)
# The toolkit's X11 half.
pkg_check_modules(QZ_X11_GUI REQUIRED IMPORTED_TARGET x11 xrandr cairo cairo-xlib cairo-ft fontconfig
                  pangocairo pangoft2)
# Its accessibility: ATK objects on the AT-SPI2 bus through the ATK bridge.
pkg_check_modules(QZ_ATK REQUIRED IMPORTED_TARGET atk atk-bridge-2.0)
# The tool: audio files in, onsets, pictures, the script read as standard XML.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
# Melodic test and benchmark loops, played from a General MIDI SoundFont.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# The tests read the cursor a window shows.
pkg_check_modules(XFIXES REQUIRED IMPORTED_TARGET xfixes)
# The decoder library's checksum, linked in from the static library.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_STATIC NAMES libdeflate.a REQUIRED)
