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
