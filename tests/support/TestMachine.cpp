#include "support/TestMachine.h"
#include <csignal>
#include <fcntl.h>
#include <poll.h>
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

    // With no DISPLAY JUCE tries :0, which may be a neighbouring test's display (Xvfb numbers
    // them from 0) or the desktop's: a test that needs none gets a name no server answers.
    if (! needsDisplay && ! isSet ("KALMORA_TEST_DISPLAY"))
        setenv ("DISPLAY", ":none", 1);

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
    // Xvfb takes the first free display number itself and writes it down once it accepts
    // clients: test processes starting side by side never race for one.
    int fds[2];

    if (pipe2 (fds, O_CLOEXEC) != 0)
        return false;

    const auto fd = std::to_string (fds[1]);
    xvfb = fork();

    if (xvfb == 0)
    {
        // Gone with the test process, also when a time-out kills it.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        fcntl (fds[1], F_SETFD, 0);
        const auto devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, 1);
        dup2 (devNull, 2);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp",
                (char*) nullptr);
        _exit (127);
    }

    close (fds[1]);
    std::string number;
    pollfd ready { fds[0], POLLIN, 0 };

    while (number.find ('\n') == std::string::npos && poll (&ready, 1, 10000) > 0)
    {
        char buffer[16];
        const auto n = read (fds[0], buffer, sizeof (buffer));

        if (n <= 0)
            break;

        number.append (buffer, (size_t) n);
    }

    close (fds[0]);

    if (number.find ('\n') == std::string::npos)
    {
        kill (xvfb, SIGKILL);
        waitpid (xvfb, nullptr, 0);
        xvfb = -1;
        return false;
    }

    const auto display = ":" + number.substr (0, number.find ('\n'));
    setenv ("DISPLAY", display.c_str(), 1);

    // Without a window manager nobody creates the WM atoms; JUCE needs them to exist before
    // it starts, to receive the close request.
    const auto intern = spawn ({ KALMORA_XCLIENT_PATH, "intern" });
    int status = 0;
    waitpid (intern, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
