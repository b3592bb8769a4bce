#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/Journal.h"
#include "journal/JournalSummary.h"
#include "journal/JournalCalendar.h"
#include "access/FocusRing.h"

// The journal panel: totals for today, the last seven days, this month and all time; a
// calendar of the last twelve weeks shaded by the minutes sat; the latest sittings; the run of
// days in a row, only when asked for; export, and import of another timer's history. Read again from the file whenever it is
// shown and whenever a sitting is recorded, so it also sees what another instance wrote.
class JournalComponent final : public juce::Component,
                               private juce::ChangeListener
{
public:
    static constexpr const char* showStreakKey = "showStreak";
    static constexpr const char* importTitle = "Kalmora Journal Import";

    // `practiceSettings` keeps whether the streak is shown.
    JournalComponent (Journal&, juce::PropertySet& practiceSettings);
    ~JournalComponent() override;

    void refresh();

    void resized() override;

    // For tests.
    const JournalSummary::Summary& getSummary() const noexcept   { return summary; }
    int getUnreadableLines() const noexcept                     { return unreadableLines; }
    juce::ToggleButton& getStreakToggle() noexcept               { return streakToggle; }
    juce::Label& getStreakLabel() noexcept                       { return streakLabel; }
    juce::Label& getLatestLabel() noexcept                       { return latestLabel; }
    juce::TextButton& getExportButton() noexcept                 { return exportButton; }
    juce::TextButton& getImportButton() noexcept                 { return importButton; }
    juce::PropertySet& getSettings() noexcept                    { return settings; }

    // Copies the journal to a file; what went wrong, or an empty text.
    juce::String exportTo (const juce::File&) const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showStreak();
    void askWhereToExport();
    void askWhatToImport();

    Journal& journal;
    JournalSummary::Summary summary;
    int unreadableLines = 0;

    juce::PropertySet& settings;

    juce::Label totalNames[4], totalValues[4];
    juce::Label calendarLabel { "calendarLabel", "Last twelve weeks" };
    JournalCalendar calendar { summary };
    juce::Label latestTitle { "latestTitle", "Latest sittings" }, latestLabel { "latestSittings" };
    juce::ToggleButton streakToggle { "show streak" };
    juce::Label streakLabel { "streakLabel" }, noteLabel { "noteLabel" };
    juce::TextButton exportButton { "export..." }, importButton { "import..." };
    std::unique_ptr<juce::FileChooser> exportChooser, importChooser;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalComponent)
};
