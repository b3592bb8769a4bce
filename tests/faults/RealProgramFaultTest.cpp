// The real program under faults: nowhere to write its settings, and its audio server going
// away while it rings.
#include <gtest/gtest.h>
#include "common/SettingsFile.h"
#include "journal/Journal.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"
#include "support/OwnMounts.h"
#include "support/ScopedTmpfs.h"
#include "support/SoundServer.h"
#include <pwd.h>

// The real program with nowhere to write its settings, or with no HOME: it reads what it can,
// rings on time, and keeps a change in memory.
TEST_F (RealProgram, RingsAndKeepsChangesWhereItsSettingsCannotBeWritten)
{
    enum class Place { readOnlyFolder, fullDisk, directoryAtThePath, noHome };

    for (auto place : { Place::readOnlyFolder, Place::fullDisk, Place::directoryAtThePath, Place::noHome })
    {
        SCOPED_TRACE ((int) place);
        home.deleteRecursively();
        home.createDirectory();

        std::unique_ptr<ScopedTmpfs> disk;
        std::unique_ptr<OwnMounts::ScopedHome> userHome;
        auto options = startOptions();

        if (place == Place::readOnlyFolder || place == Place::fullDisk)
        {
            disk = std::make_unique<ScopedTmpfs> (settingsFile().getParentDirectory(), "size=64k");
            ASSERT_TRUE (disk->mounted) << "could not mount a small tmpfs (see the namespace message above)";
        }

        if (place == Place::directoryAtThePath)
            settingsFile().createDirectory();
        else
            writeSettings (durations (1, 2));

        if (place == Place::readOnlyFolder)
            disk->remountReadOnly();
        else if (place == Place::fullDisk)
            disk->fill();
        else if (place == Place::noHome)
        {
            // Without HOME the program's home is the one in the user database; in this test's
            // mount namespace that is this test's folder, so no real home is touched.
            options.withoutHome = true;
            const auto* user = getpwuid (getuid());
            ASSERT_NE (user, nullptr);
            userHome = std::make_unique<OwnMounts::ScopedHome> (home, juce::File (user->pw_dir), juce::File (KALMORA_APP_PATH));
            ASSERT_TRUE (userHome->bound) << "could not bind this test's folder over " << user->pw_dir;
        }

        const auto window = startShowing (options);
        ASSERT_NE (window, 0u);
        JackCapture capture (10);
        ASSERT_TRUE (capture.connectTo ("Kalmora"));
        ASSERT_TRUE (alarmLoaded());

        const auto countdown = KalmoraWindow::countdownArea (window);
        KalmoraWindow::clickStartStop (window);

        if (place == Place::directoryAtThePath)
        {
            // Nothing to read: the default 20-second lead-in, counting.
            juce::Thread::sleep (500);
            const auto counting = TestDisplay::screenshot (countdown);
            juce::Thread::sleep (1000);
            EXPECT_FALSE (samePixels (counting, TestDisplay::screenshot (countdown)));
            KalmoraWindow::clickStartStop (window);
        }
        else
        {
            EXPECT_TRUE (eventually ([&] { return capture.onsets (true).size() >= 2; }, 8000));
            juce::Thread::sleep (1000);
            EXPECT_EQ (capture.onsets (true).size(), 2u) << "the start chime and the end alarm";

            // The journal lies beside the settings: where they cannot be written, neither can it,
            // and one box says so once the sitting has ended.
            if (place == Place::readOnlyFolder || place == Place::fullDisk)
            {
                const auto box = app->waitForWindow (Journal::writeErrorTitle, 3000);
                ASSERT_NE (box, 0u);
                TestDisplay::focus (box);
                TestDisplay::keys ("Return");
                for (int i = 0; i < 30 && app->waitForWindow (Journal::writeErrorTitle, 100) != 0; ++i)
                    juce::Thread::sleep (100);

                ASSERT_EQ (app->waitForWindow (Journal::writeErrorTitle, 100), 0u) << "the box closes";
                TestDisplay::focus (window);
            }
        }

        // Stopped again: an hour more lives in memory.
        const auto before = TestDisplay::screenshot (countdown);
        TestDisplay::keys ("Up");
        EXPECT_TRUE (eventually ([&] { return ! samePixels (before, TestDisplay::screenshot (countdown)); }));

        quit (window);

        switch (place)
        {
            case Place::readOnlyFolder:
            case Place::fullDisk:            EXPECT_EQ (storedValue (SettingsFile::hours.key), "0"); break;   // the old document, whole
            case Place::directoryAtThePath:  EXPECT_TRUE (settingsFile().isDirectory()); break;
            case Place::noHome:              EXPECT_EQ (storedValue (SettingsFile::hours.key), "1"); break;   // saved in the user's home
        }
    }
}

TEST_F (RealProgram, TheAudioServerStoppingWhileItRingsDoesNotStopTheTimer)
{
    // A server of this test's own, so stopping it leaves the others alone.
    SoundServer server (SoundServer::Kind::jack);
    ASSERT_TRUE (server.isRunning());

    writeSettings (durations (0, 600));
    auto options = startOptions();
    server.prepare (options);
    const auto window = startShowing (options);
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (alarmLoaded());
    auto recorder = server.record();
    ASSERT_TRUE (recorder->connectTo ("Kalmora"));

    const auto countdown = KalmoraWindow::countdownArea (window);
    KalmoraWindow::clickStartStop (window);  // no lead-in: the chime sounds at once

    // Stopped while the chime is heard, not before it began.
    ASSERT_TRUE (eventually ([&] { return recorder->onsets().size() == 1; }, 3000)) << "the chime";
    recorder.reset();
    server.stop();
    juce::Thread::sleep (1000);

    // Still counting and answering.
    const auto first = TestDisplay::screenshot (countdown);
    juce::Thread::sleep (1000);
    const auto second = TestDisplay::screenshot (countdown);
    EXPECT_FALSE (samePixels (first, second)) << "still counting";
    EXPECT_FALSE (app->waitForExit (10).has_value());

    ASSERT_TRUE (server.start());
    juce::Thread::sleep (1000);
    EXPECT_EQ (KalmoraWindow::close (*app, window, 10000), std::optional<int> (0));
}
