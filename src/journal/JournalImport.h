#pragma once

#include "journal/JournalFile.h"
#include <functional>

// Sittings brought into the journal from another timer's history: Insight Timer's export (a
// CSV with the columns Started At, Duration, Preset and Activity, found by their names; local
// times MM/DD/YYYY HH:MM:SS, or DD/MM/YYYY as some exports write them, some with AM/PM;
// durations H:M:S unpadded), or a journal of Kalmora's own (another one's, an older copy, an
// export). A sitting already in the journal, by its start on the clock where it was sat and the
// time sat, is left out, so the same file brought in twice adds nothing, in any time zone; a
// line that cannot be read is counted, never guessed at.
namespace JournalImport
{
    enum class DateOrder { none, monthFirst, dayFirst };

    // What a file holds, before it meets the journal.
    struct Found
    {
        juce::String source;                 // "Insight Timer" or "Kalmora"
        DateOrder order = DateOrder::none;   // how Insight Timer's dates were read
        std::vector<JournalEntry> sittings;  // in the file's order
        int otherActivities = 0;             // Insight Timer's rows of yoga, a talk, music...
        int unreadable = 0;
    };

    struct Outcome
    {
        juce::String source;
        DateOrder order = DateOrder::none;
        std::vector<JournalEntry> added;     // in the file's order
        int alreadyThere = 0;
        int otherActivities = 0;
        int unreadable = 0;

        // "From Insight Timer (dates read month first): 12 sittings came in; 3 were in the
        // journal already; 1 of another activity and 2 lines that could not be read were
        // left out."
        juce::String summary() const;
    };

    // The sittings in a file's bytes; nothing, and why, when they are neither kind or their
    // dates read neither way throughout.
    std::optional<Found> find (std::string_view bytes, juce::String& whyNot);

    // What those would add to a journal holding these.
    Outcome sift (const Found&, const std::vector<JournalEntry>& journal);

    // Both, for a text.
    std::optional<Outcome> read (std::string_view bytes, const std::vector<JournalEntry>& journal, juce::String& whyNot);

    // Reads the file and appends what it adds to the journal file: the journal is read, compared
    // and written under the lock every writer takes. A pipe, a device or a folder is refused
    // without waiting on it.
    juce::Result bringIn (const juce::File& from, const juce::File& journal, Outcome&);

    // Several files, each brought in by bringOne or refused: a line for each, the file named
    // when there are several.
    struct Line
    {
        juce::String text;
        bool refused = false;
    };

    std::vector<Line> bringInEach (const juce::Array<juce::File>&, const std::function<juce::Result (const juce::File&, Outcome&)>& bringOne);

    // The pieces, for tests: a start read in the given order, and a duration.
    std::optional<juce::int64> insightStart (std::string_view text, DateOrder, int& offsetSeconds);
    std::optional<int> insightDuration (std::string_view text);
}
