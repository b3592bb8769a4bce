/*
 * Tries each key as F10 first, then through the owner's lookup, and reports whether it was used.
 */
#include "app/MenuKeys.h"

MenuKeys::MenuKeys (std::function<void()> open, std::function<std::optional<int> (const juce::KeyPress&)> item,
                    std::function<void (int)> chooseItem)
    : openMenu (std::move (open)), itemFor (std::move (item)), choose (std::move (chooseItem))
{
}

bool MenuKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Equality includes modifiers, so Shift+F10 goes on to the lookup.
    if (key == juce::KeyPress (juce::KeyPress::F10Key))
    {
        openMenu();
        return true;
    }

    // Tests for presence, not value: quitItemId is 0 and still counts.
    if (const auto id = itemFor (key))
    {
        choose (*id);
        return true;
    }

    return false;
}
