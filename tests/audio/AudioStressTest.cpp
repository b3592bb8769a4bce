// The audio chain worked hard while the device runs: loads, rings, stops, device restarts and
// whole teardowns, over and over, and a server going away and coming back under it. Built with
// ThreadSanitizer (scripts/sanitize.sh thread) this is where a race between the message,
// audio, read-ahead and JACK threads would show.
#include <gtest/gtest.h>
#include <atomic>
#include <optional>
#include "preferences/PreferencesComponent.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include "support/SoundFiles.h"
#include "support/SoundServer.h"

namespace
{
    // A JACK server of the test's own, this process's default while it lives, so stopping it
    // leaves the other tests' servers alone.
    struct OwnJackServer
    {
        OwnJackServer()
        {
            AppProcess::Options reach;
            server.prepare (reach);
            name = reach.environment["JACK_DEFAULT_SERVER"];

            if (const auto* previous = getenv ("JACK_DEFAULT_SERVER"))
                suiteServer = previous;

            setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        }

        ~OwnJackServer()
        {
            if (suiteServer.has_value())
                setenv ("JACK_DEFAULT_SERVER", suiteServer->c_str(), 1);
            else
                unsetenv ("JACK_DEFAULT_SERVER");
        }

        SoundServer server { SoundServer::Kind::jack };
        juce::String name;
        std::optional<std::string> suiteServer;
    };
}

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

    for (int round = 0; round < 8; ++round)
    {
        PreferencesComponent prefs;
        ASSERT_NE (prefs.getDeviceManager().getCurrentAudioDevice(), nullptr);
        JackCapture capture;
        ASSERT_TRUE (capture.connectTo ("Kalmora")) << "round " << round;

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

                // A reopen the server turns away for a moment is the player's own to retry, every
                // two seconds, as it would be for a person changing the setting.
                if (devices.getCurrentAudioDevice() == nullptr)
                    std::cout << "round " << round << ", step " << step << ": the reopen was turned away; waiting for the retry\n";

                ASSERT_TRUE (MessageLoop::runUntil ([&] { return devices.getCurrentAudioDevice() != nullptr; }, 5000))
                    << "round " << round << ", step " << step;
            }
        }

        // After all that, what a person would notice: the device runs, and a bell is heard
        // whole.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return prefs.getAlarmPlayer().isOutputRunning(); })) << "round " << round;
        prefs.getTransport().stop();
        MessageLoop::run (100);
        const auto before = capture.samples().size();
        prefs.playAlarm();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! prefs.getAlarmPlayer().isPlaying(); }, 3000)) << "round " << round;
        MessageLoop::run (100);

        EXPECT_NEAR (SoundRecorder::heard (capture.samples(), 0.1f, before).seconds (capture.sampleRate()), 0.5, 0.03)
            << "round " << round;

        prefs.playAlarm(); // torn down while it sounds
        MessageLoop::run (10);
    }
}

TEST (AudioStress, RecoversThroughAFlappingServerWhileRingingAndTearsDownMidReopen)
{
    OwnJackServer own;
    auto& server = own.server;
    ASSERT_TRUE (server.isRunning());

    const auto tone = SoundFiles::writeTone (juce::File::getCurrentWorkingDirectory().getChildFile ("flap.wav"), 440.0, 0.5);

    {
        PreferencesComponent prefs;
        auto& player = prefs.getAlarmPlayer();
        ASSERT_TRUE (player.isOutputRunning());
        prefs.getFileChooser().setCurrentFile (tone, false, juce::sendNotificationSync);
        ASSERT_TRUE (prefs.hasAlarmLoaded());

        for (int flap = 0; flap < 5; ++flap)
        {
            prefs.playAlarm();
            MessageLoop::run (100);
            server.stop();       // while it rings, before it was heard
            prefs.playAlarm();   // owed until an output runs again
            MessageLoop::run (300);
            ASSERT_TRUE (server.start());

            // Heard from the moment the program is back on the new server: the owed bell, once,
            // from its start.
            JackCapture capture (10, own.name);
            capture.follow ("Kalmora");
            prefs.getAlarmPlayer().setNextBell (0.0);
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return player.isOutputRunning(); }, 5000)) << "flap " << flap;
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! player.isPlaying(); }, 3000)) << "flap " << flap;
            MessageLoop::run (600);

            EXPECT_EQ (capture.onsets().size(), 1u) << "flap " << flap << ": the owed bell, exactly once";
            EXPECT_NEAR (SoundRecorder::heard (capture.samples(), 0.1f).seconds (capture.sampleRate()), 0.5, 0.05)
                << "flap " << flap;
        }

        // Torn down while it looks for an output again.
        server.stop();
        MessageLoop::run (300);
    }
}

// A server that goes away under a playing device is taken in on the message thread: the
// device stops there, and whoever deletes the device once it no longer plays (as the program
// does within a quarter of a second) deletes nothing libjack's thread is still using.
TEST (AudioStress, AServerGoneUnderAPlayingDeviceStopsItOnTheMessageThread)
{
    OwnJackServer own;
    ASSERT_TRUE (own.server.isRunning());

    struct Callback final : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            for (int i = 0; i < numOutputs; ++i)
                if (outputs[i] != nullptr)
                    juce::FloatVectorOperations::clear (outputs[i], numSamples);

            ++blocks;
        }

        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}

        void audioDeviceStopped() override
        {
            const auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            stops.push_back (onMessageThread);

            // Another thread is held here, so a deletion that races it cannot slip past.
            if (! onMessageThread)
                juce::Thread::sleep (300);
        }

        std::atomic<int> blocks { 0 };
        std::vector<bool> stops;
    };

    std::unique_ptr<juce::AudioIODeviceType> type (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE (type, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        type->scanForDevices();
        const auto outputs = type->getDeviceNames (false);
        ASSERT_FALSE (outputs.isEmpty());

        Callback callback;
        std::unique_ptr<juce::AudioIODevice> device (type->createDevice (outputs[0], {}));
        ASSERT_NE (device, nullptr);
        ASSERT_EQ (device->open ({}, 3, 48000.0, 1024), juce::String());
        device->start (&callback);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return callback.blocks.load() > 0; }));

        own.server.stop();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! device->isPlaying(); }));
        device.reset();
        MessageLoop::run (500);

        ASSERT_EQ (callback.stops.size(), 1u);
        EXPECT_TRUE (callback.stops[0]) << "stopped on libjack's thread";

        ASSERT_TRUE (own.server.start());
    }
}
