/*
 * Compares each key press with a table of shortcuts and passes the matching item's id to a
 * callback. The menu's labels come from the same table, so a key and its label are changed in one
 * place. F10 is tested apart, because it opens the menu instead of choosing an item.
 */
#include "app/MenuKeys.h"
#include "app/MainAppWindow.h"

MenuKeys::MenuKeys (std::function<void()> open, std::function<void (int)> chooseItem)
    : openMenu (std::move (open)), choose (std::move (chooseItem))
{
}

std::vector<MenuKeys::Shortcut> MenuKeys::shortcuts()
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    // GNOME's key for preferences; B and J for the windows named so; Q quits.
    return { { MainAppWindow::preferencesMenuItemId, juce::KeyPress (',', ctrl, 0), "Ctrl+," },
             { MainAppWindow::bellsMenuItemId, juce::KeyPress ('b', ctrl, 0), "Ctrl+B" },
             { MainAppWindow::journalMenuItemId, juce::KeyPress ('j', ctrl, 0), "Ctrl+J" },
             { 0, juce::KeyPress ('q', ctrl, 0), "Ctrl+Q" } };
}

juce::String MenuKeys::textFor (int menuItemId)
{
    // Id 0 stands for quitting, not for a menu item, so it gets no text.
    for (const auto& shortcut : shortcuts())
        if (shortcut.menuItemId == menuItemId && menuItemId != 0)
            return shortcut.text;

    return {};
}

bool MenuKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress (juce::KeyPress::F10Key))
    {
        openMenu();
        return true;
    }

    for (const auto& shortcut : shortcuts())
    {
        // The modifiers must match too, so Ctrl+Shift+B is not Ctrl+B. The table's text character
        // of 0 matches any.
        if (key == shortcut.key)
        {
            choose (shortcut.menuItemId);
            return true;
        }
    }

    return false;
}
