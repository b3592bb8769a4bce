// The alarm player's real chain, playing through the test's headless JACK server.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "audio/AlarmFormats.h"
#include "support/Components.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include "support/SoundFiles.h"

namespace
{
    // A WAV or AIFF file whose header gives each frame `channels` samples of `bits` bits,
    // followed by a little sound data: what a damaged or hand-made header can claim.
    juce::File writePcmHeader (const juce::File& file, int channels, int bits)
    {
        juce::MemoryOutputStream out;
        const auto frameBytes = channels * bits / 8;
        const auto dataBytes = 4096;

        if (file.hasFileExtension ("wav"))
        {
            out.write ("RIFF", 4);  out.writeInt (36 + dataBytes);  out.write ("WAVE", 4);
            out.write ("fmt ", 4);  out.writeInt (16);
            out.writeShort (1);  out.writeShort ((short) channels);  out.writeInt (44100);
            out.writeInt (44100 * frameBytes);  out.writeShort ((short) frameBytes);  out.writeShort ((short) bits);
            out.write ("data", 4);  out.writeInt (dataBytes);
        }
        else
        {
            out.write ("FORM", 4);  out.writeIntBigEndian (4 + 26 + 16 + dataBytes);  out.write ("AIFF", 4);
            out.write ("COMM", 4);  out.writeIntBigEndian (18);
            out.writeShortBigEndian ((short) channels);  out.writeIntBigEndian (dataBytes / juce::jmax (1, frameBytes));
            out.writeShortBigEndian ((short) bits);
            const unsigned char rate44100[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
            out.write (rate44100, sizeof (rate44100));
            out.write ("SSND", 4);  out.writeIntBigEndian (8 + dataBytes);  out.writeIntBigEndian (0);  out.writeIntBigEndian (0);
        }

        for (int i = 0; i < dataBytes; ++i)
            out.writeByte ((char) (i * 7));

        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    class AlarmPlayerChain : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::getCurrentWorkingDirectory().getChildFile ("sounds");
            folder.createDirectory();
            prefs = std::make_unique<PreferencesComponent>();
            prefs->setSize (414, 250);
            // The default gong loads from the message loop just after start-up.
            ASSERT_TRUE (MessageLoop::runUntil ([this] { return prefs->hasAlarmLoaded(); }));
        }

        void TearDown() override { prefs.reset(); }

        // Chooses a file as the chooser does, and lets the load run.
        std::vector<ModalDismisser::Seen> choose (const juce::File& file)
        {
            ModalDismisser boxes;
            prefs->getFileChooser().setCurrentFile (file, true, juce::sendNotificationAsync);
            MessageLoop::run (200);
            return boxes.seen;
        }

        bool isPlaying() { return prefs->getTransport().isPlaying(); }

        juce::File folder;
        std::unique_ptr<PreferencesComponent> prefs;
    };
}

TEST_F (AlarmPlayerChain, PlaysAFileOfAnotherRateAtItsPitchOnceToItsEnd)
{
    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    ASSERT_TRUE (choose (SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 1000.0, 0.6, 44100.0)).empty());
    EXPECT_TRUE (prefs->getPlayButton().isEnabled());
    EXPECT_FALSE (prefs->getStopButton().isEnabled());

    const auto called = capture.now();
    prefs->playAlarm();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return prefs->getStopButton().isEnabled(); }));
    EXPECT_FALSE (prefs->getPlayButton().isEnabled());

    // At its end the transport stops by itself and the buttons flip back.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! isPlaying() && prefs->getPlayButton().isEnabled(); }, 3000));
    EXPECT_FALSE (prefs->getStopButton().isEnabled());
    MessageLoop::run (300);

    const auto onsets = capture.onsets();
    ASSERT_EQ (onsets.size(), 1u);
    const auto latencyMs = (double) (onsets[0] - called) / 1000.0;
    RecordProperty ("playAlarmToOnsetMs", juce::String (latencyMs, 1).toStdString());
    std::cout << "playAlarm to onset: " << latencyMs << " ms\n";
    // How soon exactly is the benchmark's to say; here only that it sounds when asked, neither
    // before nor on some later try. A block is timed from the start of its cycle, and a cycle
    // already under way when the bell is asked for (its clients late on a busy machine) may
    // still carry it: so up to one cycle (1024 frames at 48 kHz) before the call.
    EXPECT_GE (latencyMs, -1024.0 / 48.0) << "heard before it was asked for";
    EXPECT_LT (latencyMs, 1000.0) << "not at once";

    // 1 kHz, not the 1088 Hz that playing 44.1 kHz samples at 48 kHz would give.
    const auto samples = capture.samples();
    const auto rate = capture.sampleRate();
    const auto heard = SoundRecorder::heard (samples, 0.1f);
    ASSERT_FALSE (heard.empty());
    EXPECT_NEAR (SoundFiles::frequencyOf (samples, heard.first + 2400, 19200, rate), 1000.0, 5.0);

    // The sound lasts as long as the file: 0.6 s.
    EXPECT_NEAR (heard.seconds (rate), 0.6, 0.03);
}

