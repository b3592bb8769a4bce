#include "audio/OutputKeeper.h"
#include "audio/RealtimePriority.h"
#include "common/Texts.h"

namespace
{
    // How often the output is looked at: a stopped one is noticed within a second.
    constexpr int checkIntervalMs = 250;

    // How often an output is sought while none runs: a server that comes back is heard soon,
    // and the message thread is not kept busy opening devices that are not there.
    constexpr double retryIntervalMs = 2000.0;

    // What an ALSA output (and the sound server behind it) holds ahead of what is heard. A bell
    // is not latency-critical: a quarter of a second rides out a thread held back on a busy
    // machine, where JUCE's usual four periods (some 46 ms) run dry and the bell breaks up.
    constexpr double bufferedSeconds = 0.25;

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
}

OutputKeeper::OutputKeeper (juce::AudioDeviceManager& manager, juce::AudioIODeviceCallback& chainToPlay, Player& playerToKeep)
    : deviceManager (manager), chain (chainToPlay), player (playerToKeep)
{
    // The program's only test hooks: the end-to-end tests shorten the half minute and the
    // wake-up margin rather than wait them out.
    const auto fromEnvironment = [] (const char* name, int& value)
    {
        const auto text = juce::SystemStats::getEnvironmentVariable (name, {});

        if (text.isNotEmpty() && text.containsOnly ("0123456789"))
            value = text.getIntValue();
    };

    juce::AudioIODeviceType::setALSAMinimumBufferSeconds (bufferedSeconds);

    fromEnvironment ("KALMORA_OUTPUT_REST_MS", restDelayMs);
    fromEnvironment ("KALMORA_BELL_WAKE_MS", wakeMarginMs);
}

OutputKeeper::~OutputKeeper()
{
    stop();
}

juce::String OutputKeeper::openDevice()
{
    // No input channels: the program only plays, and opening one would ask for the microphone.
    auto error = deviceManager.initialise (0, 2, nullptr, true, {}, nullptr);

    // JUCE reports success when it found no device at all; that is a failure too.
    if (error.isEmpty() && deviceManager.getCurrentAudioDevice() == nullptr)
        error = tr ("No audio output device was found.");

    // A type can list a default that cannot be opened (ALSA's "default" when the PipeWire
    // behind it is not running): the other types get their turn before giving up.
    if (error.isNotEmpty() && reopen())
        error = {};

    return error;
}

void OutputKeeper::start()
{
    deviceManager.addAudioCallback (this);

    connected = true;
    resting = false;
    lastBusyMs = nowMs();
    startSpan();
    startTimer (checkIntervalMs);
}

void OutputKeeper::stop()
{
    stopTimer();
    connected = false;

    // No device thread reaches the chain once this returns.
    deviceManager.removeAudioCallback (this);
    cancelPendingUpdate();
}

void OutputKeeper::setNextBell (std::optional<double> secondsAway)
{
    const auto wasNear = bellNear;
    const auto wasSitting = sitting;
    sitting = secondsAway.has_value();
    bellNear = sitting && *secondsAway * 1000.0 <= wakeMarginMs;

    // The rest delay after a sitting counts from its end.
    if (wasSitting && ! sitting)
        lastBusyMs = nowMs();

    if (! bellNear || wasNear)
        return;

    // A silent output is looked for now, in the margin, not at the next check.
    if (resting)
        wake();
    else
        checkOutput (true);
}

void OutputKeeper::setWanted (bool isWanted)
{
    wanted = isWanted;
    lastBusyMs = nowMs();

    if (wanted)
        wake();
}

void OutputKeeper::wake()
{
    if (! resting || ! connected)
        return;

    resting = false;
    lastBusyMs = nowMs();
    startTimer (checkIntervalMs);

    // The device it rested from first, without a scan of every type: the quickest way back.
    if (deviceManager.getAudioDeviceSetup().outputDeviceName.isNotEmpty())
        deviceManager.restartLastAudioDevice();

    if (isOutputRunning())
    {
        startSpan();
        player.outputRuns();
    }
    else
    {
        checkOutput (true);
    }
}

