# A fresh wine prefix for one test run: the old prefix's server stopped, the prefix removed, and
# a new one made by wineboot. Its server then stays up for the whole run (stopped by the test
# wine_prefix_stop), which saves every test the server's start. The wine processes that outlive
# this script get no pipe of ctest's, or ctest would wait for them.
# Without mscoree and mshtml wineboot neither looks for nor offers to download Mono and Gecko.
set(env ${CMAKE_COMMAND} -E env WINEPREFIX=${PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(EXISTS ${PREFIX})
  execute_process(COMMAND ${env} wineserver -k ${quiet})
  file(REMOVE_RECURSE ${PREFIX})
endif()
execute_process(COMMAND ${env} wineserver -p ${quiet})
execute_process(COMMAND ${env} wineboot -i RESULT_VARIABLE rc ${quiet})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wineboot -i failed (${rc})")
endif()
execute_process(COMMAND ${env} wine regedit /S ${CMAKE_CURRENT_LIST_DIR}/UniscribeFallback.reg
                RESULT_VARIABLE rc ${quiet})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fallback fonts could not be registered (${rc})")
endif()
