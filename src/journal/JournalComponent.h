#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/Journal.h"
#include "journal/JournalSummary.h"
#include "journal/JournalCalendar.h"
#include "access/FocusRing.h"
#include "common/Texts.h"

// The journal panel: totals for today, the last seven days, this month and all time; a
// calendar of the last twelve weeks shaded by the minutes sat; the run of days in a row, only
// when asked for; export, and import of another timer's history; and every sitting, newest
// first, to add, change, delete (Ctrl+Z undoes each in turn) and write a note on. Read again
// from the file whenever it is shown and whenever the journal changes, so it also sees what
// another instance wrote; a sitting just sat is selected, for its note.
class JournalComponent final : public juce::Component,
                               private juce::ChangeListener,
                               private juce::KeyListener,
                               private juce::ListBoxModel
{
public:
    static constexpr const char* showStreakKey = "showStreak";
    static constexpr const char* importTitle = N_ ("Kalmora Journal Import");

    // `practiceSettings` keeps whether the streak is shown.
    JournalComponent (Journal&, juce::PropertySet& practiceSettings);
    ~JournalComponent() override;

    void refresh();

    // The window is shown again: its first change keeps a copy of the journal as it was.
    void beginSession() noexcept   { changedThisSession = false; }

    void resized() override;

    // As wide as the totals' names need in the language it speaks, and never narrower than in English.
    int idealWidth();

    // The note on the lines of the journal file that could not be read.
    static juce::String unreadableNote (int lines);

    // How high a label must be, at least `atLeast`, to show all of a text `width` pixels wide.
    static int heightToShow (juce::Label&, const juce::String&, int width, int atLeast);
    bool keyPressed (const juce::KeyPress&) override;

    // Ctrl+Z: the last change made here, undone.
    bool undo();

    // For tests.
    const JournalSummary::Summary& getSummary() const noexcept   { return summary; }
    int getUnreadableLines() const noexcept                     { return unreadableLines; }
    juce::ToggleButton& getStreakToggle() noexcept               { return streakToggle; }
    juce::Label& getStreakLabel() noexcept                       { return streakLabel; }
    juce::ListBox& getSittingsList() noexcept                    { return sittingsList; }
    const std::vector<JournalEntry>& getSittings() const noexcept { return summary.sittings; }
    juce::String getRowText (int row)                            { return getNameForRow (row); }
    juce::TextButton& getAddButton() noexcept                    { return addButton; }
    juce::TextButton& getChangeButton() noexcept                 { return changeButton; }
    juce::TextButton& getDeleteButton() noexcept                 { return deleteButton; }
    juce::TextEditor& getNoteEditor() noexcept                   { return noteEditor; }
    juce::TextButton& getExportButton() noexcept                 { return exportButton; }
    juce::TextButton& getImportButton() noexcept                 { return importButton; }
    juce::PropertySet& getSettings() noexcept                    { return settings; }

    // Copies the journal to a file; what went wrong, or an empty text.
    juce::String exportTo (const juce::File&) const;

    // Makes a change and keeps it for undo; false, with the reason shown, when it failed.
    bool change (const JournalFile::Edit&);

private:
    std::array<int, 4> totalColumns();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showStreak();
    void askWhereToExport();
    void askWhatToImport();
    void askForSitting (const std::optional<JournalEntry>& base);
    void noteEdited();
    void showSelected();
    bool makeChange (const JournalFile::Edit&, JournalFile::Edit* undo);
    void bringIn (const juce::Array<juce::File>&);
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;
    std::optional<JournalEntry> selected() const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    int getHeightForRow (int row) override;
    juce::String getNameForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    Journal& journal;
    JournalSummary::Summary summary;
    int unreadableLines = 0;

    juce::PropertySet& settings;

    juce::Label totalNames[4], totalValues[4];
    juce::Label calendarLabel { "calendarLabel", tr ("Last twelve weeks") };
    JournalCalendar calendar { summary };
    juce::Label sittingsTitle { "sittingsTitle", tr ("Sittings") };
    juce::ListBox sittingsList { tr ("Sittings"), this };
    juce::TextButton addButton { tr ("add...") }, changeButton { tr ("change...") }, deleteButton { tr ("delete") };
    juce::Label noteTitle { "noteTitle", tr ("note") };
    juce::TextEditor noteEditor { tr ("note") };
    std::vector<JournalFile::Edit> undoable;   // each change's undo, the last one last
    std::optional<JournalEntry> toSelect, noteFor;
    juce::String noteShown;   // the note box's text as shown for noteFor
    bool changedThisSession = false;
    juce::ToggleButton streakToggle { tr ("show streak") };
    juce::Label streakLabel { "streakLabel" }, noteLabel { "noteLabel" };
    juce::TextButton exportButton { tr ("export...") }, importButton { tr ("import...") };
    std::unique_ptr<juce::FileChooser> exportChooser, importChooser;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalComponent)
};
