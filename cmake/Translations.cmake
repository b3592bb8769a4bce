# The translations (po/): each language's catalogue compiled into the build's locale folder,
# where the program finds it when run from the build (src/common/Texts.cpp), and installed
# under share/locale; the desktop entry and the AppStream metadata carry every language too.
#   cmake --build build --target kalmora-pot    writes po/kalmora.pot from the sources
find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext REQUIRED)

file(STRINGS "${PROJECT_SOURCE_DIR}/po/LINGUAS" KALMORA_LANGUAGES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/LINGUAS")

set(kalmora_catalogues)
foreach(language IN LISTS KALMORA_LANGUAGES)
    set(po "${PROJECT_SOURCE_DIR}/po/${language}.po")
    set(mo "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES/kalmora.mo")
    add_custom_command(OUTPUT "${mo}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES"
                       COMMAND "${MSGFMT}" --check -o "${mo}" "${po}"
                       DEPENDS "${po}" VERBATIM)
    list(APPEND kalmora_catalogues "${mo}")
    list(APPEND kalmora_po_files "${po}")
    install(FILES "${mo}" DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()

# The desktop entry keeps its @KALMORA_DATA_DIR@, filled in at install (cmake/Install.cmake).
set(KALMORA_DESKTOP_TRANSLATED "${PROJECT_BINARY_DIR}/packaging/kalmora.desktop.in")
add_custom_command(OUTPUT "${KALMORA_DESKTOP_TRANSLATED}"
                   COMMAND "${MSGFMT}" --desktop --template "${PROJECT_SOURCE_DIR}/packaging/kalmora.desktop.in"
                           -d "${PROJECT_SOURCE_DIR}/po" -o "${KALMORA_DESKTOP_TRANSLATED}"
                   DEPENDS "${PROJECT_SOURCE_DIR}/packaging/kalmora.desktop.in" ${kalmora_po_files}
                           "${PROJECT_SOURCE_DIR}/po/LINGUAS" VERBATIM)

configure_file(packaging/org.kalmora.Kalmora.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/untranslated/org.kalmora.Kalmora.metainfo.xml @ONLY)
set(KALMORA_METAINFO "${PROJECT_BINARY_DIR}/packaging/org.kalmora.Kalmora.metainfo.xml")
add_custom_command(OUTPUT "${KALMORA_METAINFO}"
                   COMMAND "${MSGFMT}" --xml --template "${PROJECT_BINARY_DIR}/packaging/untranslated/org.kalmora.Kalmora.metainfo.xml"
                           -d "${PROJECT_SOURCE_DIR}/po" -o "${KALMORA_METAINFO}"
                   DEPENDS "${PROJECT_BINARY_DIR}/packaging/untranslated/org.kalmora.Kalmora.metainfo.xml"
                           ${kalmora_po_files} "${PROJECT_SOURCE_DIR}/po/LINGUAS" VERBATIM)

add_custom_target(kalmora_translations ALL
                  DEPENDS ${kalmora_catalogues} "${KALMORA_DESKTOP_TRANSLATED}" "${KALMORA_METAINFO}")

add_custom_target(kalmora-pot
                  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
                          -DOUTPUT=${PROJECT_SOURCE_DIR}/po/kalmora.pot -P ${PROJECT_SOURCE_DIR}/cmake/MakePot.cmake
                  COMMENT "Writing po/kalmora.pot from the sources" VERBATIM)

# Each language's catalogue brought up to the template, its translations kept.
find_program(MSGMERGE msgmerge REQUIRED)
set(kalmora_merges)
foreach(po IN LISTS kalmora_po_files)
    list(APPEND kalmora_merges COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-wrap "${po}" "${PROJECT_SOURCE_DIR}/po/kalmora.pot")
endforeach()
add_custom_target(kalmora-update-po ${kalmora_merges} COMMENT "Bringing po/*.po up to po/kalmora.pot" VERBATIM)
