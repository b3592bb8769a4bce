/*
 * Hands out the opened settings file, or a plain in-memory PropertySet while no file is open.
 */
#include "common/SettingsStore.h"
#include "common/SettingsFile.h"

void SettingsStore::open (const juce::PropertiesFile::Options& options)
{
    file = SettingsFile::open (options);
}

void SettingsStore::close()
{
    file.reset();
}

juce::PropertySet& SettingsStore::get() noexcept
{
    if (file != nullptr)
        return *file;

    return memory;
}
