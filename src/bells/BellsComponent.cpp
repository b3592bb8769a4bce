#include "bells/BellsComponent.h"
#include "common/DurationText.h"
#include "access/AccessibleNames.h"
#include "audio/AlarmFormats.h"
#include "common/IncDecSlider.h"

namespace
{
    const BellSettings::Number* const strikeKeys[] { &BellSettings::startStrikes, &BellSettings::intervalStrikes,
                                                     &BellSettings::endStrikes };
    const BellSettings::Number* const volumeKeys[] { &BellSettings::startVolume, &BellSettings::intervalVolume,
                                                     &BellSettings::endVolume };
    const char* const rowNames[] { "Start bell", "Interval bells", "End bell" };

    const auto badTextColour = juce::Colours::red;
}

BellsComponent::BellsComponent (SittingPlan& planToChange, AlarmPlayer& p)
    : plan (planToChange), player (p)
{
    const auto practice = plan.getBells();

    const auto addLabel = [this] (const juce::String& name, const juce::String& text)
    {
        auto label = std::make_unique<juce::Label> (name, text);
        addAndMakeVisible (*label);
        return label;
    };

    // The preferences' sliders: a number with buttons beside it.
    const auto addSlider = [this] (const juce::String& name, const BellSettings::Number& number, int value,
                                   const juce::String& suffix)
    {
        auto slider = std::make_unique<juce::Slider> (name);
        IncDecSlider::setUp (*slider, number.minimum, number.maximum, value, suffix, name);
        addAndMakeVisible (*slider);
        slider->addListener (this);
        return slider;
    };

    strikesHeader = addLabel ("strikesHeader", "strikes");
    volumeHeader = addLabel ("volumeHeader", "volume");

    const int strikeValues[] { practice.startStrikes, practice.intervalStrikes, practice.endStrikes };
    const int volumeValues[] { practice.startVolume, practice.intervalVolume, practice.endVolume };

    for (int row = 0; row < 3; ++row)
    {
        rowLabels[row] = addLabel (rowNames[row], rowNames[row]);
        strikes[row] = addSlider (juce::String (rowNames[row]) + " strikes", *strikeKeys[row], strikeValues[row], {});
        volumes[row] = addSlider (juce::String (rowNames[row]) + " volume", *volumeKeys[row], volumeValues[row], "%");

        playButtons[row] = std::make_unique<juce::TextButton> ("play");
        playButtons[row]->setTooltip ("click here to play this bell as set");
        playButtons[row]->setTitle ("play the " + juce::String (rowNames[row]).toLowerCase());
        playButtons[row]->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff90ee90));
        addAndMakeVisible (*playButtons[row]);
        playButtons[row]->addListener (this);
    }

    const auto addEditor = [this] (const juce::String& name, const juce::String& text, const juce::String& tooltip)
    {
        auto editor = std::make_unique<juce::TextEditor> (name);
        editor->setText (text, false);
        editor->setTooltip (tooltip);
        editor->setTitle ("Interval bells " + name);
        addAndMakeVisible (*editor);
        editor->addListener (this);
        return editor;
    };

    everyLabel = addLabel ("everyLabel", "every");
    everyEditor = addEditor ("every", DurationText::typed (practice.intervalEverySeconds),
                             "minutes, or minutes:seconds; empty for none");
    timesLabel = addLabel ("timesLabel", "min, and at");
    timesEditor = addEditor ("at", BellSettings::formatMoments (practice.intervalTimes),
                             "minutes after the start, or minutes:seconds, such as 5, 12:30, 20");

    soundLabel = addLabel ("soundLabel", "sound");
    soundChooser = std::make_unique<juce::FilenameComponent> ("intervalFile", juce::File(), true, false, false,
                                                              AlarmFormats::wildcard(), juce::String(), "(the alarm sound)");

    if (juce::File::isAbsolutePath (practice.intervalFile))
        soundChooser->setCurrentFile (juce::File (practice.intervalFile), false, juce::dontSendNotification);

    addAndMakeVisible (*soundChooser);
    soundChooser->addListener (this);
    AccessibleNames::nameFileChooser (*soundChooser, "interval bells' sound");

    gapLabel = addLabel ("gapLabel", "Time between strikes");
    gap = addSlider ("Time between strikes", BellSettings::strikeGapSeconds, practice.strikeGapSeconds, "s");

    openEndedBox.setTooltip ("tick for a sitting without a set end: the time sat counts up, and the reset bar ends it with the end bell");
    openEndedBox.setToggleState (plan.isOpenEnded(), juce::dontSendNotification);
    openEndedBox.onClick = [this]
    {
        const juce::ScopedValueSetter<bool> here (changing, true);
        plan.setOpenEnded (openEndedBox.getToggleState());
    };
    addAndMakeVisible (openEndedBox);

    plan.addChangeListener (this);
}

void BellsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! changing)
        showSettings();
}

