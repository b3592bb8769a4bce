#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <utility>
#include <vector>

// Records what the program plays into a sound server, with times on the test's monotonic
// clock, so a test can tell when a sound started. The servers run in real time, so sample
// positions are times.
class SoundRecorder
{
public:
    virtual ~SoundRecorder() = default;

    // Starts hearing the named program's output (JACK), or the server's sink (PipeWire, which
    // hears whatever plays). False when nothing is heard in time.
    virtual bool connectTo (const juce::String& clientName, int timeoutMs = 5000) = 0;

    // The same without waiting: hears the named program's output from whenever it appears.
    // A sink's recorder hears everything from the start, so it has nothing to do.
    virtual void follow (const juce::String&) {}

    // Whether the named program has an output on the server, as the recorder sees it without
    // asking the server anything; nothing when it cannot tell. A look that opens a client of
    // its own can hold up, or be held up by, the program opening its output.
    virtual std::optional<bool> seesOutputOf (const juce::String&) const { return {}; }

    // The recording so far, mono.
    virtual std::vector<float> samples() const = 0;
    virtual double sampleRate() const = 0;

    // How much of the recording's time the recorder missed (a busy machine): kept as silence
    // where it fell, so later sounds keep their times. Zero where the recorder cannot tell.
    virtual double lostSeconds() const { return 0.0; }

    // Where in samples() those missed stretches are, each [first, end).
    virtual std::vector<std::pair<size_t, size_t>> missedStretches() const { return {}; }

    // The clock every time here is on, in microseconds: take it when the click happens. JACK
    // and PipeWire both keep time with the system's monotonic clock, as JUCE does.
    static juce::int64 now() { return juce::Time::getHighResolutionTicks(); }

    // Where sounds start in the recording, as times on that clock: a sound rising out of quiet
    // and, with `findRepeats`, the first sound heard again from its beginning, also over its
    // own tail (a sound with a changing envelope, like a bell).
    std::vector<juce::int64> onsets (bool findRepeats = false) const;

    // The same, as positions in samples().
    std::vector<size_t> onsetSamples (bool findRepeats = false) const;

    // How a steady sound starting at `start` was heard: how long it lasted above `level` (on
    // its level over each millisecond) within `within` seconds, and the longest stretch inside
    // it below that level. What the recorder missed is no gap of the sound's (a server that
    // skipped a cycle ran no client in it: the rest of the sound comes that much later); how
    // much of it falls inside the sound is `missedSeconds`.
    struct Whole { double seconds = 0.0; double longestGapMs = 0.0; double missedSeconds = 0.0; };
    Whole wholeFrom (size_t start, double level, double within) const;

    // The stretch of a recording from its first sample above `level` to its last, from `from`
    // on, and its loudest sample; empty when nothing rose above it.
    struct Heard
    {
        size_t first = 0, last = 0;
        float peak = 0.0f;
        bool empty() const noexcept { return last < first; }
        double seconds (double rate) const noexcept { return empty() ? 0.0 : (double) (last - first) / rate; }
    };

    static Heard heard (const std::vector<float>& samples, float level, size_t from = 0);

protected:
    // When the recorded sample at this position was played.
    virtual juce::int64 timeOf (size_t sample) const = 0;
};
