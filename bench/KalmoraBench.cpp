// Measures what a meditation timer must do well: ring on time, and cost nothing while you sit.
// Runs the real program on the display and JACK server that bench/run.sh starts, and prints
// one table. Not a test: there is no pass mark.
//   kalmora_bench [--runs N] [--long]
#include "preferences/PreferencesComponent.h"
#include "preferences/PreferencesWindow.h"
#include "support/AppProcess.h"
#include "support/Components.h"
#include "support/KalmoraWindow.h"
#include "support/ProgramHome.h"
#include "support/SettingsDocument.h"
#include "support/TestDisplay.h"
#include "support/JackCapture.h"
#include "support/MonitorCapture.h"
#include "support/MessageLoop.h"
#include "support/PrivateBus.h"
#include "support/ScratchHome.h"
#include "support/SoundFiles.h"
#include <iostream>
#include <iomanip>
#include <map>

namespace
{
    // Holds samples in the order they came. With none, the three figures are NaN, so a step that
    // measured nothing still prints its row, with n=0, instead of reading past the end.
    struct Stats
    {
        std::vector<double> values;

        void add (double v) { values.push_back (v); }

        double median() const
        {
            if (values.empty())
                return std::nan ("");

            // Sorts a copy, which keeps the method const and the samples in order. An even count
            // gives the mean of the middle two: 10, 20, 40 and 80 give 30.
            auto v = values;
            std::sort (v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
        }

        double min() const { return values.empty() ? std::nan ("") : *std::min_element (values.begin(), values.end()); }
        double max() const { return values.empty() ? std::nan ("") : *std::max_element (values.begin(), values.end()); }
    };

    // The widths, 52 for the name and 10 for each figure, are repeated in the headings printed by
    // main, startUpBesideThePeer and bellsAfterTheOutputRested. Change them together or the
    // columns part.
    void row (const std::string& name, const Stats& s, const std::string& unit, int decimals = 1)
    {
        std::cout << std::left << std::setw (52) << name << std::right << std::fixed << std::setprecision (decimals)
                  << std::setw (10) << s.median() << std::setw (10) << s.min() << std::setw (10) << s.max()
                  << "  " << unit << "  (n=" << s.values.size() << ")\n";
    }

    // Prints without counting. Callers raise `faults` themselves where a problem should count, so
    // a bell outside its target window is noted but is no fault.
    void note (const std::string& text) { std::cout << "  ! " << text << "\n"; }

    //==============================================================================
    // A fresh home and working directory for each start, set for a sitting of these lengths.
    struct Sitting final : ProgramHome
    {
        // Writes the durations on construction, so the settings are on disk before start() can
        // launch the program.
        Sitting (int leadInSeconds, int meditationSeconds) : ProgramHome ("kalmora-bench")
        {
            writeSettings (SettingsDocument::durations (leadInSeconds, meditationSeconds));
        }

        // Practice.settings: the bells, and whether the sitting is open-ended.
        void setPractice (const juce::StringPairArray& practice) const
        {
            // This is a separate file from the one holding the durations, so setting the practice
            // leaves those alone. Call it before start(), as the steps below do.
            SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice);
        }

        // A short struck tone as the alarm, so that strikes a second or two apart rise out of
        // quiet and each is heard.
        void useStruckTone() const
        {
            // Reads back what the constructor wrote and dereferences the result at once, so the
            // settings file must exist and be readable. The pairs are copied into the new set
            // because writing audioFile by itself would drop the durations.
            auto settings = *SettingsDocument::read (settingsFile());
            const auto tone = SoundFiles::writeTone (workingDirectory.getChildFile ("struck.wav"), 440.0, 0.8, 44100.0, 0.15);
            juce::StringPairArray values;

            for (const auto& [key, value] : settings)
                values.set (key, value);

            values.set ("audioFile", tone.getFullPathName());
            writeSettings (values);
        }

        // Kept apart from start() so that timedStartup can take the same options and add its
        // launcher before anything runs.
        AppProcess::Options startOptions (const juce::StringPairArray& environment, const juce::StringArray& unset) const
        {
            auto options = ProgramHome::startOptions ({}, environment);
            options.unset = unset;
            return options;
        }

        // The caller owns the process. Declare the Sitting first, as the steps below do: locals
        // are destroyed in reverse, so the process object goes before the home it runs in.
        std::unique_ptr<AppProcess> start (const juce::StringPairArray& environment = {},
                                           const juce::StringArray& unset = {}) const
        {
            return std::make_unique<AppProcess> (startOptions (environment, unset));
        }
    };

    // KDE's KTimer, the peer: a generic countdown timer, run as a person runs it, with a
    // session bus of its own (it will not start without one).
    struct Peer
    {
        Peer()
        {
            root = juce::File::createTempFile ("kalmora-bench-peer");
            root.getChildFile ("home").createDirectory();
        }

        // The process is let go before its directory is deleted, since it has its home and working
        // directory in there.
        ~Peer() { app.reset(); root.deleteRecursively(); }

        // `command -v` prints a path if the program is installed and nothing if it is not.
        // parseArguments takes the empty string as a reason to leave the peer out.
        static juce::String program() { return TestDisplay::run ({ "sh", "-c", "command -v ktimer" }).trim(); }

        // Shared by start() and timedStartup, so KTimer has the same home and bus whether its cost
        // or its start-up is measured.
        AppProcess::Options options() const
        {
            AppProcess::Options o;
            o.program = program();
            o.home = root.getChildFile ("home");
            o.workingDirectory = o.home;
            o.environment.set ("DBUS_SESSION_BUS_ADDRESS", bus.getAddress());
            return o;
        }

