/*
 * Drives the program's main window from outside: it finds the window by its title, reads its outer
 * frame from the test display and turns offsets in that frame into clicks and key presses.
 */
#include "support/KalmoraWindow.h"
#include "support/TestDisplay.h"
#include "app/MainAppWindow.h"

unsigned long KalmoraWindow::waitFor (const AppProcess& app, int timeoutMs)
{
    return app.waitForWindow (MainAppWindow::title, timeoutMs);
}

std::optional<int> KalmoraWindow::close (AppProcess& app, unsigned long window, int timeoutMs)
{
    TestDisplay::requestClose (window);
    return app.waitForExit (timeoutMs);
}

juce::Rectangle<int> KalmoraWindow::panelArea (juce::Rectangle<int> frame)
{
    // 4 pixels go from every side, then 40 from the top: a frame at (0, 0) of 308 by 248 gives a
    // panel at (4, 44) of 300 by 200.
    return frame.reduced (4).withTrimmedTop (40);
}

juce::Rectangle<int> KalmoraWindow::countdownArea (unsigned long window)
{
    return panelArea (TestDisplay::geometry (window)).withTrimmedBottom (30);
}

void KalmoraWindow::clickStartStop (unsigned long window)
{
    const auto panel = panelArea (TestDisplay::geometry (window));
    TestDisplay::click (panel.getCentreX(), panel.getY() + panel.getHeight() / 3);
}

void KalmoraWindow::clickReset (unsigned long window)
{
    const auto panel = panelArea (TestDisplay::geometry (window));
    TestDisplay::click (panel.getCentreX(), panel.getBottom() - 5);
}

void KalmoraWindow::choosePreferences (unsigned long window)
{
    const auto frame = TestDisplay::geometry (window);
    TestDisplay::click (frame.getX() + 25, frame.getY() + 34);
    // Gives the menu time to open, as the keys are sent without checking that it did.
    juce::Thread::sleep (300);
    TestDisplay::keys ("Down Return");
}
