// Measures what a meditation timer must do well: ring on time, and cost nothing while you sit.
// Runs the real program on the display and JACK server that bench/run.sh starts, and prints
// one table. Not a test: there is no pass mark.
//   kalmora_bench [--runs N] [--long]
#include "preferences/PreferencesComponent.h"
#include "support/AppProcess.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include "support/ScratchHome.h"
#include <iostream>
#include <iomanip>

namespace
{
    struct Stats
    {
        std::vector<double> values;

        void add (double v) { values.push_back (v); }

        double median() const
        {
            if (values.empty())
                return std::nan ("");

            auto v = values;
            std::sort (v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
        }

        double min() const { return values.empty() ? std::nan ("") : *std::min_element (values.begin(), values.end()); }
        double max() const { return values.empty() ? std::nan ("") : *std::max_element (values.begin(), values.end()); }
    };

    void row (const std::string& name, const Stats& s, const std::string& unit, int decimals = 1)
    {
        std::cout << std::left << std::setw (52) << name << std::right << std::fixed << std::setprecision (decimals)
                  << std::setw (10) << s.median() << std::setw (10) << s.min() << std::setw (10) << s.max()
                  << "  " << unit << "  (n=" << s.values.size() << ")\n";
    }

    void note (const std::string& text) { std::cout << "  ! " << text << "\n"; }

    //==============================================================================
    // A fresh home and working directory for each start, with the gong and the durations.
    struct Sitting
    {
        Sitting (int leadInSeconds, int meditationSeconds)
        {
            root = juce::File::createTempFile ("kalmora-bench");
            home = root.getChildFile ("home");
            work = root.getChildFile ("work");
            home.getChildFile (".Kalmora").createDirectory();
            work.createDirectory();
            juce::File (KALMORA_RESOURCES_DIR).getChildFile ("gongleaf.aif").copyFileTo (work.getChildFile ("gongleaf.aif"));

            juce::XmlElement settings ("PROPERTIES");
            const std::pair<const char*, int> values[] = {
                { "preMinutesSlider", leadInSeconds / 60 }, { "preSecondsSlider", leadInSeconds % 60 },
                { "hoursSlider", meditationSeconds / 3600 }, { "minutesSlider", meditationSeconds / 60 % 60 },
                { "secondsSlider", meditationSeconds % 60 },
            };

            for (auto& [key, value] : values)
            {
                auto* e = settings.createNewChildElement ("VALUE");
                e->setAttribute ("name", key);
                e->setAttribute ("val", juce::String (value));
            }

            settings.writeTo (home.getChildFile (".Kalmora/Kalmora.settings"));
        }

        ~Sitting() { root.deleteRecursively(); }

        std::unique_ptr<AppProcess> start() const
        {
            AppProcess::Options options;
            options.home = home;
            options.workingDirectory = work;
            return std::make_unique<AppProcess> (options);
        }

        juce::File root, home, work;
    };

    juce::Rectangle<int> panelOf (unsigned long window)
    {
        return TestDisplay::geometry (window).reduced (4).withTrimmedTop (40);
    }

    void clickStartStop (unsigned long window)
    {
        const auto panel = panelOf (window);
        TestDisplay::click (panel.getCentreX(), panel.getY() + panel.getHeight() / 3);
    }

    //==============================================================================
    // Process figures from /proc.
    struct ProcSample
    {
        double cpuSeconds = 0;
        long long switches = 0;
        long long rssKiB = 0;
        int threads = 0;
    };

    ProcSample sampleProcess (pid_t pid)
    {
        ProcSample s;
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        // After the name: state is field 3, utime 14 and stime 15 (1-based), so 11 and 12 here.
        if (fields.size() > 13)
            s.cpuSeconds = (double) (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);

        for (auto& line : juce::StringArray::fromLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString()))
        {
            const auto value = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

            if (line.startsWith ("VmRSS:"))                            s.rssKiB = value;
            else if (line.startsWith ("Threads:"))                     s.threads = (int) value;
            else if (line.startsWith ("voluntary_ctxt_switches:")
                     || line.startsWith ("nonvoluntary_ctxt_switches:")) s.switches += value;
        }

        return s;
    }

