#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard's way into the menu: F10 opens it, as on GTK and Qt desktops, and an item's
// shortcut chooses it from anywhere in the main window. A key listener of the window's, added
// after the window's own listener: JUCE asks the newest first, so these keys are taken before
// the timer panel sees them. None of them is a key the panel uses.
class MenuKeys final : public juce::KeyListener
{
public:
    // `itemFor` names the menu item a key chooses, or nothing.
    MenuKeys (std::function<void()> openMenu,
              std::function<std::optional<int> (const juce::KeyPress&)> itemFor,
              std::function<void (int menuItemId)> choose);

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    std::function<void()> openMenu;
    std::function<std::optional<int> (const juce::KeyPress&)> itemFor;
    std::function<void (int)> choose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuKeys)
};
