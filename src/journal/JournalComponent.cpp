#include "journal/JournalComponent.h"
#include "journal/JournalText.h"
#include "journal/JournalEntryDialog.h"
#include "journal/JournalRow.h"
#include "desktop/AskingWindow.h"
#include "desktop/Fonts.h"
#include "common/Texts.h"

namespace
{
    constexpr const char* totalTitles[] = { N_ ("Today"), N_ ("Last 7 days"), N_ ("This month"), N_ ("All time") };
    constexpr const char* totalNamesOf[] = { N_ ("Today total"), N_ ("Last 7 days total"), N_ ("This month total"), N_ ("All time total") };
}

//==============================================================================
JournalComponent::JournalComponent (Journal& j, juce::PropertySet& practiceSettings)
    : journal (j), settings (practiceSettings)
{
    for (int i = 0; i < 4; ++i)
    {
        totalNames[i].setName (tr (totalTitles[i]));
        totalNames[i].setText (tr (totalTitles[i]), juce::dontSendNotification);
        totalNames[i].setFont (Fonts::ofHeight (15.0f, juce::Font::bold));
        totalValues[i].setName (tr (totalNamesOf[i]));
        totalValues[i].setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (totalNames[i]);
        addAndMakeVisible (totalValues[i]);
    }

    addAndMakeVisible (calendarLabel);
    calendar.setTitle (tr ("Last twelve weeks"));
    addAndMakeVisible (calendar);

    addAndMakeVisible (sittingsTitle);
    sittingsList.setTitle (tr ("Sittings"));
    sittingsList.setRowHeight (JournalRow::height (false));
    sittingsList.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    sittingsList.setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    sittingsList.setOutlineThickness (1);
    addAndMakeVisible (sittingsList);

    addButton.setTooltip (tr ("click here to add a sitting sat without Kalmora"));
    changeButton.setTooltip (tr ("click here to change the selected sitting's day, start or time sat"));
    deleteButton.setTooltip (tr ("click here to delete the selected sitting; Ctrl+Z brings it back"));
    addButton.onClick = [this] { askForSitting (std::nullopt); };
    changeButton.onClick = [this] { askForSitting (selected()); };
    deleteButton.onClick = [this]
    {
        if (const auto sitting = selected())
            change ({ sitting, std::nullopt });
    };

    for (auto* button : { &addButton, &changeButton, &deleteButton })
        addAndMakeVisible (*button);

    addAndMakeVisible (noteTitle);
    noteEditor.setTitle (tr ("Note on the selected sitting"));
    noteEditor.setTooltip (tr ("a line about the selected sitting; Return keeps it"));
    noteEditor.onReturnKey = [this] { noteEdited(); };
    noteEditor.onFocusLost = [this] { noteEdited(); };
    noteEditor.setInputRestrictions (JournalLine::longestNote);
    noteEditor.addKeyListener (this);
    addAndMakeVisible (noteEditor);

    streakToggle.setToggleState (getSettings().getBoolValue (showStreakKey, false), juce::dontSendNotification);
    streakToggle.onClick = [this]
    {
        getSettings().setValue (showStreakKey, streakToggle.getToggleState());
        showStreak();
    };
    addAndMakeVisible (streakToggle);
    addAndMakeVisible (streakLabel);

    noteLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (noteLabel);

    exportButton.setTooltip (tr ("click here to save a copy of the journal"));
    exportButton.onClick = [this] { askWhereToExport(); };
    addAndMakeVisible (exportButton);

    importButton.setTooltip (tr ("click here to bring in the sittings of another timer (Insight Timer's export) or of another Kalmora journal"));
    importButton.onClick = [this] { askWhatToImport(); };
    addAndMakeVisible (importButton);

    journal.addChangeListener (this);
    refresh();
}

JournalComponent::~JournalComponent()
{
    noteEditor.removeKeyListener (this);
    journal.removeChangeListener (this);
}

