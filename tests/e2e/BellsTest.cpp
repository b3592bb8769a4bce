// The bells of a practice in the real program, heard through the test's own sound servers:
// interval bells on the meditation's clock, in their own sound and level, and a bell of
// several strikes at its gap.
#include <gtest/gtest.h>
#include "bells/BellSettings.h"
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

class BellsOn : public RealProgram,
                public ::testing::WithParamInterface<SoundServer::Kind>
{
};

INSTANTIATE_TEST_SUITE_P (Servers, BellsOn,
                          ::testing::Values (SoundServer::Kind::jack, SoundServer::Kind::pipewire, SoundServer::Kind::pulseaudio),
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
    writeSettings (settings);

    juce::StringPairArray practice;
    practice.set ("intervalEverySeconds", "10");
    practice.set ("intervalTimes", "4");
    practice.set ("intervalFile", interval.getFullPathName());
    practice.set ("intervalVolume", "70");
    practice.set ("endStrikes", "3");
    practice.set ("strikeGapSeconds", "1");
    ASSERT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));

    auto options = startOptions();
    server.prepare (options);
    const auto window = startShowing (options);
    ASSERT_NE (window, 0u);

    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));
    ASSERT_TRUE (alarmLoaded());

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
