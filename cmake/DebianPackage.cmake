# A Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME kalmora)
set(CPACK_PACKAGE_VENDOR "vantrel")
set(CPACK_PACKAGE_CONTACT "vantrel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Meditation timer with a bell at the start and the end")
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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")
include(CPack)
