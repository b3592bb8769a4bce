#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Finds a descendant by its component name, as a person would find a widget by what it is.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            if (auto* c = dynamic_cast<ComponentType*> (child))
                return c;

        if (auto* found = findChild<ComponentType> (*child, name))
            return found;
    }

    return nullptr;
}

// The panel drawn over the window's ivory background, as the screen shows it.
inline juce::Image renderOverIvory (juce::Component& c)
{
    juce::Image image (juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xfffffff0));
    c.paintEntireComponent (g, true);
    return image;
}

// Whether two pictures are the same to the pixel.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
