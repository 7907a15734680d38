# The browser build's programs: the game as a page (boxhaul.js, .wasm, .data and our own page
# in web/), its twin for node that runs scripted sessions on the real file system, and the unit
# tests, which run under node too.
set(BOXHAUL_WEB_SITE "${CMAKE_BINARY_DIR}/web" CACHE PATH "Folder the page is written to")
set(WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/platform/render/web/page")
set(WEB_FONTS /usr/share/fonts/truetype/dejavu)
find_program(WEB_NODE node REQUIRED)

# SDL2 built from source calls two of the compiler's JavaScript helpers that a link keeps only
# when asked; their names start with '$', so they go through a file rather than a shell.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(WEB_GL_FLAGS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json)

target_link_options(boxhaul PRIVATE ${WEB_GL_FLAGS} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','IDBFS','ccall']"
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

# Tests of the browser build. The e2e scripts go through the same runner as the desktop's,
# once with the node twin and once with the page in headless Chromium; both stand in for the
# game's program with the same command line.
set(WEB_TESTS_DIR ${CMAKE_SOURCE_DIR}/tests/web)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/boxhaul-node CONTENT
"#!/bin/sh\nexec \"${WEB_NODE}\" --no-experimental-fetch \"$<TARGET_FILE:boxhaul_node>\" \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/boxhaul-chromium CONTENT
"#!/bin/sh\nBOXHAUL_WEB_SITE=\"${BOXHAUL_WEB_SITE}\" exec \"${WEB_NODE}\" \"${WEB_TESTS_DIR}/boxhaul-chromium.mjs\" \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(GLOB E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.script)
foreach(script ${E2E_SCRIPTS})
  get_filename_component(stem ${script} NAME_WE)
  add_test(NAME e2e-node.${stem} COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run_e2e.sh ${CMAKE_BINARY_DIR}/boxhaul-node ${script})
  add_test(NAME e2e-chromium.${stem}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run_e2e.sh ${CMAKE_BINARY_DIR}/boxhaul-chromium ${script})
  set_tests_properties(e2e-node.${stem} e2e-chromium.${stem} PROPERTIES TIMEOUT 300)
endforeach()

# A scripted screenshot in the browser against the desktop build's (BOXHAUL_NATIVE_BINARY).
set(BOXHAUL_NATIVE_BINARY "${CMAKE_SOURCE_DIR}/build/boxhaul" CACHE FILEPATH "The desktop build's program")
add_test(NAME web.picture_matches_desktop
  COMMAND ${WEB_TESTS_DIR}/picture_check.sh ${BOXHAUL_NATIVE_BINARY} ${CMAKE_BINARY_DIR}/boxhaul-chromium)
# Progress kept across two visits with one browser profile.
add_test(NAME web.progress_survives_a_second_visit
  COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/persistence.mjs ${BOXHAUL_WEB_SITE})
# The page's own devices reach the game: tilt, several fingers at once, keys; and its overlays.
add_test(NAME web.page_devices_reach_the_game COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/devices.mjs ${BOXHAUL_WEB_SITE})
# The automatic quality on a software rasteriser, which the browser names only when asked.
add_test(NAME web.software_rasteriser_picks_low_quality
  COMMAND ${WEB_TESTS_DIR}/software_quality.sh ${CMAKE_BINARY_DIR}/boxhaul-chromium)
set_tests_properties(web.picture_matches_desktop web.progress_survives_a_second_visit web.page_devices_reach_the_game
  web.software_rasteriser_picks_low_quality PROPERTIES TIMEOUT 300)
