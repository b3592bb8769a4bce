// The real program's bell, heard through a sound server of the test's own: a headless JACK
// server, and PipeWire reached through ALSA's "default" as on most desktops. The server goes
// away and comes back as servers do on a desktop; the bell must come anyway.
#include <gtest/gtest.h>
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include "preferences/PreferencesComponent.h"
#include "support/Components.h"
#include "support/BusyMachine.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"
#include "support/SoundFiles.h"
#include "support/SoundServer.h"

namespace
{
    // Whether the program has a stream on the server, looked at every 100 ms on a thread of
    // its own while a sitting is heard, with times on the recorder's clock: through the
    // recorder where it can tell, since a look through a new client of the server can be held
    // up by the program's own opening.
    class StreamWatch final : private juce::Thread
    {
    public:
        StreamWatch (const SoundServer& serverToWatch, const SoundRecorder& recorderOnIt)
            : juce::Thread ("stream watch"), server (serverToWatch), recorder (recorderOnIt)
        {
            startThread();
        }

        ~StreamWatch() override { stopThread (5000); }

        // Whether, looked at between `from` and `to`, it was seen with its stream at least once.
        bool seenOpen (juce::int64 from, juce::int64 to) const
        {
            return countLooks (from, to, true) > 0;
        }

        // Whether it was looked at between `from` and `to` and never seen with a stream: an
        // output that opened for a moment in between shows.
        bool restedThroughout (juce::int64 from, juce::int64 to) const
        {
            return countLooks (from, to, false) > 0 && countLooks (from, to, true) == 0;
        }

        // Every look, as seconds after `start` with + for a stream and - for none.
        juce::String describe (juce::int64 start) const
        {
            const juce::ScopedLock lock (mutex);
            juce::String text;

            for (const auto& look : looks)
                text << " " << juce::String ((double) (look.time - start) / 1.0e6, 1) << (look.hasStream ? "+" : "-");

            return text;
        }

    private:
        int countLooks (juce::int64 from, juce::int64 to, bool withStream) const
        {
            const juce::ScopedLock lock (mutex);
            return (int) std::count_if (looks.begin(), looks.end(), [&] (const Look& look)
            {
                return look.time >= from && look.time <= to && look.hasStream == withStream;
            });
        }

        void run() override
        {
            while (! threadShouldExit())
            {
                const auto before = SoundRecorder::now();
                auto hasStream = recorder.seesOutputOf ("Kalmora");

                if (! hasStream.has_value())
                    hasStream = server.lookForStreamFrom ("kalmora");

                const auto after = SoundRecorder::now();

                // A look the server did not answer says nothing either way.
                if (hasStream.has_value())
                {
                    const juce::ScopedLock lock (mutex);
                    looks.push_back ({ (before + after) / 2, *hasStream });
                }

                wait (100);
            }
        }

        struct Look { juce::int64 time; bool hasStream; };

        const SoundServer& server;
        const SoundRecorder& recorder;
        juce::CriticalSection mutex;
        std::vector<Look> looks;
    };

    constexpr juce::int64 seconds (double s) { return (juce::int64) (s * 1.0e6); }

    struct Cost { double cpuSeconds; long residentKilobytes; };
    Cost costOf (const AppProcess& app) { return { app.cpuSeconds(), app.residentKilobytes() }; }

    // Over a few seconds after a fault: no thread left spinning, no memory growing.
    void expectFlatCost (const AppProcess& app)
    {
        const auto before = costOf (app);
        juce::Thread::sleep (3000);
        const auto after = costOf (app);
        const auto share = (after.cpuSeconds - before.cpuSeconds) / 3.0;

        std::cout << "after the fault: " << juce::String (100.0 * share, 1) << " % of a core, resident memory "
                  << before.residentKilobytes / 1024 << " MB to " << after.residentKilobytes / 1024 << " MB\n";
        EXPECT_LT (share, 0.25) << "a thread still spins";
        // The fault this guards against grew by hundreds of megabytes a second; a sanitizer
        // build's quarantine grows by a few on its own.
        EXPECT_LT (after.residentKilobytes - before.residentKilobytes, 64 * 1024) << "memory still grows";
    }
}