    // Also counts the process's threads' switches, which /proc/PID/status leaves out.
    long long threadSwitches (pid_t pid)
    {
        long long total = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (pid) + "/task"), false, "*",
                                                                juce::File::findDirectories))
            for (auto& line : juce::StringArray::fromLines (entry.getFile().getChildFile ("status").loadFileAsString()))
                if (line.startsWith ("voluntary_ctxt_switches:") || line.startsWith ("nonvoluntary_ctxt_switches:"))
                    total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return total;
    }

    pid_t displayServerPid()
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        const auto found = TestDisplay::run ({ "pgrep", "-f", "^Xvfb " + display + " " }).trim();
        return (pid_t) found.getIntValue();
    }

    struct Cost { double cpuPercent, switchesPerSecond, rssMiB, threads, displayCpuPercent; };

    Cost measureCost (pid_t pid, double seconds)
    {
        const auto xvfb = displayServerPid();
        const auto before = sampleProcess (pid);
        const auto switchesBefore = threadSwitches (pid);
        const auto xBefore = xvfb > 0 ? sampleProcess (xvfb).cpuSeconds : 0.0;
        const auto start = juce::Time::getMillisecondCounterHiRes();

        juce::Thread::sleep ((int) (seconds * 1000));

        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const auto after = sampleProcess (pid);
        const auto xAfter = xvfb > 0 ? sampleProcess (xvfb).cpuSeconds : 0.0;

        return { 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
                 (double) (threadSwitches (pid) - switchesBefore) / elapsed,
                 (double) after.rssKiB / 1024.0,
                 (double) after.threads,
                 100.0 * (xAfter - xBefore) / elapsed };
    }

    //==============================================================================
    // The delay from playAlarm to the sound in the JACK graph, measured in this process.
    Stats measureDeviceLatency (int runs)
    {
        Stats latency;
        PreferencesComponent prefs;
        MessageLoop::runUntil ([&] { return prefs.hasAlarmLoaded(); });
        JackCapture capture;

        if (! capture.connectTo ("Kalmora"))
            return latency;

        for (int i = 0; i < runs; ++i)
        {
            const auto before = capture.onsets().size();
            const auto called = capture.now();
            prefs.playAlarm();
            MessageLoop::run (300);
            prefs.getTransport().stop();
            MessageLoop::run (400);

            const auto onsets = capture.onsets();

            if (onsets.size() > before)
                latency.add ((double) (onsets[before] - called) / 1000.0);
        }

        return latency;
    }
}

