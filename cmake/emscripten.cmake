# WebAssembly with Debian's emscripten, for a web page:
#   cmake -S . -B build-web --toolchain cmake/emscripten.cmake
# The program is fishtank.js and fishtank.wasm, with the page beside them (web/); the
# tests run under node, and the page's tests in headless Chromium.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript tools load node modules (acorn) that Debian keeps in its own
# folder; a node that is not Debian's does not look there.
set(FISHTANK_NODE_MODULES /usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${FISHTANK_NODE_MODULES})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${FISHTANK_NODE_MODULES})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${FISHTANK_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${FISHTANK_NODE_MODULES})

# The processor of the page is whatever the browser runs on. WebAssembly's 128-bit
# vectors, its block copies and fills (memcpy and memset without a call out to
# JavaScript) and its conversions of floating point to integers without traps are in
# every browser that runs the page.
add_compile_options(-msimd128 -mbulk-memory -mnontrapping-fptoint)
add_link_options(-mbulk-memory -mnontrapping-fptoint)
# The toolkit shows an exception raised in a form's creation handler in its error box,
# so exceptions must be caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
