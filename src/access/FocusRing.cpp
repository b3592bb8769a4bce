#include "access/FocusRing.h"

namespace
{
    const auto ringColour = juce::Colour (0xff1e64c8);
    constexpr float ringThickness = 2.0f;
}

FocusRing::FocusRing (juce::Component& contentToWatch)
    : content (contentToWatch)
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setAlwaysOnTop (true);

    // Hidden, and so never painted, until a key is used: the panel's own repaints (ten a
    // second for the time) cost nothing more.
    content.addChildComponent (this);
    setBounds (content.getLocalBounds());

    // Every click in the window, before its controls take it.
    content.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    listenToKeys();
}

FocusRing::~FocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    content.removeMouseListener (this);

    if (keysFrom != nullptr)
        keysFrom->removeKeyListener (this);
}

void FocusRing::parentHierarchyChanged()
{
    listenToKeys();
}

void FocusRing::listenToKeys()
{
    // The window's own component hears every key nothing took, the Tab that enters the window
    // from the window itself included; the content hears only keys from below it.
    auto* window = content.getTopLevelComponent();

    if (window == keysFrom.getComponent())
        return;

    if (keysFrom != nullptr)
        keysFrom->removeKeyListener (this);

    keysFrom = window;
    keysFrom->addKeyListener (this);
}

juce::Rectangle<float> FocusRing::ringAround (juce::Rectangle<int> control)
{
    return control.toFloat().expanded (ringThickness / 2.0f);
}

void FocusRing::paint (juce::Graphics& g)
{
    if (! keyboardInUse)
        return;

    if (const auto area = focusedArea())
    {
        g.setColour (ringColour);
        g.drawRoundedRectangle (ringAround (*area), 3.0f, ringThickness);
    }
}

void FocusRing::parentSizeChanged()
{
    setBounds (content.getLocalBounds());
}

void FocusRing::mouseDown (const juce::MouseEvent&)
{
    if (std::exchange (keyboardInUse, false))
    {
        repaintRing();
        setVisible (false);
    }
}

void FocusRing::globalFocusChanged (juce::Component*)
{
    if (keyboardInUse)
        repaintRing();
}

bool FocusRing::keyPressed (const juce::KeyPress&, juce::Component*)
{
    if (! std::exchange (keyboardInUse, true))
    {
        setVisible (true);
        repaintRing();
    }

    return false;
}

std::optional<juce::Rectangle<int>> FocusRing::focusedArea() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused == &content || ! content.isParentOf (focused))
        return std::nullopt;

    return getLocalArea (focused, focused->getLocalBounds());
}

void FocusRing::repaintRing()
{
    // Where it was and where it is now.
    repaint (drawnAround);
    drawnAround = focusedArea().has_value() ? ringAround (*focusedArea()).expanded (ringThickness).getSmallestIntegerContainer()
                                            : juce::Rectangle<int>();
    repaint (drawnAround);
}
