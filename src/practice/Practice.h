#pragma once

#include "common/SettingsFile.h"
#include "common/SettingsStore.h"
#include "desktop/SittingLock.h"
#include "desktop/SleepInhibitor.h"
#include "journal/Journal.h"
#include "journal/JournalWarning.h"
#include "quiet/NotificationQuiet.h"
#include "reminder/DailyReminder.h"
#include "saved/SavedSittingStore.h"

// What the person's practice keeps beyond the preferences, which the windows show and the
// sitting works on: Practice.settings, the journal, the saved sittings, the notifications'
// quiet, the daily reminder, and what a sitting holds while it runs. One for the process,
// made before the windows and gone after them (the application holds it; a timer panel made
// on its own, in a test, shares or makes it).
class Practice final
{
public:
    Practice() = default;

    juce::PropertySet& getSettings() noexcept          { return settings.get(); }
    Journal& getJournal() noexcept                     { return journal; }
    SavedSittingStore& getSavedSittings() noexcept     { return savedSittings; }
    NotificationQuiet& getQuiet() noexcept             { return quiet; }
    DailyReminder& getReminder() noexcept              { return reminder; }

    // Held exactly while a sitting's countdown runs.
    std::vector<WhileSitting*> heldWhileSitting()      { return { &sleepInhibitor, &sittingLock, &quiet }; }

private:
    // ~/.Kalmora/Practice.settings: every setting beyond the preferences.
    SettingsStore settings { SettingsFile::practiceOptions() };
    Journal journal;
    JournalWarning journalWarning { journal };
    SavedSittingStore savedSittings;
    NotificationQuiet quiet { settings.get() };
    DailyReminder reminder { settings.get() };
    SleepInhibitor sleepInhibitor;
    SittingLock sittingLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Practice)
};
