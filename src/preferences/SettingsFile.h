#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file, ~/.Kalmora/Kalmora.settings on Linux.
namespace SettingsFile
{
    juce::PropertiesFile::Options options();

    // Opens the file, or returns nullptr when no per-user location can be determined (the
    // caller then keeps its values in memory). A file that exists but cannot be read as
    // settings is copied aside first, because the next save replaces it.
    std::unique_ptr<juce::PropertiesFile> open();

    // Whether bytes are nothing but UTF-8 text (which is what the settings file is).
    bool isValidUtf8 (const juce::MemoryBlock& bytes);

    // Whether text has the shape the settings object writes: an optional XML declaration, then
    // a PROPERTIES element holding only empty VALUE elements with quoted attributes.
    bool hasSettingsShape (const juce::String& text);

    // Both of the above, for a file, read once.
    bool isSettingsDocument (const juce::File& file);

    // Copies an unreadable settings file to <name>.unreadable, or .unreadable-2, -3, ... so an
    // earlier copy is never overwritten. Returns the copy, or an empty File if none was made.
    juce::File keepUnreadableCopy (const juce::File& settingsFile);
}
