#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/types.h>
#include <optional>

// The built Kalmora, started as a person starts it, and driven from outside on the test
// display: find its windows, click, type, look at the screen, close it, and read its exit code.
class AppProcess final
{
public:
    struct Options
    {
        juce::File home;                    // its HOME, where the settings file lies
        juce::File workingDirectory;        // where it looks for gongleaf.aif
        juce::StringArray arguments;
        juce::StringPairArray environment;  // set on top of this process's environment
        juce::StringArray unset;            // taken out of it
        bool withoutHome = false;           // starts it with HOME unset (home is then unused)
        juce::StringArray launcher;         // a command that runs the program, given its path last
        juce::String program;               // another program to run instead, by absolute path
    };

    explicit AppProcess (const Options&);
    ~AppProcess();  // kills it if it still runs

    pid_t getPid() const noexcept { return pid; }

    // The X id of its visible window with exactly this title (any visible window of it when
    // the title is empty), or 0 after the timeout.
    unsigned long waitForWindow (const juce::String& title, int timeoutMs = 15000) const;

    // The exit code, or nothing if it still runs after the timeout.
    std::optional<int> waitForExit (int timeoutMs);

    void kill (int signal);

    // What it has cost so far: processor time of all its threads, in seconds, and its
    // resident memory in kilobytes.
    double cpuSeconds() const;
    long residentKilobytes() const;

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};
