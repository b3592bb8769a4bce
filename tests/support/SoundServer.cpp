#include "support/SoundServer.h"
#include "support/JackCapture.h"
#include "support/MonitorCapture.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    const juce::String sinkName = "kalmora-sink";
}

// The sessions of PipeWire and PulseAudio are their scripts' to start and stop.
int SoundServer::runScript (const juce::StringArray& arguments) const
{
    juce::ChildProcess script;
    juce::StringArray command { "bash", juce::String (KALMORA_SCRIPTS_DIR) + (kind == Kind::pipewire ? "/pipewire-session.sh"
                                                                                                    : "/pulseaudio-session.sh") };
    command.addArray (arguments);
    command.add (folder.getFullPathName());

    if (! script.start (command, 0) || ! script.waitForProcessToFinish (20000))
        return -1;

    return (int) script.getExitCode();
}

std::vector<SoundServer::Kind> SoundServer::wanted (const std::vector<Kind>& kinds)
{
    const auto* names = std::getenv ("KALMORA_TEST_SERVERS");

    if (names == nullptr || *names == 0)
        return kinds;

    const auto listed = juce::StringArray::fromTokens (names, ",", {});
    std::vector<Kind> result;
    std::copy_if (kinds.begin(), kinds.end(), std::back_inserter (result),
                  [&] (Kind kind) { return listed.contains (nameOf (kind)); });
    return result;
}

SoundServer::SoundServer (Kind k)
    : kind (k)
{
    static int count = 0;
    name = "kalmora-test-" + juce::String (getpid()) + "-" + juce::String (++count);
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    folder.createDirectory();

    if (kind == Kind::jack)
        start();
    else
        running = runScript ({ "start" }) == 0;
}

SoundServer::~SoundServer()
{
    if (kind == Kind::jack)
    {
        stop();

        // A server stopped under its clients leaves their semaphores behind; the name is this
        // process's own, so nobody else's are touched.
        for (const auto& semaphore : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false,
                                                                             "jack_sem." + juce::String ((int) getuid()) + "_" + name + "_*"))
            semaphore.deleteFile();
    }
    else
    {
        runScript ({ "stop" });
    }

    folder.deleteRecursively();
}

bool SoundServer::start()
{
    if (running)
        return true;

    if (kind != Kind::jack)
        return running = runScript ({ "start-server" }) == 0;

    const auto serverName = name.toStdString();
    const auto log = folder.getChildFile ("jackd.log").getFullPathName().toStdString();

    // Servers starting side by side with other tests' now and then fail to come up: tried again
    // a moment later before the test is told, and what the server said is kept to show.
    for (int attempt = 0; attempt < 3 && ! running; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (200 + juce::Random::getSystemRandom().nextInt (400));

        jackd = fork();

        if (jackd == 0)
        {
            // Gone with the test process, also when a time-out kills it.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
            setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
            const auto output = open (log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2 (output, 1);
            dup2 (output, 2);
            execlp ("jackd", "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024", (char*) nullptr);
            _exit (127);
        }

        juce::ChildProcess wait;
        wait.start (juce::StringArray { "env", "JACK_DEFAULT_SERVER=" + name, "jack_wait", "--wait", "--timeout", "10" }, 0);
        wait.waitForProcessToFinish (15000);
        running = wait.getExitCode() == 0;

        if (! running)
        {
            kill (jackd, SIGTERM);
            waitpid (jackd, nullptr, 0);
            jackd = -1;
        }
    }

    if (! running)
        std::cerr << "jackd did not start; it said:\n" << juce::File (log).loadFileAsString() << "\n";

    return running;
}

void SoundServer::stop()
{
    if (kind != Kind::jack)
    {
        runScript ({ "stop-server" });
    }
    else if (jackd > 0)
    {
        // Stopped as a server is stopped; a killed one would stay in JACK's registry of
        // servers, which holds only a few.
        kill (jackd, SIGTERM);
        waitpid (jackd, nullptr, 0);
        jackd = -1;
    }

    running = false;
}

void SoundServer::prepare (AppProcess::Options& options) const
{
    if (kind == Kind::jack)
    {
        options.environment.set ("JACK_DEFAULT_SERVER", name);
        return;
    }

    if (kind == Kind::pipewire)
        options.environment.set ("XDG_RUNTIME_DIR", folder.getChildFile ("runtime").getFullPathName());
    else
        options.environment.set ("PULSE_SERVER", "unix:" + folder.getChildFile ("native").getFullPathName());

    options.environment.set ("JACK_DEFAULT_SERVER", name + "-none");
    options.environment.set ("JACK_NO_START_SERVER", "1");
    // ALSA of its own whose "default" is this session, whatever the machine's configuration.
    options.environment.set ("ALSA_CONFIG_PATH", folder.getChildFile ("alsa.conf").getFullPathName());

    // PipeWire's and PulseAudio's ALSA plugins leave allocations behind in libraries that are
    // unloaded before the process ends, where LeakSanitizer can no longer name them to suppress
    // them: in the sanitizer build a program on either is not leak-checked (one on JACK still is).
    if (const auto* asan = getenv ("ASAN_OPTIONS"))
        options.environment.set ("ASAN_OPTIONS", juce::String (asan) + ":detect_leaks=0");
}

std::optional<bool> SoundServer::lookForStreamFrom (const juce::String& program) const
{
    return lookFor (kind, name, folder, program);
}

std::optional<bool> SoundServer::lookFor (Kind kind, const juce::String& name, const juce::File& folder,
                                          const juce::String& program)
{
    juce::ChildProcess list;

    // JACK names the client after the program; PipeWire's ALSA plugin names its stream
    // "PipeWire ALSA [program]", PulseAudio's "ALSA plug-in [program]". A client of the server
    // can wait on it for ever (jack_lsp once did while the program's client came and went), so
    // each look has a deadline.
    juce::StringArray command { "timeout", "-s", "KILL", "2" };

    if (kind == Kind::jack)
        command.addArray ({ "env", "JACK_DEFAULT_SERVER=" + name, "jack_lsp" });
    else if (kind == Kind::pipewire)
        command.addArray ({ "env", "XDG_RUNTIME_DIR=" + folder.getChildFile ("runtime").getFullPathName(),
                            "pw-cli", "ls", "Node" });
    else
        command.addArray ({ "env", "PULSE_SERVER=unix:" + folder.getChildFile ("native").getFullPathName(),
                            "pactl", "list", "sink-inputs" });

    if (! list.start (command))
        return {};

    const auto lines = juce::StringArray::fromLines (list.readAllProcessOutput().toLowerCase());

    if (! list.waitForProcessToFinish (1000) || list.getExitCode() != 0)
        return {};

    const auto wanted = program.toLowerCase();

    for (const auto& line : lines)
        if (kind == Kind::jack ? line.startsWith (wanted + ":") : line.contains ("[" + wanted + "]"))
            return true;

    return false;
}

std::unique_ptr<SoundRecorder> SoundServer::record (int seconds) const
{
    if (kind == Kind::jack)
        return std::make_unique<JackCapture> (seconds, name);

    // A look of its own, so the recorder may outlive this object.
    auto look = [kind = kind, name = name, folder = folder] (const juce::String& program)
    {
        return lookFor (kind, name, folder, program);
    };

    if (kind == Kind::pipewire)
        return MonitorCapture::pipewire (folder.getChildFile ("runtime"), sinkName, look, seconds);

    return MonitorCapture::pulseaudio (folder.getChildFile ("native"), sinkName, look, seconds);
}
