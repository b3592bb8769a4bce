#pragma once

#include <juce_data_structures/juce_data_structures.h>

// One of the program's settings files (SettingsFile::open), or memory when no per-user
// location can be determined: the values then last until quit. Each file is opened once for
// the whole program, since two objects writing the same file would undo each other's changes.
class SettingsStore final
{
public:
    SettingsStore() = default;
    explicit SettingsStore (const juce::PropertiesFile::Options& options)  { open (options); }
    ~SettingsStore()  { close(); }

    void open (const juce::PropertiesFile::Options&);

    // Writes a change not yet written, and lets the file go.
    void close();

    juce::PropertySet& get() noexcept;

private:
    std::unique_ptr<juce::PropertiesFile> file;
    juce::PropertySet memory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
