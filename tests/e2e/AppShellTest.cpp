// The real program, started and driven from outside on the test display.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "journal/JournalFile.h"
#include "preferences/PreferencesWindow.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"

TEST_F (RealProgram, OpensCentredAndQuitsFromItsCloseButtonIgnoringArguments)
{
    const auto window = startShowing ({ "--preferences", "-x", "whatever" });
    ASSERT_NE (window, 0u);

    const auto bounds = TestDisplay::geometry (window);
    const auto screen = TestDisplay::screenshot();
    EXPECT_EQ (bounds.getWidth(), 600);
    EXPECT_EQ (bounds.getHeight(), 200);
    EXPECT_EQ (bounds.getCentre(), juce::Point<int> (screen.getWidth() / 2, screen.getHeight() / 2));
    EXPECT_EQ (TestDisplay::title (window), "Kalmora");
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 0), 0u) << "\"--preferences\" is not an option";

    // The window manager gets the program's icon.
    const auto icon = TestDisplay::run ({ "xprop", "-id", juce::String (window), "_NET_WM_ICON" });
    EXPECT_TRUE (icon.contains ("Icon (128 x 128)")) << icon.substring (0, 200);

    // Looked for again, for a second, before quitting: it did not open late either.
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 1000), 0u) << "\"--preferences\" is not an option";

    // The close button sits at the right of the 20-pixel title bar, inside the 4-pixel border.
    TestDisplay::click (bounds.getX() + 583, bounds.getY() + 14);
    EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
}

// The system's close request, and Ctrl+Q from the window as its close button: each quits
// cleanly, also while counting.
TEST_F (RealProgram, QuitsOnTheSystemCloseRequestOrCtrlQEvenWhileRunning)
{
    for (const auto byKey : { false, true })
    {
        SCOPED_TRACE (byKey ? "Ctrl+Q" : "the close request");
        const auto window = startShowing();
        ASSERT_NE (window, 0u);

        // Counting when the request comes.
        const auto countdown = KalmoraWindow::countdownArea (window);
        const auto stopped = TestDisplay::screenshot (countdown);
        KalmoraWindow::clickStartStop (window);
        ASSERT_TRUE (eventually ([&] { return ! samePixels (stopped, TestDisplay::screenshot (countdown)); }, 3000));

        if (byKey)
        {
            TestDisplay::keys ("ctrl+q");
            EXPECT_EQ (app->waitForExit (5000), std::optional<int> (0));
        }
        else
        {
            quit (window);
        }
    }
}

TEST_F (RealProgram, ASecondStartOpensASecondIndependentWindow)
{
    const auto firstWindow = startShowing();
    ASSERT_NE (firstWindow, 0u);
    auto second = start();
    const auto secondWindow = KalmoraWindow::waitFor (*second);
    ASSERT_NE (secondWindow, 0u);

    // Both on the screen at once: the second did not hand over to the first and leave.
    const auto shown = juce::StringArray::fromLines (TestDisplay::run ({ "xdotool", "search", "--onlyvisible",
                                                                          "--name", "^Kalmora$" }).trim());
    EXPECT_TRUE (shown.contains (juce::String (firstWindow)) && shown.contains (juce::String (secondWindow)))
        << shown.joinIntoString (" ");

    // The second quits; the first goes on, and still answers: it quits when asked.
    quit (*second, secondWindow);
    EXPECT_FALSE (app->waitForExit (300).has_value());
    quit (firstWindow);
}

