/*
 * Shows the bell settings in controls and keeps them in step with the plan in both directions. An
 * edit in a strikes, volume, gap, text or sound control goes through change(), which alters a copy
 * of the plan's bells and hands it back; the open-ended box writes to the plan directly. A change
 * made elsewhere comes in through changeListenerCallback() and refills the controls with
 * showSettings(). Filling is done without notification, so it never counts as an edit. For the
 * layout, idealWidth() and resized() both start from the label widths that widths() measures.
 */
#include "bells/BellsComponent.h"
#include "common/DurationText.h"
#include "common/IncDecSlider.h"
#include "desktop/Fonts.h"
#include "access/AccessibleNames.h"
#include "audio/AlarmFormats.h"
#include "common/Texts.h"

namespace
{
    // Indexed by row number, in the order of the Row enum: 0 start, 1 interval, 2 end. The tables
    // below, strikesOf(), volumeOf() and the bells in playRow() keep the same order; if one
    // differed, a row would show, store or ring another bell's setting.
    const BellSettings::Number* const strikeKeys[] { &BellSettings::startStrikes, &BellSettings::intervalStrikes,
                                                     &BellSettings::endStrikes };
    const BellSettings::Number* const volumeKeys[] { &BellSettings::startVolume, &BellSettings::intervalVolume,
                                                     &BellSettings::endVolume };
    // These names are only marked for translation here; the constructor passes them through tr(),
    // so the words are looked up when the panel is built.
    const char* const rowNames[] { N_ ("Start bell"), N_ ("Interval bells"), N_ ("End bell") };
    const char* const strikesNames[] { N_ ("Start bell strikes"), N_ ("Interval bells strikes"), N_ ("End bell strikes") };
    const char* const volumeNames[] { N_ ("Start bell volume"), N_ ("Interval bells volume"), N_ ("End bell volume") };
    const char* const playNames[] { N_ ("play the start bell"), N_ ("play the interval bells"), N_ ("play the end bell") };

    // This colour is also the mark itself: isMarked() compares an editor's outline with it, so it
    // has to differ from the look and feel's normal outline.
    const auto badTextColour = juce::Colours::red;

    // Returns a pointer into p, so one function serves both to read and to store. It is good only
    // while p lives, and the row must be 0 to 2, as nothing checks it.
    int* strikesOf (BellSettings::Practice& p, int row)  { int* const all[] { &p.startStrikes, &p.intervalStrikes, &p.endStrikes }; return all[row]; }
    int* volumeOf (BellSettings::Practice& p, int row)   { int* const all[] { &p.startVolume, &p.intervalVolume, &p.endVolume }; return all[row]; }

    // The panel's columns: a row's label, strikes, volume and play button.
    struct Columns { juce::Rectangle<int> label, strikes, volume, play; };

    // Takes the row by value, so the caller's rectangle stays whole. With a label width of 110 and
    // a row starting at 0, the label spans 10 to 120, strikes 125 to 215, volume 225 to 325 and
    // play 335 to 395. The header and the three bell rows all use it, which keeps their columns in
    // line.
    Columns columnsOf (juce::Rectangle<int> row, int labelWidth)
    {
        Columns c;
        row.removeFromLeft (10);
        c.label = row.removeFromLeft (labelWidth);
        row.removeFromLeft (5);
        c.strikes = row.removeFromLeft (90);
        row.removeFromLeft (10);
        c.volume = row.removeFromLeft (100);
        row.removeFromLeft (10);
        c.play = row.removeFromLeft (60);
        return c;
    }
}

