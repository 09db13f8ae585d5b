# What a program for a web page is linked with (cmake/emscripten.cmake builds them).

# The functions of the page side with which a program waits (for the page's turn
# between two idle passes, for an event, for a message box to be dismissed): those that
# depend on Asyncify, as cmake/Waits.js finds them in the libraries fishtank_js_library
# links, running each as emscripten does.
add_library(fishtank_web_waits INTERFACE)
find_program(FISHTANK_NODE NAMES node nodejs REQUIRED)

# Links a JavaScript library, in emscripten's form, into every program that links
# target: the page side of what target does.
function(fishtank_js_library target file)
  get_filename_component(path ${file} ABSOLUTE)
  target_link_options(${target} INTERFACE "SHELL:--js-library ${path}")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${path})
  execute_process(COMMAND ${FISHTANK_NODE} ${PROJECT_SOURCE_DIR}/cmake/Waits.js ${path}
                  OUTPUT_VARIABLE waits OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" waits "${waits}")
  set_property(TARGET fishtank_web_waits APPEND PROPERTY FISHTANK_WAITS ${waits})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path} ${PROJECT_SOURCE_DIR}/cmake/Waits.js)
endfunction()

# Gives the page side of target the values of an enumeration the build declares
# (fishtank_enum), as an object of the same name in its JavaScript library, so that both
# sides agree by construction.
function(fishtank_js_enum target enum)
  get_property(members GLOBAL PROPERTY FISHTANK_ENUM_${enum})
  if(NOT members)
    message(FATAL_ERROR "fishtank_js_enum: no enumeration ${enum} declared with fishtank_enum")
  endif()
  set(library ${CMAKE_CURRENT_BINARY_DIR}/${enum}.js)
  file(CONFIGURE OUTPUT ${library} @ONLY CONTENT
       "// ${enum}, written by the build.\nmergeInto(LibraryManager.library, { $${enum}: { ${members} } });\n")
  fishtank_js_library(${target} ${library})
endfunction()

# A program that runs as the toolkit's programs do, on the page or under node (for
# tests, with the machine's files as its own).
function(fishtank_web_program target environment)
  # A program that waits keeps its stack aside while the browser goes on (Asyncify),
  # in each function that waits.
  target_link_options(${target} PRIVATE
    -sASYNCIFY "-sASYNCIFY_IMPORTS=[$<JOIN:$<TARGET_PROPERTY:fishtank_web_waits,FISHTANK_WAITS>,$<COMMA>>]"
    -sASYNCIFY_STACK_SIZE=16384
    -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sENVIRONMENT=${environment})
  if(environment STREQUAL "node")
    # Tests read and write the machine's files (pictures, reference images), and start
    # at once, without fetching their code.
    target_link_options(${target} PRIVATE -sNODERAWFS -sWASM_ASYNC_COMPILATION=0)
  else()
    # The page puts the pictures into the program's file system, then starts it.
    target_link_options(${target} PRIVATE "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]")
  endif()
endfunction()

# The page's icons, for a browser that installs it, drawn once for every page.
include(cmake/Fishgen.cmake)
set(FISHTANK_WEB_ICONS)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-icons)
foreach(size 192 512)
  set(icon ${CMAKE_BINARY_DIR}/web-icons/fishtank-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${FISHTANK_FISHGEN_PROGRAM} --icon ${size} ${icon}
    DEPENDS ${FISHTANK_FISHGEN_PROGRAM}
    COMMENT "Drawing the page's ${size}x${size} icon"
    VERBATIM)
  list(APPEND FISHTANK_WEB_ICONS ${icon})
endforeach()
add_custom_target(fishtank_web_icons DEPENDS ${FISHTANK_WEB_ICONS})

# The page: index.html, its script and style, its manifest, icons and service worker, the
# names of the program's files (program-files.js) and the pictures beside the program in
# the program's output folder. page-files.json names every file of the page, itself too:
# the only ones its server serves, and those its service worker keeps for offline use.
function(fishtank_web_page target)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  list(JOIN FISHTANK_PICTURES "', '" names)
  file(CONFIGURE OUTPUT ${folder}/program-files.js @ONLY CONTENT
       "// The files of the program's folder, written by the build.\nconst programFiles = ['${names}'];\n")
  set(files ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css
            ${CMAKE_SOURCE_DIR}/web/fishtank.webmanifest ${CMAKE_SOURCE_DIR}/web/service-worker.js
            ${FISHTANK_WEB_ICONS} ${FISHTANK_PICTURE_FILES})
  set(copies)
  set(served page-files.json program-files.js $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_BASE_NAME:${target}>.wasm)
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${folder}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND copies ${folder}/${name})
    list(APPEND served ${name})
  endforeach()
  list(JOIN served "\", \"" served)
  file(GENERATE OUTPUT ${folder}/page-files.json CONTENT "[\"${served}\"]\n")
  add_custom_target(${target}_page ALL DEPENDS ${copies})
  add_dependencies(${target}_page fishtank_web_icons)
  add_dependencies(${target} ${target}_page)
endfunction()
