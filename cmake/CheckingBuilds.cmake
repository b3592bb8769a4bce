# Checking builds, each in a build folder of its own (scripts/sanitize.sh, fuzz/run.sh): every
# target, JUCE included, is compiled with the sanitizers.
set(KALMORA_SANITIZE "" CACHE STRING "Build everything with these sanitizers: address,undefined or thread")
option(KALMORA_FUZZ "Build the fuzz harnesses as libFuzzer targets (needs clang)" OFF)

if(KALMORA_SANITIZE)
    add_compile_options(-fsanitize=${KALMORA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${KALMORA_SANITIZE})
elseif(KALMORA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