// The real program started on a server of the test's own, of the kind the test is given.
class RealProgramOn : public RealProgram,
                      public ::testing::WithParamInterface<SoundServer::Kind>
{
protected:
    // A short struck tone as the alarm, so a bell is over a second after it rang.
    void useShortBell (juce::StringPairArray& settings) const
    {
        const auto tone = SoundFiles::writeTone (workingDirectory.getChildFile ("alarm.wav"), 440.0, 0.8, 44100.0, 0.15);
        settings.set ("audioFile", tone.getFullPathName());
    }

    // The program on the server, into `app`, with more of its environment set.
    void startOn (const SoundServer& server, const juce::StringPairArray& environment = {})
    {
        auto options = startOptions ({}, environment);
        server.prepare (options);
        launch (options);
    }

    // The program on the server, set for a sitting of these lengths: its main window, or 0.
    unsigned long startWithSitting (const SoundServer& server, int leadIn, int meditation,
                                    const juce::StringPairArray& environment = {})
    {
        writeSettings (durations (leadIn, meditation));
        startOn (server, environment);
        return KalmoraWindow::waitFor (*app);
    }

    // What the recorder heard start from `from` on.
    static std::vector<juce::int64> onsetsSince (const SoundRecorder& recorder, juce::int64 from)
    {
        auto onsets = recorder.onsets (true);
        onsets.erase (std::remove_if (onsets.begin(), onsets.end(), [&] (auto t) { return t < from; }), onsets.end());
        return onsets;
    }

    // Starts a sitting of `leadIn` and `meditation` seconds and hears it through: the chime,
    // never before the lead-in is over, and the end alarm never before the meditation is, each
    // a tick after its moment, both once. The meditation counts from the tick that saw the
    // lead-in over, so a chime whose own tick came late on a busy machine is followed by an end
    // less than a meditation later; the end is never later than one. How late after the click
    // the chime comes depends on the machine and the output; the benchmark measures it.
    void ringsTwiceOnTime (SoundRecorder& recorder, unsigned long window, int leadIn, int meditation,
                           const char* what) const
    {
        const auto clicked = SoundRecorder::now();
        KalmoraWindow::clickStartStop (window);

        // Both bells, then a second and a half in which nothing more may come. Only a wait: a
        // look through a long recording can take seconds under the sanitizers, and the times
        // below are what is checked.
        eventually ([&] { return onsetsSince (recorder, clicked).size() >= 2; }, (leadIn + meditation) * 1000 + 10000);
        juce::Thread::sleep (1500);

        const auto onsets = onsetsSince (recorder, clicked);
        juce::String heard;

        for (auto onset : onsets)
            heard << " " << juce::String ((double) (onset - clicked) / 1.0e6, 3) << " s";

        ASSERT_EQ (onsets.size(), 2u) << "exactly the start chime and the end alarm; heard after the click:" << heard;

        const auto chime = (double) (onsets[0] - clicked) / 1.0e6;
        const auto end = (double) (onsets[1] - clicked) / 1.0e6;
        const auto lost = " (the recorder missed " + juce::String (recorder.lostSeconds(), 3) + " s)";
        std::cout << what << ": chime " << chime << " s, end alarm " << end << " s after the click" << lost << "\n";
        EXPECT_GE (chime, leadIn + 0.1) << lost;
        EXPECT_LE (chime, leadIn + 1.0) << "seconds late" << lost;

        // Each sound starts on a block of the server's (some 20 ms); on a shared machine the
        // end's tick or the server's cycle may come a tick late (CI once heard 2.163 s for 2).
        EXPECT_GE (end, leadIn + meditation + 0.05) << "the end before the meditation was over" << lost;
        EXPECT_LE (end - chime, meditation + 0.25) << lost;
    }
};

INSTANTIATE_TEST_SUITE_P (Servers, RealProgramOn,
                          ::testing::ValuesIn (SoundServer::wanted ({ SoundServer::Kind::jack, SoundServer::Kind::pipewire, SoundServer::Kind::pulseaudio })),
                          [] (const auto& server) { return SoundServer::nameOf (server.param).toStdString(); });

