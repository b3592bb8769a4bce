#pragma once

#include <juce_core/juce_core.h>

// How an output device is doing, judged from how many frames it asked for in a span of time.
// A device thread that no longer blocks on its device (writes failing while recovery reports
// success) asks far faster than real time; one whose server went away asks for nothing, or
// only when a long wait times out.
namespace DeviceHealth
{
    enum class Verdict { healthy, tooFast, tooSlow };

    // Spans shorter than this (or than three blocks) are never called too slow: a busy machine
    // can hold a thread back for a moment without anything being wrong.
    constexpr double shortestSlowSpan = 0.5;

    Verdict judge (juce::int64 frames, double seconds, double sampleRate, int blockSize);
}
