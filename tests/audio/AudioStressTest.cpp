// The audio chain worked hard while the device runs: loads, rings, stops, device restarts and
// whole teardowns, over and over. Built with ThreadSanitizer (scripts/sanitize.sh thread) this
// is where a race between the message, audio and read-ahead threads would show.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "support/MessageLoop.h"
#include "support/SoundFiles.h"

TEST (AudioStress, LoadsRingsStopsRestartsAndTeardownsWhileTheDeviceRuns)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("stress");
    folder.createDirectory();
    const juce::File files[] = {
        SoundFiles::writeTone (folder.getChildFile ("a.wav"), 440.0, 0.5, 44100.0),
        SoundFiles::convert (SoundFiles::writeTone (folder.getChildFile ("b-source.wav"), 660.0, 0.5, 48000.0),
                             folder.getChildFile ("b.mp3")),
        SoundFiles::writeTone (folder.getChildFile ("c.wav"), 880.0, 0.5, 22050.0),
    };

    int rings = 0;

    for (int round = 0; round < 8; ++round)
    {
        PreferencesComponent prefs;
        prefs.onAlarm = [&] { ++rings; };
        ASSERT_NE (prefs.getDeviceManager().getCurrentAudioDevice(), nullptr);

        for (int step = 0; step < 12; ++step)
        {
            prefs.getFileChooser().setCurrentFile (files[(round + step) % 3], false, juce::sendNotificationSync);
            ASSERT_TRUE (prefs.hasAlarmLoaded());

            prefs.playAlarm();
            MessageLoop::run (15);
            prefs.playAlarm(); // restarted while sounding
            MessageLoop::run (15);

            if (step % 2 == 0)
                prefs.getTransport().stop();

            if (step % 4 == 3)
            {
                // A new buffer size, then a stop and restart of the device, as the dialog does.
                auto& devices = prefs.getDeviceManager();
                auto setup = devices.getAudioDeviceSetup();
                setup.bufferSize = setup.bufferSize == 512 ? 1024 : 512;
                devices.setAudioDeviceSetup (setup, true);
                devices.closeAudioDevice();
                devices.restartLastAudioDevice();
                ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
            }
        }

        prefs.playAlarm(); // torn down while it sounds
        MessageLoop::run (10);
    }

    EXPECT_EQ (rings, 8 * 25);
}
