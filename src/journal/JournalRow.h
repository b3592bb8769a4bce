#pragma once

#include "journal/JournalEntry.h"

// A row of the journal's list: the sitting on one line, and below it its note, only when it
// has one, so a list of sittings without notes stays compact.
namespace JournalRow
{
    inline constexpr int margin = 2, lineHeight = 16;

    constexpr int height (bool withNote) noexcept   { return 2 * margin + (withNote ? 2 : 1) * lineHeight; }
    inline int heightOf (const JournalEntry& sitting) { return height (sitting.note.isNotEmpty()); }
}
