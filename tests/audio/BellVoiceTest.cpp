// A bell's voice cut off by outputs that fail, one after another, before any block is played.
#include <gtest/gtest.h>
#include "audio/BellVoice.h"
#include "audio/SoundInMemory.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Two seconds of a steady tone: any block of it is loud.
    juce::AudioBuffer<float> tone()
    {
        juce::AudioBuffer<float> samples (1, (int) rate * 2);

        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));

        return samples;
    }

    // What the next output to run plays first.
    float nextBlockLevel (BellVoice& voice)
    {
        juce::AudioBuffer<float> out (2, blockSize);
        voice.getNextAudioBlock (juce::AudioSourceChannelInfo (out));
        return out.getMagnitude (0, blockSize);
    }
}

TEST (BellVoice, WhatWasCutOffNeverSoundsOnALaterOutput)
{
    // An output lost while the bell sounds; each output after it fails before it plays a block
    // (a server that goes again at once), and is lost too. When one finally plays, nothing of
    // the bell sounds, not even the transport's fade from where it was cut.
    struct Case { const char* what; int lostAgain; bool struckAgain; bool heard; };
    const Case cases[] = {
        { "lost once",                          0, false, false },
        { "lost, and the next output too",      1, false, false },
        { "lost three times",                   3, false, false },
        { "struck again after the losses",      2, true,  true  },
    };

    const auto samples = tone();

    for (const auto& c : cases)
    {
        SoundInMemory source (samples);
        BellVoice voice;
        voice.setSource (&source, 0, nullptr, rate);
        voice.prepareToPlay (blockSize, rate);

        voice.strike (1.0f);
        ASSERT_GT (nextBlockLevel (voice), 0.4f) << c.what;

        // No output calls back now. Waiting for one to play a fade would hold the message
        // thread a second.
        const auto before = juce::Time::getMillisecondCounterHiRes();
        voice.cutOff();

        for (int i = 0; i < c.lostAgain; ++i)
            voice.cutOff();

        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 500.0) << c.what << ": cut off at once";
        EXPECT_FALSE (voice.isPlaying()) << c.what;

        if (c.struckAgain)
            voice.strike (1.0f);

        EXPECT_EQ (nextBlockLevel (voice) > 0.0f, c.heard) << c.what;
        EXPECT_EQ (nextBlockLevel (voice) > 0.0f, c.heard) << c.what << ", the block after";

        voice.setSource (nullptr);
    }
}