void JournalComponent::refresh()
{
    // The one selected stays so; a sitting new since the last reading (the one just sat) is
    // selected for its note, and the newest when none is.
    const auto wasSelected = selected();
    const auto newest = summary.sittings.empty() ? std::optional<JournalEntry>() : std::optional (summary.sittings.front());

    const auto contents = JournalFile::read (journal.getFile());
    summary = JournalSummary::summarise (contents.entries, (juce::int64) std::time (nullptr),
                                         JournalSummary::localeFirstWeekday());
    unreadableLines = contents.unreadableLines;

    const JournalSummary::Total* totals[] = { &summary.today, &summary.lastSevenDays, &summary.thisMonth, &summary.allTime };

    for (int i = 0; i < 4; ++i)
        totalValues[i].setText (JournalText::total (totals[i]->seconds, totals[i]->sittings), juce::dontSendNotification);

    sittingsList.updateContent();
    sittingsList.repaint();

    const auto rowOf = [this] (const JournalEntry& sitting)
    {
        return (int) (std::find (summary.sittings.begin(), summary.sittings.end(), sitting) - summary.sittings.begin());
    };

    auto row = -1;

    if (toSelect.has_value())
        row = rowOf (*std::exchange (toSelect, std::nullopt));
    else if (! summary.sittings.empty() && newest.has_value() && summary.sittings.front().started > newest->started)
        row = 0;
    else if (wasSelected.has_value())
        row = rowOf (*wasSelected);

    // Otherwise the newest, so the note box always has a sitting to write on.
    if (! juce::isPositiveAndBelow (row, (int) summary.sittings.size()))
        row = 0;

    if (juce::isPositiveAndBelow (row, (int) summary.sittings.size()))
        sittingsList.selectRow (row);
    else
        sittingsList.deselectAllRows();

    showSelected();

    noteLabel.setText (unreadableLines == 0 ? juce::String() : unreadableNote (unreadableLines), juce::dontSendNotification);

    showStreak();
    calendar.setDescription (JournalText::calendarDescription (summary));
    calendar.repaint();
}

juce::String JournalComponent::unreadableNote (int lines)
{
    // TRANSLATORS: English says "were" for one line too.
    return Texts::fill (trPlural ("%d line of the file could not be read and were left as they are.",
                                  "%d lines of the file could not be read and were left as they are.",
                                  (unsigned long) lines),
                        { juce::String (lines) });
}

void JournalComponent::showStreak()
{
    streakLabel.setVisible (streakToggle.getToggleState());
    streakLabel.setText (Texts::fill (trPlural ("%d day in a row", "%d days in a row", (unsigned long) summary.streak),
                                      { juce::String (summary.streak) }),
                          juce::dontSendNotification);
}

void JournalComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Change messages arrive later on the message thread and several may be merged into one.
    // Reading the whole file again means none of those sittings is missed.
    refresh();
}

void JournalComponent::askWhereToExport()
{
    exportChooser = std::make_unique<juce::FileChooser> (tr ("Export the journal"),
                                                         juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                             // TRANSLATORS: the name offered for the exported file.
                                                             .getChildFile (tr ("Kalmora journal.csv")),
                                                         "*.csv");

    exportChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                                [this] (const juce::FileChooser& chooser)
                                {
                                    const auto target = chooser.getResult();

                                    if (target == juce::File())
                                        return;

                                    const auto error = exportTo (target);

                                    if (error.isNotEmpty())
                                        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon,
                                                                                tr (Journal::writeErrorTitle), error, tr ("ok"));
                                });
}

//==============================================================================
std::optional<JournalEntry> JournalComponent::selected() const
{
    const auto row = sittingsList.getSelectedRow();

    if (! juce::isPositiveAndBelow (row, (int) summary.sittings.size()))
        return std::nullopt;

    return summary.sittings[(size_t) row];
}

