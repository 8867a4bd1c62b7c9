# Fails when a program or library of FOLDER imports a DLL that is not part of Windows itself:
# the C and C++ runtimes, winpthreads and zlib must be linked in. OBJDUMP lists the imports.
cmake_policy(SET CMP0057 NEW) # IN_LIST
set(windows_dlls kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
    oleaut32.dll oleacc.dll comctl32.dll comdlg32.dll shlwapi.dll version.dll)
file(GLOB binaries ${FOLDER}/*.exe ${FOLDER}/*.dll)
if(NOT binaries)
  message(FATAL_ERROR "nothing to check in ${FOLDER}")
endif()
foreach(binary ${binaries})
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST windows_dlls AND NOT dll MATCHES "^api-ms-win-")
      message(SEND_ERROR "${binary} needs ${dll}, which Windows does not bring")
    endif()
    message(STATUS "${binary}: ${dll}")
  endforeach()
endforeach()
