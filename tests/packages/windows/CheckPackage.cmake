cmake_minimum_required(VERSION 3.25)
# Makes the package with CPACK from CONFIG in SCRATCH and fails unless NAME.zip holds,
# in its folder NAME, fishtank.exe and the PICTURES and nothing else, and unless
# EXECUTABLE_TESTS, run under Wine by WINE_RUN, finds in that fishtank.exe the icon ICON
# and the version information.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${SCRATCH} RESULT_VARIABLE RESULT OUTPUT_QUIET)
if(NOT RESULT EQUAL 0 OR NOT EXISTS ${SCRATCH}/${NAME}.zip)
  message(FATAL_ERROR "cpack made no ${NAME}.zip")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${SCRATCH}/${NAME}.zip OUTPUT_VARIABLE LISTING)
string(REPLACE "\n" ";" ENTRIES "${LISTING}")
list(FILTER ENTRIES EXCLUDE REGEX "(^$|/$)")
list(SORT ENTRIES)
set(EXPECTED ${PICTURES} fishtank.exe)
list(TRANSFORM EXPECTED PREPEND ${NAME}/)
list(SORT EXPECTED)
if(NOT ENTRIES STREQUAL EXPECTED)
  message(FATAL_ERROR "${NAME}.zip holds ${ENTRIES}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${NAME}.zip WORKING_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${WINE_RUN} ${EXECUTABLE_TESTS} ${SCRATCH}/${NAME}/fishtank.exe ${ICON}
                RESULT_VARIABLE RESULT)
if(NOT RESULT EQUAL 0)
  message(FATAL_ERROR "Windows does not read the icon and the version information of ${NAME}.zip's fishtank.exe as set")
endif()
file(REMOVE_RECURSE ${SCRATCH})