        // Starts it; its settings window, or 0.
        unsigned long start()
        {
            app = std::make_unique<AppProcess> (options());
            return app->waitForWindow (title, 15000);
        }

        // A new 20-minute job, started: the settings window's New button, the minutes field,
        // and the start button, where KTimer 22.12 puts them.
        void startCountdown (unsigned long window)
        {
            // The clicks are offsets from the window's top left corner, so they hold wherever the
            // window is placed but depend on KTimer's layout and size.
            const auto frame = TestDisplay::geometry (window);
            TestDisplay::click (frame.getX() + 492, frame.getY() + 23);
            juce::Thread::sleep (500);
            TestDisplay::click (frame.getX() + 184, frame.getY() + 227);
            // Selects what the field holds, so that typing 20 replaces it instead of adding digits
            // to it. Tab then takes the focus out of the field before the start button is clicked.
            TestDisplay::keys ("ctrl+a");
            TestDisplay::type ("20");
            TestDisplay::keys ("Tab");
            juce::Thread::sleep (300);
            TestDisplay::click (frame.getX() + 460, frame.getY() + 195);
        }

        // Its title ("Timer Settings \u2014 KTimer") is not in Latin-1, so xdotool cannot match
        // it: its one visible window is the one.
        static constexpr const char* title = "";
        // The order of these three matters: members are destroyed from the last to the first, so
        // the bus outlives the process that is connected to it.
        juce::File root;
        PrivateBus bus;
        std::unique_ptr<AppProcess> app;
    };

    //==============================================================================
    // What a process costs, per thread, from /proc: processor time from schedstat (in
    // nanoseconds, unlike the clock ticks of stat), and context switches.
    struct ThreadSample { juce::String name; double cpuSeconds = 0; long long switches = 0; };

    // Threads are keyed by their id, not their name, because several threads can share a name and
    // costBetween has to match the same thread in two samples.
    struct ProcSample
    {
        std::map<int, ThreadSample> threads;
        long long rssKiB = 0, shmemKiB = 0;
    };

    // Finds a line by its key and the colon after it, and reads the number up to its unit: "VmRSS:
    // 51200 kB" gives 51200. A missing key gives 0, and so does empty text, which is what a file
    // that cannot be read loads as.
    long long statusValue (const juce::String& status, const juce::String& key)
    {
        for (auto& line : juce::StringArray::fromLines (status))
            if (line.startsWith (key + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return 0;
    }

    // Reads the process's memory once and then each of its threads. For a pid that does not exist,
    // such as the 0 that displayServerPid gives when it finds nothing, the sample has no threads
    // and its memory figures are 0.
    ProcSample sampleProcess (pid_t pid)
    {
        ProcSample s;
        const juce::File proc ("/proc/" + juce::String (pid));
        const auto status = proc.getChildFile ("status").loadFileAsString();
        s.rssKiB = statusValue (status, "VmRSS");
        s.shmemKiB = statusValue (status, "RssShmem");

        // Each directory under task is one thread and is named by its thread id, which becomes the
        // key below.
        for (const auto& task : proc.getChildFile ("task").findChildFiles (juce::File::findDirectories, false))
        {
            ThreadSample t;
            t.name = task.getChildFile ("comm").loadFileAsString().trim();
            // The first field of schedstat is the time spent running, in nanoseconds: 2500000000
            // becomes 2.5 s.
            t.cpuSeconds = (double) task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false)
                                        .getLargeIntValue() / 1.0e9;
            const auto taskStatus = task.getChildFile ("status").loadFileAsString();
            // Adds the times the thread gave up the processor by waiting and the times it was
            // taken off. The second key contains the first, but statusValue matches from the start
            // of a line, so the two are not confused.
            t.switches = statusValue (taskStatus, "voluntary_ctxt_switches") + statusValue (taskStatus, "nonvoluntary_ctxt_switches");
            s.threads[task.getFileName().getIntValue()] = t;
        }

        return s;
    }

    struct ThreadCost { juce::String name; double cpuPercent, switchesPerSecond; };

    // Processor use is a percentage of one core, so a process with several busy threads can pass
    // 100. The memory figures are levels, not changes over the window.
    struct Cost
    {
        double cpuPercent = 0, switchesPerSecond = 0, rssMiB = 0, privateMiB = 0;
        std::vector<ThreadCost> threads;
    };

    // Threads that started or ended within the window count for the part they were seen.
    Cost costBetween (const ProcSample& before, const ProcSample& after, double seconds)
    {
        Cost c;
        // Memory is taken from the second sample, at the end of the window. Private here means
        // resident less shared memory, so pages mapped from files, such as libraries, are still in
        // it.
        c.rssMiB = (double) after.rssKiB / 1024.0;
        c.privateMiB = (double) (after.rssKiB - after.shmemKiB) / 1024.0;

        for (auto& [tid, t] : after.threads)
        {
            // A thread that was not in the first sample is counted from zero, since all its time
            // and switches fall after that sample.
            const auto was = before.threads.find (tid);
            const auto cpu = t.cpuSeconds - (was != before.threads.end() ? was->second.cpuSeconds : 0.0);
            const auto switches = t.switches - (was != before.threads.end() ? was->second.switches : 0);
            // Over a 30-s window, 0.15 s of processor time is 0.5 % and 300 switches are 10 a
            // second.
            c.threads.push_back ({ t.name, 100.0 * cpu / seconds, (double) switches / seconds });
            c.cpuPercent += 100.0 * cpu / seconds;
            c.switchesPerSecond += (double) switches / seconds;
        }

        // Puts the costliest thread first, the order in which printThreads lists them.
        std::sort (c.threads.begin(), c.threads.end(), [] (auto& a, auto& b) { return a.cpuPercent > b.cpuPercent; });
        return c;
    }

    pid_t displayServerPid()
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        // With -f, pgrep matches the whole command line. The ^ asks for a command that begins with
        // Xvfb, and the space after the display keeps :9 from matching a server on :99. If nothing
        // matches, the empty text becomes pid 0.
        const auto found = TestDisplay::run ({ "pgrep", "-f", "^Xvfb " + display + " " }).trim();
        return (pid_t) found.getIntValue();
    }

