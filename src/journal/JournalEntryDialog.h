#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/JournalEntry.h"

// The window that asks for a sitting sat without Kalmora (no `base`), or for a sitting's new
// day, start and time sat. It leaves the program running; `onEntry` gets the sitting typed,
// when it differs from `base`, as long as `asker` is still there.
namespace JournalEntryDialog
{
    void ask (const std::optional<JournalEntry>& base, juce::Component& asker,
              std::function<void (const JournalEntry&)> onEntry);
}
