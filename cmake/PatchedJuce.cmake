# Debian's JUCE modules stay the source of truth; the build compiles a copy of them with our
# small fixes applied (git format-patch files, one change each, in order). Each JUCE version
# Debian ships has a series of its own, patches/juce-VERSION: JUCE 7.0.5 on Debian 12, 8.0.6
# on Debian 13. Whole new files JUCE lacks lie under patches/modules as plain sources, shared by
# the series (a file's differences between JUCE versions inside it), and are copied into the
# copy before the patches, which hook them in. The copy is made again whenever
# a patch, a new file or the JUCE version changes, and a patch that no longer applies stops the
# configure step.
#
# Include after find_package(JUCE): the module targets it made are pointed at the copy.

file(GLOB kalmora_juce_series LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}/patches"
     "${PROJECT_SOURCE_DIR}/patches/juce-*")
list(TRANSFORM kalmora_juce_series REPLACE "^juce-" "")
list(SORT kalmora_juce_series)
set(series_dir "${PROJECT_SOURCE_DIR}/patches/juce-${JUCE_VERSION}")
if(NOT IS_DIRECTORY "${series_dir}")
    string(REPLACE ";" ", " supported "${kalmora_juce_series}")
    message(FATAL_ERROR "Kalmora builds with JUCE ${supported} (Debian's juce-modules-source); "
                        "the JUCE found in ${JUCE_MODULES_DIR} is ${JUCE_VERSION}, which it has no fixes for "
                        "(patches/juce-VERSION).")
endif()

find_program(PATCH_PROGRAM patch REQUIRED)

file(GLOB KALMORA_JUCE_PATCHES CONFIGURE_DEPENDS "${series_dir}/*.patch")
list(SORT KALMORA_JUCE_PATCHES)
set(new_files_dir "${PROJECT_SOURCE_DIR}/patches/modules")
file(GLOB_RECURSE KALMORA_JUCE_NEW_FILES CONFIGURE_DEPENDS "${new_files_dir}/*")
list(SORT KALMORA_JUCE_NEW_FILES)

# An edit to any of them configures again, so the next build compiles the new copy.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KALMORA_JUCE_PATCHES} ${KALMORA_JUCE_NEW_FILES})

set(patched_modules_dir "${PROJECT_BINARY_DIR}/juce-modules")

# What the copy was made from: JUCE's folder and version, every patch's and new file's content.
set(patch_stamp "${JUCE_MODULES_DIR} ${JUCE_VERSION}")
foreach(patch_file IN LISTS KALMORA_JUCE_PATCHES KALMORA_JUCE_NEW_FILES)
    file(SHA256 "${patch_file}" patch_hash)
    string(APPEND patch_stamp " ${patch_hash}")
endforeach()

set(stamp_file "${patched_modules_dir}.stamp")
set(previous_stamp "")
if(EXISTS "${stamp_file}")
    file(READ "${stamp_file}" previous_stamp)
endif()

if(NOT previous_stamp STREQUAL patch_stamp OR NOT EXISTS "${patched_modules_dir}")
    message(STATUS "Patching a copy of the JUCE modules in ${patched_modules_dir}")
    file(REMOVE_RECURSE "${patched_modules_dir}" "${stamp_file}")
    file(COPY "${JUCE_MODULES_DIR}/" DESTINATION "${patched_modules_dir}")
    file(COPY "${new_files_dir}/" DESTINATION "${patched_modules_dir}")

    foreach(patch_file IN LISTS KALMORA_JUCE_PATCHES)
        execute_process(
            COMMAND "${PATCH_PROGRAM}" -p1 --forward --batch --silent -i "${patch_file}"
            WORKING_DIRECTORY "${patched_modules_dir}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${patched_modules_dir}")
            message(FATAL_ERROR "${patch_file} does not apply to JUCE ${JUCE_VERSION} "
                                "in ${JUCE_MODULES_DIR}:\n${patch_output}")
        endif()
    endforeach()

    file(WRITE "${stamp_file}" "${patch_stamp}")
endif()

# Every module target compiles its sources from the copy and finds its headers there.
get_property(juce_module_targets GLOBAL PROPERTY _juce_module_names)
foreach(module_target IN LISTS juce_module_targets ITEMS juce_vst3_headers juce_lilv_headers)
    if(NOT TARGET ${module_target})
        continue()
    endif()
    foreach(property INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES
                     INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS INTERFACE_JUCE_MODULE_PATH)
        get_target_property(value ${module_target} ${property})
        if(value)
            string(REPLACE "${JUCE_MODULES_DIR}" "${patched_modules_dir}" value "${value}")
            set_target_properties(${module_target} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endforeach()
