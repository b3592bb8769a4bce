#pragma once

#include "support/SoundRecorder.h"
#include <atomic>
#include <mutex>
#include <thread>

// Records what plays into a PipeWire session's sink, from its monitor, through pw-record.
// Times come from when the samples arrive: the earliest arrival, less what came before it,
// bounds when the first sample played.
class PipeWireCapture final : public SoundRecorder
{
public:
    // The session's runtime folder (its XDG_RUNTIME_DIR) and the sink to listen to.
    PipeWireCapture (const juce::File& runtimeFolder, const juce::String& sinkName, int seconds = 120);
    ~PipeWireCapture() override;

    // The sink hears whatever plays: waits until the recording flows.
    bool connectTo (const juce::String& clientName, int timeoutMs = 5000) override;

    std::vector<float> samples() const override;
    double sampleRate() const override { return rate; }

private:
    juce::int64 startTime() const override { return firstTime.load(); }
    void read();

    static constexpr double rate = 48000.0;
    pid_t pid = -1;
    int pipeFd = -1;
    std::thread reader;

    mutable std::mutex lock;
    std::vector<float> recording;
    size_t capacity = 0;
    std::atomic<juce::int64> firstTime { std::numeric_limits<juce::int64>::max() };
};