    // The program and, beside it, the display server and any sound server processes.
    struct Measured { Cost program, display, servers; };

    // Blocks for the length of the window and samples the processes before and after it. The
    // program, the display server and the sound servers are covered by the same window, so their
    // figures can be set side by side and added up.
    Measured measure (pid_t pid, const std::vector<pid_t>& servers, double seconds)
    {
        const auto xvfb = displayServerPid();
        // The order is fixed: the program at 0, the display server at 1 and the sound servers from
        // 2 on. The costs below are picked out by these positions.
        const auto sampleAll = [&] (std::vector<ProcSample>& into)
        {
            into.clear();
            into.push_back (sampleProcess (pid));
            into.push_back (sampleProcess (xvfb));

            for (auto server : servers)
                into.push_back (sampleProcess (server));
        };

        std::vector<ProcSample> before, after;
        sampleAll (before);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::Thread::sleep ((int) (seconds * 1000));
        // Divides by the time that really passed, not the time asked for, because a sleep can run
        // over and would make the cost look higher.
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        sampleAll (after);

        Measured m;
        m.program = costBetween (before[0], after[0], elapsed);
        m.display = costBetween (before[1], after[1], elapsed);

        for (size_t i = 2; i < before.size(); ++i)
        {
            // The servers are added into one figure. Their memory and threads are left out, and
            // the table does not print them.
            const auto server = costBetween (before[i], after[i], elapsed);
            m.servers.cpuPercent += server.cpuPercent;
            m.servers.switchesPerSecond += server.switchesPerSecond;
        }

        return m;
    }

    //==============================================================================
    // The delay from playAlarm to the sound in the JACK graph, measured in this process.
    Stats measureDeviceLatency (int runs)
    {
        // Returned empty if the capture cannot connect. bellTiming then takes the device latency
        // as 0, and its figures keep that latency in them.
        Stats latency;
        PreferencesComponent prefs;
        // Playing has to wait until the alarm is loaded, and the message loop is kept running
        // meanwhile so that loading can finish.
        MessageLoop::runUntil ([&] { return prefs.hasAlarmLoaded(); });
        JackCapture capture;

        if (! capture.connectTo ("Kalmora"))
            return latency;

        for (int i = 0; i < runs; ++i)
        {
            // The count taken before playing is the index of the next onset, so an earlier sound
            // cannot be taken for this one.
            const auto before = capture.onsets().size();
            const auto called = capture.now();
            prefs.playAlarm();
            // Lets the tone sound for 300 ms, stops it, and leaves 400 ms of quiet so that the
            // next one rises out of silence. The message loop runs through both waits, because the
            // component lives in this process.
            MessageLoop::run (300);
            prefs.getTransport().stop();
            MessageLoop::run (400);

            const auto onsets = capture.onsets();

            // A run in which nothing was heard adds no sample, so n in the printed row can be
            // lower than the number of runs. Onsets are in microseconds, hence the division by
            // 1000.
            if (onsets.size() > before)
                latency.add ((double) (onsets[before] - called) / 1000.0);
        }

        return latency;
    }
}

namespace
{
    // Where the program plays: the JACK server bench/run.sh started, a PipeWire session or a
    // PulseAudio daemon.
    struct Output
    {
        // More than a label: isPulseAudio and main compare this text to choose how to listen and
        // whether bellTiming runs.
        juce::String name = "JACK";
        juce::StringPairArray environment;
        juce::StringArray unset;
        // Stays empty on JACK, and printCostTable takes that as the sign to leave out the server's
        // columns.
        std::vector<pid_t> servers;
        juce::File session;   // PipeWire's or PulseAudio's

        bool isPulseAudio() const { return name == "PulseAudio"; }
        juce::String pulseServer() const { return "unix:" + session.getChildFile ("native").getFullPathName(); }

        // Hears what the program plays: its JACK client, or the session's sink.
        std::unique_ptr<SoundRecorder> recorder (int seconds) const
        {
            if (session == juce::File())
                return std::make_unique<JackCapture> (seconds);

            // Captures a copy of this Output, not a pointer to it, so the callback stays valid
            // even if the recorder outlives the object it was made from.
            auto look = [*this] (const juce::String&) { return std::optional<bool> (hasStream()); };

            if (isPulseAudio())
                return MonitorCapture::pulseaudio (session.getChildFile ("native"), "kalmora-sink", look, seconds);

            return MonitorCapture::pipewire (session.getChildFile ("runtime"), "kalmora-sink", look, seconds);
        }

