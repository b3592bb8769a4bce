#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <optional>

// The settings file as the tests and the benchmark write and read it from outside: plain XML,
// not the program's settings object, so they see what is really on disk.
namespace SettingsDocument
{
    // Where the program keeps it for a HOME; inOwnHome() is this process's HOME.
    juce::File inHome (const juce::File& home);
    juce::File inOwnHome();

    // Writes a document as a person's earlier runs would have left it.
    bool write (const juce::File&, const juce::StringPairArray& values);

    // The values of a document, or nothing if it is not a complete one.
    std::optional<std::map<juce::String, juce::String>> read (const juce::File&);

    // What a document holds under a key, or nothing.
    std::optional<juce::String> storedValue (const juce::File&, const juce::String& key);
    // From the settings file in the test's own home.
    std::optional<juce::String> storedValue (const juce::String& key);

    // The five durations for a lead-in and a meditation of so many seconds.
    juce::StringPairArray durations (int leadInSeconds, int meditationSeconds);
}
