#pragma once

#include <juce_core/juce_core.h>
#include <deque>

// How an output device is doing, judged from how many frames it asked for in a span of time.
// A device thread that no longer blocks on its device (writes failing while recovery reports
// success) asks far faster than real time; one whose server went away asks for nothing, or
// only when a long wait times out.
namespace DeviceHealth
{
    enum class Verdict { healthy, tooFast, tooSlow };

    // Spans shorter than this (or than three blocks) are never called too slow. A busy machine
    // can hold a thread back for a moment, and a sound server may read a stream late and then
    // much at once (PulseAudio's null and dummy sinks take over half a second in one go): a
    // stream that is slow but moving makes up over this span; a dead one does not.
    constexpr double shortestSlowSpan = 3.0;

    Verdict judge (juce::int64 frames, double seconds, double sampleRate, int blockSize);

    // The frames a device asked for over the last span of looks: from the newest look that
    // lies at least `span` seconds back, or the oldest there is.
    class Span final
    {
    public:
        explicit Span (double spanSeconds = shortestSlowSpan) : span (spanSeconds) {}

        void restart (double nowMs, juce::int64 frames);

        // Adds a look; returns the frames and seconds since the start of the span.
        std::pair<juce::int64, double> look (double nowMs, juce::int64 frames);

    private:
        double span;
        std::deque<std::pair<double, juce::int64>> looks;
    };
}
