#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// A transport that plays each strike at its own level. The level is taken as the strike
// starts, with no ramp from the one before: a bell's attack is in its first milliseconds, and
// the transport's own gain would fade a quiet strike in from the loud one's level.
class BellVoice final : public juce::AudioTransportSource
{
public:
    void strike (float strikeLevel)
    {
        level = strikeLevel;
        cut = false;
        setPosition (0.0);
        start();
    }

    // Stops with no fade-out block: the output that played it is gone, and the transport's
    // fade would sound at the start of the next one, a click cut from the middle of the bell.
    // That block waits until an output plays one, so a cut still waiting is kept when the
    // next output fails too before it played anything.
    void cutOff()
    {
        if (isPlaying())
            cut = true;

        stop();
    }

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        juce::AudioTransportSource::getNextAudioBlock (info);

        if (cut.exchange (false, std::memory_order_relaxed))
        {
            info.clearActiveBufferRegion();
            return;
        }

        const auto now = level.load (std::memory_order_relaxed);

        if (now != 1.0f)
            info.buffer->applyGain (info.startSample, info.numSamples, now);
    }

private:
    std::atomic<float> level { 1.0f };
    std::atomic<bool> cut { false };
};