// The plan and the player are held by reference and must outlive this component, whose destructor
// still calls the plan.
BellsComponent::BellsComponent (SittingPlan& planToChange, AlarmPlayer& playerToUse)
    : plan (planToChange), player (playerToUse),
      soundChooser ("intervalFile", juce::File(), true, false, false, AlarmFormats::wildcard(), juce::String(),
                    tr ("(the alarm sound)"))
{
    // A copy that is not const, because strikesOf() and volumeOf() hand out pointers to change it
    // through; here they are only read.
    auto practice = plan.getBells();
    shownBells = practice;
    shownOpenEnded = plan.isOpenEnded();

    // The preferences' sliders: a number with buttons beside it.
    const auto setUpSlider = [this] (juce::Slider& slider, const juce::String& name, const BellSettings::Number& number,
                                     int value, const juce::String& suffix, std::function<void (BellSettings::Practice&, int)> store)
    {
        slider.setName (name);
        IncDecSlider::setUp (slider, number.minimum, number.maximum, value, suffix, name);
        addAndMakeVisible (slider);
        // The callback runs long after this constructor, so it holds its own copy of store. The
        // slider can be taken by reference because it is a member and owns the callback.
        slider.onValueChange = [this, &slider, store]
        {
            // The slider works in doubles while the settings are whole numbers; rounding avoids
            // losing one where a value lies just under it.
            const auto v = juce::roundToInt (slider.getValue());
            change ([&] (BellSettings::Practice& p) { store (p, v); });
        };
    };

    addAndMakeVisible (strikesHeader);
    addAndMakeVisible (volumeHeader);

    for (int row = 0; row < 3; ++row)
    {
        const auto rowName = tr (rowNames[row]);
        rowLabels[row].setName (rowName);
        rowLabels[row].setText (rowName, juce::dontSendNotification);
        addAndMakeVisible (rowLabels[row]);

        // The row is captured by value, since the loop variable is gone by the time a slider
        // moves.
        setUpSlider (strikes[row], tr (strikesNames[row]), *strikeKeys[row], *strikesOf (practice, row), {},
                     [row] (BellSettings::Practice& p, int v) { *strikesOf (p, row) = v; });
        // TRANSLATORS: after a volume, as in 80%; with a space before it where a language writes 80 %.
        setUpSlider (volumes[row], tr (volumeNames[row]), *volumeKeys[row], *volumeOf (practice, row), trContext ("volume", "%"),
                     [row] (BellSettings::Practice& p, int v) { *volumeOf (p, row) = v; });

        auto& play = playButtons[row];
        play.setName ("play");
        play.setButtonText (tr ("play"));
        play.setTooltip (tr ("click here to play this bell as set"));
        // All three buttons show the same word, so the title is what tells a screen reader's user
        // which bell each one plays.
        play.setTitle (tr (playNames[row]));
        play.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff90ee90));
        play.onClick = [this, row] { playRow (row); };
        addAndMakeVisible (play);
    }

    const auto setUpEditor = [this] (juce::TextEditor& editor, const juce::String& title, const juce::String& text,
                                     const juce::String& tooltip, std::function<void()> onChange)
    {
        editor.setText (text, false);
        editor.setTooltip (tooltip);
        editor.setTitle (title);
        addAndMakeVisible (editor);
        // Attached after the text is set, so the first callback comes from a later edit.
        editor.onTextChange = std::move (onChange);
    };

    addAndMakeVisible (everyLabel);
    // TRANSLATORS: the names a screen reader gives the two boxes: "Interval bells every … min, and at …".
    setUpEditor (everyEditor, tr ("Interval bells every"), DurationText::typed (practice.intervalEverySeconds),
                 tr ("minutes, or minutes:seconds; empty for none"), [this] { everyChanged(); });
    addAndMakeVisible (timesLabel);
    setUpEditor (timesEditor, tr ("Interval bells at"), BellSettings::formatMoments (practice.intervalTimes),
                 tr ("minutes after the start, or minutes:seconds, such as 5, 12:30, 20"), [this] { timesChanged(); });

    addAndMakeVisible (soundLabel);

    // juce::File expects an absolute path. With anything else stored, the chooser stays empty and
    // shows its text for no file.
    if (juce::File::isAbsolutePath (practice.intervalFile))
        soundChooser.setCurrentFile (juce::File (practice.intervalFile), false, juce::dontSendNotification);

    addAndMakeVisible (soundChooser);
    soundChooser.addListener (this);
    AccessibleNames::nameFileChooser (soundChooser, tr ("interval bells' sound"));

    addAndMakeVisible (gapLabel);
    setUpSlider (gap, tr ("Time between strikes"), BellSettings::strikeGapSeconds, practice.strikeGapSeconds, trContext ("seconds", "s"),
                 [] (BellSettings::Practice& p, int v) { p.strikeGapSeconds = v; });

    openEndedBox.setTooltip (tr ("tick for a sitting without a set end: the time sat counts up, and the reset bar ends it with the end bell"));
    openEndedBox.setToggleState (plan.isOpenEnded(), juce::dontSendNotification);
    openEndedBox.onClick = [this]
    {
        // A message from the plan that arrives during this call is ignored because of the flag;
        // one that arrives afterwards finds shownOpenEnded already equal to the plan. change()
        // relies on the same pair.
        const juce::ScopedValueSetter<bool> here (changing, true);
        plan.setOpenEnded (openEndedBox.getToggleState());
        shownOpenEnded = plan.isOpenEnded();
    };
    addAndMakeVisible (openEndedBox);

    plan.addChangeListener (this);
}

