# Picks the platform halves of the classes. Common files carry no platform #ifdefs; each class's
# platform half lives in a folder named after the platform.
if(WIN32)
  set(QZ_OS_DIR win32)
  set(QZ_GUI_DIR win32)
else()
  set(QZ_OS_DIR posix)
  set(QZ_GUI_DIR x11)
endif()
