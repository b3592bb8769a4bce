#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>
#include <vector>

// The priority desktop audio gets, for the thread that feeds an ALSA output: set directly where
// the process may (root, or a real-time limit such as the audio group's), otherwise granted by
// RealtimeKit on the system bus, as PulseAudio and PipeWire clients get it. A bell never needs
// it (the output keeps a quarter of a second buffered); it only makes the buffer's work easier
// on a busy machine. Nothing here waits: RealtimeKit is asked on a thread of its own, and a
// refusal, no bus or no RealtimeKit changes nothing.
namespace RealtimePriority
{
    // The priority asked for: low among real-time threads, below the sound server's own.
    constexpr int priority = 5;

    // The calling thread's id, as the kernel and RealtimeKit know it.
    pid_t currentThread() noexcept;

    // Asks for real-time scheduling for that thread of this process. Returns at once.
    void request (pid_t thread);

    // This process's threads of that name (as the kernel shows it, at most 15 characters).
    std::vector<pid_t> threadsNamed (const juce::String& name);

    // Back to normal scheduling for the calling thread: always allowed. A thread that stops
    // waiting for its device must not hold a core at real-time priority.
    void dropForCurrentThread() noexcept;
}
