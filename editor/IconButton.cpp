/*
 * Paints the bar's buttons in one of two looks, chosen at each paint. A non-empty caption gets a
 * dark rounded box with bold text; an empty one gets an icon over an optional circular hover
 * overlay. The setters only store a value and repaint. For the text look, paintButton's path asks
 * layoutText where the caption, any trailing drop-down arrow and any elision go, using the font
 * from getTextFont. The icon look draws an owned drawable when there is one, and otherwise a
 * built-in gear or undo/redo arrow, sized from the button or from setIconSize.
 */
#include "IconButton.h"

namespace
{
// Every colour the built-in looks draw is multiplied by this on a disabled button; an owned
// drawable is not dimmed.
constexpr float disabledAlpha = 0.35f;
constexpr float cornerSize = 5.0f;
constexpr juce::juce_wchar dropDownArrow = 0x25be;
constexpr float minimumTextHeight = 11.0f;
constexpr float contentBandInset = 0.1f; // of the inner width, on each side
const juce::String ellipsis ("...");
// The processor ends a modified preset's display name in this mark.
const juce::String modifiedMark (" *");

const juce::Colour textFillUp { 0xff181e24 };
const juce::Colour textFillOver { 0xff30363b };
const juce::Colour textFillDown { 0xff3b4045 };
const juce::Colour textOutline { 0xff384452 };
const juce::Colour foreground { 0xffdce6f0 };
const juce::Colour overlayOutline { 0x008296af };
const juce::Colour arrowFrame { 0xff445260 };

// Overlay and frame alphas are given as bytes of the product's palette.
constexpr juce::uint8 overlayFillAlpha = 40;
constexpr juce::uint8 overlayFillAlphaDown = 60;
constexpr juce::uint8 overlayOutlineAlpha = 82;
constexpr juce::uint8 overlayOutlineAlphaDown = 120;

// Replaces the colour's own alpha with the byte, so the alpha inside a palette constant such as
// overlayOutline has no effect here.
juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    return colour.withAlpha (alpha);
}

// A rectangle of the given width and height centred on the point; the two sizes need not be equal.
juce::Rectangle<float> centredSquare (juce::Point<float> centre, float width, float height)
{
    return juce::Rectangle<float> (width, height).withCentre (centre);
}
} // namespace

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

IconButton::~IconButton() = default;

void IconButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

// Takes ownership; while a drawable is set, the icon look draws it and ignores the icon id.
void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

void IconButton::setIconId (int newIconId)
{
    iconId = newIconId;
    repaint();
}

