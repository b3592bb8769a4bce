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

// Every descendant of a type, depth first.
template <typename ComponentType>
std::vector<ComponentType*> descendantsOf (juce::Component& parent)
{
    std::vector<ComponentType*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<ComponentType*> (child))
            found.push_back (c);

        for (auto* d : descendantsOf<ComponentType> (*child))
            found.push_back (d);
    }

    return found;
}

// The panel drawn over the window's ivory background, as the screen shows it.
inline juce::Image renderOverIvory (juce::Component& c)
{
    juce::Image image (juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::ivory);
    c.paintEntireComponent (g, true);
    return image;
}

// Whether two pictures are the same to the pixel, or, with a tolerance, no colour channel of
// any pixel differs by more than it.
inline bool samePixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                 || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                return false;
        }

    return true;
}

// JUCE draws a glyph the first time straight from its outline and from its glyph cache after
// that, which can differ by one step at antialiased edges: a text drawn again is the same text
// within this.
constexpr int redrawnTextTolerance = 2;