        // Whether the program has a stream on the server now.
        bool hasStream() const
        {
            // Each server is asked with its own tool and through its own address, so streams on
            // another sound server of the machine are not counted. The match ignores case, as the
            // program's name is spelled differently in the listings.
            const auto list = session == juce::File() ? TestDisplay::run ({ "jack_lsp" })
                            : isPulseAudio()          ? TestDisplay::run ({ "env", "PULSE_SERVER=" + pulseServer(),
                                                                            "pactl", "list", "sink-inputs" })
                                                      : TestDisplay::run ({ "env", "XDG_RUNTIME_DIR=" + session.getChildFile ("runtime").getFullPathName(),
                                                                            "pw-cli", "ls", "Node" });

            return list.containsIgnoreCase ("Kalmora:") || list.containsIgnoreCase ("[kalmora]");
        }
    };

    // Expects the session directory to hold `runtime`, `alsa.conf` and a .pid file for each of the
    // two servers. A missing .pid file reads as 0, which measures as no cost.
    Output pipeWireOutput (const juce::File& session)
    {
        Output output;
        output.name = "PipeWire";
        output.session = session;
        output.environment.set ("XDG_RUNTIME_DIR", session.getChildFile ("runtime").getFullPathName());
        // Names a JACK server other than the bench's and forbids the JACK library to start one, so
        // that the program cannot play through JACK and has to reach PipeWire.
        output.environment.set ("JACK_DEFAULT_SERVER", "kalmora-bench-none");
        output.environment.set ("JACK_NO_START_SERVER", "1");
        output.environment.set ("ALSA_CONFIG_PATH", session.getChildFile ("alsa.conf").getFullPathName());

        for (auto* process : { "pipewire", "wireplumber" })
            output.servers.push_back ((pid_t) session.getChildFile (juce::String (process) + ".pid").loadFileAsString().getIntValue());

        return output;
    }

    Output pulseAudioOutput (const juce::File& session)
    {
        Output output;
        output.name = "PulseAudio";
        output.session = session;
        // pulseServer() builds its address from `session`, so `session` must be set before this
        // line.
        output.environment.set ("PULSE_SERVER", output.pulseServer());
        output.environment.set ("JACK_DEFAULT_SERVER", "kalmora-bench-none");
        output.environment.set ("JACK_NO_START_SERVER", "1");
        output.environment.set ("ALSA_CONFIG_PATH", session.getChildFile ("alsa.conf").getFullPathName());
        output.servers.push_back ((pid_t) session.getChildFile ("pulseaudio.pid").loadFileAsString().getIntValue());
        return output;
    }

    void printThreads (const Cost& cost)
    {
        // Either limit is enough to list a thread: one that wakes ten times a second but uses
        // hardly any processor time still shows, while an idle one is dropped.
        for (auto& t : cost.threads)
            if (t.cpuPercent >= 0.005 || t.switchesPerSecond >= 0.5)
                std::cout << "      " << std::left << std::setw (24) << t.name << std::right << std::fixed
                          << std::setprecision (3) << std::setw (8) << t.cpuPercent << " %"
                          << std::setprecision (1) << std::setw (10) << t.switchesPerSecond << " switches/s\n";
    }

    // Below 0.005 % the peer's figure is too near zero to divide by, so a dash is printed.
    // Otherwise 0.12 against 0.08 gives "1.5x".
    juce::String ratio (double ours, double theirs)
    {
        return theirs < 0.005 ? juce::String ("-") : juce::String (ours / theirs, 1) + "x";
    }

    // `peer` is empty when KTimer was left out or could not be measured. Several rows carry a copy
    // of the same KTimer measurement, since it is taken once idle and once counting.
    struct Row { std::string state; Measured kalmora; std::optional<Measured> peer; };

    void printCostTable (const Output& output, const std::vector<Row>& rows, double seconds)
    {
        const auto withServer = ! output.servers.empty();
        std::cout << "\ncost over " << seconds << " s on " << output.name
                  << (withServer ? (output.isPulseAudio() ? " (the server: the pulseaudio daemon)"
                                                 : " (the server: pipewire and wireplumber together)")
                             : "") << "\n"
                  << std::left << std::setw (30) << "state" << std::right << std::setw (11) << "Kalmora %"
                  << std::setw (12) << "switches/s" << std::setw (11) << "KTimer %" << std::setw (12) << "switches/s"
                  << std::setw (8) << "ratio" << std::setw (11) << "Xvfb %"
                  << (withServer ? "  server %: with Kalmora, with KTimer" : "") << "\n";

        for (auto& row : rows)
        {
            std::cout << std::left << std::setw (30) << row.state << std::right << std::fixed
                      << std::setprecision (3) << std::setw (11) << row.kalmora.program.cpuPercent
                      << std::setprecision (1) << std::setw (12) << row.kalmora.program.switchesPerSecond;

            // Without a peer, 31 blanks stand in for its three columns of 11, 12 and 8, so that
            // the Xvfb figure stays under its heading.
            if (row.peer)
                std::cout << std::setprecision (3) << std::setw (11) << row.peer->program.cpuPercent
                          << std::setprecision (1) << std::setw (12) << row.peer->program.switchesPerSecond
                          << std::setw (8) << ratio (row.kalmora.program.cpuPercent, row.peer->program.cpuPercent);
            else
                std::cout << std::setw (31) << "";

            std::cout << std::setprecision (3) << std::setw (11) << row.kalmora.display.cpuPercent;

            if (withServer)
                std::cout << "  " << std::setprecision (3) << row.kalmora.servers.cpuPercent << ", "
                          << (row.peer ? juce::String (row.peer->servers.cpuPercent, 3) : juce::String ("-"));

            std::cout << "\n    Kalmora: resident " << std::setprecision (1) << row.kalmora.program.rssMiB
                      << " MB, private " << row.kalmora.program.privateMiB << " MB"
                      << (withServer ? ", together with the server " + juce::String (row.kalmora.program.cpuPercent
                                                                                   + row.kalmora.servers.cpuPercent, 3) + " %"
                                     : juce::String())
                      << "\n";
            printThreads (row.kalmora.program);

            if (row.peer)
            {
                // Adds the sound servers to each program, because a program can look cheap by
                // leaving its work to the server. The ratio of these sums is the fairer
                // comparison.
                const auto ours = row.kalmora.program.cpuPercent + row.kalmora.servers.cpuPercent;
                const auto theirs = row.peer->program.cpuPercent + row.peer->servers.cpuPercent;
                std::cout << "    KTimer: resident " << row.peer->program.rssMiB << " MB"
                          << (withServer ? ", together with the server " + juce::String (theirs, 3) + " %; ratio together "
                                             + ratio (ours, theirs)
                                         : juce::String())
                          << "\n";
                printThreads (row.peer->program);
            }
        }
    }