void JournalComponent::showSelected()
{
    // A note typed for the sitting selected before is kept before another is shown.
    noteEdited();

    const auto sitting = selected();
    changeButton.setEnabled (sitting.has_value());
    deleteButton.setEnabled (sitting.has_value());
    noteEditor.setEnabled (sitting.has_value());
    noteFor = sitting;
    noteEditor.setText (sitting.has_value() ? sitting->note : juce::String(), false);
    noteShown = noteEditor.getText();
}

bool JournalComponent::makeChange (const JournalFile::Edit& edit, JournalFile::Edit* undo)
{
    const auto result = journal.edit (edit, ! changedThisSession, undo);

    if (result.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, tr (Journal::writeErrorTitle),
                                                result.getErrorMessage(), tr ("ok"), this);
        return false;
    }

    changedThisSession = true;

    // What the change made is selected once the journal is read again; refreshed now, so a
    // second change in a row finds it.
    toSelect = edit.to;
    refresh();
    return true;
}

bool JournalComponent::change (const JournalFile::Edit& edit)
{
    JournalFile::Edit undo;

    if (! makeChange (edit, &undo))
        return false;

    undoable.push_back (undo);
    return true;
}

bool JournalComponent::undo()
{
    if (undoable.empty())
        return false;

    // Undone only if what it made is still as it was; it stays to be tried again otherwise.
    const auto last = undoable.back();

    if (makeChange (last, nullptr))
        undoable.pop_back();

    return true;
}

bool JournalComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0))
        return undo();

    return false;
}

bool JournalComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // In the note box, Ctrl+Z takes back what is typed there first; with nothing typed since
    // the note was kept, it undoes the journal's last change, as everywhere in the window.
    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0) && noteEditor.getText() == noteShown)
        return undo();

    return false;
}

void JournalComponent::noteEdited()
{
    // Only what the person typed: a note written by hand with line breaks shows on one line,
    // and is not rewritten for being shown.
    if (! noteFor.has_value() || noteEditor.getText() == noteShown)
        return;

    const auto note = noteEditor.getText().replaceCharacters ("\r\n", "  ").trim();
    noteShown = noteEditor.getText();

    if (note == noteFor->note)
        return;

    const auto sitting = *noteFor;
    auto noted = sitting;
    noted.note = note;
    noteFor = noted;
    change ({ sitting, noted });
}

void JournalComponent::askForSitting (const std::optional<JournalEntry>& base)
{
    JournalEntryDialog::ask (base, *this, [this, base] (const JournalEntry& typed) { change ({ base, typed }); });
}

int JournalComponent::getNumRows()
{
    return (int) summary.sittings.size();
}

void JournalComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (! juce::isPositiveAndBelow (row, (int) summary.sittings.size()))
        return;

    if (isSelected)
        g.fillAll (juce::Colour (0xffd0e4f5));

    // The sitting, and its note below it.
    const auto& sitting = summary.sittings[(size_t) row];
    auto area = juce::Rectangle<int> (width, height).reduced (6, JournalRow::margin);
    g.setColour (juce::Colours::black);
    g.setFont (Fonts::ofHeight (14.0f));
    g.drawFittedText (JournalText::sittingLine (sitting), area.removeFromTop (JournalRow::lineHeight), juce::Justification::centredLeft, 1);
    g.setColour (juce::Colours::darkgrey);
    g.setFont (Fonts::ofHeight (13.0f));
    g.drawFittedText (sitting.note, area, juce::Justification::centredLeft, 1);
}

int JournalComponent::getHeightForRow (int row)
{
    // A sitting with no note is one line; one with a note keeps a second line for it.
    return juce::isPositiveAndBelow (row, (int) summary.sittings.size()) ? JournalRow::heightOf (summary.sittings[(size_t) row]) : 0;
}

juce::String JournalComponent::getNameForRow (int row)
{
    if (! juce::isPositiveAndBelow (row, (int) summary.sittings.size()))
        return {};

    const auto& sitting = summary.sittings[(size_t) row];
    const auto line = JournalText::sittingLine (sitting).replace ("  (", ", (");
    // TRANSLATORS: a sitting as a screen reader reads the list: the sitting's line, then its note.
    return sitting.note.isEmpty() ? line : Texts::fill (tr ("%s: %s"), { line, sitting.note });
}

