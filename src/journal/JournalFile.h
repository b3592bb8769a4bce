#pragma once

#include "journal/JournalEntry.h"
#include <vector>

// Journal.csv on disk. The program only ever appends to it: a line it cannot read stays as it
// is, and no write of ours can cut short or reorder what is there.
namespace JournalFile
{
    // ~/.Kalmora/Journal.csv, beside the settings.
    juce::File defaultFile();

    // Appends the entries' lines with a single write, the header first when the file is new,
    // and a line break first when the last line was cut short, so each starts a line of its
    // own; then flushes them to the disk. Other instances append under the same lock.
    juce::Result append (const juce::File&, const std::vector<JournalEntry>&);

    struct Contents
    {
        std::vector<JournalEntry> entries;  // in the file's order
        int unreadableLines = 0;            // skipped: neither an entry nor the header
    };

    // What the file holds; nothing for a missing or empty file.
    Contents read (const juce::File&);
    Contents parse (const juce::String& text);

    // The text's records, each without the newline that ends it: a line, or more than one
    // where a quoted note holds line breaks.
    juce::StringArray records (const juce::String& text);
}