// From now on the icons are bounded by these sizes, capped by the button's inner area, instead of
// a fraction of the button; nothing in this file turns that off again.
void IconButton::setIconSize (float width, float height)
{
    hasCustomIconSize = true;
    iconWidth = width;
    iconHeight = height;
    repaint();
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // An empty caption selects the icon look, so setText with empty text turns a text button into
    // an icon button.
    const auto alpha = isEnabled() ? 1.0f : disabledAlpha;

    if (text.isNotEmpty())
        paintTextLook (g, alpha, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        paintIconLook (g, alpha, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void IconButton::paintTextLook (juce::Graphics& g, float alpha, bool highlighted, bool down)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Inset by half a pixel so the 1 px outline falls on pixel centres; jmax keeps the size from
    // going negative on a zero-sized button.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    const auto fill = down ? textFillDown : (highlighted ? textFillOver : textFillUp);
    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (r, cornerSize);
    g.setColour (textOutline.withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (r, cornerSize, 1.0f);

    const auto font = getTextFont();
    g.setFont (font);
    const auto layout = layoutText (font);

    g.setColour (foreground.withMultipliedAlpha (alpha));

    // An elided caption is already cut to fit, so it is drawn as is with the framework's own
    // ellipsis off; a whole caption goes through drawFittedText on one line.
    if (layout.elided)
        g.drawText (layout.caption, layout.x, 0, layout.right - layout.x, getHeight(), juce::Justification::centredLeft, false);
    else
        g.drawFittedText (layout.caption, layout.x, 0, layout.right - layout.x, getHeight(), juce::Justification::centredLeft, 1, 0.0f);

    if (layout.hasArrow)
    {
        const auto left = layout.arrowLeft;
        const auto arrowWidth = layout.arrowWidth;
        // The triangle fills 0.8 of the arrow's slot, points down, and its top is 0.35 of its
        // height above the button's middle. With a 16 px font the slot is 8, the triangle 6.4 wide
        // and 3.84 tall, its top 1.344 above centre.
        const auto triangleWidth = arrowWidth * 0.8f;
        const auto triangleHeight = triangleWidth * 0.6f;
        const auto top = h * 0.5f - triangleHeight * 0.35f;
        juce::Path arrow;
        arrow.addTriangle (left + (arrowWidth - triangleWidth) * 0.5f, top,
                           left + (arrowWidth + triangleWidth) * 0.5f, top,
                           left + arrowWidth * 0.5f, top + triangleHeight);
        g.fillPath (arrow);
    }
}

juce::Font IconButton::getTextFont() const
{
    // Half the inner height, but never under 11: a 31 px button gives 15, a 20 px one gives 11
    // rather than 9.5.
    const auto innerHeight = juce::jmax (static_cast<float> (getHeight()) - 1.0f, 0.0f);
    return juce::Font (juce::jmax (innerHeight * 0.5f, minimumTextHeight), juce::Font::bold);
}

IconButton::TextLayout IconButton::layoutText (const juce::Font& font) const
{
    TextLayout layout;
    const auto innerWidth = juce::jmax (static_cast<float> (getWidth()) - 1.0f, 0.0f);

    // A trailing drop-down arrow is drawn as a shape: the default fonts of some systems
    // (Verdana on Windows, Liberation Sans on Linux) have no glyph for it.
    layout.hasArrow = text.getLastCharacter() == dropDownArrow;
    // Any spaces before the arrow stay in the label and become the gap kept in front of the arrow.
    const auto label = layout.hasArrow ? text.dropLastCharacters (1) : text;
    layout.arrowWidth = layout.hasArrow ? font.getHeight() * 0.5f : 0.0f;
    const auto labelWidth = font.getStringWidthFloat (label);

    // The label and arrow slot are centred together in the inner width. For example, width 201
    // gives inner 200; a 120 px label with no arrow gives tx 40.5, which rounds half away to x 41.
    const auto tx = 0.5f + innerWidth * 0.5f - (labelWidth + layout.arrowWidth) * 0.5f;
    layout.x = static_cast<int> (std::round (tx));
    // The caption box ends 6 px plus the arrow's whole-pixel width before the right edge, so an
    // arrow placed at arrowLeft stays inside the button.
    layout.right = getWidth() - 6 - static_cast<int> (std::ceil (layout.arrowWidth));
    layout.caption = label;
    layout.arrowLeft = juce::jmin (static_cast<float> (layout.x) + labelWidth, static_cast<float> (layout.right));

    // Centring a caption wider than the content band would push its start out of the
    // button; it starts at the band's edge instead. A caption that fits from there is
    // drawn whole; otherwise the name gives up its end, and the modified mark and the gap
    // before the arrow stay.
    const auto bandLeft = 0.5f + innerWidth * contentBandInset;

    // For the 201 px button bandLeft is 20.5, so the 120 px label returns centred, while a 180 px
    // one gives tx 10.5 and falls through.
    if (tx >= bandLeft)
        return layout;

    // The label splits into name, optional modified mark and trailing gap; the gap's width is kept
    // out of the space the text may use.
    const auto trimmed = label.trimEnd();
    const auto gap = label.substring (trimmed.length());
    const auto mark = trimmed.endsWith (modifiedMark) ? modifiedMark : juce::String();
    const auto name = trimmed.dropLastCharacters (mark.length());
    const auto gapWidth = font.getStringWidthFloat (gap);

    // The caption now starts at the band's edge (21 in the example) and may run to the box's right
    // edge less the gap.
    layout.x = static_cast<int> (std::round (bandLeft));
    const auto available = static_cast<float> (layout.right - layout.x) - gapWidth;

    if (font.getStringWidthFloat (trimmed) <= available)
    {
        layout.arrowLeft = juce::jmin (static_cast<float> (layout.x) + labelWidth, static_cast<float> (layout.right));
        return layout;
    }

    layout.elided = true;

    auto shown = name;
    // Drops one character at a time and trims trailing spaces so no space precedes the ellipsis.
    // If even the ellipsis and mark do not fit, the name ends up empty and the box clips the
    // caption.
    while (shown.isNotEmpty() && font.getStringWidthFloat (shown + ellipsis + mark) > available)
        shown = shown.dropLastCharacters (1).trimEnd();

    layout.caption = shown + ellipsis + mark + gap;
    layout.arrowLeft = juce::jmin (static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption),
                                   static_cast<float> (layout.right));
    return layout;
}

void IconButton::paintIconLook (juce::Graphics& g, float alpha, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // r1, the button inset 3 % per side, holds the icon; r2, a further 8 % in, holds the overlay.
    // A 40 px square gives r1 37.6 px and r2 about 31.6 px.
    const auto r1 = bounds.reduced (bounds.getWidth() * 0.03f, bounds.getHeight() * 0.03f);
    const auto r2 = r1.reduced (r1.getWidth() * 0.08f, r1.getHeight() * 0.08f);

    // Drawn only on an enabled button whose owner left hoverOverlayEnabled on; pressing raises
    // both alphas.
    if ((highlighted || down) && isEnabled() && hoverOverlayEnabled)
    {
        g.setColour (withAlphaByte (juce::Colours::white, down ? overlayFillAlphaDown : overlayFillAlpha));
        g.fillEllipse (r2);
        g.setColour (withAlphaByte (overlayOutline, down ? overlayOutlineAlphaDown : overlayOutlineAlpha));
        g.drawEllipse (r2, juce::jmax (bounds.getHeight() * 0.03f, 1.0f));
    }

    if (icon != nullptr)
    {
        // The drawable keeps its own colours, enabled or not.
        const auto side = juce::jmin (r1.getWidth(), r1.getHeight()) * 0.62f;
        // By default the drawable gets 0.62 of r1's shorter side; a custom size is capped at r1
        // instead.
        const auto iw = hasCustomIconSize ? juce::jmin (r1.getWidth(), iconWidth) : side;
        const auto ih = hasCustomIconSize ? juce::jmin (r1.getHeight(), iconHeight) : side;
        icon->drawWithin (g, centredSquare (r1.getCentre(), iw, ih), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    // Any other id, noIcon included, draws nothing but the overlay.
    if (iconId == gearIcon)
        paintGear (g, r1, alpha);
    else if (iconId == undoIcon || iconId == redoIcon)
        paintArrow (g, r1, alpha, highlighted, down, iconId == redoIcon);
}

void IconButton::paintGear (juce::Graphics& g, juce::Rectangle<float> r1, float alpha) const
{
    const auto side = juce::jmin (r1.getWidth(), r1.getHeight()) * 0.64f;
    const auto sw = hasCustomIconSize ? juce::jmin (r1.getWidth(), iconWidth) : side;
    const auto sh = hasCustomIconSize ? juce::jmin (r1.getHeight(), iconHeight) : side;
    const auto c = r1.getCentre();
    // The box is 0.64 of r1's shorter side unless a custom size caps it, and the ring's radius is
    // 0.42 of its smaller side: a 37.6 px r1 gives about 10.1 px.
    const auto radius = juce::jmin (sw, sh) * 0.42f;

    // Line thicknesses are in pixels on purpose: the gear stays crisp when it is small.
    constexpr float ringThickness = 1.6f;
    constexpr float spokeThickness = 1.5f;
    constexpr int numSpokes = 8;

    g.setColour (foreground.withMultipliedAlpha (alpha));
    g.drawEllipse (centredSquare (c, 2.0f * radius, 2.0f * radius), ringThickness);
    const auto hubRadius = radius * 0.46f;
    g.fillEllipse (centredSquare (c, 2.0f * hubRadius, 2.0f * hubRadius));

    for (int i = 0; i < numSpokes; ++i)
    {
        const auto angle = static_cast<float> (i) * juce::MathConstants<float>::twoPi / static_cast<float> (numSpokes);
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        // Eight spokes 45 degrees apart, the first pointing right, each running from 0.76 to 1.12
        // of the radius so it crosses the ring and sticks out past it.
        g.drawLine ({ c + direction * (0.76f * radius), c + direction * (1.12f * radius) }, spokeThickness);
    }
}

void IconButton::paintArrow (juce::Graphics& g, juce::Rectangle<float> r1, float alpha,
                             bool highlighted, bool down, bool mirrored) const
{
    const auto m = juce::jmin (r1.getWidth(), r1.getHeight());
    const auto side = 0.86f * m;
    // q is a square of 0.86 of r1's shorter side, centred in r1 because the two 0.07 margins and
    // 0.86 make up the whole side.
    const juce::Rectangle<float> q (r1.getX() + (r1.getWidth() - m) * 0.5f + 0.07f * m,
                                    r1.getY() + (r1.getHeight() - m) * 0.5f + 0.07f * m,
                                    side, side);
    const auto corner = side * 0.18f;
    const auto t = side * 0.025f;

    // This icon draws its own frame and hover fill whatever hoverOverlayEnabled says. The fill
    // appears only on hover, the outline in the same colour always, and pressing raises the alpha.
    g.setColour (withAlphaByte (juce::Colours::white, down ? overlayFillAlphaDown : overlayFillAlpha).withMultipliedAlpha (alpha));
    if (highlighted)
        g.fillRoundedRectangle (q, corner);
    g.drawRoundedRectangle (q, corner, t);

    // Highlighted and enabled gives 0.78 × 255 = 198.9, rounded to 199; disabled multiplies by
    // 0.35 first.
    const auto frameAlpha = (highlighted ? 0.78f : 0.54f) * alpha * 255.0f;
    g.setColour (arrowFrame.withAlpha (static_cast<juce::uint8> (juce::roundToInt (frameAlpha))));
    g.drawRoundedRectangle (q.reduced (t * 0.5f), corner, t);

    g.setColour (juce::Colours::white.withAlpha (0.065f * alpha));
    g.fillRoundedRectangle ({ q.getX() + 0.13f * side, q.getY() + 0.045f * side, 0.74f * side, 0.018f * side }, 0.009f * side);

    // The glyph's square is 0.57 of q by default, or the smaller of the custom sizes capped at q's
    // side.
    const auto k = hasCustomIconSize ? juce::jmin (juce::jmin (side, iconWidth), juce::jmin (side, iconHeight))
                                     : side * 0.57f;
    const auto box = centredSquare (q.getCentre(), k, k);
    const auto point = [&] (float u, float v)
    {
        // Unmirrored, the head's tip is on the left, so undo points left and redo, flipped in u,
        // points right.
        return juce::Point<float> (box.getX() + (mirrored ? 1.0f - u : u) * k, box.getY() + v * k);
    };

    juce::Path tail;
    tail.startNewSubPath (point (0.86f, 0.76f));
    tail.cubicTo (point (0.88f, 0.54f), point (0.77f, 0.34f), point (0.55f, 0.30f));
    tail.cubicTo (point (0.48f, 0.29f), point (0.42f, 0.30f), point (0.37f, 0.34f));

    juce::Path head;
    head.startNewSubPath (point (0.36f, 0.15f));
    head.lineTo (point (0.15f, 0.35f));
    head.lineTo (point (0.36f, 0.55f));

    const juce::PathStrokeType stroke (k * 0.095f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // Both paths are stroked first in translucent black shifted down by 2.5 % of k as a shadow,
    // then in the foreground colour on top.
    const auto shadowOffset = juce::AffineTransform::translation (0.0f, k * 0.025f);

    g.setColour (juce::Colours::black.withAlpha (0.3f * alpha));
    g.strokePath (tail, stroke, shadowOffset);
    g.strokePath (head, stroke, shadowOffset);

    g.setColour (foreground.withMultipliedAlpha (alpha));
    g.strokePath (tail, stroke);
    g.strokePath (head, stroke);
}
