/*
 * Draws popup menu lines and labels itself only where the classic look falls short, and hands the
 * other cases to LookAndFeel_V2. A menu line with a shortcut is drawn in two passes, and its ideal
 * width grows by the menuMargin that the drawing keeps free on the right, so the two have to
 * change together. A label is drawn here only when Fonts::wrapped has changed its text.
 */
#include "desktop/KalmoraLook.h"
#include "desktop/Fonts.h"

void KalmoraLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                     bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                     const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                     const juce::Colour* textColour)
{
    if (isSeparator || shortcutKeyText.isEmpty())
        return juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                        text, shortcutKeyText, icon, textColour);

    // The line as the classic look draws it without its shortcut, then the shortcut as it
    // draws it, in from the right by the margin the text has on the left.
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, false, isActive, isHighlighted, isTicked, hasSubMenu, text, {}, icon, textColour);

    auto font = getPopupMenuFont();
    // The line's height caps the font before it is reduced: a 17-pixel font in a 26-pixel line
    // stays under the cap of 20 and is set at 12.75.
    font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f) * 0.75f);
    font.setHorizontalScale (0.95f);
    g.setFont (font);
    g.setColour (isHighlighted ? findColour (juce::PopupMenu::highlightedTextColourId)
                               : (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId)));

    // This follows setColour, which would otherwise replace the opacity along with the colour.
    if (! isActive)
        g.setOpacity (0.3f);

    g.drawText (shortcutKeyText, area.withTrimmedRight (menuMargin (area.getHeight())), juce::Justification::centredRight, true);
}

void KalmoraLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    // The classic sizes come first, since the margin is worked out from the height they set: 22
    // gives 1 + 20 * 5 / 4 = 26 more pixels.
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    // The menu measures a line with a shortcut as its text, three spaces and the shortcut.
    if (! isSeparator && text.contains ("   "))
        idealWidth += menuMargin (idealHeight);
}

void KalmoraLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto font = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // The whole lines that fit, at least one: 40 pixels at a font height of 15 give 2.
    const auto lines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));
    const auto text = lines > 1 ? Fonts::wrapped (label.getText(), font, (float) textArea.getWidth()) : label.getText();

    // While a label is edited the classic look leaves its text out, as the editor shows it;
    // drawing on from here would put the text beneath the editor.
    if (label.isBeingEdited() || text == label.getText())
        return juce::LookAndFeel_V2::drawLabel (g, label);

    // The classic look's drawing, with the text's lines broken.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    g.drawFittedText (text, textArea, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}
