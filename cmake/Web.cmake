# What a program for a web page is linked with (cmake/emscripten.cmake builds them).

# Links a JavaScript library, in emscripten's form, into every program that links
# target: the page side of what target does.
function(fishtank_js_library target file)
  get_filename_component(path ${file} ABSOLUTE)
  target_link_options(${target} INTERFACE "SHELL:--js-library ${path}")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${path})
endfunction()

# The functions of the page side with which a program waits: for the
# page's turn between two idle passes, for an event, for a message box to be dismissed.
set(FISHTANK_WEB_WAITS WebYield WebWaitForEvent WebShowMessageBox)
list(JOIN FISHTANK_WEB_WAITS "," FISHTANK_WEB_WAIT_LIST)

# A program that runs as the toolkit's programs do, on the page or under node (for
# tests, with the machine's files as its own).
function(fishtank_web_program target environment)
  # A program that waits keeps its stack aside while the browser goes on (Asyncify).
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=[${FISHTANK_WEB_WAIT_LIST}] -sASYNCIFY_STACK_SIZE=16384
    -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sENVIRONMENT=${environment})
  if(environment STREQUAL "node")
    # Tests read and write the machine's files (pictures, reference images), and start
    # at once, without fetching their code.
    target_link_options(${target} PRIVATE -sNODERAWFS -sWASM_ASYNC_COMPILATION=0)
  else()
    # The page puts the pictures into the program's file system before it starts.
    target_link_options(${target} PRIVATE "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]")
  endif()
endfunction()

# The page: index.html, its script and style, and the four pictures beside the program
# in the program's output folder.
function(fishtank_web_page target)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.bmp)
  set(files ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css
            ${pictures})
  set(copies)
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${folder}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND copies ${folder}/${name})
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${copies})
  add_dependencies(${target} ${target}_page)
endfunction()
