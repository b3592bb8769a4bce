/*
 * Turns the start and end of a sitting into one entry and appends it to the journal's file. The
 * entry waits in current, then in unwritten, which is emptied only after a successful append, so a
 * failed write is tried again later. Imports and edits go straight to the file, past that queue.
 */
#include "journal/Journal.h"
#include <ctime>

Journal::Journal (juce::File fileToUse)
    : file (std::move (fileToUse))
{
}

Journal::~Journal()
{
    // Quitting ends a sitting in progress; the sitting records it before this.
    writeUnwritten();
}

void Journal::meditationBegan (int plannedSeconds)
{
    const auto now = (juce::int64) std::time (nullptr);
    std::tm local {};
    const auto t = (time_t) now;
    localtime_r (&t, &local);

    current = JournalEntry { now, (int) local.tm_gmtoff, plannedSeconds, 0, false, {} };
}

// With 600 seconds planned, a completed sitting counts as 600 whatever satSeconds says; one
// stopped early counts satSeconds, held within 0 to 600.
void Journal::sittingEnded (int satSeconds, bool completed)
{
    if (! current.has_value())
        return;

    auto entry = *current;
    current.reset();
    // An open-ended sitting (planned 0) is as long as it was sat.
    if (entry.plannedSeconds == 0)
        entry.satSeconds = juce::jmax (0, satSeconds);
    else
        entry.satSeconds = juce::jlimit (0, entry.plannedSeconds, completed ? entry.plannedSeconds : satSeconds);

    entry.completed = completed;
    unwritten.push_back (entry);

    // Written before listeners are told, so one that reads the file again finds the entry.
    writeUnwritten();
    sendChangeMessage();
}

juce::Result Journal::bringIn (const juce::File& from, JournalImport::Outcome& outcome)
{
    const auto result = JournalImport::bringIn (from, file, outcome);

    if (result.wasOk() && ! outcome.added.empty())
        sendChangeMessage();

    return result;
}

juce::Result Journal::edit (const JournalFile::Edit& change, bool keepCopyFirst, JournalFile::Edit* undo)
{
    const auto result = JournalFile::rewrite (file, change, keepCopyFirst, undo);

    if (result.wasOk())
        sendChangeMessage();

    return result;
}

void Journal::writeUnwritten()
{
    if (unwritten.empty())
        return;

    const auto result = JournalFile::append (file, unwritten);

    if (result.failed())
    {
        writeError = result.getErrorMessage();
        return;
    }

    unwritten.clear();
    writeError.clear();
}
