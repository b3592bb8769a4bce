// Runs the tests inside a real JUCE GUI environment with its message loop, each test
// executable in a fresh HOME so no settings file is shared or touched, on a display, a sound
// server and buses of the tests' own.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/AppClass.h"
#include "support/OwnMounts.h"
#include "support/ScratchHome.h"
#include "support/TestMachine.h"
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace
{
    // A test that hangs is ended by ctest's time-out with nothing said of where it hung. Shortly
    // before that time-out (KALMORA_TEST_STACKS_AFTER seconds, which the test's CTest entry sets)
    // every thread's stack goes to stderr, through gdb where it is installed.
    void printStacksIfStillRunning()
    {
        const auto* after = std::getenv ("KALMORA_TEST_STACKS_AFTER");
        const auto seconds = after != nullptr ? std::atoi (after) : 0;

        if (seconds <= 0)
            return;

        std::thread ([seconds]
        {
            std::this_thread::sleep_for (std::chrono::seconds (seconds));

            // gdb attaches from a child of this process, which Yama allows only when asked: asked
            // only now, so a test that ends in time never lets anything attach.
            prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY);
            const auto command = "echo 'still running after " + std::to_string (seconds) + " s; its threads:' >&2; "
                                 "command -v gdb > /dev/null && gdb -p " + std::to_string (getpid())
                               + " -batch -ex 'thread apply all bt 30' 2>&1 | grep -v '^\\[New LWP' | head -n 600 >&2";
            [[maybe_unused]] const auto status = std::system (command.c_str());
        }).detach();
    }
}

int main (int argc, char** argv)
{
    // The daemons a test starts through a script (a sound server's session, a bus started with
    // --fork) are nobody's children once the script is gone: kept as this process's, they are
    // among what ctest ends with it when it times out.
    prctl (PR_SET_CHILD_SUBREAPER, 1);

    // The tests read the program's English texts, whatever language the machine speaks; those
    // that read another language set it for themselves.
    setenv ("LC_MESSAGES", "C", 1);
    unsetenv ("LANGUAGE");

    // First, while the process has one thread. JACK keeps its registry of servers (eight for
    // the whole machine) and its metadata database (in a format each release has its own) in
    // /dev/shm: with one of the test's own there, no test's servers meet another's, or what an
    // earlier run or another release left behind.
    if (const auto problem = OwnMounts::enter(); problem.isNotEmpty())
        std::cerr << "no mount namespace of the tests' own (" << problem << "): the tests that mount will fail\n";
    else if (const auto shm = OwnMounts::ownSharedMemory(); shm.isNotEmpty())
        std::cerr << "no /dev/shm of the tests' own (" << shm << "): JACK's servers are registered beside the machine's\n";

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

        printStacksIfStillRunning();
        result = RUN_ALL_TESTS();

        // A filter that names no test (an instance renamed, a server left out) passes nothing.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0)
        {
            std::cerr << "no test matches the filter: nothing was checked\n";
            result = 1;
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    home.deleteRecursively();
    return result;
}
