# Extracts the installer's translated texts (Tr, TrFormat, and CommandLine's Fail, translated when
# the error is told) into POT and compares each po/*.po
# with it: a text missing from a catalogue, or one with other placeholders, fails.
file(GLOB sources ${SOURCES}/*.cpp)
execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=Tr
                        --keyword=TrFormat --keyword=Fail --output=${POT} ${sources}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
file(GLOB catalogues ${PO}/*.po)
foreach(po ${catalogues})
  execute_process(COMMAND ${MSGCMP} ${po} ${POT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${po} does not translate every text of the installer")
  endif()
endforeach()