TEST_P (RealProgramOn, RingsOnceAtTheStartAndOnceAtTheEndOnTime)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());
    const auto window = startWithSitting (server, 1, 2);
    ASSERT_NE (window, 0u);

    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));
    ASSERT_TRUE (alarmLoaded());

    const auto countdown = KalmoraWindow::countdownArea (window);
    TestDisplay::movePointerAway();
    const auto before = TestDisplay::screenshot (countdown);

    ringsTwiceOnTime (*recorder, window, 1, 2, "a sitting");

    // Released and back at the full time.
    TestDisplay::movePointerAway();
    EXPECT_TRUE (samePixels (before, TestDisplay::screenshot (countdown), redrawnTextTolerance));
    quit (window);
}

// Once nothing can ring the output rests (after half a minute; a second here), and the sound
// server with it. A sitting with no lead-in opens it again as it starts: its chime still
// comes in the first tick's window, whole, and the output rests again after the sitting.
TEST_P (RealProgramOn, AfterTheOutputRestedASittingWithoutLeadInStillRingsOnTime)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());
    juce::StringPairArray environment;
    environment.set ("KALMORA_OUTPUT_REST_MS", "1000");
    const auto window = startWithSitting (server, 0, 2, environment);
    ASSERT_NE (window, 0u);

    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));

    const auto streamGone = [&] { return eventually ([&] { return server.seenWithoutStream ("kalmora"); }, 5000); };

    ASSERT_TRUE (streamGone()) << "the output should rest";
    ringsTwiceOnTime (*recorder, window, 0, 2, "after a rest");
    EXPECT_TRUE (streamGone()) << "and rest again after the sitting";
    quit (window);
}

// Between a sitting's bells the output rests and the server with it; it opens a margin before
// each bell (2 s here), and every bell still rings on time. The first sitting starts with the
// output running, the second after it rested.
TEST_P (RealProgramOn, BetweenItsBellsASittingLetsTheOutputRestAndStillRingsOnTime)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());

    auto settings = durations (5, 8);
    useShortBell (settings);
    writeSettings (settings);

    juce::StringPairArray environment;
    environment.set ("KALMORA_BELL_WAKE_MS", "2000");
    environment.set ("KALMORA_OUTPUT_REST_MS", "4000");
    startOn (server, environment);
    const auto window = KalmoraWindow::waitFor (*app);
    ASSERT_NE (window, 0u);

    // One recording for both sittings: on JACK it follows the program's client as it comes
    // and goes.
    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));
    ASSERT_TRUE (alarmLoaded());

    for (const auto* what : { "started with the output running", "started after it rested" })
    {
        if (juce::String (what).contains ("rested"))
            ASSERT_TRUE (eventually ([&] { return server.seenWithoutStream ("kalmora"); }, 8000)) << "rests after a sitting";
        else
            ASSERT_TRUE (server.seenWithStream ("kalmora")) << "the output runs at start-up";

        const StreamWatch watch (server, *recorder);
        const auto clicked = SoundRecorder::now();
        ringsTwiceOnTime (*recorder, window, 5, 8, what);

        const auto onsets = onsetsSince (*recorder, clicked);
        ASSERT_EQ (onsets.size(), 2u);
        const auto chime = onsets[0], end = onsets[1];

        // Opened 2 s before each bell is due (the chime a tick after the lead-in), the short bell
        // over a second after it rang. A bell is heard up to the second after it is due that the
        // timing check allows (more of it on a busy machine, through PulseAudio's buffer), so
        // the rest is looked for until 3 s before each bell is heard.
        EXPECT_TRUE (watch.restedThroughout (chime - seconds (3.5), chime - seconds (3.0))) << what << ": rests before the chime";
        EXPECT_TRUE (watch.seenOpen (chime - seconds (1.0), chime - seconds (0.1))) << what << ": open before the chime";
        EXPECT_TRUE (watch.restedThroughout (chime + seconds (2.6), end - seconds (3.0))) << what << ": rests between the bells";
        EXPECT_TRUE (watch.seenOpen (end - seconds (1.0), end - seconds (0.1))) << what << ": open before the end";

        if (HasFailure())
            std::cout << what << ", the stream seen after the click:" << watch.describe (clicked) << "\n";
    }

    quit (window);
}