BellsComponent::~BellsComponent()
{
    plan.removeChangeListener (this);
    soundChooser.removeListener (this);
}

void BellsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Both tests are needed: the flag covers messages delivered while an edit made here is being
    // stored, the comparison those delivered later and those about something the panel does not
    // show.
    if (! changing && (plan.getBells() != shownBells || plan.isOpenEnded() != shownOpenEnded))
        showSettings();
}

void BellsComponent::showSettings()
{
    auto practice = plan.getBells();
    shownBells = practice;
    shownOpenEnded = plan.isOpenEnded();

    for (int row = 0; row < 3; ++row)
    {
        strikes[row].setValue (*strikesOf (practice, row), juce::dontSendNotification);
        volumes[row].setValue (*volumeOf (practice, row), juce::dontSendNotification);
    }

    gap.setValue (practice.strikeGapSeconds, juce::dontSendNotification);
    everyEditor.setText (DurationText::typed (practice.intervalEverySeconds), false);
    timesEditor.setText (BellSettings::formatMoments (practice.intervalTimes), false);
    // Setting the text silently does not run everyChanged() or timesChanged(), so a mark left by
    // the text just replaced has to be cleared here.
    mark (everyEditor, false);
    mark (timesEditor, false);
    soundChooser.setCurrentFile (juce::File::isAbsolutePath (practice.intervalFile) ? juce::File (practice.intervalFile)
                                                                                   : juce::File(),
                                 false, juce::dontSendNotification);
    openEndedBox.setToggleState (plan.isOpenEnded(), juce::dontSendNotification);
}

// The outline colour is the only record that a text failed to parse; there is no separate flag to
// keep in step.
bool BellsComponent::isMarked (const juce::TextEditor& editor)
{
    return editor.findColour (juce::TextEditor::outlineColourId) == badTextColour;
}

void BellsComponent::mark (juce::TextEditor& editor, bool bad)
{
    // The normal colour is asked of the look and feel, not of the editor, which would answer with
    // the red set on it earlier. The focused outline is set as well, because the editor being
    // typed in has the focus.
    const auto outline = bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::outlineColourId);
    editor.setColour (juce::TextEditor::outlineColourId, outline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId,
                      bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::focusedOutlineColourId));
    editor.repaint();
}

// The edit starts from the plan's present bells, so the values it does not touch are kept. It is
// run once, before this returns, which is why callers may capture their locals by reference.
void BellsComponent::change (const std::function<void (BellSettings::Practice&)>& edit)
{
    auto bells = plan.getBells();
    edit (bells);

    const juce::ScopedValueSetter<bool> here (changing, true);
    plan.setBells (bells);
    // Read back from the plan instead of copied from bells, so that later comparisons are with
    // what the plan really holds.
    shownBells = plan.getBells();
}

//==============================================================================
void BellsComponent::playRow (int row)
{
    // Rings what the plan holds, not what the controls show.
    const auto practice = plan.getBells();
    const Bell rowBells[] { practice.startBell(), practice.intervalBell(), practice.endBell() };
    player.ring (rowBells[row]);
}

// Stored only once the text reads as times: a half-typed or mistyped text is marked and the
// last good value stays in force, never part of it.
void BellsComponent::everyChanged()
{
    const auto every = BellSettings::parseEvery (everyEditor.getText());
    mark (everyEditor, ! every.has_value());

    if (every.has_value())
        change ([&] (BellSettings::Practice& p) { p.intervalEverySeconds = *every; });
}

// The list is replaced as a whole or left as it was; new moments are not merged with the stored
// ones.
void BellsComponent::timesChanged()
{
    const auto moments = BellSettings::parseMoments (timesEditor.getText());
    mark (timesEditor, ! moments.has_value());

    if (moments.has_value())
        change ([&] (BellSettings::Practice& p) { p.intervalTimes = *moments; });
}

void BellsComponent::filenameComponentChanged (juce::FilenameComponent*)
{
    const auto file = soundChooser.getCurrentFile();
    // No file is stored as an empty string. That is not an absolute path, so showSettings() turns
    // it back into an empty chooser.
    change ([&] (BellSettings::Practice& p) { p.intervalFile = file == juce::File() ? juce::String() : file.getFullPathName(); });
}