TEST_F (AlarmPlayerChain, AskingAgainWhileSoundingRestartsWithoutOverlap)
{
    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    ASSERT_TRUE (choose (SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 500.0, 1.0, 48000.0)).empty());

    prefs->playAlarm();
    MessageLoop::run (400);
    prefs->playAlarm();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! isPlaying(); }, 4000));
    MessageLoop::run (200);

    const auto heard = SoundRecorder::heard (capture.samples(), 0.1f);
    EXPECT_LT (heard.peak, 0.55f);  // a second sound on top would reach 1.0
    EXPECT_GT (heard.seconds (capture.sampleRate()), 1.3);    // 0.4 s, then the whole second again
    EXPECT_LT (heard.seconds (capture.sampleRate()), 1.5);
}

TEST_F (AlarmPlayerChain, StopThenPlayStartsFromTheBeginning)
{
    ASSERT_TRUE (choose (SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 500.0, 2.0)).empty());

    prefs->getPlayButton().triggerClick();
    MessageLoop::run (600);
    prefs->getStopButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! isPlaying() && prefs->getPlayButton().isEnabled(); }));
    EXPECT_GT (prefs->getTransport().getCurrentPosition(), 0.3);

    prefs->getPlayButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return isPlaying(); }));
    EXPECT_LT (prefs->getTransport().getCurrentPosition(), 0.2);
}

TEST_F (AlarmPlayerChain, LoadsEveryFormatAndRefusesWhatItCannotRead)
{
    const auto wav = SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 440.0, 1.0);
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a sound");
    const auto textAsMp3 = folder.getChildFile ("notes.mp3");
    text.copyFileTo (textAsMp3);

    struct Case { juce::File file; bool loads; };
    const Case cases[] = {
        { wav, true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.aiff")), true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.flac")), true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.ogg")), true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.mp3")), true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.mp4")), true },
        { SoundFiles::convert (wav, folder.getChildFile ("tone.mov")), true },
        // Cut short: the header still opens it; what is missing plays as silence.
        { SoundFiles::truncated (wav, folder.getChildFile ("short.wav"), 20000), true },
        { SoundFiles::truncated (folder.getChildFile ("tone.mp3"), folder.getChildFile ("short.mp3"), 3000), true },
        { SoundFiles::convert (wav, folder.getChildFile ("mp3-named.wav.mp3")).copyFileTo (folder.getChildFile ("mp3inside.wav"))
              ? folder.getChildFile ("mp3inside.wav") : juce::File(), false },
        { text, false },
        { textAsMp3, false },
        { SoundFiles::truncated (wav, folder.getChildFile ("header-only.mp4"), 10), false },
        // Headers that JUCE's readers open but cannot read: frames too large for their buffer
        // (the read would never end) and sample sizes they do not decode.
        { writePcmHeader (folder.getChildFile ("many-channels.wav"), 3000, 16), false },
        { writePcmHeader (folder.getChildFile ("huge-samples.aiff"), 3, 20496), false },
        { writePcmHeader (folder.getChildFile ("12-bit.aiff"), 2, 12), false },
        { folder.getChildFile ("missing.wav"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        const auto boxes = choose (c.file);

        EXPECT_EQ (prefs->hasAlarmLoaded(), c.loads);
        EXPECT_EQ (prefs->getPlayButton().isEnabled(), c.loads);
        EXPECT_EQ (prefs->getSettings().getValue (SettingsFile::alarmFileKey), c.file.getFullPathName()); // stored even when it fails

        if (c.loads)
        {
            EXPECT_TRUE (boxes.empty());
            EXPECT_NEAR (prefs->getTransport().getLengthInSeconds(), 1.0, 0.1); // a cut file keeps its header's length
        }
        else
        {
            ASSERT_EQ (boxes.size(), 1u);
            EXPECT_EQ (boxes[0].title, "Kalmora Audio File Error");
            EXPECT_TRUE (boxes[0].description.contains ("No audio file loaded. Select an alarm sound from the Kalmora->preferences menu."));
        }
    }

    // The file already shown is not loaded again: no notification, no box.
    EXPECT_TRUE (choose (folder.getChildFile ("missing.wav")).empty());
}

