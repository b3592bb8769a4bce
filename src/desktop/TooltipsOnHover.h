#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tooltips of the program's windows. JUCE's tooltip window looks at the mouse eight times
// a second, and as a global mouse listener it has the desktop ask the X server where the
// mouse is ten times a second more, for as long as it exists. Here it exists only while the
// mouse is over one of the watched components, so a person sitting with the mouse elsewhere
// costs nothing; over them, the tips come and go as they always have.
class TooltipsOnHover final : private juce::MouseListener,
                              private juce::AsyncUpdater
{
public:
    TooltipsOnHover() = default;
    ~TooltipsOnHover() override;

    // Shows the tips of this component and of everything inside it.
    void watch (juce::Component&);

    // Whether JUCE's tooltip window exists now.
    bool isActive() const noexcept   { return tooltipWindow != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // After a mouse exit: gone unless the mouse went on to another watched component.
    void handleAsyncUpdate() override;

    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (TooltipsOnHover)
};
