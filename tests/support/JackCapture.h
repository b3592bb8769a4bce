#pragma once

#include <juce_core/juce_core.h>
#include <jack/jack.h>
#include <atomic>
#include <vector>

// Records what a JACK client plays, with the server's clock, so a test can tell when a sound
// started. The server runs in real time, so sample positions are times.
class JackCapture final
{
public:
    // Keeps up to `seconds` of sound.
    explicit JackCapture (int seconds = 120);
    ~JackCapture();

    bool isOpen() const noexcept { return client != nullptr; }

    // Connects the first output port of the named client (e.g. "Kalmora") and starts
    // recording. Returns false if there is no such port.
    bool connectTo (const juce::String& clientName, int timeoutMs = 5000);

    // The server's clock, in microseconds: take it when the click happens.
    juce::int64 now() const;

    // Where sounds start in the recording, as server-clock times in microseconds: a sound
    // rising out of quiet and, with `findRepeats`, the first sound heard again from its
    // beginning, also over its own tail (a sound with a changing envelope, like a bell).
    std::vector<juce::int64> onsets (bool findRepeats = false) const;

    // The recording so far, mono, at the server's rate.
    std::vector<float> samples() const;
    double sampleRate() const;

private:
    static int process (jack_nframes_t frames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    std::vector<float> recording;
    std::atomic<size_t> recorded { 0 };
    std::atomic<juce::int64> firstTime { -1 };
};
