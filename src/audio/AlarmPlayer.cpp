#include "audio/AlarmPlayer.h"
#include "audio/AlarmFormats.h"
#include "audio/DeviceHealth.h"
#include "audio/RealtimePriority.h"

namespace
{
    // How often the output is looked at: a stopped one is noticed within a second.
    constexpr int checkIntervalMs = 250;

    // How often an output is sought while none runs: a server that comes back is heard soon,
    // and the message thread is not kept busy opening devices that are not there.
    constexpr double retryIntervalMs = 2000.0;

    constexpr int readAheadSamples = 32768;

    // What an ALSA output (and the sound server behind it) holds ahead of what is heard. A bell
    // is not latency-critical: a quarter of a second rides out a thread held back on a busy
    // machine, where JUCE's usual four periods (some 46 ms) run dry and the bell breaks up.
    constexpr double bufferedSeconds = 0.25;
}

AlarmPlayer::AlarmPlayer()
{
    // The end-to-end tests shorten the half minute and the wake-up margin rather than wait
    // them out.
    const auto fromEnvironment = [] (const char* name, int& value)
    {
        const auto text = juce::SystemStats::getEnvironmentVariable (name, {});

        if (text.isNotEmpty() && text.containsOnly ("0123456789"))
            value = text.getIntValue();
    };

    juce::AudioIODeviceType::setALSAMinimumBufferSeconds (bufferedSeconds);

    fromEnvironment ("KALMORA_OUTPUT_REST_MS", restDelayMs);
    fromEnvironment ("KALMORA_BELL_WAKE_MS", wakeMarginMs);

    strikeTimer.onTimer = [this] { strikesDue(); };
}

AlarmPlayer::~AlarmPlayer()
{
    close();
}

juce::String AlarmPlayer::open()
{
    // Read-ahead needs its thread running before the first file is loaded.
    readAheadThread.startThread();

    // No input channels: the program only plays, and opening one would ask for the microphone.
    auto error = deviceManager.initialise (0, 2, nullptr, true, {}, nullptr);

    // JUCE reports success when it found no device at all; that is a failure too.
    if (error.isEmpty() && deviceManager.getCurrentAudioDevice() == nullptr)
        error = "No audio output device was found.";

    // A type can list a default that cannot be opened (ALSA's "default" when the PipeWire
    // behind it is not running): the other types get their turn before giving up.
    if (error.isNotEmpty() && reopen())
        error = {};

    hadOutput = error.isEmpty();

    mixerSource.addInputSource (&transportSource, false);
    sourcePlayer.setSource (&mixerSource);
    deviceManager.addAudioCallback (this);

    connected = true;
    resting = false;
    lastBusyMs = juce::Time::getMillisecondCounterHiRes();
    startSpan();
    startTimer (checkIntervalMs);
    return error;
}

void AlarmPlayer::close()
{
    stopTimer();
    strikeTimer.stopTimer();
    pendingStrikes.clear();
    connected = false;

    // Device first, then the transport's source, then the reader: no thread can reach an
    // object after it is gone.
    deviceManager.removeAudioCallback (this);
    cancelPendingUpdate();
    dropVoices (intervalVoices);
    dropVoices (alarmVoices);
    transportSource.setSource (nullptr);
    readerSource.reset();
    sourcePlayer.setSource (nullptr);

    readAheadThread.stopThread (2000);
}

//==============================================================================
namespace
{
    std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        AlarmFormats::registerAll (formats);

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr || ! AlarmFormats::isPlayable (*reader))
            return {};

        return reader;
    }
}

bool AlarmPlayer::load (const juce::File& file)
{
    transportSource.stop();
    dropVoices (alarmVoices);
    transportSource.setSource (nullptr);
    readerSource.reset();

    auto reader = readerFor (file);

    if (reader == nullptr)
    {
        ledger.cancel(); // nothing left to ring with
        return false;
    }

    const auto rate = reader->sampleRate;
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    transportSource.setSource (readerSource.get(), readAheadSamples, &readAheadThread, rate);

    makeVoices (alarmVoices, file, strikeVoices - 1);
    return true;
}

bool AlarmPlayer::loadIntervalSound (const juce::File& file)
{
    dropVoices (intervalVoices);
    return file == juce::File() || makeVoices (intervalVoices, file, strikeVoices);
}

void AlarmPlayer::setStrikeVoices (int count)
{
    count = juce::jlimit (1, 3, count);

    if (count == strikeVoices)
        return;

    strikeVoices = count;

    if (hasFile())
        makeVoices (alarmVoices, alarmVoices.file, strikeVoices - 1);

    if (hasIntervalSound())
        makeVoices (intervalVoices, intervalVoices.file, strikeVoices);
}

