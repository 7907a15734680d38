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

# The two fonts carry only the scripts the game's languages are written in: Latin with its
# extensions (English, German, French, Spanish, Portuguese, Italian, Polish) and Cyrillic
# (Russian), with the punctuation, currency and arrow signs; a tenth of the whole fonts.
find_program(WEB_PYFTSUBSET pyftsubset REQUIRED)
set(WEB_FONT_GLYPHS "U+0020-007E,U+00A0-024F,U+0300-036F,U+0400-04FF,U+2000-206F,U+20A0-20CF,U+2100-2122,U+2190-2193,U+2212,U+FFFD")
set(WEB_FONT_DIR ${CMAKE_BINARY_DIR}/web-fonts)
set(WEB_FONT_FILES "")
foreach(font DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${WEB_FONT_DIR}/${font}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_FONT_DIR}
    COMMAND ${WEB_PYFTSUBSET} ${WEB_FONTS}/${font}.ttf --unicodes=${WEB_FONT_GLYPHS} --layout-features=*
      --output-file=${WEB_FONT_DIR}/${font}.ttf
    DEPENDS ${WEB_FONTS}/${font}.ttf VERBATIM)
  list(APPEND WEB_FONT_FILES ${WEB_FONT_DIR}/${font}.ttf)
endforeach()
add_custom_target(web_fonts DEPENDS ${WEB_FONT_FILES})

# The linker's own output (boxhaul.js, .wasm, .data); web_page makes the served folder of it.
set(WEB_RAW ${CMAKE_BINARY_DIR}/web-raw)
target_link_options(boxhaul PRIVATE ${WEB_GL_FLAGS} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','IDBFS','ccall']"
  # Only the page calls the replay panel's functions, so nothing else would pull them in.
  -Wl,--undefined=boxhaul_replay_describe
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  # The models' Blender scripts live beside their .glb files; the game reads only the .glb.
  "SHELL:--exclude-file *.py"
  "SHELL:--preload-file ${BOXHAUL_LOCALE_BUILD}@${BOXHAUL_LOCALE_BUILD}"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans.ttf@${WEB_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${WEB_FONTS}/DejaVuSans-Bold.ttf")
set_target_properties(boxhaul PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_RAW})
add_dependencies(boxhaul web_fonts boxhaul_catalogues)
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET boxhaul APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS} ${WEB_FONT_FILES} ${BOXHAUL_MO_FILES})

# The page itself: content-named files, their compressed forms, manifest, icons, worker.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(web_page ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/web-site ${WEB_RAW} ${WEB_PAGE_DIR}
    ${CMAKE_SOURCE_DIR}/assets/icons ${BOXHAUL_WEB_SITE} ${CMAKE_SOURCE_DIR}/po
  VERBATIM)
add_dependencies(web_page boxhaul)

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
# The same scripted drives in the desktop build and the node twin end with every body in the
# same pose to the bit: a run recorded in one build replays in the other.
file(GLOB SAME_SIMULATION_SCRIPTS CONFIGURE_DEPENDS ${WEB_TESTS_DIR}/same_simulation/*.script)
add_test(NAME web.same_simulation_as_desktop
  COMMAND ${Python3_EXECUTABLE} ${WEB_TESTS_DIR}/same_simulation.py ${BOXHAUL_NATIVE_BINARY}
    ${CMAKE_BINARY_DIR}/boxhaul-node ${SAME_SIMULATION_SCRIPTS})
set_tests_properties(web.same_simulation_as_desktop PROPERTIES TIMEOUT 300)
# A level finished in the desktop build and in the node twin keeps the same run file to the byte,
# and each build's file plays to its stored finish in the other build's viewer.
file(GLOB REPLAY_ACROSS_BUILDS_SCRIPTS CONFIGURE_DEPENDS ${WEB_TESTS_DIR}/replay_across_builds/*.script)
add_test(NAME web.replay_across_builds
  COMMAND ${Python3_EXECUTABLE} ${WEB_TESTS_DIR}/replay_across_builds.py ${BOXHAUL_NATIVE_BINARY}
    ${CMAKE_BINARY_DIR}/boxhaul-node ${REPLAY_ACROSS_BUILDS_SCRIPTS})
set_tests_properties(web.replay_across_builds PROPERTIES TIMEOUT 300)
# Progress kept across two visits with one browser profile.
add_test(NAME web.progress_survives_a_second_visit
  COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/persistence.mjs ${BOXHAUL_WEB_SITE})
# The page's own devices reach the game: tilt, several fingers at once, keys; and its overlays.
add_test(NAME web.page_devices_reach_the_game COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/devices.mjs ${BOXHAUL_WEB_SITE})
# The page's server: precompressed files with their encoding, caching headers.
add_test(NAME web.serve_sends_precompressed_files COMMAND python3 ${WEB_TESTS_DIR}/serve_test.py ${BOXHAUL_WEB_SITE})
# The page on a phone: the address's options, a page held upright or hidden, offline visits.
add_test(NAME web.phone_page COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/phone.mjs ${BOXHAUL_WEB_SITE})
# The page's own texts in the player's language, and following the game's choice.
add_test(NAME web.page_language COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/page_language.mjs ${BOXHAUL_WEB_SITE})
set_tests_properties(web.page_language PROPERTIES TIMEOUT 300)
# The page's replay panel: its button, the download of a stored run, files it refuses and plays.
add_test(NAME web.replay_panel COMMAND ${WEB_NODE} ${WEB_TESTS_DIR}/replay_panel.mjs ${BOXHAUL_WEB_SITE}
  ${CMAKE_BINARY_DIR}/boxhaul-node ${WEB_TESTS_DIR}/replay_across_builds/levels_1_finish.script)
# The automatic quality on a software rasteriser, which the browser names only when asked.
add_test(NAME web.software_rasteriser_picks_low_quality
  COMMAND ${WEB_TESTS_DIR}/software_quality.sh ${CMAKE_BINARY_DIR}/boxhaul-chromium)
set_tests_properties(web.picture_matches_desktop web.progress_survives_a_second_visit web.page_devices_reach_the_game
  web.phone_page web.replay_panel
  web.software_rasteriser_picks_low_quality PROPERTIES TIMEOUT 300)
