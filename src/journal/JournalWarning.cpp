/*
 * Listens to the journal as long as it lives itself and, on each change, turns a write error into
 * at most one message box until a change arrives with the error cleared.
 */
#include "journal/JournalWarning.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/Texts.h"

JournalWarning::JournalWarning (Journal& journalToWatch)
    : journal (journalToWatch)
{
    journal.addChangeListener (this);
}

JournalWarning::~JournalWarning()
{
    journal.removeChangeListener (this);
}

void JournalWarning::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto& error = journal.getWriteError();

    if (error.isEmpty())
    {
        warned = false;
        return;
    }

    // The flag is set before the box opens, so further failures add no second box.
    if (std::exchange (warned, true))
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, tr (Journal::writeErrorTitle),
        // TRANSLATORS: %s is why, such as "Cannot write /home/…/Journal.csv: No space left on device".
        Texts::fill (tr ("The sitting could not be written to the journal.\n\n%s\n\nKalmora keeps it and tries again when the next sitting ends."),
                     { error }), tr ("ok"));
}
