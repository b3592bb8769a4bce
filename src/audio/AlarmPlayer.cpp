#include "audio/AlarmPlayer.h"
#include "audio/AlarmFormats.h"

namespace
{
    constexpr int readAheadSamples = 32768;
}

AlarmPlayer::AlarmPlayer() = default;

AlarmPlayer::~AlarmPlayer()
{
    close();
}

juce::String AlarmPlayer::open()
{
    // Read-ahead needs its thread running before the first file is loaded.
    readAheadThread.startThread();

    const auto error = output.openDevice();
    hadOutput = error.isEmpty();

    mixerSource.addInputSource (&transportSource, false);
    sourcePlayer.setSource (&mixerSource);
    output.start();
    return error;
}

void AlarmPlayer::close()
{
    voices.clearPendingStrikes();

    // Device first, then the transport's source, then the reader: no thread can reach an
    // object after it is gone.
    output.stop();
    voices.dropAll();
    transportSource.setSource (nullptr);
    readerSource.reset();
    sourcePlayer.setSource (nullptr);

    readAheadThread.stopThread (2000);
}

bool AlarmPlayer::load (const juce::File& file)
{
    transportSource.stop();
    voices.dropAlarm();
    transportSource.setSource (nullptr);
    readerSource.reset();

    auto reader = AlarmFormats::createReader (file);

    if (reader == nullptr)
    {
        ledger.cancel(); // nothing left to ring with
        return false;
    }

    const auto rate = reader->sampleRate;
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    transportSource.setSource (readerSource.get(), readAheadSamples, &readAheadThread, rate);

    voices.useAlarm (file);
    return true;
}

void AlarmPlayer::ring (const Bell& bell)
{
    strike (bell);
    ++ringsAskedFor;
    sendSynchronousChangeMessage();
}

void AlarmPlayer::strike (const Bell& bell)
{
    output.wake();
    voices.ring (bell);
    lastBell = bell;

    // Before any output ran the file is not read yet: the ring is owed all the same.
    if (hasFile() || ! hadOutput)
        ledger.rang (output.isOutputRunning() ? std::optional<juce::int64> (output.getFramesPlayed()) : std::nullopt);
}

bool AlarmPlayer::isPlaying() const
{
    return voices.isPlaying();
}

void AlarmPlayer::stop()
{
    voices.stop();
    ledger.cancel();
}

bool AlarmPlayer::isBusy() const
{
    return isPlaying() || voices.hasPendingStrikes() || ledger.isOwed();
}

void AlarmPlayer::outputLost()
{
    ledger.deviceLost();

    // What was heard is over; its tail would come late.
    if (! ledger.isOwed())
        voices.cutOff();
}

void AlarmPlayer::outputRuns()
{
    ledger.played (output.getFramesPlayed(), output.getSampleRate());

    if (! hadOutput)
    {
        hadOutput = true;
        sendSynchronousChangeMessage();
    }

    // Owed as a whole: its strikes start over with the first.
    if (ledger.isOwed() && hasFile())
    {
        voices.clearPendingStrikes();
        strike (lastBell);
    }
}
