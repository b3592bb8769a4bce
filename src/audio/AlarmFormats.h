#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace AlarmFormats
{
    // WAV (the default), AIFF, FLAC and Ogg Vorbis, then FFmpeg for .mov, .mp3 and .mp4, in
    // this order: the first format that claims an extension and opens the file wins.
    void registerAll (juce::AudioFormatManager& manager);

    // A reader for the file in one of those formats, or nullptr when none reads it whole.
    std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File&);

    // What a file chooser for an alarm sound offers: every extension of those formats.
    juce::String wildcard();

    // Whether every frame of what the reader opened can be read. JUCE's WAV and AIFF readers
    // pass whole frames through a buffer of 5760 bytes: a larger frame never advances, so the
    // read loops for ever, and samples of other than 8, 16, 24 or 32 bits are never decoded.
    bool isPlayable (const juce::AudioFormatReader& reader);
}