int main (int argc, char** argv)
{
    int runs = 5;
    bool longRun = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--runs" && i + 1 < argc) runs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--long")            longRun = true;
    }

    const auto scratch = enterScratchHome ("kalmora-bench-home");

    juce::ScopedJuceInitialiser_GUI gui;

    std::cout << std::left << std::setw (52) << "figure" << std::right << std::setw (10) << "median"
              << std::setw (10) << "min" << std::setw (10) << "max" << "\n";

    // 1. Device latency, then alarm timing on the real program.
    const auto latency = measureDeviceLatency (runs);
    row ("playAlarm to sound in the JACK graph", latency, "ms");
    const auto deviceMs = latency.values.empty() ? 0.0 : latency.median();

    Stats chimeLate, endLate, startupMapped;
    int faults = 0;

    for (int i = 0; i < runs; ++i)
    {
        Sitting sitting (2, 5);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto app = sitting.start();
        unsigned long window = 0;

        // 4. Start-up: from the process start to its window mapped.
        while (window == 0 && juce::Time::getMillisecondCounterHiRes() - started < 15000)
        {
            const auto found = TestDisplay::run ({ "xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                   juce::String (app->getPid()), "--name", "^Kalmora$" }).trim();
            window = (unsigned long) found.getLargeIntValue();
        }

        startupMapped.add (juce::Time::getMillisecondCounterHiRes() - started);
        JackCapture capture;

        if (window == 0 || ! capture.connectTo ("Kalmora"))
        {
            note ("run " + std::to_string (i) + ": no window or no audio port");
            ++faults;
            continue;
        }

        juce::Thread::sleep (800);
        const auto clicked = capture.now();
        clickStartStop (window);
        juce::Thread::sleep (8500);

        const auto onsets = capture.onsets (true);
        TestDisplay::requestClose (window);
        app->waitForExit (5000);

        if (onsets.size() != 2)
        {
            note ("run " + std::to_string (i) + ": " + std::to_string (onsets.size()) + " sounds instead of 2");
            ++faults;
            continue;
        }

        // After the end of the lead-in (2 s) and after the end of the meditation (7 s).
        const auto chime = (double) (onsets[0] - clicked) / 1000.0 - 2000.0 - deviceMs;
        const auto end = (double) (onsets[1] - clicked) / 1000.0 - 7000.0 - deviceMs;
        chimeLate.add (chime);
        endLate.add (end);

        if (chime < 100.0 || chime > 200.0 + 20.0)
            note ("run " + std::to_string (i) + ": chime " + std::to_string (chime) + " ms after the lead-in, outside 100-200 ms");

        if (end < 100.0 || end > 300.0 + 20.0)
            note ("run " + std::to_string (i) + ": end alarm " + std::to_string (end) + " ms after the meditation, outside 100-300 ms");
    }

    row ("start chime after the lead-in ends (2 s / 5 s)", chimeLate, "ms");
    row ("end alarm after the meditation ends (2 s / 5 s)", endLate, "ms");
    std::cout << "  (target windows: chime 100-200 ms, end alarm 100-300 ms; the click's own delivery is included)\n";
    row ("start-up to the main window mapped", startupMapped, "ms", 0);

    // 2. Drift over a 10-minute meditation, on request.
    if (longRun)
    {
        Stats drift;
        Sitting sitting (0, 600);
        auto app = sitting.start();
        const auto window = app->waitForWindow ("Kalmora");
        JackCapture capture (660);

        if (window != 0 && capture.connectTo ("Kalmora"))
        {
            juce::Thread::sleep (800);
            const auto clicked = capture.now();
            clickStartStop (window);
            juce::Thread::sleep (603000);
            const auto onsets = capture.onsets (true);

            if (onsets.size() == 2)
                drift.add ((double) (onsets[1] - clicked) / 1000.0 - 600000.0 - deviceMs);
            else
                note ("10-minute run: " + std::to_string (onsets.size()) + " sounds instead of 2");

            TestDisplay::requestClose (window);
            app->waitForExit (5000);
        }

        row ("end alarm after a 10-minute meditation ends", drift, "ms");
    }

    // 3. Cost while sitting, 30 s each.
    struct Phase { const char* name; int leadIn, meditation; bool click, preferences; };
    const Phase phases[] = {
        { "idle, stopped",              20, 1200, false, false },
        { "counting down, lead-in",     59, 1200, true,  false },
        { "counting down, meditation",  0,  1200, true,  false },
        { "preferences open, stopped",  20, 1200, false, true },
    };

    std::cout << "\n" << std::left << std::setw (30) << "cost over 30 s" << std::right << std::setw (10) << "CPU %"
              << std::setw (14) << "switches/s" << std::setw (10) << "RSS MB" << std::setw (10) << "threads"
              << std::setw (12) << "Xvfb CPU %" << "\n";

    for (const auto& phase : phases)
    {
        Sitting sitting (phase.leadIn, phase.meditation);
        auto app = sitting.start();
        const auto window = app->waitForWindow ("Kalmora");

        if (window == 0)
            continue;

        juce::Thread::sleep (1000);

        if (phase.click)
            clickStartStop (window);

        if (phase.preferences)
        {
            const auto frame = TestDisplay::geometry (window);
            TestDisplay::click (frame.getX() + 25, frame.getY() + 34);
            juce::Thread::sleep (300);
            TestDisplay::keys ("Down Return");
            app->waitForWindow ("Preferences", 5000);
        }

        TestDisplay::movePointerAway();
        const auto cost = measureCost (app->getPid(), 30.0);

        std::cout << std::left << std::setw (30) << phase.name << std::right << std::fixed << std::setprecision (2)
                  << std::setw (10) << cost.cpuPercent << std::setw (14) << std::setprecision (1) << cost.switchesPerSecond
                  << std::setw (10) << cost.rssMiB << std::setw (10) << std::setprecision (0) << cost.threads
                  << std::setw (12) << std::setprecision (2) << cost.displayCpuPercent << "\n";

        TestDisplay::requestClose (window);
        app->waitForExit (5000);
    }

    std::cout << "\nfaults: " << faults << "\n";
    scratch.deleteRecursively();
    return 0;
}
