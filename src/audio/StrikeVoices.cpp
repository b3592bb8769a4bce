/*
 * Plays a bell's strikes so that a later one can ring over the tail of an earlier one. useAlarm(),
 * useIntervalSound() and setCount() keep one buffer per sound and put a set of voices reading it
 * into the mixer. ring() strikes once immediately and queues the other strikes with their due
 * times. A single timer, set for the earliest of these, runs strikesDue(), which strikes what is
 * due and sets the timer again. The mixer must outlive this object, whose destructor still takes
 * voices out of it.
 */
#include "audio/StrikeVoices.h"
#include "audio/AlarmFormats.h"

StrikeVoices::StrikeVoices (juce::MixerAudioSource& mixer, BellVoice& alarmTransport)
    : mixerSource (mixer), transportSource (alarmTransport)
{
    strikeTimer.onTimer = [this] { strikesDue(); };
}

StrikeVoices::~StrikeVoices()
{
    // The timer goes first, since its callback strikes voices that dropAll() destroys.
    strikeTimer.stopTimer();
    dropAll();
}

void StrikeVoices::setCount (int count, bool hasAlarm)
{
    count = juce::jlimit (1, 3, count);

    if (count == strikeVoices)
        return;

    strikeVoices = count;

    if (hasAlarm)
        make (alarmVoices, alarmVoices.file, strikeVoices - 1);

    if (hasIntervalSound())
        make (intervalVoices, intervalVoices.file, strikeVoices);
}

bool StrikeVoices::useAlarm (const juce::File& file)
{
    return make (alarmVoices, file, strikeVoices - 1);
}

bool StrikeVoices::useIntervalSound (const juce::File& file)
{
    // Dropped before the new file is tried, so a failed read leaves no interval voices and
    // voiceFor() falls through to the alarm.
    drop (intervalVoices);
    return file == juce::File() || make (intervalVoices, file, strikeVoices);
}

// Takes the file by value because setCount() passes the sound's own `file`, which drop() empties
// before the reader is created. With the same file and samples already held, just the voices are
// rebuilt, even down to none.
bool StrikeVoices::make (Voices& sound, juce::File file, int count)
{
    // The file is read again only when it is another one.
    if (sound.file != file || sound.samples.getNumSamples() == 0)
    {
        drop (sound);

        if (count <= 0)
        {
            sound.file = file; // read once a voice is wanted
            return true;
        }

        auto reader = AlarmFormats::createReader (file);

        if (reader == nullptr)
            return false;

        const auto length = (int) juce::jmin (reader->lengthInSamples, (juce::int64) (reader->sampleRate * longestVoiceSeconds));
        sound.samples.setSize ((int) reader->numChannels, juce::jmax (0, length));

        if (! reader->read (&sound.samples, 0, length, 0, true, true))
            return false;

        sound.sampleRate = reader->sampleRate;
        // Set after a successful read: a failure leaves it empty, so asking for the same file
        // again reads it again.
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
        // False keeps ownership here: the mixer must not delete a transport that lives inside a
        // Voice.
        mixerSource.addInputSource (&voice->transport, false);
        sound.voices.push_back (std::move (voice));
    }

    return true;
}

void StrikeVoices::drop (Voices& sound)
{
    // Out of the mix before its source goes, so the audio thread never reaches it.
    for (auto& voice : sound.voices)
    {
        mixerSource.removeInputSource (&voice->transport);
        voice->transport.setSource (nullptr);
    }

    // Voices hold a reference to the samples, so they are destroyed before the buffer is emptied.
    sound.voices.clear();
    sound.samples.setSize (0, 0);
    sound.file = juce::File();
}

// Strikes count from 0. With three voices set, interval strikes 0, 1, 2 take interval voices 0, 1,
// 2, while alarm strikes take the transport, then alarm voices 0 and 1. A strike beyond the last
// voice restarts that last one.
BellVoice& StrikeVoices::voiceFor (Bell::Sound sound, int strike)
{
    const auto& interval = intervalVoices.voices;
    const auto& alarm = alarmVoices.voices;

    if (sound == Bell::Sound::interval && ! interval.empty())
        return interval[(size_t) juce::jmin (strike, (int) interval.size() - 1)]->transport;

    if (strike > 0 && ! alarm.empty())
        return alarm[(size_t) juce::jmin (strike - 1, (int) alarm.size() - 1)]->transport;

    return transportSource;
}

void StrikeVoices::ring (const Bell& bell)
{
    // Jumping back restarts a sounding voice; a bell's other strikes take voices of their own.
    voiceFor (bell.sound, 0).strike (bell.gain);

    const auto now = juce::Time::getMillisecondCounterHiRes();

    for (int k = 1; k < bell.strikes; ++k)
        pendingStrikes.push_back ({ now + k * bell.gapSeconds * 1000.0, bell, k });

    schedule();
}

void StrikeVoices::clearPendingStrikes()
{
    pendingStrikes.clear();
    strikeTimer.stopTimer();
}

void StrikeVoices::strikesDue()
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

    schedule();
}

void StrikeVoices::schedule()
{
    if (pendingStrikes.empty())
    {
        strikeTimer.stopTimer();
        return;
    }

    auto next = pendingStrikes.front().dueMs;

    for (const auto& s : pendingStrikes)
        next = juce::jmin (next, s.dueMs);

    // An overdue strike gives zero or less and is raised to 1 ms. Rounding can wake the timer up
    // to half a millisecond early, which the tolerance in strikesDue() covers.
    strikeTimer.startTimer (juce::jmax (1, juce::roundToInt (next - juce::Time::getMillisecondCounterHiRes())));
}

bool StrikeVoices::isPlaying() const
{
    bool playing = transportSource.isPlaying();
    forEachVoice ([&playing] (BellVoice& voice) { playing = playing || voice.isPlaying(); });
    return playing;
}

void StrikeVoices::stop()
{
    clearPendingStrikes();
    transportSource.stop();
    forEachVoice ([] (BellVoice& voice) { voice.stop(); });
}

// Unlike stop(), this leaves the pending strikes and their timer running.
void StrikeVoices::cutOff()
{
    transportSource.cutOff();
    forEachVoice ([] (BellVoice& voice) { voice.cutOff(); });
}
