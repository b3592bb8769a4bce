#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/JournalEntry.h"

class AskingWindow;

// The window that asks for a sitting sat without Kalmora (no `base`), or for a sitting's new
// day, start and time sat, written as the journal's list writes them (or as 2026-12-16 and
// 07:30). It leaves the program running and stays open, the wrong box marked, until what is
// typed is a sitting or it is cancelled; `onEntry` then gets the sitting typed, when it
// differs from `base`, as long as `asker` is still there.
namespace JournalEntryDialog
{
    // The window, shown; it deletes itself once answered.
    AskingWindow& ask (const std::optional<JournalEntry>& base, juce::Component& asker,
                       std::function<void (const JournalEntry&)> onEntry);
}
