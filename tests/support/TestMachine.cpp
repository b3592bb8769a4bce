#include "support/TestMachine.h"
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    bool isSet (const char* name)
    {
        const auto* value = getenv (name);
        return value != nullptr && *value != 0;
    }

    pid_t spawn (const std::vector<std::string>& arguments)
    {
        const auto pid = fork();

        if (pid == 0)
        {
            // Gone with the test process, also when a time-out kills it.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const auto devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, 1);
            dup2 (devNull, 2);
            std::vector<char*> argv;

            for (const auto& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            execvp (argv[0], argv.data());
            _exit (127);
        }

        return pid;
    }

    bool hasExited (pid_t pid)
    {
        return waitpid (pid, nullptr, WNOHANG) == pid;
    }
}

TestMachine::TestMachine (const juce::File& scratch)
{
    // Nothing a test does may reach the desktop's buses: a sitting would keep the real machine
    // awake. The tests that need a bus bring one of their own.
    for (auto* bus : { "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS" })
        setenv (bus, ("unix:path=" + scratch.getChildFile ("no-bus").getFullPathName()).toRawUTF8(), 1);

    // ALSA without a single device, so the test's own JACK server is what the program finds.
    if (! isSet ("KALMORA_TEST_JACK") || ! isSet ("ALSA_CONFIG_PATH"))
    {
        const auto alsa = scratch.getChildFile ("no-devices.alsa.conf");
        alsa.replaceWithText ({});
        setenv ("ALSA_CONFIG_PATH", alsa.getFullPathName().toRawUTF8(), 1);
    }

    const juce::String needs (getenv ("KALMORA_TEST_NEEDS") != nullptr ? getenv ("KALMORA_TEST_NEEDS") : "");
    // Every window of the program holds its audio player, which looks for an output.
    const auto needsDisplay = needs == "display" || needs == "audio" || needs == "e2e";
    const auto needsJack = needsDisplay;

    if (needsDisplay && ! isSet ("KALMORA_TEST_DISPLAY") && ! startDisplay())
        problem << "no virtual display could be started (is Xvfb installed?) ";

    if (needsJack && ! isSet ("KALMORA_TEST_JACK"))
    {
        jack = std::make_unique<SoundServer> (SoundServer::Kind::jack);

        if (jack->isRunning())
        {
            AppProcess::Options reach;
            jack->prepare (reach);
            setenv ("JACK_DEFAULT_SERVER", reach.environment["JACK_DEFAULT_SERVER"].toRawUTF8(), 1);
            setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        }
        else
        {
            problem << "no JACK server could be started (is jackd installed?) ";
        }
    }
}

TestMachine::~TestMachine()
{
    jack.reset();

    if (xvfb > 0)
    {
        kill (xvfb, SIGTERM);
        waitpid (xvfb, nullptr, 0);
    }
}

bool TestMachine::startDisplay()
{
    // The first free number from 190 up (the scripts take 90 up); another process may take one
    // between the look and the start, so a display that does not come up is tried past.
    for (int n = 190; n < 290; ++n)
    {
        const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (n));

        if (juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists() || socket.exists())
            continue;

        const auto display = ":" + std::to_string (n);
        xvfb = spawn ({ "Xvfb", display, "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp" });

        for (int i = 0; i < 100 && ! socket.exists() && ! hasExited (xvfb); ++i)
            juce::Thread::sleep (50);

        if (! socket.exists())
        {
            kill (xvfb, SIGKILL);
            waitpid (xvfb, nullptr, 0);
            xvfb = -1;
            continue;
        }

        setenv ("DISPLAY", display.c_str(), 1);

        // Without a window manager nobody creates the WM atoms; JUCE needs them to exist before
        // it starts, to receive the close request.
        const auto intern = spawn ({ KALMORA_XCLIENT_PATH, "intern" });
        int status = 0;
        waitpid (intern, &status, 0);
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    return false;
}
