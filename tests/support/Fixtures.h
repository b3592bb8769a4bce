#pragma once

#include <gtest/gtest.h>
#include "support/KalmoraWindow.h"
#include "support/ProgramHome.h"
#include "support/SettingsDocument.h"
#include "support/TestDisplay.h"

// The real program, started in a home and working directory of each test's own.
class RealProgram : public ::testing::Test,
                    protected ProgramHome
{
protected:
    // Starts it into `app`: its main window, or 0 if none showed.
    unsigned long startShowing (const AppProcess::Options& options)
    {
        app = std::make_unique<AppProcess> (options);
        return KalmoraWindow::waitFor (*app);
    }

    unsigned long startShowing (const juce::StringArray& arguments = {}, const juce::StringPairArray& environment = {})
    {
        return startShowing (startOptions (arguments, environment));
    }

    // The window manager's close request, and a clean exit.
    static void quit (AppProcess& process, unsigned long window)
    {
        EXPECT_EQ (KalmoraWindow::close (process, window), std::optional<int> (0));
    }

    void quit (unsigned long window) { quit (*app, window); }

    void writeSettings (const juce::StringPairArray& values) const
    {
        ASSERT_TRUE (ProgramHome::writeSettings (values));
    }

    static juce::StringPairArray durations (int leadInSeconds, int meditationSeconds)
    {
        return SettingsDocument::durations (leadInSeconds, meditationSeconds);
    }

    std::unique_ptr<AppProcess> app;
};
