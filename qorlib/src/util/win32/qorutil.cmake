# The Win32 half of qorutil: UTF-16 at the system calls, the shell's special folders.
target_sources(qorutil PRIVATE ${QZ_HALF}/QorWide.cpp)
target_link_libraries(qorutil PUBLIC shell32 ole32 uuid)