// The server goes away during a sitting and comes back: the output is sought again as after
// any failure, and the end bell rings once, late if it must, as soon as it can; the program
// is left with nothing spinning, and the next sitting rings on time.
TEST_P (RealProgramOn, AServerGoneAndBackDuringASittingStillGetsTheEndBellOnce)
{
    struct Outage
    {
        const char* what;
        int meditation;
        const char* wakeMs;     // how long before a bell the output opens; empty: the default
        double goneAt;          // after the click; 0: once the output rests after the chime
        double backAt;
    };

    const Outage outages[] {
        { "gone as the output wakes for the end bell, back a second later", 8, "2000", 0.0, 7.0 },
        { "gone 2 s into the meditation, back a second after its end fell due", 3, "", 2.0, 4.0 },
    };

    for (const auto& outage : outages)
    {
        SCOPED_TRACE (outage.what);
        SoundServer server (GetParam());
        ASSERT_TRUE (server.isRunning());

        auto settings = durations (0, outage.meditation);
        useShortBell (settings);
        writeSettings (settings);

        juce::StringPairArray environment;

        if (juce::String (outage.wakeMs).isNotEmpty())
            environment.set ("KALMORA_BELL_WAKE_MS", outage.wakeMs);

        startOn (server, environment);
        const auto window = KalmoraWindow::waitFor (*app);
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (alarmLoaded());

        const auto clicked = SoundRecorder::now();
        const auto untilAfterClick = [&] (double s) { return juce::jmax (0, (int) ((clicked + seconds (s) - SoundRecorder::now()) / 1000)); };

        {
            auto recorder = server.record();
            ASSERT_TRUE (recorder->connectTo ("Kalmora"));
            KalmoraWindow::clickStartStop (window);
            ASSERT_TRUE (eventually ([&] { return recorder->onsets (true).size() == 1; }, 3000)) << "the chime";
        }

        if (outage.goneAt > 0.0)
            juce::Thread::sleep (untilAfterClick (outage.goneAt));
        else
            ASSERT_TRUE (eventually ([&] { return server.seenWithoutStream ("kalmora"); }, 4000)) << "rests after the chime";

        server.stop();
        ASSERT_GT (untilAfterClick (outage.backAt), 0);
        juce::Thread::sleep (untilAfterClick (outage.backAt));
        // The program held still while the server starts and the recorder gets ready: a try
        // that finds the server the moment it answers would otherwise ring a short bell out
        // before the recorder can hear anything.
        app->kill (SIGSTOP);
        const auto started = server.start();
        auto recorder = server.record();

        // A JACK recorder hears the program's own port, from the moment it appears; a sink's
        // hears everything once its recording flows.
        if (GetParam() == SoundServer::Kind::jack)
            recorder->follow ("Kalmora");
        else
            recorder->connectTo ("Kalmora");

        app->kill (SIGCONT);
        ASSERT_TRUE (started);
        const auto back = SoundRecorder::now();

        // Sought every two seconds, and rung once found; then nothing more.
        const auto found = recorder->connectTo ("Kalmora");

        // Not found: what the server shows, and where the program's threads are (where gdb is).
        if (! found && GetParam() == SoundServer::Kind::jack)
        {
            AppProcess::Options reach;
            server.prepare (reach);
            std::cout << "the server's ports and connections:\n"
                      << TestDisplay::run ({ "env", "JACK_DEFAULT_SERVER=" + reach.environment["JACK_DEFAULT_SERVER"], "jack_lsp", "-c" })
                      << TestDisplay::run ({ "gdb", "-p", juce::String (app->getPid()), "-batch", "-ex", "thread apply all bt 25" }, 60000);
        }

        ASSERT_FALSE (app->waitForExit (0).has_value()) << "the program ended, with " << app->waitForExit (0).value_or (-1);
        ASSERT_TRUE (found);
        EXPECT_TRUE (eventually ([&] { return ! recorder->onsets (true).empty(); }, 6000));
        juce::Thread::sleep (2000);

        const auto onsets = recorder->onsets (true);
        juce::String heard;

        for (auto onset : onsets)
            heard << " " << juce::String ((double) (onset - back) / 1.0e6, 3) << " s";

        ASSERT_EQ (onsets.size(), 1u) << "the end bell, once; heard after the server came back:" << heard;
        const auto due = juce::jmax (back, clicked + seconds (outage.meditation));
        const auto late = (double) (onsets[0] - due) / 1.0e6;
        std::cout << outage.what << ": the end bell " << late << " s after it could first ring\n";
        EXPECT_LT (late, 3.0);

        expectFlatCost (*app);

        auto next = server.record();
        ASSERT_TRUE (next->connectTo ("Kalmora"));
        ringsTwiceOnTime (*next, window, 0, outage.meditation, "the next sitting");
        quit (window);
    }
}

