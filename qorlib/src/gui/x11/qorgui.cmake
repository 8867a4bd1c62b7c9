# The X11 half of qorgui: Xlib with RandR, Cairo, fontconfig and Pango.
target_sources(qorgui PRIVATE ${QZ_HALF}/X11Display.cpp ${QZ_HALF}/X11MainContext.cpp)
target_link_libraries(qorgui PUBLIC PkgConfig::QZ_X11_GUI PkgConfig::QZ_ATK Threads::Threads)

# The program's entry point, which hands control to g_App (a CMainApp the program defines).
add_library(qorgui_main STATIC ${QZ_HALF}/XMain.cpp)
target_link_libraries(qorgui_main PUBLIC qorgui)
target_include_directories(qorgui_main PRIVATE ${QZ_HALF})