// Where no display can be opened (a text console, an SSH session) it says so and fails; --help
// and --version answer on standard output with or without a display, and open no window.
TEST (ProgramCommandLine, AnswersHelpAndVersionAndSaysSoWhenThereIsNoDisplay)
{
    struct Case
    {
        const char* name;
        juce::StringArray display;   // what env does to DISPLAY
        juce::StringArray arguments;
        int exitCode;
        bool onStandardOutput;
        juce::String says;
    };

    const juce::StringArray noDisplay { "-u", "DISPLAY" }, noServer { "DISPLAY=:9999" }, testDisplay {};
    const Case cases[] = {
        { "DISPLAY unset", noDisplay, {}, 1, false, "kalmora: cannot open the display: DISPLAY is not set" },
        { "DISPLAY naming no server", noServer, {}, 1, false, "kalmora: cannot open the display \":9999\"" },
        { "other arguments, no display", noDisplay, { "-x", "whatever" }, 1, false, "cannot open the display" },
        { "--help, no display", noDisplay, { "--help" }, 0, true, "Usage: kalmora [--help | --version | --remind | --import FILE...]" },
        { "--help, no server", noServer, { "--help" }, 0, true, "--version    show the version and exit" },
        { "--help on the display", testDisplay, { "--help" }, 0, true, "Usage: kalmora" },
        { "--version, no display", noDisplay, { "--version" }, 0, true, "Kalmora " KALMORA_VERSION "\n" },
        { "--version on the display", testDisplay, { "x", "--version", "--help" }, 0, true, "Kalmora " KALMORA_VERSION "\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bounded: a program that opened its window instead would never end by itself.
        juce::StringArray command { "timeout", "-s", "KILL", "10", "env" };
        command.addArray (c.display);
        command.add (KALMORA_APP_PATH);
        command.addArray (c.arguments);

        juce::ChildProcess program;
        ASSERT_TRUE (program.start (command, c.onStandardOutput ? juce::ChildProcess::wantStdOut
                                                                : juce::ChildProcess::wantStdErr));
        const auto output = program.readAllProcessOutput();
        ASSERT_TRUE (program.waitForProcessToFinish (2000));
        EXPECT_EQ ((int) program.getExitCode(), c.exitCode) << output;
        EXPECT_TRUE (output.contains (c.says)) << output;
    }
}

// `kalmora --import`, as a person types it in a terminal: no display needed, what came in said,
// the journal in their home grown by it once, and a clear word when it cannot.
TEST (ProgramCommandLine, ImportsAnotherTimersHistoryWithoutADisplay)
{
    ProgramHome place;
    place.workingDirectory.getChildFile ("insight.csv").replaceWithText (
        "Started At,Duration,Preset,Activity\n"
        "07/30/2025 19:05:12,0:45:0,,Meditation\n"
        "07/31/2025 7:00:00 AM,0:20:0,,Meditation\n"
        "08/01/2025 08:00:00,1:00:0,,Yoga\n", false, false, "\n");

    const auto run = [&] (const juce::StringArray& arguments, int& exitCode)
    {
        juce::StringArray command { "timeout", "-s", "KILL", "10", "env", "-u", "DISPLAY",
                                    "-C", place.workingDirectory.getFullPathName(),
                                    "HOME=" + place.home.getFullPathName(), KALMORA_APP_PATH };
        command.addArray (arguments);
        juce::ChildProcess program;
        EXPECT_TRUE (program.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto output = program.readAllProcessOutput();
        EXPECT_TRUE (program.waitForProcessToFinish (2000));
        exitCode = (int) program.getExitCode();
        return output;
    };

    const auto journal = place.home.getChildFile (".Kalmora/Journal.csv");
    int exitCode = -1;
    auto said = run ({ "--import", "insight.csv" }, exitCode);
    EXPECT_EQ (exitCode, 0) << said;
    EXPECT_TRUE (said.contains ("From Insight Timer (dates read month first): 2 sittings came in; 1 row of another activity was left out.")) << said;
    EXPECT_EQ (JournalFile::read (journal).entries.size(), 2u);

    said = run ({ "--import", "insight.csv" }, exitCode);
    EXPECT_EQ (exitCode, 0);
    EXPECT_TRUE (said.contains ("0 sittings came in; 2 were in the journal already")) << said;
    EXPECT_EQ (JournalFile::read (journal).entries.size(), 2u) << "nothing twice";

    said = run ({ "--import", "missing.csv" }, exitCode);
    EXPECT_EQ (exitCode, 1);
    EXPECT_TRUE (said.contains ("missing.csv does not exist")) << said;

    place.workingDirectory.getChildFile ("notes.txt").replaceWithText ("just some notes\n");
    said = run ({ "--import", "notes.txt" }, exitCode);
    EXPECT_EQ (exitCode, 1);
    EXPECT_TRUE (said.contains ("notes.txt cannot be brought in: it is neither")) << said;

    said = run ({ "--import" }, exitCode);
    EXPECT_EQ (exitCode, 2);
    EXPECT_TRUE (said.contains ("--import needs the file to bring in")) << said;
    EXPECT_EQ (JournalFile::read (journal).entries.size(), 2u);

    // Several at once, each with its line: a pipe nobody writes to and a folder refused at
    // once for what they are, the file among them brought in all the same.
    place.workingDirectory.getChildFile ("more.csv").replaceWithText (
        "Started At,Duration,Preset,Activity\n30/07/2025 06:00:00,0:30:0,,Meditation\n", false, false, "\n");
    ASSERT_EQ (mkfifo (place.workingDirectory.getChildFile ("pipe.csv").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (place.workingDirectory.getChildFile ("folder.csv").createDirectory());
    said = run ({ "--import", "pipe.csv", "more.csv", "folder.csv" }, exitCode);
    EXPECT_EQ (exitCode, 1) << said;
    EXPECT_TRUE (said.contains ("pipe.csv: ") && said.contains ("pipe.csv is a pipe, not a file")) << said;
    EXPECT_TRUE (said.contains ("folder.csv is a folder, not a file")) << said;
    EXPECT_TRUE (said.contains ("more.csv: From Insight Timer (dates read day first): 1 sitting came in.")) << said;
    EXPECT_EQ (JournalFile::read (journal).entries.size(), 3u);
}
