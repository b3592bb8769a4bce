// Arbitrary bytes as an alarm file under every extension the program reads, through the same
// format registration, reading every sample the reader says there is.
#include "audio/AlarmFormats.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto formats = []
    {
        auto m = std::make_unique<juce::AudioFormatManager>();
        AlarmFormats::registerAll (*m);
        return m;
    }();

    for (auto* format : *formats)
    {
        auto* stream = new juce::MemoryInputStream (data, size, false);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));

        // What the program refuses to load is never read.
        if (reader == nullptr || ! AlarmFormats::isPlayable (*reader))
            continue;

        // A header may claim hours of sound; what a small input can hold is read in full, into
        // two channels as the player reads it.
        const auto length = juce::jmin (reader->lengthInSamples, (juce::int64) 1 << 16);
        juce::AudioBuffer<float> buffer (2, 4096);

        for (juce::int64 pos = 0; pos < length; pos += 4096)
            reader->read (&buffer, 0, (int) juce::jmin ((juce::int64) 4096, length - pos), pos, true, true);

        // And a jump back, as the transport does when the alarm restarts.
        reader->read (&buffer, 0, (int) juce::jmin ((juce::int64) 4096, juce::jmax ((juce::int64) 0, length)), 0, true, true);
    }

    return 0;
}
