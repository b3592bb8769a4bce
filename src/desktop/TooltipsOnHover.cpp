#include "desktop/TooltipsOnHover.h"

TooltipsOnHover::~TooltipsOnHover()
{
    cancelPendingUpdate();

    for (auto& component : watched)
        if (component != nullptr)
            component->removeMouseListener (this);
}

void TooltipsOnHover::watch (juce::Component& component)
{
    watched.emplace_back (&component);
    component.addMouseListener (this, true);
}

void TooltipsOnHover::mouseEnter (const juce::MouseEvent&)
{
    cancelPendingUpdate();

    // The library's tooltip window with its defaults: no parent, tips after 700 ms at rest.
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow>();
}

void TooltipsOnHover::mouseExit (const juce::MouseEvent&)
{
    // The component the mouse moves on to gets its enter after this exit.
    triggerAsyncUpdate();
}

void TooltipsOnHover::handleAsyncUpdate()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

    for (auto& component : watched)
        if (under != nullptr && component != nullptr && (component == under || component->isParentOf (under)))
            return;

    tooltipWindow.reset();
}
