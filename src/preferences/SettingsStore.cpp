/*
 * Opens the settings file at construction and hands out its values, or an in-memory set when
 * opening returned null.
 */
#include "preferences/PracticeSettings.h"
#include "preferences/SettingsFile.h"

PracticeSettings::PracticeSettings()
    : file (SettingsFile::open (SettingsFile::practiceOptions()))
{
}

PracticeSettings::~PracticeSettings()
{
    // Writes a change not yet written.
    file.reset();
}

juce::PropertySet& PracticeSettings::get() noexcept
{
    if (file != nullptr)
        return *file;

    return memory;
}
