/*
 * Shows the quiet and reminder options and passes what is set on to the two models it is given.
 * The constructor fills the controls from the models and then listens to both until the
 * destructor. Each change to a reminder control runs reminderChanged(), which builds a whole
 * Reminder from the controls and sets it. A change message from a model comes back only as far as
 * showNotes(): the controls are filled once and not read from the models again, so a message can't
 * overwrite what is being typed.
 */
#include "routine/RoutineComponent.h"
#include "quiet/NotificationQuiet.h"
#include "reminder/DailyReminder.h"
#include "desktop/Fonts.h"
#include "common/ClockText.h"
#include "common/Texts.h"

namespace
{
    // Monday first, so an ISO weekday (1 to 7) less one is the index, here and in the two arrays
    // below. The texts are only marked here and are translated where they are used; the context
    // "weekday" has to match the one given to trContext().
    constexpr const char* dayShortNames[] = { NC_ ("weekday", "Mon"), NC_ ("weekday", "Tue"), NC_ ("weekday", "Wed"),
                                              NC_ ("weekday", "Thu"), NC_ ("weekday", "Fri"), NC_ ("weekday", "Sat"),
                                              NC_ ("weekday", "Sun") };
    constexpr const char* dayNames[] = { N_ ("Monday"), N_ ("Tuesday"), N_ ("Wednesday"), N_ ("Thursday"), N_ ("Friday"),
                                         N_ ("Saturday"), N_ ("Sunday") };
    constexpr const char* dayTooltips[] = { N_ ("tick to be reminded on Mondays"), N_ ("tick to be reminded on Tuesdays"),
                                            N_ ("tick to be reminded on Wednesdays"), N_ ("tick to be reminded on Thursdays"),
                                            N_ ("tick to be reminded on Fridays"), N_ ("tick to be reminded on Saturdays"),
                                            N_ ("tick to be reminded on Sundays") };

    // In minutes after midnight: 450 is 07:30. Offered while no reminder is on.
    constexpr auto defaultTime = 7 * 60 + 30;
    const auto badTextColour = juce::Colours::red;

    // Where the locale's clock is 24-hour "07:30", only that form is taken, as the file keeps it;
    // elsewhere the locale's own ("7:30 PM", "19時30分") too.
    bool clockIsPlain()
    {
        return ClockText::formatOf() == "%H:%M";
    }

    // Gives minutes after midnight, or nullopt for text that neither form reads, which
    // reminderChanged() takes as not a time yet.
    std::optional<int> typedTime (const juce::String& text)
    {
        if (const auto time = Reminder::parseTime (text))
            return time;

        return clockIsPlain() ? std::nullopt : ClockText::read (text);
    }

    void setUpNote (juce::Label& note)
    {
        note.setFont (Fonts::ofHeight (13.0f));
        note.setColour (juce::Label::textColourId, juce::Colours::darkgrey);
        note.setJustificationType (juce::Justification::topLeft);
    }
}

