#include "journal/JournalComponent.h"
#include "journal/JournalText.h"
#include "desktop/Fonts.h"

namespace
{
    constexpr int square = 14, gap = 2;
    constexpr const char* totalNames[] = { "Today", "Last 7 days", "This month", "All time" };
}

//==============================================================================
// Twelve weeks, a column each, the locale's first weekday at the top; a day is darker the
// longer it was sat, up to an hour.
class JournalComponent::Calendar final : public juce::Component
{
public:
    explicit Calendar (const JournalSummary::Summary& s) : summary (s) {}

    void paint (juce::Graphics& g) override
    {
        for (int week = 0; week < JournalSummary::calendarWeeks; ++week)
        {
            for (int day = 0; day < 7; ++day)
            {
                const auto index = week * 7 + day;

                if (summary.calendarStart + index > summary.currentDay)
                    continue;

                const juce::Rectangle<float> r ((float) (week * (square + gap)), (float) (day * (square + gap)),
                                                (float) square, (float) square);
                const auto minutes = summary.calendarMinutes[(size_t) index];
                const auto depth = minutes <= 0 ? 0.0f : 0.25f + 0.75f * juce::jmin (1.0f, (float) minutes / 60.0f);

                g.setColour (juce::Colours::white.interpolatedWith (juce::Colours::darkslategrey, depth));
                g.fillRect (r);
                g.setColour (summary.calendarStart + index == summary.currentDay ? juce::Colours::black
                                                                             : juce::Colours::lightgrey);
                g.drawRect (r, 1.0f);
            }
        }
    }

private:
    const JournalSummary::Summary& summary;
};

//==============================================================================
JournalComponent::JournalComponent (Journal& j, juce::PropertySet& practiceSettings)
    : journal (j), settings (practiceSettings)
{
    const auto addLabel = [this] (const juce::String& name, const juce::String& text)
    {
        auto label = std::make_unique<juce::Label> (name, text);
        addAndMakeVisible (*label);
        return label;
    };

    for (auto* name : ::totalNames)
    {
        totalNames.add (addLabel (name, name).release());
        totalValues.add (addLabel (juce::String (name) + " total", {}).release());
        totalValues.getLast()->setJustificationType (juce::Justification::topLeft);
        totalNames.getLast()->setFont (Fonts::ofHeight (15.0f, juce::Font::bold));
    }

    calendarLabel = addLabel ("calendarLabel", "Last twelve weeks");
    calendar = std::make_unique<Calendar> (summary);
    calendar->setTitle ("Last twelve weeks");
    addAndMakeVisible (*calendar);

    latestTitle = addLabel ("latestTitle", "Latest sittings");
    latestLabel = addLabel ("latestSittings", {});
    latestLabel->setJustificationType (juce::Justification::topLeft);

    streakToggle = std::make_unique<juce::ToggleButton> ("show streak");
    addAndMakeVisible (*streakToggle);
    streakToggle->setToggleState (getSettings().getBoolValue (showStreakKey, false), juce::dontSendNotification);
    streakToggle->addListener (this);
    streakLabel = addLabel ("streakLabel", {});

    noteLabel = addLabel ("noteLabel", {});
    noteLabel->setJustificationType (juce::Justification::topLeft);

    exportButton = std::make_unique<juce::TextButton> ("export...");
    exportButton->setTooltip ("click here to save a copy of the journal");
    addAndMakeVisible (*exportButton);
    exportButton->addListener (this);

    journal.addChangeListener (this);
    refresh();
}

JournalComponent::~JournalComponent()
{
    journal.removeChangeListener (this);
    exportButton->removeListener (this);
    streakToggle->removeListener (this);
}

void JournalComponent::refresh()
{
    const auto contents = JournalFile::read (journal.getFile());
    summary = JournalSummary::summarise (contents.entries, (juce::int64) std::time (nullptr),
                                         JournalSummary::localeFirstWeekday());
    unreadableLines = contents.unreadableLines;

    const JournalSummary::Total* totals[] = { &summary.today, &summary.lastSevenDays, &summary.thisMonth, &summary.allTime };

    for (int i = 0; i < 4; ++i)
        totalValues[i]->setText (JournalText::total (totals[i]->seconds, totals[i]->sittings), juce::dontSendNotification);

    juce::StringArray lines;

    for (const auto& entry : summary.latest)
        lines.add (JournalText::sittingLine (entry));

    latestLabel->setText (lines.isEmpty() ? juce::String ("No sittings yet.") : lines.joinIntoString ("\n"),
                          juce::dontSendNotification);

    noteLabel->setText (unreadableLines == 0 ? juce::String()
                                             : juce::String (unreadableLines) + (unreadableLines == 1 ? " line" : " lines")
                                                 + " of the file could not be read and were left as they are.",
                        juce::dontSendNotification);

    showStreak();
    calendar->setDescription (JournalText::calendarDescription (summary));
    calendar->repaint();
}

void JournalComponent::showStreak()
{
    streakLabel->setVisible (streakToggle->getToggleState());
    streakLabel->setText (juce::String (summary.streak) + (summary.streak == 1 ? " day in a row" : " days in a row"),
                          juce::dontSendNotification);
}

void JournalComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void JournalComponent::buttonClicked (juce::Button* button)
{
    if (button == streakToggle.get())
    {
        getSettings().setValue (showStreakKey, streakToggle->getToggleState());
        showStreak();
    }
    else if (button == exportButton.get())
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
    const auto column = (getWidth() - 20) / 4;

    for (int i = 0; i < 4; ++i)
    {
        totalNames[i]->setBounds (10 + i * column, 10, column, 20);
        totalValues[i]->setBounds (10 + i * column, 30, column, 36);
    }

    calendarLabel->setBounds (10, 76, 200, 20);
    calendar->setBounds (14, 98, JournalSummary::calendarWeeks * (square + gap), 7 * (square + gap));

    const auto right = 230, rightWidth = getWidth() - right - 10;
    streakToggle->setBounds (right, 96, rightWidth, 20);
    streakLabel->setBounds (right, 118, rightWidth, 20);
    noteLabel->setBounds (right, 142, rightWidth, 40);
    exportButton->setBounds (right, 186, 100, 20);

    latestTitle->setBounds (10, 216, 200, 20);
    latestLabel->setBounds (10, 236, getWidth() - 20, getHeight() - 246);
}
