# Writes the translators' template from the sources, the desktop entry and the AppStream
# metadata: cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P MakePot.cmake
# The texts are found by the names of src/common/Texts.h.
find_program(XGETTEXT xgettext REQUIRED)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
list(SORT sources)
set(common --package-name=Kalmora --package-version=${VERSION}
           --msgid-bugs-address=kalmora@users.noreply.github.com --copyright-holder=
           --force-po --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file -o "${OUTPUT}")
execute_process(COMMAND "${XGETTEXT}" ${common} --language=C++ --keyword --keyword=tr --keyword=trContext:1c,2
                        --keyword=trPlural:1,2 --keyword=N_ --keyword=NC_:1c,2 ${sources}
                WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${XGETTEXT}" ${common} --join-existing --language=Desktop packaging/kalmora.desktop.in
                WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${XGETTEXT}" ${common} --join-existing --its=/usr/share/gettext/its/metainfo.its
                        packaging/org.kalmora.Kalmora.metainfo.xml.in
                WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
