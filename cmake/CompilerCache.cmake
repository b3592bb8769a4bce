# A fresh machine compiles JUCE from nothing; ccache, when installed, makes a second build folder
# (the sanitizer build, a clean clone) cheap.
find_program(CCACHE_PROGRAM ccache)

if(CCACHE_PROGRAM)
    # JUCE uses __TIME__, which would defeat every cache hit without this.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
