#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace AlarmFormats
{
    // WAV (the default), AIFF, FLAC and Ogg Vorbis, then FFmpeg for .mov, .mp3 and .mp4, in
    // this order: the first format that claims an extension and opens the file wins.
    void registerAll (juce::AudioFormatManager& manager);
}
