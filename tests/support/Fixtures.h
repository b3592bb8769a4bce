#pragma once

#include <gtest/gtest.h>
#include "common/SettingsFile.h"
#include "support/FileOpens.h"
#include "support/KalmoraWindow.h"
#include "support/ProgramHome.h"
#include "support/SettingsDocument.h"
#include "support/TestDisplay.h"

// The real program, started in a home and working directory of each test's own.
class RealProgram : public ::testing::Test,
                    protected ProgramHome
{
protected:
    // Starts it into `app`, listening for it to open its alarm sound.
    void launch (const AppProcess::Options& options)
    {
        const auto alarm = storedValue ("audioFile").value_or (
            workingDirectory.getChildFile (SettingsFile::defaultAlarmName).getFullPathName());
        alarmOpens = std::make_unique<FileOpens> (juce::File (alarm));
        app = std::make_unique<AppProcess> (options);
    }

    // Starts it into `app`: its main window, or 0 if none showed.
    unsigned long startShowing (const AppProcess::Options& options)
    {
        launch (options);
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

    // The alarm sound is loaded just after start-up, on the message thread: once it was
    // opened, a click finds it there. False if it never was.
    bool alarmLoaded() const
    {
        return alarmOpens != nullptr && alarmOpens->waitForOpen (10000);
    }

    void writeSettings (const juce::StringPairArray& values) const
    {
        ASSERT_TRUE (ProgramHome::writeSettings (values));
    }

    static juce::StringPairArray durations (int leadInSeconds, int meditationSeconds)
    {
        return SettingsDocument::durations (leadInSeconds, meditationSeconds);
    }

    std::unique_ptr<AppProcess> app;
    std::unique_ptr<FileOpens> alarmOpens;
};
