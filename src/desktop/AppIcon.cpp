#include "desktop/AppIcon.h"

juce::Image AppIcon::create (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const auto s = (float) size;
    const auto area = juce::Rectangle<float> (s, s).reduced (s * 0.03f);

    // A dusk-blue disc ...
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b5b7a), area.getCentreX(), area.getY(),
                                             juce::Colour (0xff1f3347), area.getCentreX(), area.getBottom(), false));
    g.fillEllipse (area);

    // ... holding an open ivory brush circle, the shape of a settled mind ...
    const auto ring = area.reduced (s * 0.17f);
    juce::Path enso;
    const auto gap = juce::MathConstants<float>::pi / 3.0f; // open towards two o'clock
    enso.addCentredArc (ring.getCentreX(), ring.getCentreY(), ring.getWidth() * 0.5f, ring.getHeight() * 0.5f,
                        0.0f, gap + 0.35f, gap - 0.35f + juce::MathConstants<float>::twoPi, true);
    g.setColour (juce::Colours::ivory);
    g.strokePath (enso, juce::PathStrokeType (juce::jmax (1.5f, s * 0.09f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    // ... around the still point where the bell sounds.
    const auto dot = s * 0.14f;
    g.setColour (juce::Colour (0xffe8b04a));
    g.fillEllipse (ring.getCentreX() - dot * 0.5f, ring.getCentreY() - dot * 0.5f, dot, dot);

    return image;
}

void AppIcon::applyTo (juce::Component& topLevelWindow)
{
    // X11 keeps one image per window; the window manager scales it as it needs.
    if (auto* peer = topLevelWindow.getPeer())
        peer->setIcon (create (128));
}
