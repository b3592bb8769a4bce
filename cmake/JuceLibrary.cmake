# The JUCE modules, compiled once into kalmora_juce. Linking the module targets PRIVATE puts
# their sources in this library only; its compile definitions and include directories are
# passed on to whatever links it, so the program, the tools and the tests share one build.
# Any version: PatchedJuce says which have a series of fixes here.
find_package(JUCE CONFIG REQUIRED)
include(PatchedJuce)

find_package(PkgConfig REQUIRED)
# Debian's JUCE decodes FLAC and Vorbis with the system libraries.
pkg_check_modules(JUCE_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
# The accessibility bridge speaks AT-SPI over D-Bus with sd-bus.
pkg_check_modules(JUCE_SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)

add_library(kalmora_juce STATIC)
target_link_libraries(kalmora_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::JUCE_CODECS
        PkgConfig::JUCE_SYSTEMD)
target_compile_definitions(kalmora_juce
    PUBLIC
        JUCE_WEB_BROWSER=0              # no webkit headers
        JUCE_USE_CURL=0                 # no curl headers
        JUCE_MODAL_LOOPS_PERMITTED=1    # the warning boxes and the device dialog are modal loops
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="Kalmora"
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_LINUX_SCALE_SET_BY_APPLICATION=1)  # DesktopScale follows the desktop's scale
target_compile_definitions(kalmora_juce INTERFACE
    $<TARGET_PROPERTY:kalmora_juce,COMPILE_DEFINITIONS>)

# JUCE's own sources are compiled as JUCE ships them, without the warnings we ask of our code
# (GCC 12 finds false dangling pointers in its ListenerList); everything that links the
# library gets them. CI makes a warning in our code an error.
option(KALMORA_WERROR "Treat a compiler warning in Kalmora's own code as an error" OFF)
target_link_libraries(kalmora_juce INTERFACE juce::juce_recommended_warning_flags)
if(KALMORA_WERROR)
    target_compile_options(kalmora_juce INTERFACE -Werror)
endif()
if(KALMORA_SANITIZE MATCHES "undefined" OR KALMORA_FUZZ)
    # JUCE's FLAC reader shifts negative samples left: defined since C++20, and what every
    # compiler does, but undefined in C++17. JUCE also numbers untyped audio channels upwards
    # from 128 in its ChannelType enum, past the enum's declared values by design (a sound
    # file with many channels reaches them). Only the JUCE library is spared those checks.
    target_compile_options(kalmora_juce PRIVATE -fno-sanitize=shift-base,enum)
endif()
target_include_directories(kalmora_juce INTERFACE
    $<TARGET_PROPERTY:kalmora_juce,INCLUDE_DIRECTORIES>)
