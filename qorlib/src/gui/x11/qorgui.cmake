# The X11 half of qorgui: Xlib with RandR, Cairo and fontconfig.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QZ_X11_GUI REQUIRED IMPORTED_TARGET x11 xrandr cairo cairo-xlib cairo-ft fontconfig)
find_package(Threads REQUIRED)
target_sources(qorgui PRIVATE ${QZ_GUI_PLATFORM}/X11Display.cpp)
target_link_libraries(qorgui PUBLIC PkgConfig::QZ_X11_GUI Threads::Threads)

# The program's entry point, which hands control to g_App (a CMainApp the program defines).
add_library(qorgui_main STATIC ${QZ_GUI_PLATFORM}/XMain.cpp)
target_link_libraries(qorgui_main PUBLIC qorgui)