RoutineComponent::RoutineComponent (NotificationQuiet& quietToUse, DailyReminder& reminderToUse)
    : quiet (quietToUse), reminder (reminderToUse)
{
    quietBox.setTooltip (tr ("tick to silence the desktop's notifications from a sitting's start until its end, a pause or a reset"));
    quietBox.setToggleState (quiet.isEnabled(), juce::dontSendNotification);
    // The notes are refreshed here as well, so they don't depend on the model sending a change
    // message.
    quietBox.onClick = [this]
    {
        quiet.setEnabled (quietBox.getToggleState());
        showNotes();
    };
    addAndMakeVisible (quietBox);

    setUpNote (quietNote);
    addAndMakeVisible (quietNote);

    const auto& set = reminder.get();
    reminderBox.setTooltip (tr ("tick for a desktop notification at this time each day it is ticked for, unless a sitting was already sat that day"));
    reminderBox.setToggleState (set.isOn(), juce::dontSendNotification);
    reminderBox.onClick = [this] { reminderChanged(); };
    addAndMakeVisible (reminderBox);

    timeEditor.setTitle (tr ("Reminder time"));
    timeEditor.setTooltip (clockIsPlain() ? tr ("the time of day, 24-hour, such as 07:30")
                                          // TRANSLATORS: the reminder time box's tooltip: the time in the locale's form, then 24-hour.
                                          : Texts::fill (tr ("the time of day, such as %s or %s"), { ClockText::write (19 * 60 + 30), "19:30" }));
    // minuteOfDay is followed only while the reminder is on, as it may hold no value otherwise.
    timeEditor.setText (ClockText::write (set.isOn() ? *set.minuteOfDay : defaultTime), false);

    // Five characters are just enough for "07:30". Elsewhere any character is let through, since
    // the locale's time may hold letters, as in "7:30 PM".
    if (clockIsPlain())
        timeEditor.setInputRestrictions (5, "0123456789:");
    else
        timeEditor.setInputRestrictions (24);

    // Runs at each edit, so with text on its way to becoming a time too.
    timeEditor.onTextChange = [this] { reminderChanged(); };
    addAndMakeVisible (timeEditor);

    addAndMakeVisible (daysLabel);

    for (int day = 1; day <= 7; ++day)
    {
        auto& box = dayBoxes[day - 1];
        box.setButtonText (trContext ("weekday", dayShortNames[day - 1]));
        box.setTitle (tr (dayNames[day - 1]));
        box.setTooltip (tr (dayTooltips[day - 1]));
        // Asked of the reminder rather than looked up in its days, because an empty list there
        // stands for every day.
        box.setToggleState (set.appliesOn (day), juce::dontSendNotification);
        box.onClick = [this] { reminderChanged(); };
        addAndMakeVisible (box);
    }

    setUpNote (reminderNote);
    addAndMakeVisible (reminderNote);

    reminder.addChangeListener (this);
    quiet.addChangeListener (this);
    // No change message has come yet, so the enabled state and the notes are first set by hand.
    showReminderControls();
    showNotes();
}

RoutineComponent::~RoutineComponent()
{
    // The models are held by reference and may outlive this component; left on their lists, it
    // would be called after it is gone.
    quiet.removeChangeListener (this);
    reminder.removeChangeListener (this);
}

void RoutineComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showNotes();
}

// Goes by the tick box and not by the model: with a bad time or no day the model may have no
// reminder on, yet the time and days must stay open to be put right.
void RoutineComponent::showReminderControls()
{
    const auto on = reminderBox.getToggleState();
    timeEditor.setEnabled (on);
    // A disabled editor draws its text as before; faded, like the boxes' names.
    timeEditor.setAlpha (on ? 1.0f : 0.5f);
    daysLabel.setEnabled (on);

    for (auto& box : dayBoxes)
        box.setEnabled (on);
}

void RoutineComponent::reminderChanged()
{
    showReminderControls();

    const auto time = typedTime (timeEditor.getText());
    // Text that is no time counts as bad only while the box is ticked, so it can't keep the
    // reminder from being turned off.
    const auto bad = reminderBox.getToggleState() && ! time.has_value();
    // Both outlines are coloured, since the editor draws the focused one while it is typed in. The
    // usual colours come from the look and feel: the editor's own findColour() would return the
    // red set earlier.
    timeEditor.setColour (juce::TextEditor::outlineColourId,
                          bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::outlineColourId));
    timeEditor.setColour (juce::TextEditor::focusedOutlineColourId,
                          bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::focusedOutlineColourId));
    timeEditor.repaint();

    if (bad)
        return;

    Reminder shown;

    for (int day = 1; day <= 7; ++day)
        if (dayBoxes[day - 1].getToggleState())
            shown.days.push_back (day);

    // Every day is kept as no days named; no day ticked is no reminder at all.
    const auto anyDay = ! shown.days.empty();

    // anyDay has to be read before this: once the list is cleared, seven days and none look alike.
    if (shown.days.size() == 7)
        shown.days.clear();

    // A ticked box has a readable time by now. "07:30" with Monday to Friday gives 450 and days 1
    // to 5; with all seven, 450 and no days; with none, no time, so no reminder.
    if (reminderBox.getToggleState() && anyDay)
        shown.minuteOfDay = time;

    reminder.set (shown);
    // The note depends on the tick box too, which the model doesn't know of, so it is refreshed
    // even if the model sees no change.
    showNotes();
}

