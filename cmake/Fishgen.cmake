# The picture generator (tools/fishgen.cpp) of the machine that builds, for a build for
# another machine (Windows, a web page), to draw the program's icons: the one the build
# is given (FISHTANK_FISHGEN), or else one compiled by that machine's own compiler
# (through the build's compiler launcher, such as ccache, when it has one). Sets
# FISHTANK_FISHGEN_PROGRAM to the file to run.
if(FISHTANK_FISHGEN)
  set(FISHTANK_FISHGEN_PROGRAM ${FISHTANK_FISHGEN})
else()
  find_program(FISHTANK_BUILD_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "The C++ compiler of the machine that builds, for the tools the build runs")
  set(FISHTANK_FISHGEN_PROGRAM ${CMAKE_BINARY_DIR}/build-machine/fishgen)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/build-machine)
  add_custom_command(OUTPUT ${FISHTANK_FISHGEN_PROGRAM}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${FISHTANK_BUILD_CXX} -std=c++20 -O2 -I${PROJECT_BINARY_DIR}/include
            -c -o ${FISHTANK_FISHGEN_PROGRAM}.o ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp
    COMMAND ${FISHTANK_BUILD_CXX} -o ${FISHTANK_FISHGEN_PROGRAM} ${FISHTANK_FISHGEN_PROGRAM}.o
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/fishgen.cpp ${PROJECT_BINARY_DIR}/include/FishKinds.h
    COMMENT "Building fishgen for this machine"
    VERBATIM)
endif()
