// The real program's bell, heard through the test's headless JACK server.
#include <gtest/gtest.h>
#include "support/AppProcess.h"
#include "support/Components.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"

namespace
{
    // Off the window, and long enough for the buttons to repaint without their hover light.
    void moveMouseAway()
    {
        TestDisplay::run ({ "xdotool", "mousemove", "--sync", "0", "0" });
        juce::Thread::sleep (300);
    }
}

TEST_F (RealProgram, RingsOnceAtTheStartAndOnceAtTheEndOnTime)
{
    writeSettings (durations (1, 2));
    auto app = start();
    const auto window = app->waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);

    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    juce::Thread::sleep (700); // the gong loads just after start-up

    const auto timeArea = panelArea (TestDisplay::geometry (window)).withTrimmedBottom (30);
    moveMouseAway();
    const auto before = TestDisplay::screenshot (timeArea);

    const auto clicked = capture.now();
    clickStartStop (window);
    juce::Thread::sleep (5000);

    const auto onsets = capture.onsets (true);
    ASSERT_EQ (onsets.size(), 2u) << "exactly the start chime and the end alarm";

    // The chime 100-200 ms after the 1 s lead-in, the end alarm 100-300 ms after the 2 s
    // meditation; on top of that the device's latency and the click's own delivery.
    const auto chime = (double) (onsets[0] - clicked) / 1.0e6;
    const auto end = (double) (onsets[1] - clicked) / 1.0e6;
    std::cout << "chime " << chime << " s, end alarm " << end << " s after the click\n";
    EXPECT_GE (chime, 1.1);
    EXPECT_LE (chime, 1.2 + 0.1);
    EXPECT_GE (end, 3.1);
    EXPECT_LE (end, 3.3 + 0.1);

    // Released and back at the full time.
    moveMouseAway();
    EXPECT_TRUE (samePixels (before, TestDisplay::screenshot (timeArea)));

    TestDisplay::requestClose (window);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

TEST_F (RealProgram, WithoutAnAudioDeviceItSaysSoOnceAndStillCounts)
{
    writeSettings (durations (0, 60));
    juce::StringPairArray environment;
    environment.set ("JACK_DEFAULT_SERVER", "kalmora-no-such-server");
    auto app = start ({}, environment);

    // The box comes before the main window.
    const auto box = app->waitForWindow ("Audio Demo");
    ASSERT_NE (box, 0u);
    EXPECT_EQ (app->waitForWindow ("Kalmora", 300), 0u);
    TestDisplay::focus (box);
    TestDisplay::keys ("Return");

    const auto window = app->waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);
    EXPECT_EQ (app->waitForWindow ("Audio Demo", 500), 0u);
    EXPECT_EQ (app->waitForWindow ("Kalmora Audio File Error", 500), 0u);

    const auto timeArea = panelArea (TestDisplay::geometry (window)).withTrimmedBottom (30);
    clickStartStop (window);
    juce::Thread::sleep (500);
    const auto first = TestDisplay::screenshot (timeArea);
    juce::Thread::sleep (1000);
    EXPECT_FALSE (samePixels (first, TestDisplay::screenshot (timeArea)));

    TestDisplay::requestClose (window);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

TEST_F (RealProgram, AMissingAlarmFileIsReportedAfterTheWindowShows)
{
    workingDirectory.getChildFile ("gongleaf.aif").deleteFile();
    auto app = start();

    ASSERT_NE (app->waitForWindow ("Kalmora"), 0u);
    const auto box = app->waitForWindow ("Kalmora Audio File Error");
    ASSERT_NE (box, 0u);
    TestDisplay::focus (box);
    TestDisplay::keys ("Return");
    EXPECT_EQ (app->waitForWindow ("Kalmora Audio File Error", 500), 0u);

    TestDisplay::requestClose (app->waitForWindow ("Kalmora"));
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

TEST_F (RealProgram, QuitsCleanlyWhileLoadingAndWhileRinging)
{
    {
        // As soon as the window shows, right after the load posted at start-up.
        auto app = start();
        const auto window = app->waitForWindow ("Kalmora");
        ASSERT_NE (window, 0u);
        TestDisplay::requestClose (window);
        EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
    }
    {
        // With the chime sounding.
        writeSettings (durations (0, 600));
        auto app = start();
        const auto window = app->waitForWindow ("Kalmora");
        ASSERT_NE (window, 0u);
        JackCapture capture;
        ASSERT_TRUE (capture.connectTo ("Kalmora"));
        juce::Thread::sleep (500);
        clickStartStop (window);
        juce::Thread::sleep (600);
        ASSERT_EQ (capture.onsets (true).size(), 1u);
        TestDisplay::requestClose (window);
        EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
    }
}
