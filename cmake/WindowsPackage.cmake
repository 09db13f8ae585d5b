# What Windows users get: fishtank.exe with its icon and version information, and the
# package fishtank-<version>-win64.zip (target package) with the program and the four
# pictures beside it, which it reads from the folder it is started in.

# The icon is drawn by tools/fishgen.cpp, which runs here, on the machine that builds,
# and so is compiled by that machine's own compiler.
find_program(FISHTANK_BUILD_CXX NAMES c++ g++ clang++ REQUIRED
             DOC "The C++ compiler of the machine that builds, for the tools the build runs")
set(FISHTANK_FISHGEN ${CMAKE_BINARY_DIR}/build-machine/fishgen)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/build-machine)
add_custom_command(OUTPUT ${FISHTANK_FISHGEN}
  COMMAND ${FISHTANK_BUILD_CXX} -std=c++20 -O2 -o ${FISHTANK_FISHGEN} ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp
  COMMENT "Building fishgen for this machine"
  VERBATIM)
set(FISHTANK_ICON ${CMAKE_BINARY_DIR}/fishtank.ico)
add_custom_command(OUTPUT ${FISHTANK_ICON}
  COMMAND ${FISHTANK_FISHGEN} --ico ${FISHTANK_ICON}
  DEPENDS ${FISHTANK_FISHGEN}
  COMMENT "Drawing the icon"
  VERBATIM)

enable_language(RC)
configure_file(packaging/windows/fishtank.rc.in fishtank.rc @ONLY)
target_sources(fishtank PRIVATE ${CMAKE_BINARY_DIR}/fishtank.rc ${FISHTANK_ICON})
set_source_files_properties(${CMAKE_BINARY_DIR}/fishtank.rc PROPERTIES OBJECT_DEPENDS ${FISHTANK_ICON})

# The zip.
install(TARGETS fishtank RUNTIME DESTINATION .)
install(FILES assets/Fish1.bmp assets/Fish2.bmp assets/Fish3.bmp assets/Fish4.bmp DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR ${FISHTANK_VENDOR})
set(CPACK_PACKAGE_FILE_NAME fishtank-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
