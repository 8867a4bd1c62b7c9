# Picks the platform halves of the classes. Common files carry no platform #ifdefs; each class's
# platform half lives in a folder named after the platform.
# QZ_GUI_DIR stays empty where the GUI toolkit has no half yet: the Windows build brings the
# libraries, the decoder DLL and their tests; its window comes later.
if(WIN32)
  set(QZ_OS_DIR win32)
  set(QZ_GUI_DIR "")
else()
  set(QZ_OS_DIR posix)
  set(QZ_GUI_DIR x11)
endif()
