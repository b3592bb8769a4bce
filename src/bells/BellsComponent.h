#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plan/SittingPlan.h"
#include "audio/AlarmPlayer.h"
#include "access/FocusRing.h"
#include "bells/SoundChooser.h"
#include "common/Texts.h"

// The Bells panel: for the start, interval and end bells their strikes, volume and a play
// button; when the interval bells fall and their sound; the time between strikes; whether the
// sitting is open-ended. Every change goes to the plan at once (Practice.settings is written a
// few seconds later), and it shows the plan as set from elsewhere.
class BellsComponent final : public juce::Component,
                             private juce::ChangeListener,
                             private juce::FilenameComponentListener
{
public:
    BellsComponent (SittingPlan&, AlarmPlayer&);
    ~BellsComponent() override;

    void resized() override;

    // As wide as its texts need in the language it speaks, and never narrower than in English.
    int idealWidth();

    // For tests.
    enum Row { startRow, intervalRow, endRow };
    juce::Slider& getStrikes (Row row) noexcept         { return strikes[row]; }
    juce::Slider& getVolume (Row row) noexcept          { return volumes[row]; }
    juce::TextButton& getPlayButton (Row row) noexcept  { return playButtons[row]; }
    juce::Slider& getGap() noexcept                     { return gap; }
    juce::TextEditor& getEveryEditor() noexcept         { return everyEditor; }
    juce::TextEditor& getTimesEditor() noexcept         { return timesEditor; }
    juce::FilenameComponent& getSoundChooser() noexcept { return soundChooser; }
    juce::ToggleButton& getOpenEndedBox() noexcept      { return openEndedBox; }

    // Whether an editor holds text that does not parse (and is marked so).
    static bool isMarked (const juce::TextEditor&);

private:
    // The columns' widths: English's, or what a translation's texts need where that is more.
    struct Widths { int rowLabel = 0, intervalLabel = 0, timesLabel = 0, gapLabel = 0, openEnded = 0; };
    Widths widths();

    // Shows the plan's bells as they are now, telling no one.
    void showSettings();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void filenameComponentChanged (juce::FilenameComponent*) override;

    // One value of the bells changed here.
    void change (const std::function<void (BellSettings::Practice&)>&);

    void playRow (int row);
    void everyChanged();
    void timesChanged();
    void mark (juce::TextEditor&, bool bad);

    SittingPlan& plan;
    AlarmPlayer& player;
    bool changing = false;   // the plan is told of a change made here: it is shown already

    // What the controls show: a change of the plan's durations alone leaves them, and a text
    // half typed in them, as they are.
    BellSettings::Practice shownBells;
    bool shownOpenEnded = false;

    juce::Label strikesHeader { "strikesHeader", tr ("strikes") }, volumeHeader { "volumeHeader", tr ("volume") };
    juce::Label rowLabels[3];
    juce::Slider strikes[3], volumes[3];
    juce::TextButton playButtons[3];
    // TRANSLATORS: the interval bells' line: "every [10] min, and at [5, 12:30]".
    juce::Label everyLabel { "everyLabel", tr ("every") };
    juce::TextEditor everyEditor { "every" };
    juce::Label timesLabel { "timesLabel", tr ("min, and at") };
    juce::TextEditor timesEditor { "at" };
    juce::Label soundLabel { "soundLabel", tr ("sound") };
    SoundChooser soundChooser;
    juce::Label gapLabel { "gapLabel", tr ("Time between strikes") };
    juce::Slider gap { tr ("Time between strikes") };
    juce::ToggleButton openEndedBox { tr ("open-ended") };

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BellsComponent)
};
