#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Plays a sound held in memory once, from wherever it is set to start. Unlike JUCE's
// MemoryAudioSource it moves past its end, so a transport sees the stream finish and stops,
// and it plays a mono sound on every channel, as a file reader does.
class SoundInMemory final : public juce::PositionableAudioSource
{
public:
    explicit SoundInMemory (const juce::AudioBuffer<float>& samplesToPlay) : samples (samplesToPlay) {}

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        const auto length = samples.getNumSamples();
        const auto start = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, position.load());
        const auto count = juce::jmin (info.numSamples, length - start);
        const auto sourceChannels = samples.getNumChannels();

        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
        {
            if (count > 0 && sourceChannels > 0)
                info.buffer->copyFrom (ch, info.startSample, samples, ch % sourceChannels, start, count);

            if (count < info.numSamples)
                info.buffer->clear (ch, info.startSample + juce::jmax (0, count), info.numSamples - juce::jmax (0, count));
        }

        position += info.numSamples;
    }

    void setNextReadPosition (juce::int64 newPosition) override  { position = newPosition; }
    juce::int64 getNextReadPosition() const override             { return position; }
    juce::int64 getTotalLength() const override                  { return samples.getNumSamples(); }
    bool isLooping() const override                              { return false; }

private:
    const juce::AudioBuffer<float>& samples;
    std::atomic<juce::int64> position { 0 };
};
