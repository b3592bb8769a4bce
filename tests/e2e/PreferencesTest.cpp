// The preferences window of the real program, used with the mouse and the keyboard.
#include <gtest/gtest.h>
#include "support/AppProcess.h"
#include "support/Components.h"
#include "support/Fixtures.h"

TEST_F (RealProgram, SliderChangesReachTheTimeAndTheSettingsFile)
{
    juce::StringPairArray settings;
    settings.set ("audioFile", "");
    writeSettings (settings);

    auto app = start();
    const auto window = app->waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);
    const auto frame = TestDisplay::geometry (window);
    const auto panel = panelArea (frame).withHeight (100);

    TestDisplay::click (frame.getX() + 25, frame.getY() + 34);
    juce::Thread::sleep (300);
    TestDisplay::keys ("Down Return");
    const auto preferences = app->waitForWindow ("Preferences", 5000);
    ASSERT_NE (preferences, 0u);

    // Moved aside, as a person would, to see the time beside it.
    TestDisplay::run ({ "xdotool", "windowmove", "--sync", juce::String (preferences), "0", "0" });
    const auto before = TestDisplay::screenshot (panel);
    const auto content = TestDisplay::geometry (preferences).getTopLeft() + juce::Point<int> (1, 21);
    ASSERT_FALSE (TestDisplay::geometry (preferences).intersects (frame));

    // The minutes slider's increment button, right of its 50-pixel value box.
    TestDisplay::click (content.x + 210 + 87, content.y + 140);
    juce::Thread::sleep (300);
    const auto after = TestDisplay::screenshot (panel);
    EXPECT_FALSE (samePixels (before, after)) << "the main window follows the slider";

    juce::Thread::sleep (3500);
    EXPECT_EQ (storedValue ("minutesSlider"), "21");

    // A number typed into the value box is clamped to the slider's range.
    TestDisplay::click (content.x + 210 + 25, content.y + 140);
    juce::Thread::sleep (200);
    TestDisplay::keys ("ctrl+a");
    TestDisplay::type ("70");
    TestDisplay::keys ("Return");
    juce::Thread::sleep (3500);
    EXPECT_EQ (storedValue ("minutesSlider"), "59");

    TestDisplay::requestClose (window);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}
