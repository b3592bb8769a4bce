// The real program, started and driven from outside on the test display.
#include <gtest/gtest.h>
#include "support/AppProcess.h"
#include "support/Fixtures.h"

TEST_F (RealProgram, OpensCentredAndQuitsFromItsCloseButtonIgnoringArguments)
{
    auto app = start ({ "--preferences", "-x", "whatever" });
    const auto window = app->waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);

    const auto bounds = TestDisplay::geometry (window);
    const auto screen = TestDisplay::screenshot();
    EXPECT_EQ (bounds.getWidth(), 600);
    EXPECT_EQ (bounds.getHeight(), 200);
    EXPECT_EQ (bounds.getCentre(), juce::Point<int> (screen.getWidth() / 2, screen.getHeight() / 2));
    EXPECT_EQ (TestDisplay::title (window), "Kalmora");

    // The window manager gets the program's icon.
    const auto icon = TestDisplay::run ({ "xprop", "-id", juce::String (window), "_NET_WM_ICON" });
    EXPECT_TRUE (icon.contains ("Icon (128 x 128)")) << icon.substring (0, 200);

    // The close button sits at the right of the 20-pixel title bar, inside the 4-pixel border.
    TestDisplay::click (bounds.getX() + 583, bounds.getY() + 14);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

TEST_F (RealProgram, QuitsOnTheSystemCloseRequestEvenWhileRunning)
{
    auto app = start();
    const auto window = app->waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);

    clickStartStop (window);
    juce::Thread::sleep (300);
    TestDisplay::requestClose (window);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

TEST_F (RealProgram, ASecondStartOpensASecondIndependentWindow)
{
    auto first = start();
    ASSERT_NE (first->waitForWindow ("Kalmora"), 0u);
    auto second = start();
    const auto secondWindow = second->waitForWindow ("Kalmora");
    ASSERT_NE (secondWindow, 0u);

    TestDisplay::requestClose (secondWindow);
    EXPECT_EQ (second->waitForExit (5000), std::optional<int> (0));
    EXPECT_FALSE (first->waitForExit (300).has_value());
}