void JournalComponent::selectedRowsChanged (int)
{
    showSelected();
}

void JournalComponent::deleteKeyPressed (int)
{
    deleteButton.triggerClick();
}

void JournalComponent::returnKeyPressed (int)
{
    changeButton.triggerClick();
}

void JournalComponent::askWhatToImport()
{
    importChooser = std::make_unique<juce::FileChooser> (tr ("Import sittings"),
                                                         juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                         "*.csv");

    importChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::canSelectMultipleItems,
                                [this] (const juce::FileChooser& chooser) { bringIn (chooser.getResults()); });
}

void JournalComponent::bringIn (const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
        return;

    juce::StringArray lines;
    auto anyFailed = false;

    for (const auto& line : JournalImport::bringInEach (files, [this] (const juce::File& from, JournalImport::Outcome& outcome)
                                                        { return journal.bringIn (from, outcome); }))
    {
        lines.add (line.text);
        anyFailed = anyFailed || line.refused;
    }

    AskingWindow::tell (anyFailed ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon,
                        tr (importTitle), lines.joinIntoString ("\n"), *this);
}

juce::String JournalComponent::exportTo (const juce::File& target) const
{
    const auto source = journal.getFile();

    if (! source.existsAsFile())
        return tr ("There is no journal to export yet: it begins with the first sitting.");

    if (target == source)
        return {};

    // Written beside the target and moved into place, so a failed copy leaves nothing half.
    juce::TemporaryFile temporary (target);

    if (! source.copyFileTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
        return Texts::fill (tr ("The journal could not be saved as %s."), { target.getFullPathName() });

    return {};
}

//==============================================================================
std::array<int, 4> JournalComponent::totalColumns()
{
    // A quarter of the 440 pixels English has each, or what a name needs.
    std::array<int, 4> columns;

    for (int i = 0; i < 4; ++i)
        columns[(size_t) i] = Fonts::labelWidth (totalNames[i], (440 - 20) / 4);

    return columns;
}

namespace
{
    // A line drawn narrower than this much of its width reads as cut.
    constexpr float leastLineSqueeze = 0.8f;

    // Whether drawFittedText shows all of a text in an area, each line squeezed no narrower
    // than leastLineSqueeze: its glyphs laid out as it lays them out, against the same glyphs on
    // one line (an ellipsis changes the glyphs, a squeezed line is narrower than they are).
    bool fittedTextShowsWhole (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, int maxLines, float minimumScale)
    {
        juce::GlyphArrangement fitted, oneLine;
        fitted.addFittedText (font, text, 0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(),
                              juce::Justification::topLeft, maxLines, minimumScale);
        oneLine.addLineOfText (font, text.trim(), 0.0f, 0.0f);

        const auto inked = [] (juce::GlyphArrangement& glyphs)
        {
            std::vector<int> ink;

            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                if (! glyphs.getGlyph (i).isWhitespace())
                    ink.push_back (i);

            return ink;
        };

        const auto drawn = inked (fitted), whole = inked (oneLine);

        if (drawn.size() != whole.size())
            return false;

        for (size_t i = 0; i < drawn.size(); ++i)
            if (fitted.getGlyph (drawn[i]).getCharacter() != oneLine.getGlyph (whole[i]).getCharacter())
                return false;

        for (size_t first = 0, i = 1; i <= drawn.size(); ++i)
        {
            if (i < drawn.size() && std::abs (fitted.getGlyph (drawn[i]).getBaselineY() - fitted.getGlyph (drawn[first]).getBaselineY()) < 1.0f)
                continue;

            const auto has = fitted.getGlyph (drawn[i - 1]).getRight() - fitted.getGlyph (drawn[first]).getLeft();
            const auto needs = oneLine.getGlyph (whole[i - 1]).getRight() - oneLine.getGlyph (whole[first]).getLeft();

            if (has < needs * leastLineSqueeze - 0.5f)
                return false;

            first = i;
        }

        return true;
    }
}

int JournalComponent::heightToShow (juce::Label& label, const juce::String& text, int width, int atLeast)
{
    // As LookAndFeel_V2::drawLabel draws it: as many lines as the font fits in its height.
    auto& look = label.getLookAndFeel();
    const auto font = look.getLabelFont (label);
    const auto border = look.getLabelBorderSize (label);
    const auto lineHeight = font.getHeight();
    auto height = atLeast;

    for (int tries = 0; tries < 8; ++tries)
    {
        const auto area = border.subtractedFrom (juce::Rectangle<int> (width, height));
        const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / lineHeight));

        if (text.trim().isEmpty() || fittedTextShowsWhole (font, text, area, lines, label.getMinimumHorizontalScale()))
            break;

        height = (int) std::ceil ((float) (lines + 1) * lineHeight) + border.getTopAndBottom();
    }

    return height;
}

