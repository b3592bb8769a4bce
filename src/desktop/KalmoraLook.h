#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look: the classic one, which draws dark text on the light fills the program's
// ivory windows and white buttons were chosen for; its menus keep as much room right of a key
// shortcut as they keep left of the text.
class KalmoraLook : public juce::LookAndFeel_V2
{
public:
    // What a menu line of this height keeps free at each end, its frame's pixel included.
    static int menuMargin (int lineHeight) noexcept   { return 1 + (lineHeight - 2) * 5 / 4; }

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // A label of several lines breaks Chinese and Japanese between their characters too.
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
