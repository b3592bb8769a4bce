// Runs the tests inside a real JUCE GUI environment with its message loop, each test
// executable in a fresh HOME so no settings file is shared or touched.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/ScratchHome.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = enterScratchHome ("kalmora-test-home");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::LookAndFeel_V2 lookAndFeel; // the program's own look
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        result = RUN_ALL_TESTS();

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    home.deleteRecursively();
    return result;
}
