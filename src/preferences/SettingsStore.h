#pragma once

#include <juce_data_structures/juce_data_structures.h>

// ~/.Kalmora/Practice.settings, opened once for the whole program: the bells and the journal
// share it, and two objects writing the same file would undo each other's changes. Without a
// per-user location the values live in memory only.
class PracticeSettings final
{
public:
    PracticeSettings();
    ~PracticeSettings();

    juce::PropertySet& get() noexcept;

private:
    std::unique_ptr<juce::PropertiesFile> file;
    juce::PropertySet memory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PracticeSettings)
};