TEST_P (RealProgramOn, AServerStartedAfterTheProgramIsFoundAndRings)
{
    SoundServer server (GetParam());
    server.stop();
    writeSettings (durations (1, 2));
    startOn (server);

    // The box at start-up stays as it was, once.
    const auto box = app->waitForWindow (PreferencesComponent::noDeviceTitle);
    ASSERT_NE (box, 0u);
    TestDisplay::focus (box);
    TestDisplay::keys ("Return");
    const auto window = KalmoraWindow::waitFor (*app);
    ASSERT_NE (window, 0u);

    ASSERT_TRUE (server.start());
    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora")); // found within the next try

    ringsTwiceOnTime (*recorder, window, 1, 2, "the first sitting once the server runs");

    // Seconds and several tries later: no box came again, and none about the gong, which was
    // loaded once the output ran. A box stays until it is answered.
    EXPECT_EQ (app->waitForWindow (PreferencesComponent::noDeviceTitle, 0), 0u);
    EXPECT_EQ (app->waitForWindow (PreferencesComponent::fileErrorTitle, 0), 0u);
    quit (window);
}

TEST_P (RealProgramOn, AFlappingServerLeavesNothingRunningAwayAndQuitsCleanlyMidReopen)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());
    // The output kept through the whole sitting, as when the flapping falls near a bell.
    juce::StringPairArray environment;
    environment.set ("KALMORA_BELL_WAKE_MS", "3600000");
    const auto window = startWithSitting (server, 0, 600, environment);
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (alarmLoaded());

    // The chime, then a long meditation. A sink that was idle may take a second or two to start
    // reading (PulseAudio's null sink does): the faults begin once the chime was heard.
    {
        auto chime = server.record();
        ASSERT_TRUE (chime->connectTo ("Kalmora"));
        KalmoraWindow::clickStartStop (window);
        ASSERT_TRUE (eventually ([&] { return chime->onsets (true).size() == 1; }, 4000)) << "the chime";
        juce::Thread::sleep (500);
    }

    // The chime was heard before the first fault: nothing is owed, nothing plays again while
    // the server is up between the faults, nor afterwards.
    const auto heardNothingAgain = [&] (const SoundRecorder& recorder, const juce::String& when)
    {
        const auto again = recorder.onsetSamples (true);

        for (auto start : again)
            EXPECT_LT (recorder.wholeFrom (start, 0.05, 2.0).seconds, 0.3) << when << ": no bell rings twice";

        // Not even the last block of the cut-off bell, when outputs failed one after another.
        EXPECT_TRUE (again.empty()) << when << ": nothing of the bell comes again";
    };

    // Five times down a second and up again, each time up heard, and each time the program
    // back on the server: it notices within a second and tries every two.
    for (int i = 0; i < 5; ++i)
    {
        const auto when = "up after fault " + juce::String (i + 1);
        server.stop();
        juce::Thread::sleep (1000);
        ASSERT_TRUE (server.start());
        auto up = server.record();
        up->follow ("Kalmora");
        const auto upAt = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (eventually ([&] { return server.seenWithStream ("kalmora"); }, 6000)) << when << ": the program's output is back";
        juce::Thread::sleep ((int) juce::jmax (0, 1000 - (int) (juce::Time::getMillisecondCounter() - upAt)));
        heardNothingAgain (*up, when);
    }

    const auto exited = app->waitForExit (10);
    ASSERT_FALSE (exited.has_value()) << "still running: it exited with " << exited.value_or (0);

    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));
    expectFlatCost (*app);
    heardNothingAgain (*recorder, "after the faults");

    // Still counting.
    const auto countdown = KalmoraWindow::countdownArea (window);
    const auto first = TestDisplay::screenshot (countdown);
    juce::Thread::sleep (1000);
    EXPECT_FALSE (samePixels (first, TestDisplay::screenshot (countdown)));

    // Quitting while it looks for an output again.
    server.stop();
    juce::Thread::sleep (400);
    EXPECT_EQ (KalmoraWindow::close (*app, window, 10000), std::optional<int> (0));
}

