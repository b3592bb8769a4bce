# A fresh machine compiles JUCE from nothing; ccache, when installed, makes a second build of the
# same kind cheap: in another clone (CI's fresh folder each run) or another build folder.
find_program(CCACHE_PROGRAM ccache)

if(CCACHE_PROGRAM)
    # Paths under the project are hashed relative to it (base_dir), and so is the build folder
    # (hash_dir off), so a clone elsewhere hits. JUCE uses __TIME__, and the patched JUCE copy
    # is written anew in each build folder with new times: neither may defeat a hit, nor may the
    # precompiled JUCE headers (pch_defines).
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
