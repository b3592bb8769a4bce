#pragma once

#include "support/SoundRecorder.h"
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// Records what plays into a sound server's sink, from its monitor, through the server's own
// recording tool (pw-record for PipeWire, parec for PulseAudio) writing 48-kHz stereo floats.
// Times come from when the samples arrive: a sample played no later than any block holding it
// or following it arrived, less what came between. Only later blocks are used, so samples the
// recorder lost under load before a sound do not make it seem early.
class MonitorCapture final : public SoundRecorder
{
public:
    // Asks the server whether the program of this name has a stream on it; nothing when the
    // server did not answer.
    using StreamLook = std::function<std::optional<bool> (const juce::String& program)>;

    // What records PipeWire's sink of this name, in the session whose XDG_RUNTIME_DIR is given.
    static std::unique_ptr<MonitorCapture> pipewire (const juce::File& runtimeFolder, const juce::String& sinkName,
                                                     StreamLook, int seconds = 120);

    // What records the monitor of a PulseAudio sink, on the daemon at this socket.
    static std::unique_ptr<MonitorCapture> pulseaudio (const juce::File& socket, const juce::String& sinkName,
                                                       StreamLook, int seconds = 120);

    // The recording tool's command line, run with these variables added to the environment.
    MonitorCapture (const std::vector<std::string>& command, const juce::StringPairArray& environment,
                    StreamLook, int seconds);
    ~MonitorCapture() override;

    // The sink hears whatever plays: waits until the recording flows and the named program
    // (as its process is called, in any case) has a stream on the server.
    bool connectTo (const juce::String& clientName, int timeoutMs = 5000) override;

    std::vector<float> samples() const override;
    double sampleRate() const override { return rate; }

private:
    juce::int64 timeOf (size_t sample) const override;
    void read();

    static constexpr double rate = 48000.0;
    StreamLook look;
    pid_t pid = -1;
    int pipeFd = -1;
    std::thread reader;

    mutable std::mutex lock;
    std::vector<float> recording;
    size_t capacity = 0;

    // For each block read: the count of samples up to its end, and when the recording's first
    // sample played by this block's account (its arrival less that count).
    struct Block { size_t end; juce::int64 start; };
    std::vector<Block> blocks;
};
