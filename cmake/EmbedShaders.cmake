# Writes OUT, a header holding every GLSL file of DIR as a string constant named after the file
# (Name.glsl becomes bh::shaders::kName), so the program needs no shader files beside it at run
# time and the browser build needs no file system for them. Run as `cmake -DDIR=... -DOUT=... -P`.
file(GLOB shader_files "${DIR}/*.glsl")
list(SORT shader_files)
set(text "// Generated from ${DIR} by cmake/EmbedShaders.cmake: edit the .glsl files.\n#pragma once\n\nnamespace bh::shaders {\n")
foreach(f ${shader_files})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} body)
  string(FIND "${body}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} holds the string that ends the embedded text")
  endif()
  string(APPEND text "inline constexpr const char k${name}[] = R\"glsl(${body})glsl\";\n")
endforeach()
string(APPEND text "}  // namespace bh::shaders\n")
# Written only when it changes, so an unchanged shader set rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
