#pragma once

#include "journal/JournalEntry.h"
#include <functional>
#include <vector>

// Journal.csv on disk, read and written as bytes. A sitting ended is appended to it; a sitting
// changed by hand rewrites it whole. Either way every line it did not change stays byte for
// byte, whatever it holds (a NUL, another encoding, any length), and no write of ours can cut
// short what is there.
namespace JournalFile
{
    // ~/.Kalmora/Journal.csv, beside the settings.
    juce::File defaultFile();

    struct Contents
    {
        std::vector<JournalEntry> entries;  // in the file's order
        int unreadableLines = 0;            // skipped: neither an entry nor the header
    };

    // Appends the entries' lines with a single write, the header first when the file is new,
    // and a line break first when the last line was cut short, so each starts a line of its
    // own; then flushes them to the disk. Other instances append under the same lock. A write
    // the disk cannot take whole is taken back: the file is as it was.
    juce::Result append (const juce::File&, const std::vector<JournalEntry>&);

    // The same, for entries chosen by what the file holds: under the lock, so no other writer
    // comes between the look and the write.
    juce::Result append (const juce::File&, const std::function<std::vector<JournalEntry> (const Contents&)>& choose);

    // A change to the sittings: the one like `from` becomes `to`, goes (no `to`), or `to` is
    // added (no `from`).
    struct Edit
    {
        Edit() = default;
        Edit (std::optional<JournalEntry> f, std::optional<JournalEntry> t) : from (std::move (f)), to (std::move (t)) {}

        std::optional<JournalEntry> from, to;

        // Set by rewrite on the edit that undoes it, so the file comes back byte for byte: the
        // record `to` stood as, where it stood, the header line before the change, and whether
        // the file's last line had its newline.
        std::optional<std::string> record;
        std::optional<size_t> at;
        std::optional<std::string> header;
        std::optional<bool> endsWithNewline;
    };

    // The file with the edit made, under the lock every writer takes: written whole beside it,
    // flushed and renamed over it, so that a crash leaves the old file or the new one, and a
    // sitting another instance appends meanwhile is kept. The file keeps its mode, and a link
    // stays a link: the file it names is the one replaced. With keepCopyFirst, the file as it
    // was is kept as beforeEditFile first. Fails, changing nothing, when the sitting to change
    // is no longer there. With `undo`, the edit that puts the file back as it was.
    juce::Result rewrite (const juce::File&, const Edit&, bool keepCopyFirst, Edit* undo = nullptr);

    // Journal.csv.before-edit, beside it.
    juce::File beforeEditFile (const juce::File&);

    // What the file holds; nothing for a missing or empty file.
    Contents read (const juce::File&);
    Contents parse (std::string_view bytes);

    // The bytes' records, each without the newline that ends it: a line, or the lines of a
    // quoted note with line breaks when its quote closes and the record reads as a sitting.
    std::vector<std::string_view> records (std::string_view bytes);

    // The whole of a file, or nothing with the reason.
    std::optional<std::string> bytesOf (const juce::File&, juce::String& whyNot);
}