void BellsComponent::showSettings()
{
    const auto practice = plan.getBells();
    const int strikeValues[] { practice.startStrikes, practice.intervalStrikes, practice.endStrikes };
    const int volumeValues[] { practice.startVolume, practice.intervalVolume, practice.endVolume };

    for (int row = 0; row < 3; ++row)
    {
        strikes[row]->setValue (strikeValues[row], juce::dontSendNotification);
        volumes[row]->setValue (volumeValues[row], juce::dontSendNotification);
    }

    gap->setValue (practice.strikeGapSeconds, juce::dontSendNotification);
    everyEditor->setText (DurationText::typed (practice.intervalEverySeconds), false);
    timesEditor->setText (BellSettings::formatMoments (practice.intervalTimes), false);
    mark (*everyEditor, false);
    mark (*timesEditor, false);
    soundChooser->setCurrentFile (juce::File::isAbsolutePath (practice.intervalFile) ? juce::File (practice.intervalFile)
                                                                                    : juce::File(),
                                  false, juce::dontSendNotification);
    openEndedBox.setToggleState (plan.isOpenEnded(), juce::dontSendNotification);
}

BellsComponent::~BellsComponent()
{
    plan.removeChangeListener (this);
    soundChooser->removeListener (this);
}

bool BellsComponent::isMarked (const juce::TextEditor& editor)
{
    return editor.findColour (juce::TextEditor::outlineColourId) == badTextColour;
}

void BellsComponent::mark (juce::TextEditor& editor, bool bad)
{
    const auto outline = bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::outlineColourId);
    editor.setColour (juce::TextEditor::outlineColourId, outline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId,
                      bad ? badTextColour : getLookAndFeel().findColour (juce::TextEditor::focusedOutlineColourId));
    editor.repaint();
}

void BellsComponent::change (const std::function<void (BellSettings::Practice&)>& edit)
{
    auto bells = plan.getBells();
    edit (bells);

    const juce::ScopedValueSetter<bool> here (changing, true);
    plan.setBells (bells);
}

//==============================================================================
void BellsComponent::sliderValueChanged (juce::Slider* slider)
{
    const auto value = juce::roundToInt (slider->getValue());

    change ([&] (BellSettings::Practice& p)
    {
        int* const strikeValues[] { &p.startStrikes, &p.intervalStrikes, &p.endStrikes };
        int* const volumeValues[] { &p.startVolume, &p.intervalVolume, &p.endVolume };

        for (int row = 0; row < 3; ++row)
        {
            if (slider == strikes[row].get()) *strikeValues[row] = value;
            if (slider == volumes[row].get()) *volumeValues[row] = value;
        }

        if (slider == gap.get())
            p.strikeGapSeconds = value;
    });
}

void BellsComponent::buttonClicked (juce::Button* button)
{
    const auto practice = plan.getBells();
    const Bell rowBells[] { practice.startBell(), practice.intervalBell(), practice.endBell() };

    for (int row = 0; row < 3; ++row)
        if (button == playButtons[row].get())
            player.ring (rowBells[row]);
}

// Stored only once the text reads as times: a half-typed or mistyped text is marked and the
// last good value stays in force, never part of it.
void BellsComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == everyEditor.get())
    {
        const auto every = BellSettings::parseEvery (editor.getText());
        mark (editor, ! every.has_value());

        if (every.has_value())
            change ([&] (BellSettings::Practice& p) { p.intervalEverySeconds = *every; });
    }
    else if (&editor == timesEditor.get())
    {
        const auto moments = BellSettings::parseMoments (editor.getText());
        mark (editor, ! moments.has_value());

        if (moments.has_value())
            change ([&] (BellSettings::Practice& p) { p.intervalTimes = *moments; });
    }
}

void BellsComponent::filenameComponentChanged (juce::FilenameComponent*)
{
    const auto file = soundChooser->getCurrentFile();
    change ([&] (BellSettings::Practice& p) { p.intervalFile = file == juce::File() ? juce::String() : file.getFullPathName(); });
}

//==============================================================================
void BellsComponent::resized()
{
    constexpr int labelX = 10, strikesX = 125, volumeX = 225, playX = 335, rowHeight = 24;

    strikesHeader->setBounds (strikesX, 6, 90, 20);
    volumeHeader->setBounds (volumeX, 6, 100, 20);

    const int rowY[] { 30, 60, 150 };

    for (int row = 0; row < 3; ++row)
    {
        rowLabels[row]->setBounds (labelX, rowY[row], 110, rowHeight);
        strikes[row]->setBounds (strikesX, rowY[row], 90, rowHeight);
        volumes[row]->setBounds (volumeX, rowY[row], 100, rowHeight);
        playButtons[row]->setBounds (playX, rowY[row], 60, rowHeight);
    }

    everyLabel->setBounds (labelX + 20, 90, 50, rowHeight);
    everyEditor->setBounds (80, 90, 55, rowHeight);
    timesLabel->setBounds (140, 90, 80, rowHeight);
    timesEditor->setBounds (volumeX, 90, playX + 60 - volumeX, rowHeight);

    soundLabel->setBounds (labelX + 20, 120, 50, rowHeight);
    soundChooser->setBounds (80, 120, playX + 60 - 80, rowHeight);

    gapLabel->setBounds (labelX, 190, 150, rowHeight);
    gap->setBounds (strikesX + 40, 190, 90, rowHeight);
    openEndedBox.setBounds (playX - 45, 190, 105, rowHeight);
}
