#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "access/FocusRing.h"
#include "common/Texts.h"

class SavedSittingStore;

// The saved sittings in menu order, each with what it holds in words, and the buttons that
// rename, delete and move the selected one.
class SittingsComponent final : public juce::Component,
                                private juce::ListBoxModel,
                                private juce::ChangeListener
{
public:
    explicit SittingsComponent (SavedSittingStore&);
    ~SittingsComponent() override;

    void resized() override;

    // As wide as its buttons' texts need in the language it speaks, and never narrower than in English.
    int idealWidth();

    // For tests.
    juce::ListBox& getList() noexcept              { return list; }
    juce::TextButton& getRenameButton() noexcept   { return renameButton; }
    juce::TextButton& getDeleteButton() noexcept   { return deleteButton; }
    juce::TextButton& getUpButton() noexcept       { return upButton; }
    juce::TextButton& getDownButton() noexcept     { return downButton; }

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getNameForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    std::array<int, 4> buttonWidths (int panelWidth);
    void moveSelected (int by);
    void updateButtons();

    SavedSittingStore& store;

    juce::Label emptyLabel { "emptyLabel", tr ("No sittings are saved yet: Kalmora > Save as a sitting... keeps what is set now.") };
    juce::ListBox list { tr ("Saved sittings"), this };
    juce::TextButton renameButton { tr ("rename...") }, deleteButton { tr ("delete...") }, upButton { tr ("move up") }, downButton { tr ("move down") };
    const std::array<juce::TextButton*, 4> buttons { &renameButton, &deleteButton, &upButton, &downButton };

    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SittingsComponent)
};
