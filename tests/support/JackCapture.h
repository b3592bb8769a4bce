#pragma once

#include "support/SoundRecorder.h"
#include <jack/jack.h>
#include <atomic>
#include <mutex>
#include <thread>

// Records what a JACK client plays: connects its first output port to a port of its own.
class JackCapture final : public SoundRecorder
{
public:
    // Keeps up to `seconds` of sound, from the named server or the default one.
    explicit JackCapture (int seconds = 120, const juce::String& serverName = {});
    ~JackCapture() override;

    bool isOpen() const noexcept { return client != nullptr; }

    // Connects the first output port of the named client (e.g. "Kalmora") and starts
    // recording. Returns false if there is no such port. From then on a client of that name
    // that comes back (a program that closed its output and opened it again) is connected
    // within a few milliseconds.
    bool connectTo (const juce::String& clientName, int timeoutMs = 5000) override;

    // Connects the named client's first output port as soon as it appears, now or later,
    // without waiting for it: for a program that opens its output only after the test moves on.
    void follow (const juce::String& clientName) override;

    // From the recorder's own client: JACK's graph as its clients see it.
    std::optional<bool> seesOutputOf (const juce::String& clientName) const override;

    std::vector<float> samples() const override;
    double lostSeconds() const override;
    std::vector<std::pair<size_t, size_t>> missedStretches() const override;
    double sampleRate() const override;

private:
    static int process (jack_nframes_t frames, void* self);
    bool openClient();
    void reopenDroppedClient();
    bool connectOnce (const juce::String& clientName);
    bool isConnected() const;

    juce::int64 timeOf (size_t sample) const override;

    juce::String server;
    double rate = 0.0;
    jack_client_t* client = nullptr;
    mutable std::mutex clientLock;
    std::atomic<int> shutdownCode { 0 };
    jack_port_t* input = nullptr;
    std::vector<float> recording;
    std::atomic<size_t> recorded { 0 };
    std::atomic<size_t> lostFrames { 0 };
    jack_nframes_t firstFrame = 0;
    bool started = false;

    // Where each block went and when its cycle began. A server running late drops the time it
    // lost from its frame count (the dummy driver starts counting anew), so frames alone would
    // put every later sound earlier than it was played.
    struct Block { size_t at; juce::int64 time; };
    std::vector<Block> blocks;
    std::atomic<size_t> blockCount { 0 };

    // The stretches missed, kept from the audio thread without allocating.
    std::vector<std::pair<size_t, size_t>> missed;
    std::atomic<size_t> missedCount { 0 };

    std::atomic<bool> stopFollowing { false }, shutDown { false };
    std::thread follower;
};
