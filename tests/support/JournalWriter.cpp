// Rewrites a journal again and again, changing its first sitting's note each time, until it is
// killed: for the tests that kill a rewrite halfway.
//   kalmora_journal_writer FILE
#include "journal/JournalFile.h"
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kalmora_journal_writer FILE\n";
        return 2;
    }

    const juce::File file (juce::String::fromUTF8 (argv[1]));
    auto first = JournalFile::read (file).entries.at (0);

    for (int i = 0;; ++i)
    {
        auto next = first;
        next.note = "rewrite " + juce::String (i);

        if (JournalFile::rewrite (file, { first, next }, false).failed())
            return 1;

        first = next;
    }
}
