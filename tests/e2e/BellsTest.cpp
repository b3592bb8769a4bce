// The bells of a practice in the real program, heard through the test's own sound servers:
// interval bells on the meditation's clock, in their own sound and level, and a bell of
// several strikes at its gap.
#include <gtest/gtest.h>
#include "plan/BellSettings.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/SoundFiles.h"
#include "support/SoundServer.h"

namespace
{
    // The loudest sample in the first 150 ms of a sound.
    float peakAfter (const std::vector<float>& samples, size_t start, double rate)
    {
        float peak = 0.0f;

        for (size_t i = start; i < std::min (samples.size(), start + (size_t) (rate * 0.15)); ++i)
            peak = std::max (peak, std::abs (samples[i]));

        return peak;
    }
}

// The real program on a server of the test's own, its practice set, heard from the start.
class PracticeOn : public RealProgram,
                   public ::testing::WithParamInterface<SoundServer::Kind>
{
protected:
    struct Started { unsigned long window = 0; std::unique_ptr<SoundRecorder> recorder; };

    // Writes both settings files, starts the program and hears it; an empty window on failure.
    Started startHearing (const SoundServer& server, const juce::StringPairArray& settings,
                        const juce::StringPairArray& practice)
    {
        writeSettings (settings);

        if (! SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice))
            return {};

        auto options = startOptions();
        server.prepare (options);
        Started started { startShowing (options), server.record() };

        if (started.window == 0 || ! started.recorder->connectTo ("Kalmora") || ! alarmLoaded())
            started.window = 0;

        return started;
    }
};

class BellsOn : public PracticeOn {};

INSTANTIATE_TEST_SUITE_P (Servers, BellsOn,
                          ::testing::ValuesIn (SoundServer::wanted ({ SoundServer::Kind::jack, SoundServer::Kind::pipewire, SoundServer::Kind::pulseaudio })),
                          [] (const auto& server) { return SoundServer::nameOf (server.param).toStdString(); });

// A lead-in of 1 s and a meditation of 12: interval bells every 10 s and at 4 s, in a sound of
// their own at 70 %; the end bell of three strikes a second apart. Every bell sounds on the
// meditation's clock one tick after its moment (0-100 ms), as the end always has: never
// before it, never later than its time after the chime (whose own tick may come late).
TEST_P (BellsOn, IntervalBellsAndStrikesRingOnTheMeditationsClock)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());

    // Short struck tones, so each bell rises out of quiet: A4 for the alarm, A5 between.
    const auto alarm = SoundFiles::writeTone (workingDirectory.getChildFile ("alarm.wav"), 440.0, 0.8, 44100.0, 0.15);
    const auto interval = SoundFiles::writeTone (workingDirectory.getChildFile ("interval.wav"), 880.0, 0.8, 44100.0, 0.15);

    auto settings = durations (1, 12);
    settings.set ("audioFile", alarm.getFullPathName());

    juce::StringPairArray practice;
    practice.set ("intervalEverySeconds", "10");
    practice.set ("intervalTimes", "4");
    practice.set ("intervalFile", interval.getFullPathName());
    practice.set ("intervalVolume", "70");
    practice.set ("endStrikes", "3");
    practice.set ("strikeGapSeconds", "1");

    const auto started = startHearing (server, settings, practice);
    const auto window = started.window;
    auto& recorder = started.recorder;
    ASSERT_NE (window, 0u);

    const auto clicked = SoundRecorder::now();
    KalmoraWindow::clickStartStop (window);

    const std::vector<double> expected { 0.0, 4.0, 10.0, 12.0, 13.0, 14.0 };
    const auto heardAll = eventually ([&] { return recorder->onsets().size() >= expected.size(); }, 20000);
    juce::Thread::sleep (1500); // nothing more may follow the last strike
    const auto onsets = recorder->onsets();

    juce::String heard;

    for (auto onset : onsets)
        heard << " " << juce::String ((double) (onset - onsets.front()) / 1.0e6, 3);

    heard << " s after the chime (the recorder missed " << juce::String (recorder->lostSeconds(), 3) << " s)";
    std::cout << SoundServer::nameOf (GetParam()) << ": bells heard at" << heard << "\n";
    ASSERT_TRUE (heardAll) << "heard at" << heard;
    ASSERT_EQ (onsets.size(), expected.size()) << "heard at" << heard;

    const auto samples = recorder->samples();
    const auto rate = recorder->sampleRate();
    // The same sounds found in the samples: each rises out of a fifth of a second of quiet.
    std::vector<size_t> starts;

    for (size_t i = 0, quiet = 0; i < samples.size(); ++i)
    {
        if (std::abs (samples[i]) < 0.02f)
            ++quiet;
        else if (std::exchange (quiet, 0) >= (size_t) (rate * 0.2))
            starts.push_back (i);
    }

    ASSERT_EQ (starts.size(), expected.size());
    const auto sampleOf = [&] (size_t bell) { return starts[bell]; };

    const auto chimePeak = peakAfter (samples, sampleOf (0), rate);

    for (size_t bell = 1; bell < expected.size(); ++bell)
    {
        SCOPED_TRACE ("bell " + std::to_string (bell) + " at " + std::to_string (expected[bell]) + " s");
        const auto at = (double) (onsets[bell] - onsets.front()) / 1.0e6;
        const auto isInterval = bell == 1 || bell == 2;
        const auto isStrike = bell >= 4;

        // A strike follows the one before at its gap, on the player's own timer. Each sound
        // starts on a block of the server's (21 ms at most here), the chime included.
        if (isStrike)
            EXPECT_NEAR (at - (double) (onsets[bell - 1] - onsets.front()) / 1.0e6, 1.0, 0.06);
        else
            EXPECT_TRUE ((double) (onsets[bell] - clicked) / 1.0e6 >= 1.0 + expected[bell] + 0.05 && at <= expected[bell] + 0.15)
                << at << " s after the chime, heard at" << heard;

        const auto start = sampleOf (bell);
        EXPECT_NEAR (SoundFiles::frequencyOf (samples, start + (size_t) (rate * 0.01), (size_t) (rate * 0.05), rate),
                     isInterval ? 880.0 : 440.0, 25.0);

        const auto ratio = peakAfter (samples, start, rate) / chimePeak;

        if (isInterval)
            EXPECT_NEAR (ratio, BellSettings::gainFor (70), 0.06) << "a quieter bell, by its volume";
        else
            EXPECT_NEAR (ratio, 1.0f, 0.15f);
    }

    quit (window);
}

