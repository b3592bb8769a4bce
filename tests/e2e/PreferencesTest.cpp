// The preferences window of the real program, used with the mouse and the keyboard.
#include <gtest/gtest.h>
#include "preferences/PreferencesWindow.h"
#include "common/SettingsFile.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"

TEST_F (RealProgram, SliderChangesReachTheTimeAndTheSettingsFile)
{
    juce::StringPairArray settings;
    settings.set (SettingsFile::alarmFileKey, "");
    writeSettings (settings);

    const auto window = startShowing();
    ASSERT_NE (window, 0u);
    const auto frame = TestDisplay::geometry (window);
    const auto panel = KalmoraWindow::panelArea (frame).withHeight (100);

    KalmoraWindow::choosePreferences (window);
    const auto preferences = app->waitForWindow (PreferencesWindow::title, 5000);
    ASSERT_NE (preferences, 0u);

    // Moved aside, as a person would, to see the time beside it.
    TestDisplay::run ({ "xdotool", "windowmove", "--sync", juce::String (preferences), "0", "0" });
    const auto before = TestDisplay::screenshot (panel);
    const auto content = TestDisplay::geometry (preferences).getTopLeft() + juce::Point<int> (1, 21);
    ASSERT_FALSE (TestDisplay::geometry (preferences).intersects (frame));

    // The minutes slider's increment button, right of its 50-pixel value box.
    TestDisplay::click (content.x + 210 + 87, content.y + 140);
    EXPECT_TRUE (eventually ([&] { return ! samePixels (before, TestDisplay::screenshot (panel)); }))
        << "the main window follows the slider";

    // Written a few seconds after the change.
    EXPECT_TRUE (eventually ([&] { return storedValue (SettingsFile::minutes.key) == "21"; }, 8000))
        << "stored: " << storedValue (SettingsFile::minutes.key).value_or ("(nothing)");

    // A number typed into the value box is clamped to the slider's range.
    TestDisplay::click (content.x + 210 + 25, content.y + 140);
    juce::Thread::sleep (200);
    TestDisplay::keys ("ctrl+a");
    TestDisplay::type ("70");
    TestDisplay::keys ("Return");
    EXPECT_TRUE (eventually ([&] { return storedValue (SettingsFile::minutes.key) == "59"; }, 8000))
        << "stored: " << storedValue (SettingsFile::minutes.key).value_or ("(nothing)");

    quit (window);
}