    // From the start of a process to its first window mapped, timed by the X client, which
    // hears of the map from the X server itself (no polling), then ends the program.
    double timedStartup (AppProcess::Options options)
    {
        // The X client hands its figure back through this file. The options were taken by value,
        // so the launcher added here does not reach the caller's copy.
        const auto file = juce::File::createTempFile (".startup");
        options.launcher = { KALMORA_XCLIENT_PATH, "startup", file.getFullPathName() };
        AppProcess timer (options);
        timer.waitForExit (20000);
        // If no time was written within the 20 s, the text reads as 0 and becomes NaN, which the
        // caller leaves out of its samples.
        const auto ms = file.loadFileAsString().getDoubleValue();
        file.deleteFile();
        return ms > 0.0 ? ms : std::nan ("");
    }
}

namespace
{
    // What the command line asks for.
    struct Options
    {
        int runs = 5;
        bool longRun = false, withPeer = true;
        // The length of each measured window in costWhileSitting. Its interval bells are set for
        // 300 s and 600 s, so beyond about 280 s a bell would ring inside the window.
        double seconds = 30.0;
        // With neither set, the bench plays on JACK. With both, main takes PipeWire.
        juce::File pipeWireSession, pulseAudioSession;
    };

    Options parseArguments (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);

            // ++i steps over the value so that it is not read as an option itself. An option that
            // lacks its value matches none of the branches and is ignored, as unknown arguments
            // are.
            if (arg == "--runs" && i + 1 < argc)          options.runs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
            else if (arg == "--seconds" && i + 1 < argc)  options.seconds = juce::jmax (1.0, juce::String (argv[++i]).getDoubleValue());
            else if (arg == "--pipewire" && i + 1 < argc) options.pipeWireSession = juce::File (juce::String (argv[++i]));
            else if (arg == "--pulseaudio" && i + 1 < argc) options.pulseAudioSession = juce::File (juce::String (argv[++i]));
            else if (arg == "--long")                     options.longRun = true;
            else if (arg == "--no-peer")                  options.withPeer = false;
        }

        // Checked after the whole command line is read, so that with --no-peer the shell is not
        // asked for KTimer at all.
        options.withPeer = options.withPeer && Peer::program().isNotEmpty();
        return options;
    }

    // Each step prints its figures and counts what went wrong in `faults`.

    // Device latency, then the bells' timing on the real program (and its drift over ten
    // minutes with --long): on JACK, where the bench hears the program sample by sample.
    void bellTiming (const Options& options, int& faults)
    {
        const auto latency = measureDeviceLatency (options.runs);
        row ("playAlarm to sound in the JACK graph", latency, "ms");
        // The median is taken off the figures below that run from the click, leaving the program's
        // own delay and the click's delivery. Without a sample nothing is taken off.
        const auto deviceMs = latency.values.empty() ? 0.0 : latency.median();

        Stats chimeLate, endLate;

        for (int i = 0; i < options.runs; ++i)
        {
            // A new home for each run, so nothing an earlier run left behind can affect the next.
            Sitting sitting (2, 5);
            auto app = sitting.start();
            const auto window = KalmoraWindow::waitFor (*app);
            JackCapture capture;

            if (window == 0 || ! capture.connectTo ("Kalmora"))
            {
                note ("run " + std::to_string (i) + ": no window or no audio port");
                ++faults;
                continue;
            }

            juce::Thread::sleep (800);
            const auto clicked = capture.now();
            KalmoraWindow::clickStartStop (window);
            // The end is due 7 s after the click, which leaves 1.5 s for the alarm to come late
            // and still be heard.
            juce::Thread::sleep (8500);

            const auto onsets = capture.onsets (true);
            KalmoraWindow::close (*app, window);

            // The sums below take onset 0 for the chime and onset 1 for the end alarm. With one
            // sound missing or one too many, that would pair the wrong ones, so the run is
            // dropped.
            if (onsets.size() != 2)
            {
                note ("run " + std::to_string (i) + ": " + std::to_string (onsets.size()) + " sounds instead of 2");
                ++faults;
                continue;
            }

            // After the end of the lead-in (2 s) and after the end of the meditation (7 s).
            const auto chime = (double) (onsets[0] - clicked) / 1000.0 - 2000.0 - deviceMs;
            // An end alarm heard 7,230 ms after the click, with a device latency of 30 ms, is 200
            // ms late.
            const auto end = (double) (onsets[1] - clicked) / 1000.0 - 7000.0 - deviceMs;
            chimeLate.add (chime);
            endLate.add (end);

            // Allows 20 ms beyond the target's upper edge, so a note appears below 100 ms or above
            // 220 ms. The sample is kept either way.
            if (chime < 100.0 || chime > 200.0 + 20.0)
                note ("run " + std::to_string (i) + ": chime " + std::to_string (chime) + " ms after the lead-in, outside 100-200 ms");

            if (end < 100.0 || end > 300.0 + 20.0)
                note ("run " + std::to_string (i) + ": end alarm " + std::to_string (end) + " ms after the meditation, outside 100-300 ms");
        }

        row ("start chime after the lead-in ends (2 s / 5 s)", chimeLate, "ms");
        row ("end alarm after the meditation ends (2 s / 5 s)", endLate, "ms");
        std::cout << "  (target windows: chime 100-200 ms, end alarm 100-300 ms; the click's own delivery is included)\n";

        // Interval bells at 3, 6 and 9 s of a 12-s meditation, and an end bell of three strikes
        // 2 s apart, on a short struck tone: each bell measured on the chime's clock, which is
        // the program's own (the chime itself rings one tick after the lead-in).
        Stats intervalLate, endOnChimeClock, strikeGap;

        for (int i = 0; i < options.runs; ++i)
        {
            Sitting sitting (2, 12);
            sitting.useStruckTone();
            juce::StringPairArray practice;
            practice.set ("intervalTimes", "3,6,9");
            practice.set ("endStrikes", "3");
            practice.set ("strikeGapSeconds", "2");
            sitting.setPractice (practice);

            auto app = sitting.start();
            const auto window = KalmoraWindow::waitFor (*app);
            JackCapture capture;

            if (window == 0 || ! capture.connectTo ("Kalmora"))
            {
                note ("bells run " + std::to_string (i) + ": no window or no audio port");
                ++faults;
                continue;
            }

            juce::Thread::sleep (800);
            KalmoraWindow::clickStartStop (window);
            // The end strikes are due 14, 16 and 18 s after the click, so 20 s leaves 2 s for the
            // last one.
            juce::Thread::sleep (2000 + 12000 + 6000);
            const auto onsets = capture.onsets();
            KalmoraWindow::close (*app, window);

            // One chime, three interval bells and three end strikes make 7. The indices used below
            // depend on that order.
            if (onsets.size() != 7)
            {
                note ("bells run " + std::to_string (i) + ": " + std::to_string (onsets.size()) + " sounds instead of 7");
                ++faults;
                continue;
            }

            // Taking one onset from another cancels the click's delivery and the output's steady
            // latency, which is why deviceMs does not appear in these figures.
            const auto onChimeClock = [&] (size_t k) { return (double) (onsets[k] - onsets[0]) / 1000.0; };

            // Onsets 1 to 3 are the interval bells, due at 3000 k: a third bell heard 9,040 ms
            // after the chime is 40 ms late. Each run adds three samples.
            for (size_t k = 1; k <= 3; ++k)
                intervalLate.add (onChimeClock (k) - 3000.0 * (double) k);

            // Onset 4 is the first of the three end strikes, and 5 and 6 are the others, so each
            // run gives one lateness and two gaps.
            endOnChimeClock.add (onChimeClock (4) - 12000.0);
            strikeGap.add (onChimeClock (5) - onChimeClock (4));
            strikeGap.add (onChimeClock (6) - onChimeClock (5));
        }

        row ("interval bell after its moment, on the chime's clock", intervalLate, "ms");
        row ("end alarm after its moment, on the chime's clock", endOnChimeClock, "ms");
        row ("end strikes apart (set: 2 s)", strikeGap, "ms", 1);
        std::cout << "  (the chime rings one tick after the lead-in: each later bell one tick, 0-100 ms, after its moment)\n";

        // Drift over a 10-minute meditation, on request.
        if (options.longRun)
        {
            Stats drift;
            Sitting sitting (0, 600);
            auto app = sitting.start();
            const auto window = KalmoraWindow::waitFor (*app);
            // Records for up to 660 s, enough for the 603 s waited below and the pause before the
            // click.
            JackCapture capture (660);

            if (window != 0 && capture.connectTo ("Kalmora"))
            {
                juce::Thread::sleep (800);
                const auto clicked = capture.now();
                KalmoraWindow::clickStartStop (window);
                juce::Thread::sleep (603000);
                const auto onsets = capture.onsets (true);

                // There is no lead-in, so onset 0 is the chime close to the click and onset 1 is
                // the end, due 600 s after it. A single sitting is timed, so median, min and max
                // are the same number.
                if (onsets.size() == 2)
                    drift.add ((double) (onsets[1] - clicked) / 1000.0 - 600000.0 - deviceMs);
                else
                    note ("10-minute run: " + std::to_string (onsets.size()) + " sounds instead of 2");

                KalmoraWindow::close (*app, window);
            }

            row ("end alarm after a 10-minute meditation ends", drift, "ms");
        }
    }

    // Start-up, beside KTimer's.
    void startUpBesideThePeer (const Options& options, const Output& output)
    {
        Stats kalmora, ktimer;

        // The two programs take turns within a run, so a slow spell of the machine falls on both
        // and not on one alone. Each start gets a fresh home.
        for (int i = 0; i < options.runs; ++i)
        {
            Sitting sitting (20, 1200);
            const auto ms = timedStartup (sitting.startOptions (output.environment, output.unset));

            // NaN must stay out of the samples: it has no place in an ordering, and sorting for
            // the median relies on one.
            if (! std::isnan (ms))
                kalmora.add (ms);

            if (options.withPeer)
            {
                Peer peer;
                const auto peerMs = timedStartup (peer.options());

                if (! std::isnan (peerMs))
                    ktimer.add (peerMs);
            }
        }

        std::cout << "\n" << std::left << std::setw (52) << "start-up" << std::right << std::setw (10) << "median"
                  << std::setw (10) << "min" << std::setw (10) << "max" << "\n";
        row ("start-up to the main window mapped (" + output.name.toStdString() + ")", kalmora, "ms", 0);

        if (options.withPeer)
            row ("KTimer: start-up to its window mapped", ktimer, "ms", 0);
    }

    // A sitting whose output rested more than a minute before each bell: a 72-s lead-in and
    // an 80-s meditation. The output closes a second after the click, wakes 10 s before the
    // chime, closes a second after the 6-s gong has rung out, and wakes 10 s before the end.
    void bellsAfterTheOutputRested (const Output& output, int& faults)
    {
        Stats chimeLate, endLate;
        // The rests follow from the times. The output closes 1 s after the click and wakes at 62
        // s, which is 61 s. The chime rings at 72 s and the output closes at 79 s, then wakes at
        // 142 s for the end at 152 s, which is 63 s.
        const auto label = " (" + output.name.toStdString() + ", rested 61 s / 63 s)";
        Sitting sitting (72, 80);
        auto app = sitting.start (output.environment, output.unset);
        const auto window = KalmoraWindow::waitFor (*app);
        auto recorder = output.recorder (200);

        if (window == 0 || ! recorder->connectTo ("Kalmora"))
        {
            note ("rested sitting: no window or nothing heard");
            ++faults;
        }
        else
        {
            juce::Thread::sleep (800);
            const auto clicked = SoundRecorder::now();
            KalmoraWindow::clickStartStop (window);

            // Looked at in the middle of each rest.
            for (const auto at : { 35.0, 115.0 })
            {
                // Waits for a moment counted from the click, not for a fixed time, so what the
                // stream listing took before does not push later looks back. The jmax keeps a
                // moment already past from giving a negative sleep.
                juce::Thread::sleep ((int) juce::jmax (0.0, at * 1000.0 - (double) (SoundRecorder::now() - clicked) / 1000.0));

                // An open stream counts as a fault, but the sitting goes on and its bells are
                // still timed.
                if (output.hasStream())
                {
                    note ("rested sitting: the output options.runs " + std::to_string ((int) at) + " s after the click");
                    ++faults;
                }
            }

            // The end is due 152 s after the click, which leaves 8 s for the alarm to be heard.
            juce::Thread::sleep ((int) juce::jmax (0.0, 160000.0 - (double) (SoundRecorder::now() - clicked) / 1000.0));
            const auto onsets = recorder->onsets (true);
            KalmoraWindow::close (*app, window);

            if (onsets.size() != 2)
            {
                note ("rested sitting: " + std::to_string (onsets.size()) + " sounds instead of 2");
                ++faults;
            }
            else
            {
                // Counted from the click, so its delivery and the output's latency are both in
                // this figure. The end below is counted from the chime, where a steady latency
                // cancels out.
                chimeLate.add ((double) (onsets[0] - clicked) / 1000.0 - 72000.0);
                endLate.add ((double) (onsets[1] - onsets[0]) / 1000.0 - 80000.0);
            }
        }

        std::cout << "\n" << std::left << std::setw (52) << "bells after the output rested" << std::right
                  << std::setw (10) << "median" << std::setw (10) << "min" << std::setw (10) << "max" << "\n";
        row ("chime after the lead-in, from the click" + label, chimeLate, "ms");
        row ("end alarm after its moment, on the chime's clock", endLate, "ms");
        std::cout << "  (each bell rings one tick, 0-100 ms, after its moment; the chime's figure adds the click's\n"
                     "   delivery and the output's latency, as heard by the recorder)\n";
    }

    // What a sitting costs, per thread, in each phase, beside KTimer doing the same.
    void costWhileSitting (const Options& options, const Output& output, int& faults)
    {
        // `restMs` is handed to the program through its environment, `click` starts the sitting,
        // and `peerCounts` chooses whether KTimer's counting or idle figure stands beside the
        // phase. A restMs of 1 << 30 is over 12 days, so the output does not rest while it is
        // measured.
        struct Phase { const char* name; int leadIn, meditation; bool click, preferences; int restMs; bool peerCounts, bells, openEnded; };
        const Phase phases[] = {
            { "stopped, stream running",    20, 1200, false, false, 1 << 30, false, false, false },
            { "stopped, stream resting",    20, 1200, false, false, 1000,    false, false, false },
            { "counting down, meditation",  0,  1200, true,  false, 1000,    true,  false, false },
            { "counting up, open-ended",    0,  1200, true,  false, 1000,    true,  false, true },
            { "counting, interval bells set", 0, 1200, true, false, 1000,    true,  true,  false },
            { "counting down, lead-in",     59 * 60 + 59, 1200, true, false, 1000, true, false, false },
            { "preferences open, stopped",  20, 1200, false, true,  1000,    false, false, false },
        };

        // Measured once, ahead of the phases, and shared by their rows. Either can stay empty, and
        // its columns are then left blank.
        std::optional<Measured> peerIdle, peerCounting;

        if (options.withPeer)
        {
            for (const auto counting : { false, true })
            {
                Peer peer;
                const auto window = peer.start();

                if (window == 0)
                {
                    note ("KTimer did not show its window");
                    break;
                }

                if (counting)
                    peer.startCountdown (window);

                // Takes the pointer away so that hovering causes no repainting, and gives start-up
                // work 3 s to die down before the window opens.
                TestDisplay::movePointerAway();
                juce::Thread::sleep (3000);

                // Counting shows: its job's time left changes every second.
                if (counting)
                {
                    // The two pictures are 1.5 s apart, longer than the one second between
                    // changes, so a running countdown must differ between them. If they are the
                    // same the clicks missed, and an idle KTimer would have been measured as a
                    // counting one.
                    const auto before = TestDisplay::screenshot (TestDisplay::geometry (window));
                    juce::Thread::sleep (1500);

                    if (samePixels (before, TestDisplay::screenshot (TestDisplay::geometry (window))))
                    {
                        note ("KTimer did not start counting; its counting rows are left empty");
                        ++faults;
                        continue;
                    }
                }

                (counting ? peerCounting : peerIdle) = measure (peer.app->getPid(), output.servers, options.seconds);
            }
        }

        std::vector<Row> rows;

        for (const auto& phase : phases)
        {
            Sitting sitting (phase.leadIn, phase.meditation);

            // Three strikes on every bell (each strike's voice ready) and interval bells set, none
            // of them falling inside the window: what being ready costs while counting.
            if (phase.bells)
            {
                // The measurement starts about 19 s after the click and lasts 30 s by default, so
                // it is over long before the first interval bell at 300 s.
                juce::StringPairArray practice;
                practice.set ("intervalEverySeconds", "600");
                practice.set ("intervalTimes", "300");
                practice.set ("startStrikes", "3");
                practice.set ("intervalStrikes", "3");
                practice.set ("endStrikes", "3");
                sitting.setPractice (practice);
            }

            // No phase asks for both this and the bells, so the practice file is written at most
            // once per sitting.
            if (phase.openEnded)
            {
                juce::StringPairArray practice;
                practice.set ("openEnded", "1");
                sitting.setPractice (practice);
            }

            // A copy, because the rest delay differs between phases and the Output is shared by
            // the other steps.
            auto environment = output.environment;
            environment.set ("KALMORA_OUTPUT_REST_MS", juce::String (phase.restMs));
            auto app = sitting.start (environment, output.unset);
            const auto window = KalmoraWindow::waitFor (*app);

            // The phase is counted as a fault and gets no row, and the others still run.
            if (window == 0)
            {
                note (std::string ("no window for ") + phase.name);
                ++faults;
                continue;
            }

            juce::Thread::sleep (1000);

            if (phase.click)
                KalmoraWindow::clickStartStop (window);

            if (phase.preferences)
            {
                KalmoraWindow::choosePreferences (window);

                // Without this window the row would show the cost of the main window alone under
                // the name of the preferences, so the phase is dropped.
                if (app->waitForWindow (PreferencesWindow::title, 5000) == 0)
                {
                    note (std::string ("the preferences did not open for ") + phase.name);
                    ++faults;
                    KalmoraWindow::close (*app, window);
                    continue;
                }
            }

            // Of the 9 s waited after a click without a lead-in, 6 go to the chime and 1 to the
            // rest delay, which leaves 2 to spare. The lead-in phase rings nothing at the click,
            // so 2 s cover its rest delay.
            TestDisplay::movePointerAway();
            // Past the rest delay where the phase has one, so a resting output is measured at rest,
            // and past the 6-second chime of a sitting without a lead-in and the second after it
            // before the output rests: the count is measured, between two bells.
            // With three strikes 5 s apart, the chime rings out some 17 s after the click.
            juce::Thread::sleep (phase.bells ? 19000 : phase.click && phase.leadIn == 0 ? 9000 : 2000);

            rows.push_back ({ phase.name, measure (app->getPid(), output.servers, options.seconds),
                              phase.peerCounts ? peerCounting : peerIdle });

            // Closed before the next phase starts, so that two copies of the program do not share
            // the display and the sound server during a measurement.
            KalmoraWindow::close (*app, window);
        }

        printCostTable (output, rows, options.seconds);
    }
}

