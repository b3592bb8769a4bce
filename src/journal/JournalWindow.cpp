#include "journal/JournalWindow.h"
#include "journal/JournalComponent.h"
#include "common/Texts.h"

JournalWindow::JournalWindow (Journal& journal, juce::PropertySet& practiceSettings, TooltipsOnHover& tooltips)
    : SecondaryWindow (tr (title))
{
    journalComponent = new JournalComponent (journal, practiceSettings);
    journalComponent->setSize (journalComponent->idealWidth(), 560);
    setUp (journalComponent, true, &tooltips);
}

void JournalWindow::visibilityChanged()
{
    SecondaryWindow::visibilityChanged();

    // The panel read the file when it was made, just before it was first shown.
    if (isVisible() && journalComponent != nullptr)
        journalComponent->beginSession();

    if (isVisible() && journalComponent != nullptr && std::exchange (shownBefore, true))
        journalComponent->refresh();
}