// Behind ALSA's pulse plugin two of the program's threads carry a bell: the one that feeds
// ALSA, and libpulse's, which carries it on to the daemon. Once the output runs both have the
// priority desktop audio gets, so neither starves on a busy machine.
TEST_F (RealProgram, OnPulseAudioEveryThreadThatCarriesTheBellRunsInRealTime)
{
    rlimit limit {};

    if (geteuid() != 0 && (getrlimit (RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur < 5))
        GTEST_SKIP() << "this user may not raise a thread, and RealtimeKit is not looked for here";

    SoundServer server (SoundServer::Kind::pulseaudio);
    ASSERT_TRUE (server.isRunning());
    auto options = startOptions ({}, {});
    server.prepare (options);
    launch (options);
    const auto window = KalmoraWindow::waitFor (*app);
    ASSERT_NE (window, 0u);

    struct Task { juce::String name; int policy = -1, priority = -1; };
    const auto tasks = [&]
    {
        std::vector<Task> found;

        for (const auto& dir : juce::File ("/proc/" + juce::String (app->getPid()) + "/task")
                                   .findChildFiles (juce::File::findDirectories, false))
        {
            const auto thread = (pid_t) dir.getFileName().getIntValue();
            sched_param param {};
            const auto policy = sched_getscheduler (thread);

            if (policy >= 0 && sched_getparam (thread, &param) == 0)
                found.push_back ({ dir.getChildFile ("comm").loadFileAsString().trim(), policy & ~SCHED_RESET_ON_FORK, param.sched_priority });
        }

        return found;
    };
    // libpulse's threads by their name; the ALSA thread is JUCE's, named "JUCE ALSA" by JUCE 7
    // and left with the program's name by JUCE 8 (its name is too long for the kernel).
    const auto allRealtime = [&]
    {
        const auto found = tasks();
        const auto realtime = [] (const Task& t) { return t.policy == SCHED_RR && t.priority > 0; };
        const auto isLibpulse = [] (const Task& t) { return t.name == "threaded-ml"; };
        const auto libpulse = std::count_if (found.begin(), found.end(), isLibpulse);
        const auto realtimeLibpulse = std::count_if (found.begin(), found.end(), [&] (const Task& t) { return isLibpulse (t) && realtime (t); });
        const auto realtimeOthers = std::count_if (found.begin(), found.end(), [&] (const Task& t) { return ! isLibpulse (t) && realtime (t); });
        return libpulse > 0 && realtimeLibpulse == libpulse && realtimeOthers > 0;
    };

    EXPECT_TRUE (eventually (allRealtime, 5000)) << [&]
    {
        juce::String text;

        for (const auto& task : tasks())
            text << task.name << ": policy " << task.policy << ", priority " << task.priority << "\n";

        return text;
    }().toStdString();

    quit (window);
}

// Two compiles beside the sitting, as on an ordinary afternoon: each bell is heard whole, its
// full length with no gap, and still on time. A steady sweep is the bell, so a gap shows.
TEST_P (RealProgramOn, OnABusyMachineEachBellIsHeardWhole)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());

    constexpr double toneSeconds = 1.5;
    auto settings = durations (1, 4);
    const auto tone = SoundFiles::writeSweep (workingDirectory.getChildFile ("steady.wav"), 300.0, 900.0, toneSeconds);
    settings.set ("audioFile", tone.getFullPathName());
    writeSettings (settings);
    startOn (server);
    const auto window = KalmoraWindow::waitFor (*app);
    ASSERT_NE (window, 0u);

    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));
    const BusyMachine busy (workingDirectory, 2);
    juce::Thread::sleep (2000); // the compiles under way

    ringsTwiceOnTime (*recorder, window, 1, 4, "on a busy machine");

    for (auto start : recorder->onsetSamples())
    {
        // The tone is 0.35 RMS; a quarter of that is a sound, less is a gap.
        const auto heard = recorder->wholeFrom (start, 0.09, toneSeconds + 1.0);
        std::cout << "a bell heard for " << heard.seconds << " s, longest gap " << heard.longestGapMs
                  << " ms, the recorder missed " << heard.missedSeconds << " s of it\n";
        // A cycle the test's server skipped moves the rest of the bell later, no more. Which
        // client's lateness cost the cycle the recorder cannot tell, so one is forgiven a bell,
        // and no more: a program whose own callback ran late again and again still fails.
        EXPECT_LE (heard.missedSeconds, 1024.0 / 48000.0 + 0.001) << "more than one cycle of the bell missed";
        EXPECT_GE (heard.seconds, toneSeconds - 0.01) << "the whole bell";
        EXPECT_LE (heard.seconds, toneSeconds + heard.missedSeconds + 0.01) << "no more than the bell";
        EXPECT_LE (heard.longestGapMs, 10.0);
    }

    quit (window);
}

