#pragma once

#include "journal/JournalEntry.h"
#include <vector>

// Journal.csv on disk. A sitting ended is appended to it; a sitting changed by hand rewrites it
// whole. Either way a line it cannot read stays as it is, and no write of ours can cut short
// what is there.
namespace JournalFile
{
    // ~/.Kalmora/Journal.csv, beside the settings.
    juce::File defaultFile();

    // Appends the entries' lines with a single write, the header first when the file is new,
    // and a line break first when the last line was cut short, so each starts a line of its
    // own; then flushes them to the disk. Other instances append under the same lock.
    juce::Result append (const juce::File&, const std::vector<JournalEntry>&);

    // A change to the sittings: the one like `from` becomes `to`, goes (no `to`), or `to` is
    // added (no `from`).
    struct Edit
    {
        std::optional<JournalEntry> from, to;

        Edit undone() const { return { to, from }; }
    };

    // The file with the edit made, under the lock every writer takes: written whole beside it,
    // flushed and renamed over it, so that a crash leaves the old file or the new one, and a
    // sitting another instance appends meanwhile is kept. Lines it cannot read stay as they
    // are. With keepCopyFirst, the file as it was is kept as beforeEditFile first. Fails,
    // changing nothing, when the sitting to change is no longer there.
    juce::Result rewrite (const juce::File&, const Edit&, bool keepCopyFirst);

    // Journal.csv.before-edit, beside it.
    juce::File beforeEditFile (const juce::File&);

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
