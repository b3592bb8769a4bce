#include "journal/JournalImport.h"
#include <set>

namespace
{
    constexpr auto insightTimer = "Insight Timer";

    std::optional<int> number (const juce::String& text, int maxDigits)
    {
        const auto t = text.trim();

        if (t.isEmpty() || t.length() > maxDigits || ! t.containsOnly ("0123456789"))
            return std::nullopt;

        return t.getIntValue();
    }

    juce::String plural (int n, const char* one, const char* many)
    {
        return juce::String (n) + " " + (n == 1 ? one : many);
    }

    struct Seen
    {
        explicit Seen (const std::vector<JournalEntry>& journal)
        {
            for (const auto& entry : journal)
                keys.insert ({ entry.started, entry.satSeconds });
        }

        // False for a sitting seen before: in the journal, or earlier in the file.
        bool isNew (const JournalEntry& entry) { return keys.insert ({ entry.started, entry.satSeconds }).second; }

        std::set<std::pair<juce::int64, int>> keys;
    };

    void take (JournalImport::Outcome& outcome, Seen& seen, const JournalEntry& entry)
    {
        if (seen.isNew (entry))
            outcome.added.push_back (entry);
        else
            ++outcome.alreadyThere;
    }

    std::optional<JournalImport::Outcome> readInsight (const juce::StringArray& lines, int headerLine,
                                                       const std::vector<JournalEntry>& journal)
    {
        const auto header = JournalLine::fields (lines[headerLine]);
        const auto column = [&header] (const char* name) { return header.indexOf (name, true); };
        const auto startedAt = column ("Started At"), duration = column ("Duration"), activity = column ("Activity");

        JournalImport::Outcome outcome;
        outcome.source = insightTimer;
        Seen seen (journal);

        for (int i = headerLine + 1; i < lines.size(); ++i)
        {
            if (lines[i].trim().isEmpty())
                continue;

            const auto fields = JournalLine::fields (lines[i]);

            if (fields.size() <= juce::jmax (startedAt, duration))
            {
                ++outcome.unreadable;
                continue;
            }

            const auto kind = activity >= 0 && activity < fields.size() ? fields[activity].trim() : juce::String();

            if (kind.isNotEmpty() && ! kind.equalsIgnoreCase ("meditation"))
            {
                ++outcome.otherActivities;
                continue;
            }

            JournalEntry entry;
            const auto started = JournalImport::insightStart (fields[startedAt], entry.offsetSeconds);
            const auto seconds = JournalImport::insightDuration (fields[duration]);

            if (! started || ! seconds)
            {
                ++outcome.unreadable;
                continue;
            }

            entry.started = *started;
            entry.plannedSeconds = entry.satSeconds = *seconds;
            entry.completed = true;
            take (outcome, seen, entry);
        }

        return outcome;
    }
}

namespace JournalImport
{
    std::optional<juce::int64> insightStart (const juce::String& text, int& offsetSeconds)
    {
        // "07/30/2025 19:05:12" or "07/30/2025 7:05:12 PM"
        auto words = juce::StringArray::fromTokens (text.trim(), " ", {});
        words.removeEmptyStrings();

        if (words.size() != 2 && words.size() != 3)
            return std::nullopt;

        const auto date = juce::StringArray::fromTokens (words[0], "/", {});
        const auto time = juce::StringArray::fromTokens (words[1], ":", {});

        if (date.size() != 3 || time.size() != 3 || date[2].length() != 4)
            return std::nullopt;

        const auto month = number (date[0], 2), day = number (date[1], 2), year = number (date[2], 4);
        auto hour = number (time[0], 2);
        const auto minute = number (time[1], 2), second = number (time[2], 2);

        if (! month || ! day || ! year || ! hour || ! minute || ! second || *minute > 59 || *second > 59)
            return std::nullopt;

        if (words.size() == 3)
        {
            const auto half = words[2].toUpperCase();

            if ((half != "AM" && half != "PM") || *hour < 1 || *hour > 12)
                return std::nullopt;

            hour = *hour % 12 + (half == "PM" ? 12 : 0);
        }

        return JournalLine::fromLocal (*year, *month, *day, *hour, *minute, *second, offsetSeconds);
    }

    std::optional<int> insightDuration (const juce::String& text)
    {
        const auto parts = juce::StringArray::fromTokens (text.trim(), ":", {});

        if (parts.size() != 3 && parts.size() != 2)
            return std::nullopt;

        int seconds = 0;

        for (int i = 0; i < parts.size(); ++i)
        {
            const auto n = number (parts[i], i == 0 ? 3 : 2);

            if (! n || (i > 0 && *n > 59))
                return std::nullopt;

            seconds = seconds * 60 + *n;
        }

        // As long as a journal's line may be: at most a day.
        if (seconds <= 0 || seconds > 24 * 3600)
            return std::nullopt;

        return seconds;
    }

    std::optional<Outcome> read (const juce::String& text, const std::vector<JournalEntry>& journal, juce::String& whyNot)
    {
        juce::StringArray lines;
        lines.addLines (text);

        // Kalmora's own: its header first, or lines it would have written.
        const auto firstLine = lines.size() > 0 ? lines[0].trim() : juce::String();

        if (JournalLine::isHeader (firstLine) || JournalLine::parse (firstLine).has_value())
        {
            const auto contents = JournalFile::parse (text);
            Outcome outcome;
            outcome.source = "Kalmora";
            outcome.unreadable = contents.unreadableLines;
            Seen seen (journal);

            for (const auto& entry : contents.entries)
                take (outcome, seen, entry);

            return outcome;
        }

        // Insight Timer's: its header may come after a line or two of its own.
        for (int i = 0; i < juce::jmin (lines.size(), 10); ++i)
        {
            const auto header = JournalLine::fields (lines[i]);

            if (header.contains ("Started At") && header.contains ("Duration"))
                return readInsight (lines, i, journal);
        }

        whyNot = "it is neither Kalmora's journal nor Insight Timer's export (no \"Started At\" and \"Duration\" columns)";
        return std::nullopt;
    }

    juce::Result bringIn (const juce::File& from, const juce::File& journal, Outcome& outcome)
    {
        if (! from.existsAsFile())
            return juce::Result::fail (from.getFullPathName() + " does not exist");

        juce::FileInputStream in (from);

        if (in.failedToOpen())
            return juce::Result::fail ("cannot read " + from.getFullPathName() + ": " + in.getStatus().getErrorMessage());

        juce::String whyNot;
        const auto read = JournalImport::read (in.readEntireStreamAsString(), JournalFile::read (journal).entries, whyNot);

        if (! read)
            return juce::Result::fail (from.getFileName() + " cannot be brought in: " + whyNot);

        outcome = *read;
        return JournalFile::append (journal, outcome.added);
    }

    juce::String Outcome::summary() const
    {
        juce::StringArray parts { plural ((int) added.size(), "sitting came in", "sittings came in") };

        if (alreadyThere > 0)
            parts.add (plural (alreadyThere, "was in the journal already", "were in the journal already"));

        juce::StringArray leftOut;

        if (otherActivities > 0)
            leftOut.add (plural (otherActivities, "row of another activity", "rows of other activities"));

        if (unreadable > 0)
            leftOut.add (plural (unreadable, "line that could not be read", "lines that could not be read"));

        if (! leftOut.isEmpty())
            parts.add (leftOut.joinIntoString (" and ") + (otherActivities + unreadable == 1 ? " was" : " were") + " left out");

        return "From " + source + ": " + parts.joinIntoString ("; ") + ".";
    }
}
