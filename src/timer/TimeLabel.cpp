/*
 * Lays out the old and the new text, compares them glyph by glyph and repaints only the rectangles
 * where they differ. showText leads: it gets the areas from changedArea, sets the text while the
 * label's own full repaint is held back, then repaints those areas. The holding back is done by a
 * cached component image that stores no picture and only answers repaint requests.
 */
#include "timer/TimeLabel.h"

// Drops the whole-label repaint that juce::Label::setText makes while the label repaints the
// changed characters itself; every other repaint (a resize, a new font) goes through.
class TimeLabel::WholeRepaintFilter final : public juce::CachedComponentImage
{
public:
    explicit WholeRepaintFilter (TimeLabel& l) : label (l) {}

    void paint (juce::Graphics& g) override    { label.paintEntireComponent (g, false); }
    // False ends the request here, before it reaches the window; true lets it go on as if there
    // were no cached image.
    bool invalidateAll() override               { return ! label.holdingWholeRepaints; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    TimeLabel& label;
};

TimeLabel::TimeLabel()
    : juce::Label ("TimeDisplay", juce::String())
{
    // The component owns the filter from here on, so the filter's reference to the label cannot
    // outlive the label.
    setCachedComponentImage (new WholeRepaintFilter (*this));
}

void TimeLabel::showText (const juce::String& newText)
{
    const auto shown = getText();

    if (newText == shown)
        return;

    const auto changed = changedArea (shown, newText);

    {
        // The flag falls back at the closing brace, so later full repaints pass again.
        const juce::ScopedValueSetter<bool> hold (holdingWholeRepaints, true);
        setText (newText, juce::dontSendNotification);
    }

    for (const auto& area : changed)
        repaint (area);
}

juce::GlyphArrangement TimeLabel::arrange (const juce::String& text)
{
    auto& look = getLookAndFeel();
    const auto labelFont = look.getLabelFont (*this);
    const auto textArea = look.getLabelBorderSize (*this).subtractedFrom (getLocalBounds());
    const auto placing = getJustificationType().getFlags();

    // The text alone is no sufficient key: a new font, size or justification moves the glyphs of
    // an unchanged text.
    if (text == laidOut.text && labelFont == laidOut.font && textArea == laidOut.area && placing == laidOut.justification)
        return laidOut.glyphs;

    juce::GlyphArrangement glyphs;

    // With no text or no room the arrangement stays empty, and changedArea then counts every glyph
    // of the other text as changed.
    if (text.isNotEmpty() && ! textArea.isEmpty())
        glyphs.addFittedText (labelFont, text,
                              (float) textArea.getX(), (float) textArea.getY(),
                              (float) textArea.getWidth(), (float) textArea.getHeight(),
                              getJustificationType(),
                              juce::jmax (1, (int) ((float) textArea.getHeight() / labelFont.getHeight())),
                              getMinimumHorizontalScale());

    laidOut = { text, labelFont, textArea, placing, glyphs };
    return glyphs;
}

juce::RectangleList<int> TimeLabel::changedArea (const juce::String& before, const juce::String& after)
{
    // The old text goes first because its layout is normally the one kept; the second call
    // replaces it. Swapped, both texts would be laid out on each tick.
    auto old = arrange (before);
    auto now = arrange (after);

    // Antialiasing and glyphs whose ink leaves their advance box reach a little past it.
    const auto margin = (float) juce::roundToInt (getFont().getHeight() / 10.0f) + 2.0f;

    juce::RectangleList<int> area;

    const auto add = [&] (const juce::PositionedGlyph& glyph)
    {
        // A font 100 high gives 12 pixels at each side and 2 above and below, cut off at the
        // label's edge.
        area.add (glyph.getBounds().expanded (margin, 2.0f).getSmallestIntegerContainer()
                      .getIntersection (getLocalBounds()));
    };

    for (int i = 0; i < juce::jmax (old.getNumGlyphs(), now.getNumGlyphs()); ++i)
    {
        const auto inOld = i < old.getNumGlyphs(), inNow = i < now.getNumGlyphs();

        // From 01:20:00:0 to 01:20:00:1, with digits of equal width, only index 9 gets past this
        // test.
        if (inOld && inNow
             && old.getGlyph (i).getCharacter() == now.getGlyph (i).getCharacter()
             && old.getGlyph (i).getBounds() == now.getGlyph (i).getBounds())
            continue;

        // Both places are needed: the old glyph has to be wiped and the new one drawn, and they
        // may lie apart.
        if (inOld) add (old.getGlyph (i));
        if (inNow) add (now.getGlyph (i));
    }

    area.consolidate();
    return area;
}
