#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard's way into the menu: F10 opens it, as on GTK and Qt desktops, and an item's
// shortcut chooses it from anywhere in the main window. A key listener of its own, added after
// the window's: every key still reaches the timer panel first, and only a key the panel leaves
// alone can be one of these.
class MenuKeys final : public juce::KeyListener
{
public:
    struct Shortcut
    {
        int menuItemId;        // 0: quit
        juce::KeyPress key;
        const char* text;      // as the menu shows it
    };

    MenuKeys (std::function<void()> openMenu, std::function<void (int menuItemId)> choose);

    static std::vector<Shortcut> shortcuts();

    // What the menu shows beside an item; empty for an item without a key.
    static juce::String textFor (int menuItemId);

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    std::function<void()> openMenu;
    std::function<void (int)> choose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuKeys)
};
