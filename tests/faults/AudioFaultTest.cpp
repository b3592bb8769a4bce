// The alarm under faults: its file changing under it, and its audio server going away.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "support/AppProcess.h"
#include "support/Components.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include "support/SoundFiles.h"
#include "support/SoundServer.h"

TEST (AudioFaults, TheFileTruncatedDeletedOrReplacedWhileLoadedOrPlaying)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("faults");
    folder.createDirectory();
    const auto original = SoundFiles::writeTone (folder.getChildFile ("original.wav"), 440.0, 0.8);
    SoundFiles::convert (original, folder.getChildFile ("original.mp3"));
    SoundFiles::convert (original, folder.getChildFile ("original.mp4"));

    PreferencesComponent prefs;
    MessageLoop::runUntil ([&] { return prefs.hasAlarmLoaded(); });

    struct Damage { const char* name; std::function<void (const juce::File&)> apply; };
    const Damage damages[] = {
        { "truncated", [] (const juce::File& f) { SoundFiles::truncated (f, f, 200); } },
        { "deleted",   [] (const juce::File& f) { f.deleteFile(); } },
        { "replaced",  [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("noise ", 20000)); } },
    };

    for (auto* extension : { "wav", "mp3", "mp4" })
        for (const auto& damage : damages)
            for (bool playing : { false, true })
            {
                SCOPED_TRACE (juce::String (extension) + ", " + damage.name + (playing ? ", playing" : ", loaded"));
                const auto file = folder.getChildFile (juce::String ("alarm.") + extension);
                folder.getChildFile (juce::String ("original.") + extension).copyFileTo (file);

                ModalDismisser boxes;
                prefs.getFileChooser().setCurrentFile (file, true, juce::sendNotificationSync);
                ASSERT_TRUE (prefs.hasAlarmLoaded());

                if (playing)
                {
                    prefs.playAlarm();
                    MessageLoop::run (300);
                }

                damage.apply (file);

                // Asked for again, from the start of what is left, it plays to an end and stops.
                prefs.playAlarm();
                EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! prefs.getTransport().isPlaying(); }, 6000));
                EXPECT_TRUE (boxes.seen.empty());
                prefs.getFileChooser().setCurrentFile ({}, false, juce::dontSendNotification);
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
    AppProcess app (options);
    const auto window = app.waitForWindow ("Kalmora");
    ASSERT_NE (window, 0u);
    juce::Thread::sleep (500);

    const auto timeArea = panelArea (TestDisplay::geometry (window)).withTrimmedBottom (30);
    clickStartStop (window);                 // no lead-in: the chime sounds at once
    juce::Thread::sleep (300);

    server.stop();
    juce::Thread::sleep (1000);

    // Still counting and answering.
    const auto first = TestDisplay::screenshot (timeArea);
    juce::Thread::sleep (1000);
    const auto second = TestDisplay::screenshot (timeArea);
    EXPECT_FALSE (samePixels (first, second)) << "still counting";
    EXPECT_FALSE (app.waitForExit (10).has_value());

    ASSERT_TRUE (server.start());
    juce::Thread::sleep (1000);
    TestDisplay::requestClose (window);
    EXPECT_EQ (app.waitForExit (10000), std::optional<int> (0));
}
