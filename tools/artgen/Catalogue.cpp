/*
 * Lists the panel images with their draw calls and plate positions, then assembles finished images
 * for viewing. panelAssets draws nothing itself; each entry carries a function to be run later,
 * and the results come back in a map keyed by file name. composePanel walks the same list to lay
 * one frame of each control over the plate, so position, frame count and file name must agree with
 * the drawn strip. drawContactSheet needs only the images and unrolls their frames.
 */
#include "Catalogue.h"

#include "Controls.h"
#include "Plates.h"

namespace qx::artgen
{
namespace
{
Asset knob(const char* folder, const char* name, KnobLook look, int size, float cx, float cy, int preview,
           int frames = 45, double sweep = 270, double start = -135)
{
    // The centre becomes a top-left corner: size 222 at (292, 166) gives a square starting at
    // (181, 55). The lambda captures by value because it runs after this call has returned.
    Asset a{folder,
            name,
            frames,
            [=] { return drawKnobStrip(look, size, frames, sweep, start); },
            {cx - size / 2.0f, cy - size / 2.0f, (float)size, (float)size},
            preview};
    return a;
}

Asset lever(const char* folder, const char* name, LeverLook look, int size, float cx, float cy, bool horizontal,
            int preview)
{
    // Nine is fixed inside drawToggleStrip too; a different count here would cut the strip at the
    // wrong heights.
    return {folder,
            name,
            9,
            [=] { return drawToggleStrip(look, size, horizontal); },
            {cx - size / 2.0f, cy - size / 2.0f, (float)size, (float)size},
            preview};
}

Asset key(const char* name, float x, float y, int preview)
{
    return {"korrin", name, 2, [] { return drawKeyStrip(96, 54, {31, 1, 34, 52}); }, {x, y, 96, 54}, preview};
}
} // namespace

std::vector<Asset> panelAssets()
{
    std::vector<Asset> list;
    list.push_back({"korrin", "korrin_plate.jpg", 1, drawKorrinPlate, {}, 0});
    list.push_back({"opalin", "opalin_plate.jpg", 1, drawOpalinPlate, {}, 0});

    list.push_back(knob("korrin", "korrin_knob_input.png", KnobLook::korrinLarge, 222, 292, 166, 15));
    list.push_back(knob("korrin", "korrin_knob_output.png", KnobLook::korrinLarge, 222, 690, 166, 29));
    list.push_back(knob("korrin", "korrin_knob_attack.png", KnobLook::korrinSmall, 102, 1000, 102, 22));
    list.push_back(knob("korrin", "korrin_knob_release.png", KnobLook::korrinSmall, 102, 1000, 250, 22));
    list.push_back(knob("korrin", "korrin_knob_mix.png", KnobLook::korrinSmall, 72, 491, 258, 44));
    // Ratio keys are numbered from the bottom up, meter keys from the top down. The test i == 0
    // doubles as the preview frame: 1, the lit key, for the first and 0 for the rest.
    const float ratioY[4] = {232, 178, 124, 70}, meterY[4] = {70, 124, 178, 232};
    for (int i = 0; i < 4; ++i)
        list.push_back(key(("korrin_button_ratio" + juce::String(i) + ".png").toRawUTF8(), 1154, ratioY[i], i == 0));
    for (int i = 0; i < 4; ++i)
        list.push_back(key(("korrin_button_meter" + juce::String(i) + ".png").toRawUTF8(), 1630, meterY[i], i == 0));
    list.push_back(lever("korrin", "korrin_toggle_colour.png", LeverLook::korrin, 60, 491, 108, true, 0));
    list.push_back(lever("korrin", "korrin_toggle_power.png", LeverLook::korrin, 68, 1840, 226, false, 8));
    list.push_back(
        {"korrin", "korrin_lamp.png", 2, [] { return drawLampStrip(58); }, {1811.4f, 91.4f, 57.2f, 57.2f}, 1});

    list.push_back(knob("opalin", "opalin_knob_gain.png", KnobLook::opalinLarge, 162, 560, 300, 10));
    list.push_back(knob("opalin", "opalin_knob_peak.png", KnobLook::opalinLarge, 162, 1360, 300, 20));
    // A narrower turn than the other knobs: 25 frames over 120 degrees from -60, in place of the
    // default 45 over 270 from -135.
    list.push_back(
        knob("opalin", "opalin_knob_selector.png", KnobLook::opalinSelector, 120, 1580, 196, 12, 25, 120, -60));
    list.push_back(knob("opalin", "opalin_knob_emphasis.png", KnobLook::opalinSmall, 78, 1752, 196, 0));
    list.push_back(knob("opalin", "opalin_knob_mix.png", KnobLook::opalinSmall, 78, 1752, 384, 44));
    list.push_back(lever("opalin", "opalin_toggle_mode.png", LeverLook::opalin, 120, 200, 372, false, 0));
    list.push_back(lever("opalin", "opalin_toggle_tube.png", LeverLook::opalin, 120, 330, 372, false, 0));
    list.push_back(lever("opalin", "opalin_toggle_power.png", LeverLook::opalin, 120, 1580, 384, false, 8));
    return list;
}

juce::Image composePanel(const juce::String& product, const std::map<juce::String, Art>& images)
{
    auto plateIt = images.find(product + "_plate.jpg");
    if (plateIt == images.end())
        return {};
    // Copying a juce::Image shares its pixels, so without createCopy the controls would be painted
    // into the caller's plate.
    juce::Image out = plateIt->second.image.createCopy();
    juce::Graphics g(out);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    for (const auto& a : panelAssets())
    {
        if (a.folder != product || a.at.isEmpty())
            continue;
        auto it = images.find(a.name);
        if (it == images.end())
            continue;
        const auto& strip = it->second.image;
        // Strips stack their frames downwards. For the 72 pixel mix knob with 45 frames, a height
        // of 3240 gives fh = 72, and preview frame 44 starts at row 3168.
        const int fh = strip.getHeight() / a.frames;
        g.drawImage(strip, a.at.getX(), a.at.getY(), a.at.getWidth(), a.at.getHeight(), 0, a.previewFrame * fh,
                    strip.getWidth(), fh);
    }
    return out;
}

juce::Image drawContactSheet(const std::vector<Art>& images,
                             const std::vector<std::pair<juce::String, juce::Image>>& previews)
{
    const int width = 2000, margin = 40, gap = 6;
    // First pass measures, second pass draws.
    auto layout = [&](juce::Graphics* g)
    {
        int y = margin;
        auto caption = [&](const juce::String& text)
        {
            if (g != nullptr)
                drawText(*g, text, 13.0f, Weight::semiBold, (float)margin, y + 8.0f, juce::Colour(0xffe0dcd2),
                         Anchor::left, 0.05f);
            y += 26;
        };
        for (const auto& [name, image] : previews)
        {
            caption(name);
            if (g != nullptr)
                g->drawImageAt(image, margin, y);
            y += image.getHeight() + 30;
        }
        for (const auto& art : images)
        {
            const int w = art.image.getWidth();
            const int fh = art.image.getHeight() / std::max(1, art.frames);
            caption(art.name + "   " + juce::String(w) + " x " + juce::String(fh) +
                    (art.frames > 1 ? "   " + juce::String(art.frames) + " frames" : juce::String()));
            int x = margin;
            for (int f = 0; f < art.frames; ++f)
            {
                // The second test keeps a frame wider than the sheet from wrapping off an empty
                // row. With w = 222 eight frames fit a row, since the ninth would end at 2086,
                // beyond 1960.
                if (x + w > width - margin && x > margin)
                {
                    x = margin;
                    y += fh + gap;
                }
                if (g != nullptr)
                    g->drawImage(art.image, x, y, w, fh, 0, f * fh, w, fh);
                x += w + gap;
            }
            y += fh + 30;
        }
        return y + margin;
    };
    // Both passes run the same arithmetic, so the height measured without a Graphics is the one
    // the drawing needs.
    const int height = layout(nullptr);
    juce::Image sheet = blank(width, height, false);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff55565a));
    layout(&g);
    return sheet;
}
} // namespace qx::artgen
