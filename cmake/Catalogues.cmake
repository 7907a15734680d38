# The translations: every po/CODE.po compiled by msgfmt into BOXHAUL_LOCALE_BUILD/CODE/LC_MESSAGES/
# boxhaul.mo, for the desktop build to read in place, the browser build to pack and `make install`
# to copy. A catalogue msgfmt refuses stops the build.
find_program(BOXHAUL_MSGFMT msgfmt REQUIRED)
set(BOXHAUL_LOCALE_BUILD ${CMAKE_BINARY_DIR}/locale)
file(GLOB BOXHAUL_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(BOXHAUL_MO_FILES "")
foreach(po ${BOXHAUL_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  set(mo ${BOXHAUL_LOCALE_BUILD}/${code}/LC_MESSAGES/boxhaul.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BOXHAUL_LOCALE_BUILD}/${code}/LC_MESSAGES
    COMMAND ${BOXHAUL_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po} VERBATIM)
  list(APPEND BOXHAUL_MO_FILES ${mo})
endforeach()
add_custom_target(boxhaul_catalogues ALL DEPENDS ${BOXHAUL_MO_FILES})

# The desktop's listing of the game, every language's texts merged in by msgfmt (po/LINGUAS names
# the languages it reads): what `make install` installs.
if(NOT EMSCRIPTEN)
  set(BOXHAUL_DESKTOP_FILE ${CMAKE_BINARY_DIR}/share/boxhaul.desktop)
  set(BOXHAUL_METAINFO_FILE ${CMAKE_BINARY_DIR}/share/org.boxhaul.Boxhaul.metainfo.xml)
  set(desktop_source ${CMAKE_SOURCE_DIR}/scripts/install/boxhaul.desktop)
  set(metainfo_source ${CMAKE_SOURCE_DIR}/scripts/install/org.boxhaul.Boxhaul.metainfo.xml)
  add_custom_command(OUTPUT ${BOXHAUL_DESKTOP_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
    COMMAND ${BOXHAUL_MSGFMT} --desktop --template=${desktop_source} -d ${CMAKE_SOURCE_DIR}/po -o ${BOXHAUL_DESKTOP_FILE}
    DEPENDS ${desktop_source} ${BOXHAUL_PO_FILES} ${CMAKE_SOURCE_DIR}/po/LINGUAS VERBATIM)
  add_custom_command(OUTPUT ${BOXHAUL_METAINFO_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
    COMMAND ${BOXHAUL_MSGFMT} --xml --template=${metainfo_source} -d ${CMAKE_SOURCE_DIR}/po -o ${BOXHAUL_METAINFO_FILE}
    DEPENDS ${metainfo_source} ${BOXHAUL_PO_FILES} ${CMAKE_SOURCE_DIR}/po/LINGUAS VERBATIM)
  add_custom_target(boxhaul_desktop_files ALL DEPENDS ${BOXHAUL_DESKTOP_FILE} ${BOXHAUL_METAINFO_FILE})
endif()