bool AlarmPlayer::makeVoices (Voices& sound, juce::File file, int count)
{
    // The file is read again only when it is another one.
    if (sound.file != file || sound.samples.getNumSamples() == 0)
    {
        dropVoices (sound);

        if (count <= 0)
        {
            sound.file = file; // read once a voice is wanted
            return true;
        }

        auto reader = readerFor (file);

        if (reader == nullptr)
            return false;

        const auto length = (int) juce::jmin (reader->lengthInSamples, (juce::int64) (reader->sampleRate * longestVoiceSeconds));
        sound.samples.setSize ((int) reader->numChannels, juce::jmax (0, length));

        if (! reader->read (&sound.samples, 0, length, 0, true, true))
            return false;

        sound.sampleRate = reader->sampleRate;
        sound.file = file;
    }

    // Out of the mix before its source goes, so the audio thread never reaches it.
    for (auto& voice : sound.voices)
        mixerSource.removeInputSource (&voice->transport);

    sound.voices.clear();

    for (int i = 0; i < count; ++i)
    {
        auto voice = std::make_unique<Voice> (sound.samples);
        voice->transport.setSource (&voice->source, 0, nullptr, sound.sampleRate);
        mixerSource.addInputSource (&voice->transport, false);
        sound.voices.push_back (std::move (voice));
    }

    return true;
}

void AlarmPlayer::dropVoices (Voices& sound)
{
    // Out of the mix before its source goes, so the audio thread never reaches it.
    for (auto& voice : sound.voices)
    {
        mixerSource.removeInputSource (&voice->transport);
        voice->transport.setSource (nullptr);
    }

    sound.voices.clear();
    sound.samples.setSize (0, 0);
    sound.file = juce::File();
}

BellVoice& AlarmPlayer::voiceFor (Bell::Sound sound, int strike)
{
    const auto& interval = intervalVoices.voices;
    const auto& alarm = alarmVoices.voices;

    if (sound == Bell::Sound::interval && ! interval.empty())
        return interval[(size_t) juce::jmin (strike, (int) interval.size() - 1)]->transport;

    if (strike > 0 && ! alarm.empty())
        return alarm[(size_t) juce::jmin (strike - 1, (int) alarm.size() - 1)]->transport;

    return transportSource;
}

void AlarmPlayer::play()
{
    ring (Bell {});
}

void AlarmPlayer::ring (const Bell& bell)
{
    wake();

    // Jumping back restarts a sounding voice; a bell's other strikes take voices of their own.
    voiceFor (bell.sound, 0).strike (bell.gain);
    lastBell = bell;

    const auto now = juce::Time::getMillisecondCounterHiRes();

    for (int k = 1; k < bell.strikes; ++k)
        pendingStrikes.push_back ({ now + k * bell.gapSeconds * 1000.0, bell, k });

    scheduleStrikes();

    // Before any output ran the file is not read yet: the ring is owed all the same.
    if (hasFile() || ! hadOutput)
        ledger.rang (isOutputRunning() ? std::optional<juce::int64> (framesPlayed.load()) : std::nullopt);
}

