# What Windows users get: fishtank.exe with its icon and version information, and the
# program with the four pictures beside it, which it reads from the folder it is
# started in, in two packages:
#
#   fishtank-<version>-win64.zip   (target package) unpacked anywhere and started there;
#   fishtank-<version>-win64.msi   (target installer) installed into Program Files, started
#                                  from its Start-menu shortcut, removed in Apps & features.

# The icon is drawn by tools/fishgen.cpp, which runs here, on the machine that builds:
# the one the build is given (FISHTANK_FISHGEN), or else one compiled by that
# machine's own compiler (through the build's compiler launcher, such as ccache, when it
# has one).
if(FISHTANK_FISHGEN)
  set(fishgen ${FISHTANK_FISHGEN})
else()
  find_program(FISHTANK_BUILD_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "The C++ compiler of the machine that builds, for the tools the build runs")
  set(fishgen ${CMAKE_BINARY_DIR}/build-machine/fishgen)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/build-machine)
  add_custom_command(OUTPUT ${fishgen}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${FISHTANK_BUILD_CXX} -std=c++20 -O2 -I${PROJECT_BINARY_DIR}/include
            -c -o ${fishgen}.o ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp
    COMMAND ${FISHTANK_BUILD_CXX} -o ${fishgen} ${fishgen}.o
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp ${PROJECT_BINARY_DIR}/include/FishKinds.h
    COMMENT "Building fishgen for this machine"
    VERBATIM)
endif()
set(FISHTANK_ICON ${CMAKE_BINARY_DIR}/fishtank.ico)
add_custom_command(OUTPUT ${FISHTANK_ICON}
  COMMAND ${fishgen} --ico ${FISHTANK_ICON}
  DEPENDS ${fishgen}
  COMMENT "Drawing the icon"
  VERBATIM)

enable_language(RC)
configure_file(packaging/windows/fishtank.rc.in fishtank.rc @ONLY)
target_sources(fishtank PRIVATE ${CMAKE_BINARY_DIR}/fishtank.rc ${FISHTANK_ICON})
set_source_files_properties(${CMAKE_BINARY_DIR}/fishtank.rc PROPERTIES OBJECT_DEPENDS ${FISHTANK_ICON})

# The zip.
install(TARGETS fishtank RUNTIME DESTINATION .)
install(FILES ${FISHTANK_PICTURE_FILES} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR ${FISHTANK_VENDOR})
set(CPACK_PACKAGE_FILE_NAME fishtank-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# The installer, made by wixl from Debian's msitools (the WiX toolset, which CPack's WIX
# generator calls, runs only on Windows). It holds the same files as the zip, the
# program stripped as CPack strips it.
find_program(FISHTANK_WIXL wixl DOC "wixl, which makes Windows installers")
if(NOT FISHTANK_WIXL)
  message(STATUS "fishtank: no installer: wixl is missing (scripts/install-deps.sh --windows installs it)")
  return()
endif()

set(FISHTANK_MSI_PROGRAM ${CMAKE_BINARY_DIR}/msi/fishtank.exe)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/msi)
add_custom_command(OUTPUT ${FISHTANK_MSI_PROGRAM}
  COMMAND ${CMAKE_STRIP} -o ${FISHTANK_MSI_PROGRAM} $<TARGET_FILE:fishtank>
  DEPENDS fishtank
  COMMENT "Stripping fishtank.exe for the installer"
  VERBATIM)

# Every version of fishtank has this upgrade code, by which Windows Installer knows them
# for one program.
set(FISHTANK_UPGRADE_CODE 0134AFC4-0969-4579-92C1-8FE6E9BFD5B1)
# The installer's source names every file it installs, a component each, by its path
# from the source's own folder, where wixl looks for it.
block()
  file(RELATIVE_PATH FISHTANK_MSI_PROGRAM_SOURCE ${CMAKE_BINARY_DIR} ${FISHTANK_MSI_PROGRAM})
  file(RELATIVE_PATH FISHTANK_MSI_ICON_SOURCE ${CMAKE_BINARY_DIR} ${FISHTANK_ICON})
  set(FISHTANK_MSI_COMPONENTS)
  set(FISHTANK_MSI_COMPONENT_REFS)
  foreach(picture file IN ZIP_LISTS FISHTANK_PICTURES FISHTANK_PICTURE_FILES)
    file(RELATIVE_PATH source ${CMAKE_BINARY_DIR} ${file})
    string(APPEND FISHTANK_MSI_COMPONENTS
      "          <Component Id=\"${picture}\" Guid=\"*\" Win64=\"yes\">\n"
      "            <File Id=\"${picture}\" Source=\"${source}\" KeyPath=\"yes\"/>\n"
      "          </Component>\n")
    string(APPEND FISHTANK_MSI_COMPONENT_REFS "      <ComponentRef Id=\"${picture}\"/>\n")
  endforeach()
  configure_file(packaging/windows/fishtank.wxs.in fishtank.wxs @ONLY)
endblock()

# fishtank_msi(<file> <version>): the installer of the program as <version>, as <file>.
# Made elsewhere than here, it needs the target installer built first.
set(FISHTANK_MSI_FILES ${FISHTANK_MSI_PROGRAM} ${FISHTANK_PICTURE_FILES})
function(fishtank_msi output version)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DWIXL=${FISHTANK_WIXL} -DSOURCE=${CMAKE_BINARY_DIR}/fishtank.wxs
            -DVERSION=${version} -DUPGRADE_CODE=${FISHTANK_UPGRADE_CODE} "-DFILES=${FISHTANK_MSI_FILES}"
            -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
    DEPENDS ${FISHTANK_MSI_FILES} ${FISHTANK_ICON} ${CMAKE_BINARY_DIR}/fishtank.wxs ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
    COMMENT "Making the installer ${output}"
    VERBATIM)
endfunction()

set(FISHTANK_MSI ${CMAKE_BINARY_DIR}/fishtank-${PROJECT_VERSION}-win64.msi)
fishtank_msi(${FISHTANK_MSI} ${PROJECT_VERSION})
add_custom_target(installer DEPENDS ${FISHTANK_MSI})
