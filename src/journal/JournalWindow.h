#pragma once

#include "desktop/SecondaryWindow.h"
#include "common/Texts.h"

class Journal;
class JournalComponent;

// The Journal window: the journal panel, on the journal and Practice.settings (the streak). It
// reads the journal again each time it is shown.
class JournalWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = N_ ("Journal");

    JournalWindow (Journal&, juce::PropertySet& practiceSettings, TooltipsOnHover&);

    void visibilityChanged() override;

    JournalComponent& getJournalComponent() noexcept { return *journalComponent; }

private:
    JournalComponent* journalComponent = nullptr; // owned as the content component
    bool shownBefore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalWindow)
};