TEST_F (AlarmPlayerChain, DecodesEveryFormatToTheSameTone)
{
    const auto wav = SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 440.0, 1.0);

    for (auto* extension : { "wav", "aiff", "flac", "ogg", "mp3", "mp4", "mov" })
    {
        SCOPED_TRACE (extension);
        const auto file = SoundFiles::convert (wav, folder.getChildFile (juce::String ("copy.") + extension));

        juce::AudioFormatManager formats;
        AlarmFormats::registerAll (formats);
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);

        // Read from the start, then jump into the middle, then back to the start, as the
        // transport does: every read gives the samples a straight read gives.
        const auto rate = reader->sampleRate;
        const auto quarter = (int) (rate / 4);
        juce::AudioBuffer<float> fromStart (1, 3 * quarter), fromMiddle (1, 2 * quarter), again (1, 3 * quarter);
        ASSERT_TRUE (reader->read (&fromStart, 0, 3 * quarter, 0, true, false));
        ASSERT_TRUE (reader->read (&fromMiddle, 0, 2 * quarter, quarter, true, false));
        ASSERT_TRUE (reader->read (&again, 0, 3 * quarter, 0, true, false));

        std::vector<float> middle (fromMiddle.getReadPointer (0), fromMiddle.getReadPointer (0) + 2 * quarter);
        EXPECT_NEAR (SoundFiles::frequencyOf (middle, 0, middle.size(), rate), 440.0, 5.0);
        EXPECT_GT (fromMiddle.getMagnitude (0, 0, 2 * quarter), 0.4f);

        float largestDifference = 0.0f;

        for (int i = 0; i < 2 * quarter; ++i)
            largestDifference = std::max (largestDifference,
                                          std::abs (fromMiddle.getSample (0, i) - fromStart.getSample (0, quarter + i)));

        // AAC's overlapping frames settle within two frames after a jump to the start.
        for (int i = 2048; i < 3 * quarter; ++i)
            largestDifference = std::max (largestDifference, std::abs (again.getSample (0, i) - fromStart.getSample (0, i)));

        EXPECT_LT (largestDifference, 0.02f);
    }
}

TEST_F (AlarmPlayerChain, DeviceRestartKeepsTheSoundLoadedAndInTune)
{
    ASSERT_TRUE (choose (SoundFiles::writeTone (folder.getChildFile ("tone.wav"), 1000.0, 1.0, 44100.0)).empty());

    auto& devices = prefs->getDeviceManager();
    auto setup = devices.getAudioDeviceSetup();
    setup.bufferSize = 512;
    devices.setAudioDeviceSetup (setup, true);
    devices.closeAudioDevice();
    devices.restartLastAudioDevice();
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (prefs->hasAlarmLoaded());

    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    prefs->playAlarm();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! isPlaying(); }, 4000));

    const auto samples = capture.samples();
    const auto heard = SoundRecorder::heard (samples, 0.1f);
    ASSERT_FALSE (heard.empty());
    EXPECT_NEAR (SoundFiles::frequencyOf (samples, heard.first + 2400, 19200, capture.sampleRate()), 1000.0, 5.0);
}

TEST_F (AlarmPlayerChain, AudioSettingsDialogShowsTheSelectorAndClosesWithEscape)
{
    juce::String title;
    juce::Rectangle<int> contentSize;

    ModalDismisser dialog ([&] (juce::Component& modal)
    {
        title = modal.getName();

        if (auto* window = dynamic_cast<juce::DialogWindow*> (&modal))
            if (auto* content = window->getContentComponent())
                contentSize = content->getLocalBounds();

        return modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });

    prefs->getAudioSettingsButton().triggerClick();
    MessageLoop::run (300);

    ASSERT_EQ (dialog.seen.size(), 1u);
    EXPECT_EQ (title, "Audio Settings");
    EXPECT_EQ (contentSize.getWidth(), 500); // the selector sets its own height to what it shows
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (prefs->hasAlarmLoaded());
}

