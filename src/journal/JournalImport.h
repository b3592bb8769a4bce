#pragma once

#include "journal/JournalFile.h"

// Sittings brought into the journal from another timer's history: Insight Timer's export (a
// CSV with the columns Started At, Duration, Preset and Activity, found by their names; local
// times MM/DD/YYYY HH:MM:SS, some exports with AM/PM; durations H:M:S unpadded), or a journal
// of Kalmora's own (another one's, an older copy, an export). A sitting already in the journal,
// by its start and the time sat, is left out, so the same file brought in twice adds nothing;
// a line that cannot be read is counted, never guessed at.
namespace JournalImport
{
    struct Outcome
    {
        juce::String source;                 // "Insight Timer" or "Kalmora"
        std::vector<JournalEntry> added;     // in the file's order
        int alreadyThere = 0;
        int otherActivities = 0;             // Insight Timer's rows of yoga, a talk, music...
        int unreadable = 0;

        // "12 sittings came in; 3 were in the journal already; 1 of another activity and
        // 2 lines that could not be read were left out."
        juce::String summary() const;
    };

    // What a file's text would add to a journal holding these; nothing, and why, when the text
    // is neither kind.
    std::optional<Outcome> read (const juce::String& text, const std::vector<JournalEntry>& journal, juce::String& whyNot);

    // Reads the file and appends what it adds to the journal file, under the lock the program
    // writes it with.
    juce::Result bringIn (const juce::File& from, const juce::File& journal, Outcome&);

    // The pieces, for tests.
    std::optional<juce::int64> insightStart (const juce::String& text, int& offsetSeconds);
    std::optional<int> insightDuration (const juce::String& text);
}