TEST_F (RealProgram, WithoutAnAudioDeviceItSaysSoOnceAndStillCounts)
{
    writeSettings (durations (0, 60));
    juce::StringPairArray environment;
    environment.set ("JACK_DEFAULT_SERVER", "kalmora-no-such-server");
    app = start ({}, environment);

    // The box comes before the main window.
    const auto box = app->waitForWindow (PreferencesComponent::noDeviceTitle);
    ASSERT_NE (box, 0u);
    EXPECT_EQ (KalmoraWindow::waitFor (*app, 300), 0u);
    TestDisplay::focus (box);
    TestDisplay::keys ("Return");

    const auto window = KalmoraWindow::waitFor (*app);
    ASSERT_NE (window, 0u);
    const auto answered = juce::Time::getMillisecondCounter();

    const auto countdown = KalmoraWindow::countdownArea (window);
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (500);
    const auto first = TestDisplay::screenshot (countdown);
    juce::Thread::sleep (1000);
    EXPECT_FALSE (samePixels (first, TestDisplay::screenshot (countdown)));

    // Past the next tries for an output (every two seconds, and at the start of the sitting):
    // no box came again, and none about the gong, which waits for an output to be read. A box
    // stays until it is answered.
    juce::Thread::sleep ((int) juce::jmax (0, 2500 - (int) (juce::Time::getMillisecondCounter() - answered)));
    EXPECT_EQ (app->waitForWindow (PreferencesComponent::noDeviceTitle, 0), 0u);
    EXPECT_EQ (app->waitForWindow (PreferencesComponent::fileErrorTitle, 0), 0u);

    quit (window);
}

TEST_F (RealProgram, AMissingAlarmFileIsReportedAfterTheWindowShows)
{
    workingDirectory.getChildFile (SettingsFile::defaultAlarmName).deleteFile();
    const auto window = startShowing();

    ASSERT_NE (window, 0u);
    const auto box = app->waitForWindow (PreferencesComponent::fileErrorTitle);
    ASSERT_NE (box, 0u);
    TestDisplay::focus (box);
    TestDisplay::keys ("Return");

    // Answered, it stays gone, also through a sitting, whose output tries nothing more.
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (2500);
    EXPECT_EQ (app->waitForWindow (PreferencesComponent::fileErrorTitle, 0), 0u);

    quit (window);
}

TEST_F (RealProgram, QuitsCleanlyWhileLoadingAndWhileRinging)
{
    {
        // As soon as the window shows, right after the load posted at start-up.
        const auto window = startShowing();
        ASSERT_NE (window, 0u);
        quit (window);
    }
    {
        // With the chime sounding.
        writeSettings (durations (0, 600));
        const auto window = startShowing();
        ASSERT_NE (window, 0u);
        JackCapture capture;
        ASSERT_TRUE (capture.connectTo ("Kalmora"));
        ASSERT_TRUE (alarmLoaded());
        KalmoraWindow::clickStartStop (window);
        ASSERT_TRUE (eventually ([&] { return capture.onsets (true).size() == 1; }, 3000)) << "the chime";
        quit (window);
    }
}