TEST_F (AlarmPlayerChain, WhenTheDeviceChosenInTheDialogGoesTheDefaultIsUsed)
{
    auto& devices = prefs->getDeviceManager();
    const auto defaultOutput = devices.getAudioDeviceSetup().outputDeviceName;

    // Another client to play into, chosen in the dialog as a person would choose it.
    auto chosen = std::make_unique<JackCapture>();
    ASSERT_TRUE (chosen->isOpen());
    const juce::String chosenName = "kalmora-test-capture";

    ModalDismisser dialog ([&] (juce::Component& modal)
    {
        for (auto* box : descendantsOf<juce::ComboBox> (modal))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == chosenName)
                    box->setSelectedId (box->getItemId (i), juce::sendNotificationSync);

        return modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });

    prefs->getAudioSettingsButton().triggerClick();
    MessageLoop::run (300);
    ASSERT_EQ (devices.getAudioDeviceSetup().outputDeviceName, chosenName);

    // It goes away: within a second or two the default plays again.
    chosen.reset();
    ASSERT_TRUE (MessageLoop::runUntil ([&]
    {
        return devices.getAudioDeviceSetup().outputDeviceName == defaultOutput && prefs->getAlarmPlayer().isOutputRunning();
    }, 3000));

    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    prefs->playAlarm();
    MessageLoop::run (500);
    EXPECT_EQ (capture.onsets().size(), 1u);
}

// While nothing can ring the output closes after the rest delay and stays closed: a rest is
// not a failure to retry. Whatever can ring opens it at once, the sound from its start.
TEST_F (AlarmPlayerChain, RestsWhileNothingCanRingAndOpensAgainForWhatCan)
{
    auto& player = prefs->getAlarmPlayer();
    auto& devices = prefs->getDeviceManager();
    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    player.setRestDelay (300);

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return player.isResting(); }, 2000));
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
    MessageLoop::run (2500);                     // past the retry of a failed output
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);

    const struct { const char* what; std::function<void()> want, release; } wakers[] = {
        { "a sitting",       [&] { prefs->getAlarmPlayer().setNextBell (0.0); },   [&] { prefs->getAlarmPlayer().setNextBell (std::nullopt); } },
        { "the open window", [&] { prefs->windowShown (true); },  [&] { prefs->windowShown (false); } },
    };

    for (const auto& waker : wakers)
    {
        waker.want();
        EXPECT_TRUE (player.isOutputRunning()) << waker.what << ": at once, not at the next check";
        MessageLoop::run (800);
        EXPECT_TRUE (player.isOutputRunning()) << waker.what << " keeps it open";
        waker.release();
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return player.isResting(); }, 2000)) << waker.what;
    }

    // Playing opens it too, and it rests again only once the sound is over.
    const auto heardBefore = capture.onsets().size();
    const auto asked = JackCapture::now();
    prefs->playAlarm();
    EXPECT_TRUE (player.isOutputRunning());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return capture.onsets().size() > heardBefore; }, 3000));
    EXPECT_FALSE (player.isResting());

    const auto onsets = capture.onsets();
    ASSERT_EQ (onsets.size(), heardBefore + 1);
    // Played by the output that opened for it, not by one found at the next try two seconds
    // later (how soon is the benchmark's to say).
    EXPECT_LT ((double) (onsets.back() - asked) / 1000.0, 1500.0) << "ms from play to the sound";

    prefs->getStopButton().triggerClick();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return player.isResting(); }, 2000));
}

