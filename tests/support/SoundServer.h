#pragma once

#include "support/AppProcess.h"
#include "support/SoundRecorder.h"
#include <memory>
#include <optional>
#include <vector>

// A sound server of one test's own, which the real program plays into and a recorder hears:
// a headless JACK server (the dummy driver keeps real time), or a PipeWire session or a
// PulseAudio daemon with a null sink, reached through ALSA's "default" as on the desktops that
// run them. Being the test's own, it can be stopped and started again without disturbing
// anything else.
class SoundServer final
{
public:
    enum class Kind { jack, pipewire, pulseaudio };

    explicit SoundServer (Kind);   // started at once
    ~SoundServer();                // stopped

    static juce::String nameOf (Kind kind)
    {
        return kind == Kind::jack ? "JACK" : kind == Kind::pipewire ? "PipeWire" : "PulseAudio";
    }

    // Of these kinds, those this run tests on: all of them, or only those KALMORA_TEST_SERVERS
    // names ("JACK,PipeWire"), for a run that must be shorter.
    static std::vector<Kind> wanted (const std::vector<Kind>& kinds);

    bool isRunning() const noexcept { return running; }
    bool start();
    void stop();     // as a server is stopped or crashes: clients are left without it

    // Points a program at this server and no other: a program on JACK sees no ALSA device
    // (the test display's ALSA configuration has none), one on PipeWire or PulseAudio no JACK
    // server.
    void prepare (AppProcess::Options&) const;

    // Whether the program of this name (as its process is called) has an output stream open
    // on the server now; nothing when the server's tools did not answer within two seconds.
    std::optional<bool> lookForStreamFrom (const juce::String& program) const;

    // A look that answered yes, or no: one that got no answer is neither, so a hung server
    // never passes for a program whose output rests.
    bool seenWithStream (const juce::String& program) const     { return lookForStreamFrom (program) == std::optional<bool> (true); }
    bool seenWithoutStream (const juce::String& program) const  { return lookForStreamFrom (program) == std::optional<bool> (false); }

    // Records what plays into the server from now on; must be made again after a restart.
    std::unique_ptr<SoundRecorder> record (int seconds = 60) const;

private:
    static std::optional<bool> lookFor (Kind, const juce::String& name, const juce::File& folder, const juce::String& program);
    int runScript (const juce::StringArray& arguments) const;

    const Kind kind;
    juce::String name;
    juce::File folder;
    pid_t jackd = -1;
    bool running = false;
};
