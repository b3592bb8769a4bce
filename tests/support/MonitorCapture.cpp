/*
 * Starts a recording tool as a child process, reads its raw sound from a pipe on a thread and
 * keeps the left channel in memory. The factories choose the command line, and the constructor
 * forks it and starts read(), which appends samples and, for each block, a guess at when the
 * recording began. connectTo() waits for that flow, and timeOf() turns a sample's index into
 * microseconds from those guesses. The lock guards the samples and blocks, which the reader thread
 * fills while the test reads them.
 */
#include "support/MonitorCapture.h"
#include "support/ChildEnvironment.h"
#include <csignal>
#include <iostream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::unique_ptr<MonitorCapture> MonitorCapture::pipewire (const juce::File& runtimeFolder, const juce::String& sinkName,
                                                          StreamLook look, int seconds)
{
    // The quantum a desktop's PipeWire runs at. A smaller one asked for here sets the whole
    // graph's, the program's stream included: at 256 frames a busy machine lost a quantum of
    // the recording now and then, a bell heard 21 ms short with no gap.
    juce::StringPairArray set;
    set.set ("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName());

    // Rate, channels and format must match what read() takes for granted: two 32-bit floats a
    // frame, at `rate` frames a second.
    return std::make_unique<MonitorCapture> (std::vector<std::string> { "pw-record", "--target", sinkName.toStdString(),
                                                                        "-P", "{ stream.capture.sink = true }",
                                                                        "--rate", "48000", "--channels", "2", "--format", "f32",
                                                                        "--latency", "1024", "-" },
                                             set, std::move (look), seconds);
}

std::unique_ptr<MonitorCapture> MonitorCapture::pulseaudio (const juce::File& socket, const juce::String& sinkName,
                                                            StreamLook look, int seconds)
{
    juce::StringPairArray set;
    set.set ("PULSE_SERVER", "unix:" + socket.getFullPathName());

    // PulseAudio names a sink's monitor source after the sink, with ".monitor" added. Raw output
    // has no header, which read() would take for sound.
    return std::make_unique<MonitorCapture> (std::vector<std::string> { "parec", "-d", (sinkName + ".monitor").toStdString(),
                                                                        "--rate=48000", "--channels=2", "--format=float32le",
                                                                        "--latency-msec=5", "--raw" },
                                             set, std::move (look), seconds);
}

MonitorCapture::MonitorCapture (const std::vector<std::string>& command, const juce::StringPairArray& environment,
                                StreamLook streamLook, int seconds)
    : look (std::move (streamLook)), capacity ((size_t) (rate * seconds))
{
    // Built before the fork: the child of a threaded process may inherit a locked allocator, so it
    // should only make system calls. The pointers lead into env and args, which must outlive them.
    auto env = environmentWith (environment);
    auto envp = pointersTo (env);
    auto args = command;
    auto argv = pointersTo (args);

    int fds[2];

    // Without a pipe there is no child and no reader, and the destructor has nothing to undo.
    if (pipe (fds) != 0)
        return;

    pid = fork();

    if (pid == 0)
    {
        // Gone with the test process, also when a time-out kills it.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        // The recorder is the instrument: beside the compiles of a busy-machine test it must
        // not lose what the program played (pw-record dropped whole quanta at normal priority).
        // Where allowed it runs ahead of them; elsewhere as it is.
        if (setpriority (PRIO_PROCESS, 0, -10) != 0)
        {
            // Said before stderr goes: a busy-machine test may then lose sound to the compiles.
            static const char said[] = "the recorder could not raise its priority (it needs root): "
                                       "on a busy machine it may miss what was played\n";
            [[maybe_unused]] const auto written = write (2, said, sizeof (said) - 1);
        }

        dup2 (fds[1], 1);
        const auto devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, 2);
        close (fds[0]);
        execvpe (argv[0], argv.data(), envp.data());
        // Ends a child whose tool could not be started, without running the test's own exit
        // handlers.
        _exit (127);
    }

    // The child must hold the only write end left, or the reader would never see the end of the
    // stream.
    close (fds[1]);
    pipeFd = fds[0];
    recording.reserve (capacity);
    reader = std::thread ([this] { read(); });
}

MonitorCapture::~MonitorCapture()
{
    // A failed fork leaves -1 here, and kill() with -1 would signal every process it may.
    if (pid > 0)
    {
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
    }

    // The tool's end closes the pipe, which lets read() return. The descriptor is closed only
    // after the join, so the thread never reads from a closed or reused one.
    if (reader.joinable())
        reader.join();

    if (pipeFd >= 0)
        close (pipeFd);
}

void MonitorCapture::read()
{
    std::vector<float> frames (2 * 4096);
    // Bytes of a frame cut in two by a read wait here for the rest: 8195 bytes make 1024 frames of
    // 8 bytes and leave 3.
    std::vector<char> pending;
    size_t total = 0;

    for (;;)
    {
        char buffer[32768];
        const auto n = ::read (pipeFd, buffer, sizeof (buffer));

        if (n <= 0)
            return;

        // Taken before the lock, so waiting for it does not make the block look later.
        const auto arrived = now();
        pending.insert (pending.end(), buffer, buffer + n);
        const auto whole = pending.size() / (2 * sizeof (float));

        if (whole == 0)
            continue;

        frames.resize (2 * whole);
        std::memcpy (frames.data(), pending.data(), whole * 2 * sizeof (float));
        pending.erase (pending.begin(), pending.begin() + (std::ptrdiff_t) (whole * 2 * sizeof (float)));
        total += whole;

        std::lock_guard<std::mutex> guard (lock);

        // With 4800 frames in all, arrived at 1000000 µs, the start is 1000000 - 100000 = 900000.
        if (recording.size() < capacity)
            blocks.push_back ({ total, arrived - (juce::int64) ((double) total * 1.0e6 / rate) });

        for (size_t i = 0; i < whole && recording.size() < capacity; ++i)
            recording.push_back (frames[2 * i]);
    }
}

bool MonitorCapture::connectTo (const juce::String& clientName, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto flows = false, streamSeen = false;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (! flows)
        {
            std::lock_guard<std::mutex> guard (lock);
            // A tenth of a second, 4800 samples, counts as flowing.
            flows = (double) recording.size() >= rate * 0.1;
        }

        // Once seen, the stream is not asked for again; no answer from the server counts as not
        // yet.
        if (! streamSeen)
            streamSeen = look (clientName) == std::optional<bool> (true);

        if (flows && streamSeen)
            return true;

        juce::Thread::sleep (20);
    }

    std::cerr << "the recorder " << (flows ? "flows, but the server shows no stream of " + clientName
                                           : juce::String ("got no sound from the sink")) << "\n";
    return false;
}

juce::int64 MonitorCapture::timeOf (size_t sample) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto start = std::numeric_limits<juce::int64>::max();

    // The earliest start wins, since a late arrival only pushes a block's start later. With a
    // start of 900000, sample 2400 played at 950000.
    for (auto& block : blocks)
        if (block.end > sample)
            start = std::min (start, block.start);

    return start + (juce::int64) ((double) sample * 1.0e6 / rate);
}

std::vector<float> MonitorCapture::samples() const
{
    std::lock_guard<std::mutex> guard (lock);
    return recording;
}
