#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "bells/Bells.h"
#include "access/FocusRing.h"

// The Bells panel: for the start, interval and end bells their strikes, volume and a play
// button; when the interval bells fall and their sound; the time between strikes. Every change
// is stored in Practice.settings at once (the file is written a few seconds later) and handed
// to `onChange`, which readies the player.
class BellsComponent final : public juce::Component,
                             private juce::Slider::Listener,
                             private juce::Button::Listener,
                             private juce::TextEditor::Listener,
                             private juce::FilenameComponentListener
{
public:
    BellsComponent (Bells&, AlarmPlayer&);
    ~BellsComponent() override;

    std::function<void()> onChange;

    // The open-ended tick box was changed by the person.
    std::function<void (bool)> onOpenEndedChange;

    // Shows the bells as the settings now hold them (set anew from elsewhere), telling no one.
    void showSettings();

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
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void filenameComponentChanged (juce::FilenameComponent*) override;

    void mark (juce::TextEditor&, bool bad);
    void changed();

    Bells& bells;
    AlarmPlayer& player;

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
