#include "Catalogue.h"

#include <cmath>

namespace qx::artgen
{
namespace
{
// Four-pointed star with concave sides, centred at (cx, cy).
juce::Path star(float cx, float cy, float halfHeight, float halfWidth, float waist)
{
    juce::Path p;
    p.startNewSubPath(cx, cy - halfHeight);
    p.quadraticTo(cx + waist, cy - waist, cx + halfWidth, cy);
    p.quadraticTo(cx + waist, cy + waist, cx, cy + halfHeight);
    p.quadraticTo(cx - waist, cy + waist, cx - halfWidth, cy);
    p.quadraticTo(cx - waist, cy - waist, cx, cy - halfHeight);
    p.closeSubPath();
    return p;
}

// The logo mark: a star on a horizon line. Only alpha is used; the star's vertical axis is the
// most opaque column, so the tray icon crops its square around the star.
juce::Image logoStar()
{
    const int w = 300, h = 75;
    juce::Image image = blank(w, h, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    const float cx = 150.5f, cy = 37.5f; // on a pixel's centre
    g.fillPath(star(cx, cy, 37.0f, 23.0f, 4.2f));
    // Horizon: thins out towards both ends, and leaves a gap around the star.
    for (int side = -1; side <= 1; side += 2)
    {
        juce::Path line;
        const float inner = cx + side * 31.0f, outer = cx + side * 140.0f;
        line.startNewSubPath(inner, cy - 1.6f);
        line.lineTo(outer, cy - 0.5f);
        line.lineTo(outer, cy + 0.5f);
        line.lineTo(inner, cy + 1.6f);
        line.closeSubPath();
        g.fillPath(line);
    }
    return image;
}

// The maker's name as a wide-tracked wordmark, about 13.4 : 1.
juce::Image logoWord()
{
    const int w = 536, h = 40;
    juce::Image image = blank(w, h, true);
    juce::Graphics g(image);
    auto p = textPath("ORVANE", 100.0f, Weight::semiBold, 0, 0, Anchor::left, 0.55f);
    auto b = p.getBounds();
    const float scale = std::min((w - 4.0f) / b.getWidth(), (h - 4.0f) / b.getHeight());
    p.applyTransform(juce::AffineTransform::translation(-b.getCentreX(), -b.getCentreY())
                         .scaled(scale)
                         .translated(w / 2.0f, h / 2.0f));
    g.setColour(juce::Colours::white);
    g.fillPath(p);
    return image;
}

// A panel laid into a dark scene, slightly turned, with a shadow under it.
void placePanel(juce::Graphics& g, const juce::Image& panel, float x, float y, float width, float angleDeg)
{
    if (!panel.isValid())
        return;
    const float scale = width / panel.getWidth();
    const float h = panel.getHeight() * scale;
    auto t = juce::AffineTransform::scale(scale).translated(x, y).rotated(angleDeg * 3.14159265f / 180.0f,
                                                                          x + width / 2, y + h / 2);
    juce::Path outline;
    outline.addRectangle(0, 0, (float)panel.getWidth(), (float)panel.getHeight());
    for (int k = 6; k >= 1; --k)
    {
        g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, 0.08f));
        juce::Path s = outline;
        s.applyTransform(t.translated(k * 2.0f, k * 4.0f));
        g.fillPath(s);
    }
    g.setOpacity(1.0f);
    g.drawImageTransformed(panel, t);
}

juce::Image banner(const juce::Image& korrin, const juce::Image& opalin)
{
    const int w = 1400, h = 308;
    juce::Image image = blank(w, h, false);
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const juce::Colour flat(0xff1b1a18);
    g.fillAll(flat);
    // A warm pool of light behind the products, well clear of the text on the left.
    juce::ColourGradient pool(juce::Colour(0xff4a3d2c), 1010, 150, flat, 1010 + 520, 150, true);
    g.setGradientFill(pool);
    g.fillRect(560, 0, w - 560, h);
    placePanel(g, opalin, 640, 26, 760, -3.0f);
    placePanel(g, korrin, 780, 196, 700, -3.0f);
    // A soft vignette at top and bottom.
    juce::ColourGradient top(juce::Colour(0x80000000), 0, 0, juce::Colour(0x00000000), 0, 60, false);
    g.setGradientFill(top);
    g.fillRect(0, 0, w, 60);
    juce::ColourGradient bottom(juce::Colour(0x00000000), 0, (float)h - 70, juce::Colour(0x90000000), 0, (float)h,
                                false);
    g.setGradientFill(bottom);
    g.fillRect(0, h - 70, w, 70);
    // Fade the scene into the flat colour towards the left, so the text area stays plain.
    juce::ColourGradient fade(flat, 620, 0, flat.withAlpha(0.0f), 980, 0, false);
    fade.addColour(0.2, flat.withAlpha(0.93f));
    fade.addColour(0.45, flat.withAlpha(0.62f));
    fade.addColour(0.7, flat.withAlpha(0.25f));
    g.setGradientFill(fade);
    g.fillRect(0, 0, w, h);
    g.setColour(flat);
    g.fillRect(0, 0, 620, h);
    return image;
}

// A product thumbnail: the part of the face around the meter, at 1.6 : 1.
juce::Image thumbnail(const juce::Image& panel, float centreX)
{
    const int w = 320, h = 200;
    juce::Image image = blank(w, h, false);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff1b1a18));
    if (!panel.isValid())
        return image;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const float srcH = (float)panel.getHeight(), srcW = srcH * 1.6f;
    const float srcX = juce::jlimit(0.0f, panel.getWidth() - srcW, centreX - srcW / 2);
    const float scale = w / srcW;
    g.drawImageTransformed(panel, juce::AffineTransform::translation(-srcX, 0).scaled(scale));
    return image;
}
} // namespace

std::vector<Art> drawTeskarImages(const std::map<juce::String, Art>& panels)
{
    const auto korrin = composePanel("korrin", panels);
    const auto opalin = composePanel("opalin", panels);
    std::vector<Art> out;
    out.push_back({"logo_star.png", logoStar(), 1});
    out.push_back({"logo_word.png", logoWord(), 1});
    out.push_back({"banner.jpg", banner(korrin, opalin), 1});
    out.push_back({"thumb_korrin.png", thumbnail(korrin, 1390.0f), 1});
    out.push_back({"thumb_opalin.png", thumbnail(opalin, 960.0f), 1});
    return out;
}
} // namespace qx::artgen
