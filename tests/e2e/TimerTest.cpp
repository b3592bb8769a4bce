// The timer on the real program, as a person uses it.
#include <gtest/gtest.h>
#include "preferences/PreferencesWindow.h"
#include "common/SettingsFile.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"

namespace
{
    // Pixels that stand out as text from the ivory panel and the white button.
    int darkPixels (const juce::Image& image)
    {
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getPerceivedBrightness() < 0.7f;

        return n;
    }

    // Whether a pixel shows this colour, within a few levels a channel.
    ::testing::AssertionResult looksLike (juce::Colour seen, juce::Colour expected, int levels = 4)
    {
        const auto near = [levels] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= levels; };

        if (near (seen.getRed(), expected.getRed()) && near (seen.getGreen(), expected.getGreen())
             && near (seen.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "seen " << seen.toDisplayString (false) << ", expected "
                                             << expected.toDisplayString (false);
    }

    const auto ivory = juce::Colours::ivory;
    const auto bandOverIvory = juce::Colours::ivory.overlaidWith (juce::Colours::grey.withAlpha (0.5f));

    // The start/stop button's upper part only: the reset bar below it lights up under the mouse.
    juce::Rectangle<int> startStopArea (juce::Rectangle<int> panel)
    {
        return panel.withHeight (panel.getHeight() * 8 / 10);
    }
}

TEST_F (RealProgram, CountsDownReadablyWithTheBandInTheLeadIn)
{
    writeSettings (durations (4, 60));

    const auto window = startShowing();
    ASSERT_NE (window, 0u);
    juce::Thread::sleep (500);

    const auto panel = KalmoraWindow::panelArea (TestDisplay::geometry (window));
    const auto stopped = TestDisplay::screenshot (panel);
    EXPECT_GT (darkPixels (stopped), 2000) << "the time must be readable while stopped";

    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1000);                  // a quarter of the lead-in: the band is at the top
    const auto leadIn = TestDisplay::screenshot (panel);
    EXPECT_TRUE (looksLike (leadIn.getPixelAt (6, 6), bandOverIvory)) << "the band's grey over the ivory";
    EXPECT_TRUE (looksLike (leadIn.getPixelAt (6, panel.getHeight() - 25), ivory)) << "below the band, the ivory";
    EXPECT_GT (darkPixels (leadIn), 2000);

    juce::Thread::sleep (3500);                  // into the meditation
    const auto first = TestDisplay::screenshot (panel);
    juce::Thread::sleep (1000);
    const auto second = TestDisplay::screenshot (panel);
    EXPECT_GT (darkPixels (first), 2000) << "the time must be readable while running";
    EXPECT_FALSE (samePixels (first, second)) << "the time moves";
    EXPECT_TRUE (looksLike (first.getPixelAt (6, 6), ivory)) << "no band, and the clear button, not the white one";

    quit (window);
}

TEST_F (RealProgram, ArrowKeyAfterAClickIsKeptForTheNextStart)
{
    auto window = startShowing();
    ASSERT_NE (window, 0u);

    // A click on the reset bar while stopped changes nothing, and leaves the focus on the window.
    const auto panel = KalmoraWindow::panelArea (TestDisplay::geometry (window));
    TestDisplay::click (panel.getCentreX(), panel.getBottom() - 5);
    const auto before = TestDisplay::screenshot (startStopArea (panel));
    TestDisplay::keys ("Up");
    EXPECT_TRUE (eventually ([&] { return ! samePixels (before, TestDisplay::screenshot (startStopArea (panel))); }));
    const auto after = TestDisplay::screenshot (startStopArea (panel));

    quit (window);
    ASSERT_FALSE (HasFailure());

    EXPECT_EQ (storedValue (SettingsFile::hours.key), "1");
    EXPECT_EQ (storedValue (SettingsFile::minutes.key), "20");
    EXPECT_EQ (storedValue (SettingsFile::seconds.key), "0");

    // The next start shows 01:20:00:0 again, pixel for pixel.
    window = startShowing();
    ASSERT_NE (window, 0u);
    const auto shown = startStopArea (KalmoraWindow::panelArea (TestDisplay::geometry (window)));
    EXPECT_TRUE (eventually ([&] { return samePixels (after, TestDisplay::screenshot (shown)); }));
    quit (window);
}

TEST_F (RealProgram, PreferencesOpenFromTheMenuAndCloseWithEscape)
{
    const auto window = startShowing();
    ASSERT_NE (window, 0u);

    const auto frame = TestDisplay::geometry (window);
    KalmoraWindow::choosePreferences (window);

    const auto preferences = app->waitForWindow (PreferencesWindow::title, 5000);
    ASSERT_NE (preferences, 0u);
    const auto bounds = TestDisplay::geometry (preferences);
    EXPECT_EQ (bounds.getWidth(), 420);
    EXPECT_EQ (bounds.getHeight(), 270);
    EXPECT_EQ (bounds.getCentre(), KalmoraWindow::panelArea (frame).getCentre());

    TestDisplay::focus (preferences);
    TestDisplay::keys ("shift+Escape");
    EXPECT_TRUE (eventually ([&] { return app->waitForWindow (PreferencesWindow::title, 0) == 0; }, 3000)) << "hidden";

    // And it stays hidden: nothing the panel's timer does in the next ticks shows it again.
    juce::Thread::sleep (1000);
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 0), 0u);

    quit (window);
}
