# Picks the platform halves of the classes. Common files carry no platform #ifdefs; each class's
# platform half lives in a folder named after the platform.
if(WIN32)
  set(QZ_OS_DIR win32)
  set(QZ_GUI_DIR win32)
else()
  set(QZ_OS_DIR posix)
  set(QZ_GUI_DIR x11)
endif()

# qz_library(NAME [SHARED] [HALF_DIR dir] SOURCES common.cpp... HALVES Class... LIBS lib...)
# One library of ours: its common sources, the platform halves of the named classes (HALF_DIR/
# Class.cpp, HALF_DIR ${QZ_OS_DIR} unless given), its folder as the public include folder, the
# half's include/ (platform types for common headers) public too and the rest of the half
# private; then the half's own NAME.cmake, when it has one, which sees the half's folder as
# QZ_HALF (its extra sources, system libraries, resources).
function(qz_library name)
  cmake_parse_arguments(L "SHARED" "HALF_DIR" "SOURCES;HALVES;LIBS" ${ARGN})
  if(NOT L_HALF_DIR)
    set(L_HALF_DIR ${QZ_OS_DIR})
  endif()
  set(QZ_HALF ${CMAKE_CURRENT_SOURCE_DIR}/${L_HALF_DIR})
  set(sources ${L_SOURCES})
  foreach(class ${L_HALVES})
    list(APPEND sources ${QZ_HALF}/${class}.cpp)
  endforeach()
  if(L_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${QZ_HALF})
  if(EXISTS ${QZ_HALF}/include)
    target_include_directories(${name} PUBLIC ${QZ_HALF}/include)
  endif()
  if(L_LIBS)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
  include(${QZ_HALF}/${name}.cmake OPTIONAL)
endfunction()
