# The Win32 half of qorgui: windows and their messages, GDI drawing, Uniscribe, bitmap resources.
target_link_libraries(qorgui PUBLIC user32 gdi32 usp10 comctl32 shell32 oleacc oleaut32)

# The program's entry point (WinMain), which hands control to g_App (a CMainApp the program
# defines) and runs the message loop. An object, not an archive: the C runtime asks for WinMain
# only after the program's archives have been searched.
add_library(qorgui_main OBJECT ${QZ_HALF}/XMain.cpp)
target_link_libraries(qorgui_main PUBLIC qorgui)
target_include_directories(qorgui_main PRIVATE ${QZ_HALF})
