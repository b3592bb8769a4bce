/*
 * Sets the dialogs' colours and draws their signs and button rings. The colours are set once in
 * the constructor for the components that look them up by id. A sign is built as a single path,
 * shape and character together, and filled in one go; a button is drawn by KalmoraLook first and
 * at most one ring is added on top.
 */
#include "desktop/DialogLook.h"
#include "desktop/Fonts.h"

DialogLook::DialogLook()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (background));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (background));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (focusBlue));
}

void DialogLook::drawSign (juce::Graphics& g, juce::Rectangle<float> area, juce::MessageBoxIconType type)
{
    if (type == juce::MessageBoxIconType::NoIcon)
        return;

    // The classic look's signs and colours, but within the area rather than over its corner.
    const auto square = area.withSizeKeepingCentre (juce::jmin (area.getWidth(), area.getHeight()),
                                                    juce::jmin (area.getWidth(), area.getHeight()));
    juce::Path sign;
    // The question sign's colour and character, which stand unless the type is a warning or
    // information.
    juce::uint32 colour = 0x40b69900;
    auto character = '?';
    auto glyphArea = square;

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        colour = 0x55ff5555;
        character = '!';
        sign.addTriangle (square.getCentreX(), square.getY(), square.getRight(), square.getBottom(), square.getX(), square.getBottom());
        // Rounded before the character is added, so only the triangle's corners are softened.
        sign = sign.createPathWithRoundedCorners (3.0f);
        // Moves the character into the wide part of the triangle: in a square 100 high it gets the
        // 65 from 30 to 95, and is asked for at 58.5.
        glyphArea = square.withTrimmedTop (square.getHeight() * 0.3f).withTrimmedBottom (square.getHeight() * 0.05f);
    }
    else
    {
        if (type == juce::MessageBoxIconType::InfoIcon)
        {
            colour = 0x605555ff;
            character = 'i';
        }

        sign.addEllipse (square);
        // A circle 100 wide leaves 15 free on each side, so the character gets a 70 by 70 area
        // inside it.
        glyphArea = square.reduced (square.getWidth() * 0.15f);
    }

    juce::GlyphArrangement glyph;
    glyph.addFittedText (Fonts::ofHeight (glyphArea.getHeight() * 0.9f, juce::Font::bold), juce::String::charToString ((juce::juce_wchar) character),
                         glyphArea.getX(), glyphArea.getY(), glyphArea.getWidth(), glyphArea.getHeight(), juce::Justification::centred, 1);
    glyph.createPath (sign);
    // With even-odd filling the character, lying inside the shape, becomes a hole that shows what
    // is behind the sign. Non-zero winding could fill it in and leave a blank shape.
    sign.setUsingNonZeroWinding (false);

    // Opaque, so the sign looks the same on ivory as the classic one did on grey.
    g.setColour (juce::Colour (background).overlaidWith (juce::Colour (colour)));
    g.fillPath (sign);
}

void DialogLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                       bool isMouseOverButton, bool isButtonDown)
{
    KalmoraLook::drawButtonBackground (g, button, backgroundColour, isMouseOverButton, isButtonDown);

    // The focus ring's line is 2 wide and centred on this outline, so drawing it 1 inside the edge
    // keeps its outer half from being clipped.
    const auto area = button.getLocalBounds().toFloat().reduced (1.0f);

    // Focus goes first: the Return button shows only the blue ring while it has the keys, and its
    // firmer edge otherwise. On a button without the property the lookup gives a void value, which
    // counts as false.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (focusBlue));
        g.drawRoundedRectangle (area, 4.0f, 2.0f);
    }
    else if (button.getProperties()[returnButtonProperty])
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (area, 4.0f, 1.5f);
    }
}
