# Installing: the program, its default alarm in its data folder, the icon in every size, a
# desktop entry that starts it in the data folder (the program looks for gongleaf.aif in its
# working directory), and AppStream metadata carrying the project's version.
include(GNUInstallDirs)

install(TARGETS Kalmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/gongleaf.aif DESTINATION ${CMAKE_INSTALL_DATADIR}/kalmora)

foreach(size 16 32 128 256 512)
    install(FILES resources/icons/kalmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kalmora.png)
endforeach()

# Both carry every language of po/ (cmake/Translations.cmake).
install(FILES ${KALMORA_METAINFO}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry's Path must name the data folder under the prefix given at install time
# (cmake --install --prefix, or /usr inside the .deb), so it is written then.
install(CODE "
    set(KALMORA_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kalmora\")
    configure_file(\"${KALMORA_DESKTOP_TRANSLATED}\"
                   \"${PROJECT_BINARY_DIR}/packaging/kalmora.desktop\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/packaging/kalmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page, compressed as Debian keeps manual pages (no name or time in the header).
set(kalmora_manpage "${PROJECT_BINARY_DIR}/packaging/kalmora.1.gz")
execute_process(COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/packaging/kalmora.1"
                OUTPUT_FILE "${kalmora_manpage}" COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/kalmora.1")
install(FILES "${kalmora_manpage}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
