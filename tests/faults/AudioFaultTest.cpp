// The alarm under faults: its file changing under it.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "support/SoundFiles.h"

// Checks that one preferences component survives its alarm file being damaged on disk. It runs 18
// rounds, three formats by three kinds of damage, each with the alarm merely loaded and then
// already sounding. A round copies in an intact file, loads it, damages it and asks for the alarm
// again, which must start, stop by itself and raise no box.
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
    // The replacement is 20000 times the six characters of "noise ", so 120000 bytes of text with
    // no audio header.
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
                // Overwrites or recreates what the previous round damaged.
                folder.getChildFile (juce::String ("original.") + extension).copyFileTo (file);

                ModalDismisser boxes;
                // Synchronous, so the listeners have run before the next line asks whether the
                // alarm is loaded.
                prefs.getFileChooser().setCurrentFile (file, true, juce::sendNotificationSync);
                ASSERT_TRUE (prefs.hasAlarmLoaded());

                if (playing)
                {
                    prefs.playAlarm();
                    MessageLoop::run (300);
                    ASSERT_TRUE (prefs.getTransport().isPlaying()) << "sounding when the damage comes";
                }

                damage.apply (file);

                // Asked for again, from the start of what is left, it plays to an end and stops.
                prefs.playAlarm();
                EXPECT_TRUE (prefs.getTransport().isPlaying()) << "asked for, it starts";
                EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! prefs.getTransport().isPlaying(); }, 6000));
                EXPECT_TRUE (boxes.seen.empty());
                // Six rounds in a row use the same path, and the chooser notifies only when its
                // path changes, so it is emptied here, silently.
                prefs.getFileChooser().setCurrentFile ({}, false, juce::dontSendNotification);
            }
}
