# Writes OUT, a header holding the bytes of FILE as bh::embedded::NAME (an unsigned char array),
# so the program carries the file and the browser build needs no file system for it. Run as
# `cmake -DFILE=... -DNAME=... -DOUT=... -P`.
file(READ "${FILE}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
set(text "// Generated from ${FILE} by cmake/EmbedFile.cmake.\n#pragma once\n\nnamespace bh::embedded {\ninline constexpr unsigned char ${NAME}[] = {\n${bytes}\n};\n}  // namespace bh::embedded\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
