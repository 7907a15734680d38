# The browser build's libraries: built once by scripts/web-deps into BOXHAUL_WEB_PREFIX and
# given the same target names the desktop build gets from the system, so the rest of the build
# is one description for both.
set(BOXHAUL_WEB_PREFIX "$ENV{BOXHAUL_WEB_PREFIX}" CACHE PATH "Libraries built by scripts/web-deps")
if(NOT EXISTS "${BOXHAUL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in '${BOXHAUL_WEB_PREFIX}': run scripts/web-deps (make web does)")
endif()
set(WEB_INC "${BOXHAUL_WEB_PREFIX}/include")
set(WEB_LIB "${BOXHAUL_WEB_PREFIX}/lib")

# Exceptions are part of the game's error handling (bad data files, hooks that throw).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Programs but the page run under node and see the machine's files (fixtures, scripts, data).
set(WEB_NODE_ONLY "$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,boxhaul>>")
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=5MB
  "$<${WEB_NODE_ONLY}:-sNODERAWFS=1>" "$<${WEB_NODE_ONLY}:-sENVIRONMENT=node>")

function(web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(A_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}")
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${A_INCLUDES}")
  endif()
  if(A_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${A_LIBS}")
  endif()
  if(A_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${A_DEFINES}")
  endif()
endfunction()

web_library(ZLIB::ZLIB INCLUDES ${WEB_INC} LIBS ${WEB_LIB}/libz.a)
web_library(PNG::PNG INCLUDES ${WEB_INC} LIBS "${WEB_LIB}/libpng.a;ZLIB::ZLIB")
web_library(web_freetype INCLUDES ${WEB_INC}/freetype2 LIBS "${WEB_LIB}/libfreetype.a;ZLIB::ZLIB")
web_library(PkgConfig::SDL2 INCLUDES ${WEB_INC}/SDL2 LIBS ${WEB_LIB}/libSDL2.a)
# SDL2_ttf shapes with HarfBuzz, as the desktop's does: texts measure the same in both builds.
web_library(PkgConfig::SDL2TTF INCLUDES ${WEB_INC}/SDL2
  LIBS "${WEB_LIB}/libSDL2_ttf-harfbuzz.a;${WEB_LIB}/libharfbuzz.a;web_freetype;PkgConfig::SDL2")
# WebGL 2 comes with the compiler's own GLES 3 headers and library.
web_library(PkgConfig::EPOXY)
web_library(nlohmann_json::nlohmann_json INCLUDES ${WEB_INC})
web_library(CLI11::CLI11 INCLUDES ${WEB_INC})
web_library(GTest::gtest INCLUDES ${WEB_INC} LIBS ${WEB_LIB}/libgtest.a)
web_library(GTest::gmock INCLUDES ${WEB_INC} LIBS "${WEB_LIB}/libgmock.a;GTest::gtest")
web_library(Threads::Threads)
# GNU libintl (scripts/web-deps), for the game's catalogues.
web_library(Intl::Intl INCLUDES ${WEB_INC} LIBS ${WEB_LIB}/libintl.a)
web_library(web_glm INCLUDES ${WEB_INC})