void OutputKeeper::restWhenIdle (double now)
{
    if (wanted || bellNear || choosingDevice || player.isBusy())
    {
        lastBusyMs = now;
        return;
    }

    // In a sitting the next bell is known to be far: no one is about to press play.
    if (now - lastBusyMs < (sitting ? juce::jmin (restDelayMs, quietBeforeRestMs) : restDelayMs))
        return;

    // The chain stays hooked to the device manager, so the next output plays it at once.
    resting = true;
    stopTimer();
    deviceManager.closeAudioDevice();
}

void OutputKeeper::showDeviceSettings (juce::Component& parent, const juce::String& title)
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
    juce::DialogWindow::showModalDialog (title, &selector, &parent, juce::Colours::azure, true, false, false);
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

bool OutputKeeper::isOutputRunning()
{
    auto* device = deviceManager.getCurrentAudioDevice();

    return device != nullptr && device->isOpen() && device->isPlaying() && ! racing.load()
        && ! device->getActiveOutputChannels().isZero();
}

//==============================================================================
void OutputKeeper::timerCallback()
{
    checkOutput (false);
}

void OutputKeeper::handleAsyncUpdate()
{
    if (const auto thread = threadWantingPriority.exchange (0); thread > 0)
    {
        RealtimePriority::request (thread);

        // Behind ALSA's pulse plugin the bell goes on to the daemon through libpulse's own
        // thread: left at normal priority beside a fed ALSA thread, it starved on a busy
        // machine and the daemon's buffer ran dry.
        for (const auto carrier : RealtimePriority::threadsNamed ("threaded-ml"))
            RealtimePriority::request (carrier);
    }

    checkOutput (false);
}

void OutputKeeper::checkOutput (bool retryNow)
{
    if (! connected || resting)
        return;

    const auto now = nowMs();
    restWhenIdle (now);

    if (resting)
        return;

    if (deviceManager.getCurrentAudioDevice() != nullptr)
    {
        const auto [frames, seconds] = span.look (now, framesPlayed.load());
        auto verdict = DeviceHealth::judge (frames, seconds, sampleRate.load(), blockSize.load());

        // A stream that plays a bell is kept while it moves at all: reopening it would cut the
        // bell, and owe it again from its first strike.
        if (verdict == DeviceHealth::Verdict::tooSlow && frames > 0 && player.isPlaying())
            verdict = DeviceHealth::Verdict::healthy;

        if (verdict == DeviceHealth::Verdict::healthy && isOutputRunning())
        {
            player.outputRuns();
            return;
        }

        // While the person chooses in the dialog only a racing thread is stopped, before it
        // eats the machine; the rest is theirs to settle.
        if (choosingDevice && ! racing.load())
            return;

        // This output has stopped. Closing it ends its thread before another one opens.
        player.outputLost();
        deviceManager.closeAudioDevice();
        retryNow = true;
    }

    if (choosingDevice)
        return;

    if (retryNow || now - lastAttemptMs >= retryIntervalMs)
        if (reopen())
            player.outputRuns();
}

void OutputKeeper::startSpan()
{
    span.restart (nowMs(), framesPlayed.load());
}

bool OutputKeeper::reopen()
{
    lastAttemptMs = nowMs();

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

bool OutputKeeper::openOutput (juce::AudioIODeviceType& type, juce::String outputName)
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
void OutputKeeper::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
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

    chain.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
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

void OutputKeeper::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    sampleRate = device->getCurrentSampleRate();
    blockSize = device->getCurrentBufferSizeSamples();
    paceStartTicks = 0;
    racing = false;
    // JACK's thread is libjack's, which gets its priority with the server's.
    wantsPriority = device->getTypeName() != "JACK";

    chain.audioDeviceAboutToStart (device);
}

void OutputKeeper::audioDeviceStopped()
{
    chain.audioDeviceStopped();
}