void RoutineComponent::showNotes()
{
    quietNote.setText (quietText (quiet.getWay()), juce::dontSendNotification);

    const auto& set = reminder.get();
    juce::String note;

    // The first case that holds is shown, so an error comes before all else, even with the
    // reminder off. The last case is a ticked box without a reminder in the model, as when no day
    // is ticked; otherwise the note is empty.
    if (const auto error = reminder.getUnitError().isNotEmpty() ? reminder.getUnitError() : reminder.getManagerError();
        error.isNotEmpty())
        // TRANSLATORS: %s says why, such as "could not write /home/…/kalmora-reminder.timer".
        note = Texts::fill (tr ("The reminder could not be set: %s."), { error });
    else if (set.isOn() && reminder.hasUserManager() == false)
        note = tr (noManagerText);
    else if (set.isOn())
        // TRANSLATORS: %s is the reminder's time and days, such as "07:30, Monday to Friday".
        note = Texts::fill (tr ("Next reminders: %s."), { set.describe() });
    else if (reminderBox.getToggleState())
        note = tr ("Tick a day for the reminder.");

    reminderNote.setText (note, juce::dontSendNotification);
}

juce::String RoutineComponent::quietText (std::optional<QuietWay> way)
{
    if (! way.has_value())
        return {};

    // TRANSLATORS: %s is the desktop's notification server, such as GNOME or Xfce.
    return *way == QuietWay::none ? tr (noQuietText) : Texts::fill (tr ("Quiet through %s"), { quietWayName (*way) });
}

std::vector<juce::Rectangle<int>> RoutineComponent::dayBoxBounds (juce::Rectangle<int> row, const std::vector<int>& widths, int gap)
{
    auto needed = 0;

    for (auto w : widths)
        needed += w;

    // At least 1, so that a single width or none doesn't divide by zero.
    const auto gaps = juce::jmax (1, (int) widths.size() - 1);
    // Seven widths of 50 need 350. With a gap of 4, a row of 380 has room for 5 and gets 4; one of
    // 365 gets 2, leaving 3 at its end; one of 340 gets 0 and the last box ends 10 past it.
    const auto each = juce::jlimit (0, gap, (row.getWidth() - needed) / gaps);

    // Past the row's end, rather than a name cut short.
    std::vector<juce::Rectangle<int>> bounds;
    auto x = row.getX();

    for (auto w : widths)
    {
        bounds.push_back ({ x, row.getY(), w, row.getHeight() });
        x += w + each;
    }

    return bounds;
}

int RoutineComponent::timeBoxWidth() const
{
    // As wide as the widest time the locale's clock writes, never narrower than for "07:30".
    auto widest = 0.0f;

    // The samples lie in both halves of the day, so a 12-hour clock's two day markers are both
    // measured.
    for (const auto minute : { 0, 10 * 60 + 30, 12 * 60 + 58, 23 * 60 + 58 })
        widest = juce::jmax (widest, Fonts::widthOf (timeEditor.getFont(), ClockText::write (minute)));

    return juce::jmax (60, (int) std::ceil (widest) + 2 * timeEditor.getLeftIndent() + 8);
}

// Each row is cut off the top of what is left, so the order here is the order on screen. At 460 by
// 180 the rows and gaps take 124 of the 160 inside the margin, and the last note gets 36.
void RoutineComponent::resized()
{
    auto area = getLocalBounds().reduced (10);

    quietBox.setBounds (area.removeFromTop (24));
    quietNote.setBounds (area.removeFromTop (34).withTrimmedLeft (24));
    area.removeFromTop (6);

    auto timeRow = area.removeFromTop (24);
    reminderBox.setBounds (timeRow.removeFromLeft (160));
    timeEditor.setBounds (timeRow.removeFromLeft (timeBoxWidth()));

    area.removeFromTop (6);
    auto days = area.removeFromTop (24).withTrimmedLeft (24);
    daysLabel.setBounds (days.removeFromLeft (juce::jmax (30, (int) std::ceil (Fonts::widthOf (daysLabel.getFont(), daysLabel.getText()))
                                                              + daysLabel.getBorderSize().getLeftAndRight())));

    // Each box as wide as the look and feel draws its tick and name, so the gaps between one
    // name and the next tick are all alike.
    std::vector<int> widths;

    for (auto& box : dayBoxes)
    {
        // The height goes first, as JUCE's own looks work out the font and tick size from it; the
        // width of 0 is replaced by the next call.
        box.setSize (0, days.getHeight());
        box.changeWidthToFitText();
        widths.push_back (box.getWidth());
    }

    const auto bounds = dayBoxBounds (days, widths, 4);

    for (size_t i = 0; i < bounds.size(); ++i)
        dayBoxes[i].setBounds (bounds[i]);

    area.removeFromTop (6);
    reminderNote.setBounds (area.withTrimmedLeft (24));
}
