// Runs the tests inside a real JUCE GUI environment with its message loop, each test
// executable in a fresh HOME so no settings file is shared or touched, on a display, a sound
// server and buses of the tests' own.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/AppClass.h"
#include "support/OwnMounts.h"
#include "support/ScratchHome.h"
#include "support/TestMachine.h"
#include <dlfcn.h>

int main (int argc, char** argv)
{
   #if KALMORA_TEST_OWN_MOUNTS
    // First, while the process has one thread.
    if (const auto problem = OwnMounts::enter(); problem.isNotEmpty())
        std::cerr << "no mount namespace of the tests' own (" << problem << "): the tests that mount will fail\n";
   #endif

    ::testing::InitGoogleTest (&argc, argv);

    const auto home = enterScratchHome ("kalmora-test-home");
    int result = 0;

    {
        TestMachine machine (home);

        if (machine.getProblem().isNotEmpty())
        {
            std::cerr << "the tests cannot run here: " << machine.getProblem() << "\n";
            home.deleteRecursively();
            return 1;
        }

        // JUCE unloads Xlib when it shuts down. Xlib keeps the locale and input-method tables
        // it sets up when a window first takes the keyboard focus for the life of the process;
        // once the library is gone, the leak checker can no longer tell whose they were and
        // reports them. Kept loaded, they stay Xlib's (its tables are suppressed by name).
        dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);

        juce::ScopedJuceInitialiser_GUI gui;
        AppClass::LookAndFeel lookAndFeel; // the program's own look
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        result = RUN_ALL_TESTS();

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    home.deleteRecursively();
    return result;
}