void AlarmPlayer::strikesDue()
{
    // Within a millisecond counts as due: the timer may wake a little early.
    const auto now = juce::Time::getMillisecondCounterHiRes() + 1.0;
    std::vector<PendingStrike> due;

    for (auto it = pendingStrikes.begin(); it != pendingStrikes.end();)
    {
        if (it->dueMs <= now)
        {
            due.push_back (*it);
            it = pendingStrikes.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (const auto& s : due)
        voiceFor (s.bell.sound, s.strike).strike (s.bell.gain);

    scheduleStrikes();
}

void AlarmPlayer::scheduleStrikes()
{
    if (pendingStrikes.empty())
    {
        strikeTimer.stopTimer();
        return;
    }

    auto next = pendingStrikes.front().dueMs;

    for (const auto& s : pendingStrikes)
        next = juce::jmin (next, s.dueMs);

    strikeTimer.startTimer (juce::jmax (1, juce::roundToInt (next - juce::Time::getMillisecondCounterHiRes())));
}

bool AlarmPlayer::isPlaying() const
{
    if (transportSource.isPlaying())
        return true;

    bool playing = false;
    forEachVoice ([&playing] (BellVoice& voice) { playing = playing || voice.isPlaying(); });
    return playing;
}

void AlarmPlayer::stop()
{
    pendingStrikes.clear();
    strikeTimer.stopTimer();
    transportSource.stop();

    forEachVoice ([] (BellVoice& voice) { voice.stop(); });

    ledger.cancel();
}

void AlarmPlayer::setNextBell (std::optional<double> secondsAway)
{
    const auto wasNear = bellNear;
    const auto wasSitting = sitting;
    sitting = secondsAway.has_value();
    bellNear = sitting && *secondsAway * 1000.0 <= wakeMarginMs;

    // The rest delay after a sitting counts from its end.
    if (wasSitting && ! sitting)
        lastBusyMs = juce::Time::getMillisecondCounterHiRes();

    if (! bellNear || wasNear)
        return;

    // A silent output is looked for now, in the margin, not at the next check.
    if (resting)
        wake();
    else
        checkOutput (true);
}

void AlarmPlayer::setWanted (bool isWanted)
{
    wanted = isWanted;
    lastBusyMs = juce::Time::getMillisecondCounterHiRes();

    if (wanted)
        wake();
}

void AlarmPlayer::wake()
{
    if (! resting || ! connected)
        return;

    resting = false;
    lastBusyMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (checkIntervalMs);

    // The device it rested from first, without a scan of every type: the quickest way back.
    if (deviceManager.getAudioDeviceSetup().outputDeviceName.isNotEmpty())
        deviceManager.restartLastAudioDevice();

    if (isOutputRunning())
    {
        startSpan();
        outputRuns();
    }
    else
    {
        checkOutput (true);
    }
}

void AlarmPlayer::restWhenIdle (double nowMs)
{
    if (wanted || bellNear || choosingDevice || isPlaying() || ! pendingStrikes.empty() || ledger.isOwed())
    {
        lastBusyMs = nowMs;
        return;
    }

    // In a sitting the next bell is known to be far: no one is about to press play.
    if (nowMs - lastBusyMs < (sitting ? juce::jmin (restDelayMs, quietBeforeRestMs) : restDelayMs))
        return;

    // The chain stays hooked to the device manager, so the next output plays it at once.
    resting = true;
    stopTimer();
    deviceManager.closeAudioDevice();
}

void AlarmPlayer::showDeviceSettings (juce::Component& parent)
{
    const auto running = [this]
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getTypeName() + "\n" + deviceManager.getAudioDeviceSetup().outputDeviceName
                                 : juce::String();
    };

    wake();
    const auto before = running();

    juce::AudioDeviceSelectorComponent selector (deviceManager, 0, 0, 2, 2, false, false, true, true);
    selector.setSize (500, 450);

    choosingDevice = true;
    juce::DialogWindow::showModalDialog (deviceSettingsTitle, &selector, &parent, juce::Colours::azure, true, false, false);
    choosingDevice = false;

    // A device the person picked is the one to go back to after a failure.
    const auto after = running();

    if (after.isNotEmpty() && after != before)
    {
        chosenType = after.upToFirstOccurrenceOf ("\n", false, false);
        chosenOutput = after.fromFirstOccurrenceOf ("\n", false, false);
    }

    startSpan();
}

bool AlarmPlayer::isOutputRunning()
{
    auto* device = deviceManager.getCurrentAudioDevice();

    return device != nullptr && device->isOpen() && device->isPlaying() && ! racing.load()
        && ! device->getActiveOutputChannels().isZero();
}

//==============================================================================
void AlarmPlayer::timerCallback()
{
    checkOutput (false);
}

void AlarmPlayer::handleAsyncUpdate()
{
    if (const auto thread = threadWantingPriority.exchange (0); thread > 0)
        RealtimePriority::request (thread);

    checkOutput (false);
}

void AlarmPlayer::checkOutput (bool retryNow)
{
    if (! connected || resting)
        return;

    const auto nowMs = juce::Time::getMillisecondCounterHiRes();
    restWhenIdle (nowMs);

    if (resting)
        return;

    if (deviceManager.getCurrentAudioDevice() != nullptr)
    {
        const auto [frames, seconds] = span.look (nowMs, framesPlayed.load());
        auto verdict = DeviceHealth::judge (frames, seconds, sampleRate.load(), blockSize.load());

        // A stream that plays a bell is kept while it moves at all: reopening it would cut the
        // bell, and owe it again from its first strike.
        if (verdict == DeviceHealth::Verdict::tooSlow && frames > 0 && isPlaying())
            verdict = DeviceHealth::Verdict::healthy;

        if (verdict == DeviceHealth::Verdict::healthy && isOutputRunning())
        {
            outputRuns();
            return;
        }

        // While the person chooses in the dialog only a racing thread is stopped, before it
        // eats the machine; the rest is theirs to settle.
        if (choosingDevice && ! racing.load())
            return;

        // This output has stopped. Closing it ends its thread before another one opens.
        ledger.deviceLost();

        // What was heard is over; its tail would come late.
        if (! ledger.isOwed())
        {
            transportSource.cutOff();

            forEachVoice ([] (BellVoice& voice) { voice.cutOff(); });
        }

        deviceManager.closeAudioDevice();
        retryNow = true;
    }

    if (choosingDevice)
        return;

    if (retryNow || nowMs - lastAttemptMs >= retryIntervalMs)
        if (reopen())
            outputRuns();
}

void AlarmPlayer::outputRuns()
{
    ledger.played (framesPlayed.load(), sampleRate.load());

    if (! hadOutput)
    {
        hadOutput = true;

        if (onFirstOutput != nullptr)
            onFirstOutput();
    }

    // Owed as a whole: its strikes start over with the first.
    if (ledger.isOwed() && hasFile())
    {
        pendingStrikes.clear();
        ring (lastBell);
    }
}

void AlarmPlayer::startSpan()
{
    span.restart (juce::Time::getMillisecondCounterHiRes(), framesPlayed.load());
}

bool AlarmPlayer::reopen()
{
    lastAttemptMs = juce::Time::getMillisecondCounterHiRes();

    auto& types = deviceManager.getAvailableDeviceTypes();

    // JACK lists the clients of the server running now, so a server started since is found.
    for (auto* type : types)
        type->scanForDevices();

    auto opened = false;

    if (chosenType.isNotEmpty())
        for (auto* type : types)
            if (! opened && type->getTypeName() == chosenType && type->getDeviceNames (false).contains (chosenOutput))
                opened = openOutput (*type, chosenOutput);

    for (auto* type : types)
        if (! opened)
            opened = openOutput (*type, {});

    if (opened)
        startSpan();

    return opened;
}

bool AlarmPlayer::openOutput (juce::AudioIODeviceType& type, juce::String outputName)
{
    const auto names = type.getDeviceNames (false);

    if (names.isEmpty())
        return false;

    if (outputName.isEmpty())
        outputName = names[type.getDefaultDeviceIndex (false)];

    deviceManager.closeAudioDevice();

    // Switching the type opens that type's last devices, or its defaults.
    if (deviceManager.getCurrentAudioDeviceType() != type.getTypeName())
        deviceManager.setCurrentAudioDeviceType (type.getTypeName(), false);

    auto setup = deviceManager.getAudioDeviceSetup();

    if (deviceManager.getCurrentAudioDevice() == nullptr || setup.outputDeviceName != outputName)
    {
        setup.outputDeviceName = outputName;
        setup.inputDeviceName = {};
        deviceManager.setAudioDeviceSetup (setup, false);
    }

    return isOutputRunning();
}

//==============================================================================
void AlarmPlayer::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                    float* const* outputChannelData, int numOutputChannels,
                                                    int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    // The first turn of a new ALSA thread: it asks for the priority desktop audio gets.
    if (wantsPriority.exchange (false, std::memory_order_relaxed))
    {
        threadWantingPriority = RealtimePriority::currentThread();
        triggerAsyncUpdate();
    }

    if (racing.load (std::memory_order_relaxed))
    {
        for (int i = 0; i < numOutputChannels; ++i)
            if (outputChannelData[i] != nullptr)
                juce::FloatVectorOperations::clear (outputChannelData[i], numSamples);

        return;
    }

    sourcePlayer.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                                   numOutputChannels, numSamples, context);

    const auto frames = framesPlayed.fetch_add (numSamples) + numSamples;
    const auto now = juce::Time::getHighResolutionTicks();

    if (paceStartTicks == 0)
    {
        paceStartTicks = now;
        paceStartFrames = frames - numSamples;
        return;
    }

    const auto seconds = juce::Time::highResolutionTicksToSeconds (now - paceStartTicks);

    if (DeviceHealth::judge (frames - paceStartFrames, seconds, sampleRate.load(), blockSize.load())
            == DeviceHealth::Verdict::tooFast)
    {
        // A thread that no longer waits for its device; each turn may cost memory in the
        // device's library. The message thread closes it at once; until then it must not
        // hold a core at real-time priority.
        RealtimePriority::dropForCurrentThread();
        racing = true;
        triggerAsyncUpdate();
    }
    else if (seconds >= 1.0)
    {
        paceStartTicks = now;
        paceStartFrames = frames;
    }
}

void AlarmPlayer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    sampleRate = device->getCurrentSampleRate();
    blockSize = device->getCurrentBufferSizeSamples();
    paceStartTicks = 0;
    racing = false;
    // JACK's thread is libjack's, which gets its priority with the server's.
    wantsPriority = device->getTypeName() != "JACK";

    sourcePlayer.audioDeviceAboutToStart (device);
}

void AlarmPlayer::audioDeviceStopped()
{
    sourcePlayer.audioDeviceStopped();
}