//==============================================================================
BellsComponent::Widths BellsComponent::widths()
{
    Widths w;

    // The widest of the three names sets the width for all rows.
    for (auto& label : rowLabels)
        w.rowLabel = juce::jmax (w.rowLabel, Fonts::labelWidth (label, 110));

    // One width for both labels, so that the box for the minutes and the sound chooser below it
    // start at the same place.
    w.intervalLabel = juce::jmax (Fonts::labelWidth (everyLabel, 50), Fonts::labelWidth (soundLabel, 50));
    w.timesLabel = Fonts::labelWidth (timesLabel, 80);
    w.gapLabel = Fonts::labelWidth (gapLabel, 150);

    const auto toggleHeight = openEndedBox.getHeight();
    // Fitting the width resizes the box itself, and JUCE's own look and feels take the text size
    // from the height. Before the first layout that height is 0, so it is measured at the 24 of a
    // row.
    openEndedBox.setSize (0, 24);
    openEndedBox.changeWidthToFitText();
    w.openEnded = juce::jmax (105, openEndedBox.getWidth());
    // Only the height is put back; the width stays as fitted until resized() places the box.
    openEndedBox.setSize (openEndedBox.getWidth(), toggleHeight);
    return w;
}

int BellsComponent::idealWidth()
{
    // 410 in English: each row's end, and a margin of 15.
    const auto w = widths();
    // These sums repeat the gaps and widths that columnsOf() and resized() take off, so a change
    // there has to be made here too. With label widths of 110, 50, 80 and 150 and a box of 105,
    // each line comes to 395, and the margin of 15 makes 410.
    const auto rows = 10 + w.rowLabel + 5 + 90 + 10 + 100 + 10 + 60;
    const auto interval = 30 + w.intervalLabel + 55 + 5 + w.timesLabel + 5 + 170;
    const auto last = 10 + w.gapLabel + 5 + 90 + 35 + w.openEnded;
    return juce::jmax (410, juce::jmax (rows, interval, last) + 15);
}

void BellsComponent::resized()
{
    constexpr int rowHeight = 24;
    auto area = getLocalBounds();
    const auto w = widths();

    // Each call cuts a gap and then a row off the top of what is left, so the calls below must
    // stay in the order the rows appear on screen.
    const auto nextRow = [&area] (int above, int height)
    {
        area.removeFromTop (above);
        return area.removeFromTop (height);
    };

    const auto header = columnsOf (nextRow (6, 20), w.rowLabel);
    strikesHeader.setBounds (header.strikes);
    volumeHeader.setBounds (header.volume);

    const auto placeRow = [this, &w] (int row, juce::Rectangle<int> bounds)
    {
        const auto c = columnsOf (bounds, w.rowLabel);
        rowLabels[row].setBounds (c.label);
        strikes[row].setBounds (c.strikes);
        volumes[row].setBounds (c.volume);
        playButtons[row].setBounds (c.play);
    };

    placeRow (startRow, nextRow (4, rowHeight));
    placeRow (intervalRow, nextRow (6, rowHeight));

    // When the interval bells fall, and their sound, under their row.
    auto every = nextRow (6, rowHeight);
    every.removeFromLeft (30);
    everyLabel.setBounds (every.removeFromLeft (w.intervalLabel));
    everyEditor.setBounds (every.removeFromLeft (55));
    every.removeFromLeft (5);
    timesLabel.setBounds (every.removeFromLeft (w.timesLabel));
    every.removeFromLeft (5);
    timesEditor.setBounds (every.removeFromLeft (170));

    // The chooser ends where the times box does.
    auto sound = nextRow (6, rowHeight);
    sound.removeFromLeft (30);
    soundLabel.setBounds (sound.removeFromLeft (w.intervalLabel));
    // The same widths as in the line above, without its label: with labels of 50 and 80 the
    // chooser starts at 80, is 315 wide and ends at 395.
    soundChooser.setBounds (sound.removeFromLeft (55 + 5 + w.timesLabel + 5 + 170));

    // The end bell comes after the two interval lines, which is why the rows are not placed in a
    // loop.
    placeRow (endRow, nextRow (6, rowHeight));

    auto last = nextRow (16, rowHeight);
    last.removeFromLeft (10);
    gapLabel.setBounds (last.removeFromLeft (w.gapLabel));
    last.removeFromLeft (5);
    gap.setBounds (last.removeFromLeft (90));
    last.removeFromLeft (35);
    openEndedBox.setBounds (last.removeFromLeft (w.openEnded));
}
