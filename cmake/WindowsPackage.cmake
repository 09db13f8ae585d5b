# The Windows package: fishtank-<version>-win64.zip with fishtank.exe and the four
# pictures beside it, which it reads from the folder it is started in.
install(TARGETS fishtank RUNTIME DESTINATION .)
install(FILES ${FISHTANK_PICTURE_FILES} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME fishtank-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
