# The browser build's programs: the game as a page (boxhaul.js, .wasm, .data and our own page
# in web/), its twin for node that runs scripted sessions on the real file system, and the unit
# tests, which run under node too.
set(BOXHAUL_WEB_SITE "${CMAKE_BINARY_DIR}/web" CACHE PATH "Folder the page is written to")
set(WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/platform/render/web/page")
set(WEB_FONTS /usr/share/fonts/truetype/dejavu)

# SDL2 built from source calls two of the compiler's JavaScript helpers that a link keeps only
# when asked; their names start with '$', so they go through a file rather than a shell.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(WEB_GL_FLAGS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json)

target_link_options(boxhaul PRIVATE ${WEB_GL_FLAGS} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','IDBFS']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans.ttf@${WEB_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans-Bold.ttf@${WEB_FONTS}/DejaVuSans-Bold.ttf")
set_target_properties(boxhaul PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BOXHAUL_WEB_SITE})
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET boxhaul APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS})

# The page itself.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${WEB_PAGE_DIR}/*)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BOXHAUL_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE_FILES} ${BOXHAUL_WEB_SITE}/
  DEPENDS ${WEB_PAGE_FILES})

# The same game for node: scripted, headless sessions on the machine's own files.
add_executable(boxhaul_node app/main.cpp)
boxhaul_floors(boxhaul_node logic window)
target_link_libraries(boxhaul_node PRIVATE CLI11::CLI11)
target_link_options(boxhaul_node PRIVATE ${WEB_GL_FLAGS})
set_target_properties(boxhaul_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
