#include "journal/JournalComponent.h"
#include "journal/JournalText.h"
#include "desktop/Fonts.h"

namespace
{
    constexpr const char* totalTitles[] = { "Today", "Last 7 days", "This month", "All time" };
}

//==============================================================================
JournalComponent::JournalComponent (Journal& j, juce::PropertySet& practiceSettings)
    : journal (j), settings (practiceSettings)
{
    for (int i = 0; i < 4; ++i)
    {
        totalNames[i].setName (totalTitles[i]);
        totalNames[i].setText (totalTitles[i], juce::dontSendNotification);
        totalNames[i].setFont (Fonts::ofHeight (15.0f, juce::Font::bold));
        totalValues[i].setName (juce::String (totalTitles[i]) + " total");
        totalValues[i].setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (totalNames[i]);
        addAndMakeVisible (totalValues[i]);
    }

    addAndMakeVisible (calendarLabel);
    calendar.setTitle ("Last twelve weeks");
    addAndMakeVisible (calendar);

    addAndMakeVisible (latestTitle);
    latestLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (latestLabel);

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

    exportButton.setTooltip ("click here to save a copy of the journal");
    exportButton.onClick = [this] { askWhereToExport(); };
    addAndMakeVisible (exportButton);

    importButton.setTooltip ("click here to bring in the sittings of another timer (Insight Timer's export) or of another Kalmora journal");
    importButton.onClick = [this] { askWhatToImport(); };
    addAndMakeVisible (importButton);

    journal.addChangeListener (this);
    refresh();
}

JournalComponent::~JournalComponent()
{
    journal.removeChangeListener (this);
}

void JournalComponent::refresh()
{
    const auto contents = JournalFile::read (journal.getFile());
    summary = JournalSummary::summarise (contents.entries, (juce::int64) std::time (nullptr),
                                         JournalSummary::localeFirstWeekday());
    unreadableLines = contents.unreadableLines;

    const JournalSummary::Total* totals[] = { &summary.today, &summary.lastSevenDays, &summary.thisMonth, &summary.allTime };

    for (int i = 0; i < 4; ++i)
        totalValues[i].setText (JournalText::total (totals[i]->seconds, totals[i]->sittings), juce::dontSendNotification);

    juce::StringArray lines;

    for (const auto& entry : summary.latest)
        lines.add (JournalText::sittingLine (entry));

    latestLabel.setText (lines.isEmpty() ? juce::String ("No sittings yet.") : lines.joinIntoString ("\n"),
                          juce::dontSendNotification);

    noteLabel.setText (unreadableLines == 0 ? juce::String()
                                             : juce::String (unreadableLines) + (unreadableLines == 1 ? " line" : " lines")
                                                 + " of the file could not be read and were left as they are.",
                        juce::dontSendNotification);

    showStreak();
    calendar.setDescription (JournalText::calendarDescription (summary));
    calendar.repaint();
}

void JournalComponent::showStreak()
{
    streakLabel.setVisible (streakToggle.getToggleState());
    streakLabel.setText (juce::String (summary.streak) + (summary.streak == 1 ? " day in a row" : " days in a row"),
                          juce::dontSendNotification);
}

void JournalComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void JournalComponent::askWhereToExport()
{
    exportChooser = std::make_unique<juce::FileChooser> ("Export the journal",
                                                         juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                             .getChildFile ("Kalmora journal.csv"),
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
                                                                                Journal::writeErrorTitle, error, "ok");
                                });
}

void JournalComponent::askWhatToImport()
{
    importChooser = std::make_unique<juce::FileChooser> ("Import sittings",
                                                         juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                         "*.csv");

    importChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [this] (const juce::FileChooser& chooser)
                                {
                                    const auto from = chooser.getResult();

                                    if (from == juce::File())
                                        return;

                                    JournalImport::Outcome outcome;
                                    const auto result = journal.bringIn (from, outcome);

                                    if (result.failed())
                                        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, importTitle,
                                                                                result.getErrorMessage(), "ok");
                                    else
                                        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::InfoIcon, importTitle,
                                                                                outcome.summary(), "ok");
                                });
}

juce::String JournalComponent::exportTo (const juce::File& target) const
{
    const auto source = journal.getFile();

    if (! source.existsAsFile())
        return "There is no journal to export yet: it begins with the first sitting.";

    if (target == source)
        return {};

    // Written beside the target and moved into place, so a failed copy leaves nothing half.
    juce::TemporaryFile temporary (target);

    if (! source.copyFileTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
        return "The journal could not be saved as " + target.getFullPathName() + ".";

    return {};
}

//==============================================================================
void JournalComponent::resized()
{
    auto area = getLocalBounds().reduced (10);

    // The four totals in columns, each its name over its value.
    auto totals = area.removeFromTop (56);
    const auto column = totals.getWidth() / 4;

    for (int i = 0; i < 4; ++i)
    {
        auto c = totals.removeFromLeft (column);
        totalNames[i].setBounds (c.removeFromTop (20));
        totalValues[i].setBounds (c.removeFromTop (36));
    }

    // The calendar on the left, the streak, the note and export on the right.
    area.removeFromTop (10);
    auto middle = area.removeFromTop (140);
    auto left = middle.removeFromLeft (220);
    calendarLabel.setBounds (left.removeFromTop (20).withWidth (200));
    left.removeFromTop (2);
    calendar.setBounds (left.withTrimmedLeft (4).withSize (JournalCalendar::width, JournalCalendar::height));

    middle.removeFromTop (20);
    streakToggle.setBounds (middle.removeFromTop (20));
    middle.removeFromTop (2);
    streakLabel.setBounds (middle.removeFromTop (20));
    middle.removeFromTop (4);
    noteLabel.setBounds (middle.removeFromTop (40));
    middle.removeFromTop (4);
    auto buttons = middle.removeFromTop (20);
    exportButton.setBounds (buttons.removeFromLeft (100));
    buttons.removeFromLeft (6);
    importButton.setBounds (buttons.removeFromLeft (100));

    latestTitle.setBounds (area.removeFromTop (20).withWidth (200));
    latestLabel.setBounds (area);
}
