# A Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME kalmora)
set(CPACK_PACKAGE_VENDOR "vantrel")
set(KALMORA_CONTACT "Kalmora developers <kalmora@users.noreply.github.com>")
set(CPACK_PACKAGE_CONTACT "${KALMORA_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Meditation timer with a bell at the start and the end")
# The long description, in lines as Debian shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Kalmora counts down a lead-in and a meditation time in large figures. A grey"
    "band sweeps down the window during the lead-in, a bell rings when the"
    "meditation begins and again when it ends. Bells during the sitting, saved and"
    "open-ended sittings and a journal of every sitting are in its menu."
    "It keeps the computer from suspending while a sitting runs, plays through"
    "JACK, PipeWire, PulseAudio or ALSA and survives their restarts, and can be"
    "used with a screen reader.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# JUCE opens these at run time (dlopen), and Kalmora opens FFmpeg's the same way, so
# dpkg-shlibdeps cannot see them. FFmpeg's are the versions built against.
foreach(library avformat avcodec swresample avutil)
    string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${library}_VERSION}")
    list(APPEND ffmpeg_packages "lib${library}${major}")
endforeach()
list(JOIN ffmpeg_packages ", " ffmpeg_packages)

set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxinerama1, libxrandr2, libxcursor1, libxrender1, \
fonts-dejavu-core, ${ffmpeg_packages}")
# Sans-serif fonts with Japanese and with Simplified Chinese, and Latin beside them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0, fonts-ipafont-gothic, fonts-wqy-microhei")
include(CPack)

# What Debian asks of every package: its copyright and licences, and a changelog, in its
# documentation folder. JUCE is compiled in: JUCE 8 is licensed under the AGPL, JUCE 7 the GPL.
if(JUCE_VERSION VERSION_GREATER_EQUAL 8)
    set(JUCE_LICENSE_NAME "GNU Affero General Public License, version 3")
else()
    set(JUCE_LICENSE_NAME "GNU General Public License, version 3")
endif()
execute_process(COMMAND date -R -u -d "${KALMORA_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE KALMORA_RELEASE_DATE_RFC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c "${PROJECT_BINARY_DIR}/packaging/changelog"
                OUTPUT_FILE "${PROJECT_BINARY_DIR}/packaging/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalmora)
