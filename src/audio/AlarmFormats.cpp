/*
 * Opens alarm files and lists the extensions on offer from one set of formats, so the file chooser
 * and the reader agree. Opening and listing each fill a manager of their own, which lasts only for
 * the call.
 */
#include "audio/AlarmFormats.h"
#include "audio/FfmpegAudioFormat.h"

void AlarmFormats::registerAll (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    // The manager takes ownership of the format; false keeps it from becoming the default.
    manager.registerFormat (new FfmpegAudioFormat(), false);
}

bool AlarmFormats::isPlayable (const juce::AudioFormatReader& reader)
{
    const auto& format = reader.getFormatName();

    if (format != "WAV file" && format != "AIFF file")
        return true;

    constexpr unsigned int frameBufferBytes = 480 * 3 * 4;
    const auto bits = reader.bitsPerSample;
    const auto decoded = bits == 8 || bits == 16 || bits == 24 || bits == 32;

    // A 16-bit stereo frame takes 2 * 2 = 4 bytes and passes; 2000 channels of 24 bits take 2000 *
    // 3 = 6000, over the 5760, and fail.
    return decoded && reader.numChannels > 0 && reader.numChannels * (bits / 8) <= frameBufferBytes;
}

juce::String AlarmFormats::wildcard()
{
    juce::AudioFormatManager formats;
    registerAll (formats);
    return formats.getWildcardForAllFormats();
}

std::unique_ptr<juce::AudioFormatReader> AlarmFormats::createReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    registerAll (formats);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // A reader refused here is deleted on return, and its stream with it.
    if (reader == nullptr || ! isPlayable (*reader))
        return {};

    return reader;
}