// A sitting tells the player on every tick how far its next bell is. Far from it the output
// rests at once, whatever the rest delay; within the wake-up margin it opens and stays open
// up to the bell; once the bell has rung out whole, it rests again until the next.
TEST_F (AlarmPlayerChain, InASittingRestsBetweenBellsAndOpensTheMarginBeforeEach)
{
    auto& player = prefs->getAlarmPlayer();
    auto& devices = prefs->getDeviceManager();
    const auto margin = player.getWakeMarginMs() / 1000.0;
    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    ASSERT_TRUE (player.isOutputRunning());

    // Started with the output running and the chime a minute away.
    prefs->getAlarmPlayer().setNextBell (margin + 60.0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return player.isResting(); }, 2500)) << "not half a minute later";
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);

    // Looked at after every tick, and every change of the device heard of: an output that
    // opens and closes again between two looks shows too.
    struct DeviceChanges final : juce::ChangeListener
    {
        explicit DeviceChanges (juce::AudioDeviceManager& d) : watched (d) { watched.addChangeListener (this); }
        ~DeviceChanges() override { watched.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        juce::AudioDeviceManager& watched;
        int count = 0;
    } changes (devices);

    for (int tick = 0; tick < 25; ++tick)
    {
        prefs->getAlarmPlayer().setNextBell (margin + 30.0 - tick * 0.1);
        MessageLoop::run (100);
        ASSERT_EQ (devices.getCurrentAudioDevice(), nullptr) << "ticks far from the bell keep it resting: tick " << tick;
        ASSERT_EQ (capture.seesOutputOf ("Kalmora"), std::optional<bool> (false)) << "tick " << tick;
    }

    EXPECT_EQ (changes.count, 0) << "opened and closed again between the looks";

    prefs->getAlarmPlayer().setNextBell (margin - 0.05);
    EXPECT_TRUE (player.isOutputRunning()) << "at once, not at the next check";

    for (int tick = 0; tick < 25; ++tick)
    {
        prefs->getAlarmPlayer().setNextBell (margin - 0.1 - tick * 0.1);
        MessageLoop::run (100);
        ASSERT_TRUE (player.isOutputRunning()) << "kept open up to the bell: tick " << tick;
    }

    // The bell, and the next one far: heard whole before the output rests.
    const auto heardBefore = capture.onsets().size();
    prefs->playAlarm();
    prefs->getAlarmPlayer().setNextBell (margin + 60.0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return player.isResting(); }, 8000));

    const auto onsets = capture.onsets();
    ASSERT_EQ (onsets.size(), heardBefore + 1);
    // From its onset to the last of its tail (the gong's last half second is still above this).
    const auto samples = capture.samples();
    const auto sinceOnset = (double) (capture.now() - onsets.back()) / 1.0e6;
    const auto onsetSample = (size_t) juce::jmax (0.0, (double) samples.size() - sinceOnset * capture.sampleRate());
    size_t lastHeard = onsetSample;

    for (size_t i = onsetSample; i < samples.size(); ++i)
        if (std::abs (samples[i]) > 0.005f)
            lastHeard = i;

    const auto heardSeconds = (double) (lastHeard - onsetSample) / capture.sampleRate();
    const auto fileSeconds = prefs->getTransport().getLengthInSeconds();
    EXPECT_GT (heardSeconds, fileSeconds - 0.5) << "the bell was cut short: heard " << heardSeconds << " s of " << fileSeconds;

    // Paused: the output opened for a play keeps its usual rest delay again.
    prefs->getAlarmPlayer().setNextBell (std::nullopt);
    prefs->playAlarm();
    MessageLoop::run (300);
    prefs->getStopButton().triggerClick();
    MessageLoop::run (3000);
    EXPECT_FALSE (player.isResting()) << "half a minute after a sitting, not a second";
}

TEST (AlarmPlayerWithoutDevice, ShowsOneBoxAndGoesOn)
{
    setenv ("JACK_DEFAULT_SERVER", "kalmora-no-such-server", 1);

    ModalDismisser boxes;
    std::unique_ptr<PreferencesComponent> prefs;
    juce::MessageManager::callAsync ([&] { prefs = std::make_unique<PreferencesComponent>(); });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return prefs != nullptr; }));
    MessageLoop::run (2500); // past the next try for an output, which must not say it again

    ASSERT_EQ (boxes.seen.size(), 1u);
    EXPECT_EQ (boxes.seen[0].title, "Audio Demo");
    EXPECT_TRUE (boxes.seen[0].description.contains ("Couldn't open an output device!\n\nNo audio output device was found."))
        << boxes.seen[0].description;
    EXPECT_TRUE (prefs->getFileChooser().getCurrentFileText().isEmpty()); // the stored path is not read
    prefs->playAlarm();                                                 // and nothing breaks
}
