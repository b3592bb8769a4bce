#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plan/SittingPlan.h"
#include "audio/AlarmPlayer.h"
#include "access/FocusRing.h"

// The Bells panel: for the start, interval and end bells their strikes, volume and a play
// button; when the interval bells fall and their sound; the time between strikes; whether the
// sitting is open-ended. Every change goes to the plan at once (Practice.settings is written a
// few seconds later), and it shows the plan as set from elsewhere.
class BellsComponent final : public juce::Component,
                             private juce::ChangeListener,
                             private juce::Slider::Listener,
                             private juce::Button::Listener,
                             private juce::TextEditor::Listener,
                             private juce::FilenameComponentListener
{
public:
    BellsComponent (SittingPlan&, AlarmPlayer&);
    ~BellsComponent() override;

    void resized() override;

    // For tests.
    enum Row { startRow, intervalRow, endRow };
    juce::Slider& getStrikes (Row row) noexcept         { return *strikes[row]; }
    juce::Slider& getVolume (Row row) noexcept          { return *volumes[row]; }
    juce::TextButton& getPlayButton (Row row) noexcept  { return *playButtons[row]; }
    juce::Slider& getGap() noexcept                     { return *gap; }
    juce::TextEditor& getEveryEditor() noexcept         { return *everyEditor; }
    juce::TextEditor& getTimesEditor() noexcept         { return *timesEditor; }
    juce::FilenameComponent& getSoundChooser() noexcept { return *soundChooser; }
    juce::ToggleButton& getOpenEndedBox() noexcept      { return openEndedBox; }

    // Whether an editor holds text that does not parse (and is marked so).
    static bool isMarked (const juce::TextEditor&);

private:
    // Shows the plan's bells as they are now, telling no one.
    void showSettings();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // One value of the bells changed here.
    void change (const std::function<void (BellSettings::Practice&)>&);

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void filenameComponentChanged (juce::FilenameComponent*) override;

    void mark (juce::TextEditor&, bool bad);

    SittingPlan& plan;
    AlarmPlayer& player;
    bool changing = false;   // the plan is told of a change made here: it is shown already

    std::unique_ptr<juce::Label> strikesHeader, volumeHeader, everyLabel, timesLabel, soundLabel, gapLabel;
    std::unique_ptr<juce::Label> rowLabels[3];
    std::unique_ptr<juce::Slider> strikes[3], volumes[3];
    std::unique_ptr<juce::TextButton> playButtons[3];
    std::unique_ptr<juce::Slider> gap;
    std::unique_ptr<juce::TextEditor> everyEditor, timesEditor;
    std::unique_ptr<juce::FilenameComponent> soundChooser;
    juce::ToggleButton openEndedBox { "open-ended" };

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BellsComponent)
};