class OpenEndedOn : public PracticeOn {};

INSTANTIATE_TEST_SUITE_P (Servers, OpenEndedOn,
                          ::testing::ValuesIn (SoundServer::wanted ({ SoundServer::Kind::jack, SoundServer::Kind::pipewire })),
                          [] (const auto& server) { return SoundServer::nameOf (server.param).toStdString(); });

// An open-ended sitting set to a meditation of 3 s: the chime at the lead-in's end, the interval
// bells at 4 and 10 s sat, no end bell when the 3 s are up nor ever by itself, and at the reset
// bar exactly one end bell of two strikes, the window back at its start and the sitting in the
// journal as completed, planned 0.
TEST_P (OpenEndedOn, RingsItsBellsAsSetAndTheEndBellOnlyAtTheResetBar)
{
    SoundServer server (GetParam());
    ASSERT_TRUE (server.isRunning());

    const auto alarm = SoundFiles::writeTone (workingDirectory.getChildFile ("alarm.wav"), 440.0, 0.8, 44100.0, 0.15);
    auto settings = durations (1, 3);
    settings.set ("audioFile", alarm.getFullPathName());

    juce::StringPairArray practice;
    practice.set ("openEnded", "1");
    practice.set ("intervalEverySeconds", "10");
    practice.set ("intervalTimes", "4");
    practice.set ("endStrikes", "2");
    practice.set ("strikeGapSeconds", "1");

    const auto started = startHearing (server, settings, practice);
    const auto window = started.window;
    auto& recorder = started.recorder;
    ASSERT_NE (window, 0u);

    // The window at 00:00:00:0, with nothing under the pointer.
    const auto area = KalmoraWindow::countdownArea (window);
    const auto shotAtRest = [&]
    {
        TestDisplay::movePointerAway();
        juce::Thread::sleep (300);
        return TestDisplay::screenshot (area);
    };
    const auto atRest = shotAtRest();

    const auto clicked = SoundRecorder::now();
    KalmoraWindow::clickStartStop (window);

    const auto since = [&] (juce::int64 t) { return (double) (t - clicked) / 1.0e6; };
    const auto heardAt = [&]
    {
        juce::String heard;

        for (auto onset : recorder->onsets())
            heard << " " << juce::String (since (onset), 3);

        return heard + " s after the click";
    };

    ASSERT_TRUE (eventually ([&] { return recorder->onsets().size() >= 3; }, 15000)) << heardAt();
    const auto counting = TestDisplay::screenshot (area);
    EXPECT_FALSE (samePixels (atRest, counting)) << "the time sat shows";

    // Until 13 s sat nothing more: no end at the 3 s set, nor at any other time.
    juce::Thread::sleep (juce::jmax (0, (int) ((clicked + (juce::int64) 14.1e6 - SoundRecorder::now()) / 1000)));
    auto onsets = recorder->onsets();
    ASSERT_EQ (onsets.size(), 3u) << heardAt();

    const double expected[] { 1.0, 1.0 + 4.0, 1.0 + 10.0 };

    for (size_t bell = 0; bell < 3; ++bell)
    {
        // A tick after its moment; the chime's own tick sets the meditation's clock.
        EXPECT_GE (since (onsets[bell]), expected[bell] + 0.05) << heardAt();
        EXPECT_LE (since (onsets[bell]) - since (onsets[0]), expected[bell] - 1.0 + 0.15) << heardAt();
    }

    const auto reset = SoundRecorder::now();
    KalmoraWindow::clickReset (window);
    ASSERT_TRUE (eventually ([&] { return recorder->onsets().size() >= 5; }, 5000)) << heardAt();
    juce::Thread::sleep (1500);
    onsets = recorder->onsets();
    ASSERT_EQ (onsets.size(), 5u) << "the end bell's two strikes, once:" << heardAt();
    EXPECT_GE (onsets[3], reset);
    EXPECT_LT ((double) (onsets[3] - reset) / 1.0e6, 0.8) << "rung at the click";
    EXPECT_NEAR ((double) (onsets[4] - onsets[3]) / 1.0e6, 1.0, 0.06);

    EXPECT_TRUE (samePixels (atRest, shotAtRest())) << "back at 00:00:00:0";

    quit (window);
    const auto lines = juce::StringArray::fromLines (home.getChildFile (".Kalmora/Journal.csv").loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    const auto sat = (int) ((reset - onsets[0]) / 1000000);
    EXPECT_TRUE (lines[1].endsWith (",0," + juce::String (sat) + ",yes") || lines[1].endsWith (",0," + juce::String (sat + 1) + ",yes"))
        << lines[1] << ", sat about " << sat << " s";
}
