// The framework's needle meter drawn over each generated plate, as the panels place it: at every
// printed reading the needle lies along the printed tick. Writes the renders into the build folder.
#include "ArtworkImages.h"
#include "Geometry.h"
#include "analog/PlateMeter.h"

#include <gtest/gtest.h>

namespace
{
using namespace qx::artgen;

// One panel to test: `name` picks the artwork and names the output file, `layout` says where the
// printed scale lies, and `style` is built from that same layout, so drawing and measuring share
// one pivot.
struct Product
{
    const char* name;
    MeterLayout layout;
    qx::analog::PlateMeter::Style style;
};

// Face and pivot come from the plate's layout, while the arguments carry what differs between the
// two products. The half sweep of 46 degrees equals the angle of the +3 dB reading at the end of
// the scale.
qx::analog::PlateMeter::Style styleFor(const MeterLayout& m, float length, float tail, float width, float lampStrength,
                                       float tint, float vignette)
{
    qx::analog::PlateMeter::Style s;
    s.area = {(float)m.faceX, (float)m.faceY, (float)m.faceW, (float)m.faceH};
    s.pivot = {(float)m.pivotX, (float)m.pivotY};
    s.needleLength = length;
    s.halfSweep = 46.0f;
    s.needleTail = tail;
    s.needleColour = juce::Colour(0xFF101010);
    s.lampColour = juce::Colour(0xFFFFB54A);
    s.lampStrength = lampStrength;
    s.shadeStrength = 0.62f;
    s.shadowAlpha = 0.16f;
    s.lampCount = 2;
    s.tintStrength = tint;
    s.vignetteStrength = vignette;
    s.needleWidth = width;
    return s;
}

// The needle's angle as the darkness-weighted centre of what the meter added along a ring just
// inside the tip.
double measureNeedle(const juce::Image& plain, const juce::Image& drawn, const MeterLayout& m)
{
    qx::test::Pixels a(plain), b(drawn);
    double sum = 0, weighted = 0;
    // Readings run from -39.5 to 46 degrees, so a sweep of 50 either way leaves room for the
    // needle's full width at both ends.
    for (double angle = -50.0; angle <= 50.0; angle += 0.02)
        for (double r = m.tipRadius - 12.0; r <= m.tipRadius - 4.0; r += 0.5)
        {
            auto p = polar(m.pivotX, m.pivotY, r, angle);
            const double added = b.darkness(p.x, p.y) - a.darkness(p.x, p.y);
            // The clamp drops places where `plain` is darker, which is where its own needle rests,
            // and the 0.2 keeps faint differences from pulling the centre.
            const double w = std::max(0.0, added - 0.2);
            sum += w;
            weighted += w * angle;
        }
    // With no needle found the result must fail the comparison: a plain 0 would pass at -3 dB,
    // whose angle is 0.1 degrees.
    return sum > 0 ? weighted / sum : 1e9;
}

TEST(MeterOverPlate, NeedleFollowsThePrintedScale)
{
    const Product products[] = {
        {"korrin", korrinMeter, styleFor(korrinMeter, 128.0f, 44.5f, 0.6f, 0.95f, 0.24f, 0.26f)},
        {"opalin", opalinMeter, styleFor(opalinMeter, 170.0f, 56.0f, 0.74f, 0.62f, 0.16f, 0.42f)},
    };
    for (const auto& product : products)
    {
        SCOPED_TRACE(product.name);
        const auto plate = qx::test::loadArtwork(product.name, juce::String(product.name) + "_plate.jpg");
        ASSERT_TRUE(plate.isValid());
        juce::Image sheet(juce::Image::ARGB, plate.getWidth(), plate.getHeight() * 3, true);
        int row = 0;
        auto render = [&](double dB)
        {
            // A new meter for each render, so no needle position carries over from the previous
            // reading.
            qx::analog::PlateMeter meter(
                product.style, [dB] { return (float)dB; }, [] { return true; });
            meter.scale = 1.0f;
            meter.setBounds(product.style.area.toNearestInt());
            // Copies of a juce::Image share their pixels, so without createCopy the needles would
            // pile up on `plate`.
            juce::Image drawn = plate.createCopy();
            juce::Graphics g(drawn);
            // The component paints from its own top left corner, so the origin has to move to its
            // place on the plate.
            g.setOrigin(meter.getX(), meter.getY());
            meter.paintEntireComponent(g, false);
            return drawn;
        };
        for (double dB : meterScaleDb)
        {
            SCOPED_TRACE(dB);
            // Compared with the same lit meter whose needle rests far away, only the needle differs.
            const auto drawn = render(dB);
            const auto elsewhere = render(dB > -5 ? -20.0 : 3.0);
            EXPECT_NEAR(measureNeedle(elsewhere, drawn, product.layout), meterAngleDeg(dB), 0.2);
            if (dB == -20 || dB == 0 || dB == 3)
            {
                juce::Graphics g(sheet);
                g.drawImageAt(drawn, 0, plate.getHeight() * row++);
            }
        }
        const auto out = juce::File(QX_BUILD_DIR).getChildFile(juce::String("artwork_meter_") + product.name + ".png");
        // FileOutputStream appends to an existing file, which would leave the old picture first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(sheet, stream);
    }
}
} // namespace
