/*
 * Runs a D-Bus daemon of the test's own in a temporary folder, which holds its configuration,
 * socket and service files. The constructor writes the configuration, spawns the daemon and waits
 * for its socket; the other methods reach it through getAddress(), mostly by running dbus-send.
 * Services are added as files the daemon starts on demand, while mocks are started directly and
 * kept in a list. The destructor ends the mocks and the daemon, then deletes the folder.
 */
#include "support/PrivateBus.h"
#include "support/ChildEnvironment.h"
#include <csignal>
#include <sys/prctl.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    pid_t spawn (std::vector<std::string> args, const juce::StringPairArray& set)
    {
        // Made before the fork, so the child needs no allocation, and kept alive here because argv
        // and envp point into them.
        auto env = environmentWith (set);
        auto argv = pointersTo (args);
        auto envp = pointersTo (env);
        const auto pid = fork();

        if (pid == 0)
        {
            // Gone with the test process, also when a time-out kills it.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const auto devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, 1);
            dup2 (devNull, 2);
            execvpe (argv[0], argv.data(), envp.data());
            _exit (127);
        }

        return pid;
    }

    // Waits for the process after the signal, so none is left as a zombie. The check matters
    // because a failed fork or start leaves -1, which kill() would take as every process.
    void end (pid_t pid)
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }
}

PrivateBus::PrivateBus (const juce::StringPairArray& serviceEnvironment)
{
    folder = juce::File::createTempFile ("kalmora-bus");
    // Creates the bus folder too, as the parent of this one. It must exist before the
    // configuration is written.
    folder.getChildFile ("services").createDirectory();

    // The standard session configuration would start whatever the machine has installed:
    // this one knows only the folder of services the test adds.
    const auto configuration = folder.getChildFile ("bus.conf");
    configuration.replaceWithText (
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>" + getAddress() + "</listen>\n"
        "  <servicedir>" + folder.getChildFile ("services").getFullPathName() + "</servicedir>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");

    // Without forking, the pid kept is the daemon's own, so end() reaches it. Services the bus
    // starts inherit this environment.
    daemon = spawn ({ "dbus-daemon", "--config-file=" + configuration.getFullPathName().toStdString(),
                      "--nofork", "--nopidfile" }, serviceEnvironment);

    // The socket file shows that the daemon is listening; the wait lasts about two seconds at
    // most.
    for (int i = 0; i < 200 && ! folder.getChildFile ("bus").exists(); ++i)
        juce::Thread::sleep (10);

    if (! folder.getChildFile ("bus").exists())
    {
        end (daemon);
        // Marks the bus as not running, so the destructor does not signal a pid already reaped.
        daemon = -1;
    }
}

PrivateBus::~PrivateBus()
{
    // The mocks go first, while their bus still runs, and the folder last, since the socket lies
    // in it.
    for (auto pid : mocks)
        end (pid);

    end (daemon);
    folder.deleteRecursively();
}

juce::String PrivateBus::getAddress() const
{
    return "unix:path=" + folder.getChildFile ("bus").getFullPathName();
}

void PrivateBus::addService (const juce::String& serviceName, const juce::String& executable)
{
    folder.getChildFile ("services").getChildFile (serviceName + ".service")
        .replaceWithText ("[D-BUS Service]\nName=" + serviceName + "\nExec=" + executable + "\n");

    // Service folders are read when the bus starts and when it is told to.
    call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ReloadConfig");
}

bool PrivateBus::addInstalledService (const juce::String& serviceName, const juce::String& serviceFile)
{
    // The file name may differ from the service's name, and is then given separately. A missing
    // file gives no lines, and so false.
    const auto installed = juce::File ("/usr/share/dbus-1/services")
                               .getChildFile ((serviceFile.isNotEmpty() ? serviceFile : serviceName) + ".service");
    juce::StringArray lines;
    lines.addLines (installed.loadFileAsString());

    for (auto& line : lines)
        if (line.startsWith ("Exec="))
        {
            // Cut at the first "=", so a line "Exec=/usr/bin/x --a=b" gives "/usr/bin/x --a=b"
            // with its arguments whole.
            addService (serviceName, line.fromFirstOccurrenceOf ("=", false, false).trim());
            return true;
        }

    return false;
}

bool PrivateBus::startMock (const juce::StringArray& arguments, const juce::String& serviceName)
{
    // Debian's python3-dbusmock belongs to Debian's own interpreter, whatever else is on PATH.
    std::vector<std::string> args { "/usr/bin/python3", "-m", "dbusmock", "--session" };

    for (auto& a : arguments)
        args.push_back (a.toStdString());

    juce::StringPairArray set;
    set.set ("DBUS_SESSION_BUS_ADDRESS", getAddress());
    // Listed before the wait, so the destructor ends a mock that never takes its name as well.
    mocks.add (spawn (args, set));

    for (int i = 0; i < 100; ++i)
    {
        const auto names = call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames");

        // dbus-send prints names in quotes. Matching them too keeps "org.a" from being found in
        // "org.a.b".
        if (names.contains ("\"" + serviceName + "\""))
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}

juce::String PrivateBus::call (const juce::String& service, const juce::String& path, const juce::String& method) const
{
    juce::ChildProcess send;

    if (! send.start (juce::StringArray { "dbus-send", "--bus=" + getAddress(), "--print-reply",
                                          "--dest=" + service, path, method }))
        return {};

    // Reads until the tool closes its output, so the reply is complete before the wait for its
    // exit. An empty string comes back only when it could not start or printed nothing.
    auto output = send.readAllProcessOutput();
    send.waitForProcessToFinish (5000);
    return output;
}

int PrivateBus::ownerProcess (const juce::String& serviceName) const
{
    juce::ChildProcess send;

    if (! send.start (juce::StringArray { "dbus-send", "--bus=" + getAddress(), "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                          "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                          "string:" + serviceName }))
        return 0;

    const auto reply = send.readAllProcessOutput().trim();
    send.waitForProcessToFinish (5000);
    // The literal reply is a type and a number, so "uint32 4321" gives 4321. A name without an
    // owner makes dbus-send fail, and 0 then stands for no process.
    return send.getExitCode() == 0 ? reply.fromLastOccurrenceOf (" ", false, false).getIntValue() : 0;
}
