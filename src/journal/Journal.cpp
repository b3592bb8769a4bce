/*
 * Holds the sitting in progress in memory, and when it ends moves it to a queue that is appended
 * to the journal file as a whole. Only a successful append empties the queue, so a sitting that
 * failed goes out with the next one or from the destructor. Listeners are told only after a write
 * succeeds.
 */
#include "journal/Journal.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <ctime>

Journal::Journal (juce::File fileToUse)
    : file (std::move (fileToUse))
{
    onWriteFailed = [this] (const juce::String& reason)
    {
        if (std::exchange (warned, true))
            return;

        // Not modal: the countdown goes on behind it.
        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, writeErrorTitle,
            "The sitting could not be written to the journal.\n\n" + reason
              + "\n\nKalmora keeps it and tries again when the next sitting ends.", "ok");
    };
}

Journal::~Journal()
{
    // Quitting ends a sitting in progress; the panel records it before this. No box now.
    onWriteFailed = nullptr;
    writeUnwritten();
}

void Journal::meditationBegan (int plannedSeconds)
{
    const auto now = (juce::int64) std::time (nullptr);
    std::tm local {};
    const auto t = (time_t) now;
    // The offset is taken at the start, so a sitting across a clock change keeps the one it began
    // with.
    localtime_r (&t, &local);

    current = JournalEntry { now, (int) local.tm_gmtoff, plannedSeconds, 0, false };
}

void Journal::sittingEnded (int satSeconds, bool completed)
{
    // A second end for the same sitting also stops here, since the first one empties current.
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

    if (writeUnwritten())
        sendChangeMessage();
}

bool Journal::writeUnwritten()
{
    if (unwritten.empty())
        return true;

    const auto result = JournalFile::append (file, unwritten);

    if (result.failed())
    {
        if (onWriteFailed != nullptr)
            onWriteFailed (result.getErrorMessage());

        return false;
    }

    unwritten.clear();
    // A later failure may show its message box again.
    warned = false;
    return true;
}