int main (int argc, char** argv)
{
    const auto options = parseArguments (argc, argv);
    const auto output = options.pipeWireSession != juce::File()   ? pipeWireOutput (options.pipeWireSession)
                      : options.pulseAudioSession != juce::File() ? pulseAudioOutput (options.pulseAudioSession)
                                                                  : Output();

    // Entered before JUCE starts and before measureDeviceLatency makes a PreferencesComponent in
    // this process.
    const auto scratch = enterScratchHome ("kalmora-bench-home");

    juce::ScopedJuceInitialiser_GUI gui;
    int faults = 0;

    // bellTiming listens through JackCapture and subtracts a latency measured on JACK, so it is
    // left out on the other outputs. The heading goes with its rows and is left out too.
    if (output.name == "JACK")
    {
        std::cout << std::left << std::setw (52) << "figure" << std::right << std::setw (10) << "median"
                  << std::setw (10) << "min" << std::setw (10) << "max" << "\n";
        bellTiming (options, faults);
    }

    // The steps run one after another, since a second program at work would disturb the timings
    // and costs of the first.
    startUpBesideThePeer (options, output);
    bellsAfterTheOutputRested (output, faults);
    costWhileSitting (options, output, faults);

    // The count is there to be read. The exit code is 0 whatever it says, so a calling script has
    // to look at this line.
    std::cout << "\nfaults: " << faults << "\n";
    scratch.deleteRecursively();
    return 0;
}
