// Runs the tests inside a real JUCE GUI environment with its message loop, each test
// executable in a fresh HOME so no settings file is shared or touched.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Without an application instance JUCE would let Xlib's default handler end the process
    // at the first harmless X error.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    const auto home = juce::File::createTempFile ("kalmora-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // Started like the program is: from a folder that holds the default alarm.
    juce::File (KALMORA_RESOURCES_DIR).getChildFile ("gongleaf.aif").copyFileTo (home.getChildFile ("gongleaf.aif"));
    home.setAsCurrentWorkingDirectory();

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
