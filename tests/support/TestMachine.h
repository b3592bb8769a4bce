#pragma once

#include "support/SoundServer.h"
#include <juce_core/juce_core.h>

// What one test process runs on, so that `ctest` run by hand on a desktop touches neither its
// screen, nor its sound server, nor its logind: no desktop bus, an ALSA without a device, and,
// where the tests ask for them (the label in KALMORA_TEST_NEEDS: display, audio, e2e), a virtual
// display and a headless JACK server (every window holds the audio player) of the process's
// own. What scripts/headless.sh already
// started for a whole run (it says so in KALMORA_TEST_DISPLAY and KALMORA_TEST_JACK) is used
// as it is.
class TestMachine final
{
public:
    // Sets the process's environment up; call before JUCE starts.
    explicit TestMachine (const juce::File& scratchFolder);
    ~TestMachine();

    // Empty when all is ready, otherwise what is missing.
    juce::String getProblem() const { return problem; }

private:
    bool startDisplay();

    pid_t xvfb = -1;
    std::unique_ptr<SoundServer> jack;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE (TestMachine)
};