int JournalComponent::idealWidth()
{
    const auto columns = totalColumns();
    return juce::jmax (440, 20 + columns[0] + columns[1] + columns[2] + columns[3]);
}

void JournalComponent::resized()
{
    auto area = getLocalBounds().reduced (10);

    // The four totals in columns, each its name over its value, and as wide as its name.
    auto totals = area.removeFromTop (56);
    const auto columns = totalColumns();

    for (int i = 0; i < 4; ++i)
    {
        auto c = totals.removeFromLeft (columns[(size_t) i]);
        totalNames[i].setBounds (c.removeFromTop (20));
        totalValues[i].setBounds (c.removeFromTop (36));
    }

    // The calendar on the left, the streak, the note and export on the right.
    area.removeFromTop (10);
    auto middle = area.removeFromTop (22 + JournalCalendar::height);
    auto left = middle.removeFromLeft (220);
    calendarLabel.setBounds (left.removeFromTop (20).withWidth (200));
    left.removeFromTop (2);
    calendar.setBounds (left.withSize (JournalCalendar::width, JournalCalendar::height));

    middle.removeFromTop (20);
    streakToggle.setBounds (middle.removeFromTop (20));
    middle.removeFromTop (2);
    streakLabel.setBounds (middle.removeFromTop (20));
    middle.removeFromTop (4);
    // The note's room is kept whether it shows or not, so the buttons under it stay put: as high
    // as it needs at its longest (each plural form, up to three digits), as far as there is room.
    auto noteHeight = heightToShow (noteLabel, noteLabel.getText(), middle.getWidth(), 40);

    for (const auto lines : { 1, 2, 5, 101, 102, 105 })
        noteHeight = juce::jmax (noteHeight, heightToShow (noteLabel, unreadableNote (lines), middle.getWidth(), 40));

    noteLabel.setBounds (middle.removeFromTop (juce::jmin (noteHeight, middle.getHeight() - 4 - 20)));
    middle.removeFromTop (4);
    auto buttons = middle.removeFromTop (20);
    exportButton.setBounds (buttons.removeFromLeft (100));
    buttons.removeFromLeft (6);
    importButton.setBounds (buttons.removeFromLeft (100));

    // The sittings, their buttons, and the selected one's note.
    auto noteRow = area.removeFromBottom (24);
    area.removeFromBottom (6);
    auto buttonRow = area.removeFromBottom (24);
    area.removeFromBottom (6);
    sittingsTitle.setBounds (area.removeFromTop (20).withWidth (200));
    sittingsList.setBounds (area);

    for (auto* button : { &addButton, &changeButton, &deleteButton })
    {
        button->setBounds (buttonRow.removeFromLeft (100));
        buttonRow.removeFromLeft (6);
    }

    noteTitle.setBounds (noteRow.removeFromLeft (Fonts::labelWidth (noteTitle, 40)));
    noteEditor.setBounds (noteRow);
}
