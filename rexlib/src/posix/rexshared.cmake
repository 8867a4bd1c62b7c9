# The Linux half of the decoder library: libdeflate's checksum, linked in from its static
# library and kept out of the exported names, so that the program folder needs nothing new.
target_include_directories(rexshared PRIVATE ${LIBDEFLATE_INCLUDE_DIR})
target_link_libraries(rexshared PRIVATE ${LIBDEFLATE_STATIC})
target_link_options(rexshared PRIVATE -Wl,--exclude-libs,libdeflate.a)
