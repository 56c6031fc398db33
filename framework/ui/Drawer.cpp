/*
 * Runs and paints the meter drawer. While the component is visible, a 16 ms timer calls tick(),
 * which takes readings from the level tap, advances the meters, the gain-reduction figures and the
 * history, and asks for a repaint. paint() only reads that state, so it can run at any moment
 * between ticks without disturbing the ballistics. Both paint() and mouseDown() work out the
 * columns afresh from the present size, so clicks land on what is shown.
 */
#include "ui/Drawer.h"

#include "leveltap/LevelTap.h"
#include "ui/Chrome.h"
#include "ui/ChromeFont.h"
#include "ui/DrawerLayout.h"

namespace qx::ui
{
namespace
{
double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// Copies the tap's reading into the drawer's own type, so the meter functions need not know the
// tap.
drawer::Reading toReading(const qx::LevelTap::Levels::Reading& r)
{
    drawer::Reading d;
    for (int c = 0; c < 2; ++c)
    {
        d.peak[c] = r.peak[c];
        d.rms[c] = r.rms[c];
    }
    return d;
}

using Rect = juce::Rectangle<float>;
} // namespace

Drawer::Drawer(qx::LevelTap& t, juce::Colour a) : tap(t), accent(a)
{
    // This holds because paint() starts by filling the whole area with an opaque gradient; a
    // translucent fill there would break the promise.
    setOpaque(true);
}

Drawer::~Drawer()
{
    // Ends the callbacks before the meters and history that tick() writes are destroyed.
    stopTimer();
}

void Drawer::visibilityChanged()
{
    if (isVisible())
    {
        // Restarts the clock, so the first tick after reopening does not count the hidden time as
        // its length.
        lastTick = secondsNow();
        startTimer(16);
    }
    else
    {
        stopTimer();
    }
}

void Drawer::timerCallback()
{
    tick(secondsNow());
}

void Drawer::tick(double now)
{
    // The length must be taken before lastTick is overwritten, or it would come out as the minimum
    // on every tick.
    const double dt = drawer::tickLength(now, lastTick);
    lastTick = now;

    // The returned value is the louder input channel's peak in dB for this tick, without fall or
    // hold; it goes into the history below. The output's is not needed.
    const float level = drawer::updateMeter(input, toReading(tap.input.take()), dt, now);
    drawer::updateMeter(output, toReading(tap.output.take()), dt, now);

    // Taken once and shared: the large figure releases smoothly from it, while the maximum and the
    // history get the raw value.
    const float g = tap.takeGainReduction();
    grDb = drawer::releaseGainReduction(grDb, g, dt);
    grMaxDb = juce::jmax(grMaxDb, g);
    history.push(g, level);
    repaint();
}

void Drawer::mouseDown(const juce::MouseEvent& e)
{
    const auto c = drawer::layoutColumns((float)getWidth(), (float)getHeight());
    const auto p = e.position;
    if (p.y >= c.area.getY() && p.y < c.area.getBottom())
    {
        // The right edge is excluded, so a point on a border belongs to one column at most. A
        // click on the history resets nothing.
        auto within = [&](Rect r) { return p.x >= r.getX() && p.x < r.getRight(); };
        // The maximum starts again from zero, and the next tick raises it to whatever reduction is
        // then present.
        if (within(c.reduction))
            grMaxDb = 0.0f;
        else if (within(c.input))
            drawer::resetHolds(input);
        else if (within(c.output))
            drawer::resetHolds(output);
    }
    repaint();
}

void Drawer::paint(juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xFF1B1C20), 0.0f, 0.0f, juce::Colour(0xFF121315), 0.0f, H, false));
    g.fillAll();
    g.setColour(juce::Colours::black);
    g.fillRect(Rect(0.0f, 0.0f, W, 1.0f));
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0D));
    g.fillRect(Rect(0.0f, 1.0f, W, 1.0f));

    const auto c = drawer::layoutColumns(W, H);
    paintMeter(g, input, "INPUT", c.input, c.k);
    paintMeter(g, output, "OUTPUT", c.output, c.k);
    paintHistory(g, c.history, c.k);
    paintReduction(g, c.reduction, c.k);
}

// Paints both channels in layers: the RMS fill, the peak above it, the accent over the part beyond
// -6 dB, and the hold line on top. Bars, hold lines and scale marks all go through
// levelFraction(), so they share one scale; a change to only one of them would make the marks lie.
void Drawer::paintMeter(juce::Graphics& g, const StereoMeter& meter, const juce::String& label, Rect column, float k)
{
    const auto m = drawer::layoutMeterColumn(column, k);
    const float x = column.getX(), barW = 9.0f * k, bottom = m.barBottom(), B = m.barHeight;

    g.setColour(chrome::textDim);
    g.setFont(chromeFont(11.5f * k, 1).withExtraKerningFactor(0.12f));
    g.drawText(label, m.label, juce::Justification::centredLeft, false);

    const ChannelMeter* channels[2] = {&meter.left, &meter.right};
    for (int i = 0; i < 2; ++i)
    {
        const auto& ch = *channels[i];
        const float bx = x + (float)i * 12.0f * k;

        g.setColour(ch.clipped ? chrome::clip : juce::Colour(0xFF2A1A18));
        g.fillRect(Rect(bx, m.lampTop, barW, m.lampHeight));
        g.setColour(chrome::well);
        g.fillRect(Rect(bx, m.barTop, barW, B));

        // Without any RMS the peak segment below starts from the foot of the bar.
        float rmsTop = bottom;
        if (ch.meanSquare > 0.0f)
        {
            // The stored value is a mean square, so its root is taken before the conversion: 0.01
            // gives 0.1, which is -20 dB and fills about 54% of the bar.
            rmsTop = bottom - drawer::levelFraction(drawer::toDb(std::sqrt(ch.meanSquare))) * B;
            // The gradient spans the full bar rather than the filled part, so a given height keeps
            // its colour as the level moves.
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFA9B3BD), 0.0f, bottom, juce::Colour(0xFFE6E9EC),
                                                   0.0f, m.barTop, false));
            g.fillRect(Rect(bx, rmsTop, barW, bottom - rmsTop));
        }

        const float peakTop = bottom - drawer::levelFraction(ch.peakDb) * B;
        // RMS and peak fall by different rules, so the peak can drop to the RMS top or under it;
        // then there is no segment to draw.
        if (peakTop < rmsTop)
        {
            g.setColour(juce::Colour(0x59D9DDE2));
            g.fillRect(Rect(bx, peakTop, barW, rmsTop - peakTop));
        }

        const float sixDb = bottom - drawer::levelFraction(-6.0f) * B;
        if (peakTop < sixDb)
        {
            g.setColour(accent.withAlpha((juce::uint8)0xE6));
            g.fillRect(Rect(bx, peakTop, barW, sixDb - peakTop));
        }

        if (ch.holdDb > -60.0f)
        {
            // This threshold is separate from the latched lamp: a hold at -0.3 dB colours the
            // line, yet that peak is below clipLevel and does not light the lamp.
            g.setColour(ch.holdDb > -0.5f ? chrome::clip : juce::Colours::white.withAlpha((juce::uint8)0xD9));
            // Moving up by half the 1.5-unit thickness centres the line on its level.
            g.fillRect(Rect(bx, bottom - drawer::levelFraction(ch.holdDb) * B - 0.75f * k, barW, 1.5f * k));
        }
    }

    g.setFont(chromeFont(9.5f * k, 0));
    const std::pair<float, const char*> marks[] = {
        {0.0f, "0"}, {-6.0f, "6"}, {-12.0f, "12"}, {-24.0f, "24"}, {-48.0f, "48"}};
    for (auto& [level, text] : marks)
    {
        const float y = bottom - drawer::levelFraction(level) * B;
        g.setColour(chrome::textDim.withAlpha((juce::uint8)0x99));
        g.fillRect(Rect(x + 23.0f * k, y - 0.5f, 3.0f * k, 1.0f));
        g.setColour(chrome::textDim);
        g.drawText(text, Rect(x + 27.0f * k, y - 6.0f * k, juce::jmax(0.0f, column.getWidth() - 26.0f * k), 12.0f * k),
                   juce::Justification::centredLeft, false);
    }

    const float value = juce::jmax(meter.left.holdDb, meter.right.holdDb);
    g.setColour(value > -0.5f ? chrome::clip : chrome::text);
    g.setFont(chromeFont(13.0f * k, 0));
    g.drawText(drawer::meterReadout(value), m.readout, juce::Justification::centredLeft, false);
}

// Paints the panel and its scale, then the input level as a shape rising from the bottom, then the
// gain reduction hanging from the top. Both curves use xAt(), so entries of the same tick line up
// vertically.
void Drawer::paintHistory(juce::Graphics& g, Rect panel, float k)
{
    g.setColour(chrome::well);
    g.fillRoundedRectangle(panel, 3.0f * k);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha((juce::uint8)0x99), 0.0f, panel.getY(),
                                           juce::Colours::transparentBlack, 0.0f, panel.getY() + 8.0f * k, false));
    g.fillRoundedRectangle(Rect(panel.getX(), panel.getY(), panel.getWidth(), 8.0f * k), 3.0f * k);

    const auto p = drawer::layoutPlot(panel, k);

    g.setFont(chromeFont(9.5f * k, 0));
    for (int step : {1, 3, 6, 10, 20})
    {
        // The spacing follows the square-root scale of reductionFraction(), which gives small
        // reductions more room: 6 dB already lies at half the depth.
        const float y = p.reductionY((float)step);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0F));
        g.fillRect(Rect(p.x, y - 0.5f, p.dataWidth, 1.0f));
        g.setColour(chrome::textDim.withAlpha((juce::uint8)0xCC));
        g.drawText("-" + juce::String(step), Rect(p.x + p.dataWidth + 2.0f * k, y - 6.0f * k, 22.0f * k, 12.0f * k),
                   juce::Justification::centredLeft, false);
    }

    juce::Path level;
    level.startNewSubPath(p.x, p.bottom());
    for (int i = 0; i < historyLength; ++i)
        level.lineTo(p.xAt(i), p.levelY(history.levelAt(i)));
    level.lineTo(p.x + p.dataWidth, p.bottom());
    level.closeSubPath();
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x21));
    g.fillPath(level);

    // Two paths follow the same points: the area is closed along the top for filling, while the
    // trace stays open so that its stroke does not outline the panel's edges.
    juce::Path trace, area;
    area.startNewSubPath(p.x, p.reductionTop);
    for (int i = 0; i < historyLength; ++i)
    {
        const juce::Point<float> pt(p.xAt(i), p.reductionY(history.reductionAt(i)));
        area.lineTo(pt);
        if (i == 0)
            trace.startNewSubPath(pt);
        else
            trace.lineTo(pt);
    }
    area.lineTo(p.x + p.dataWidth, p.reductionTop);
    area.closeSubPath();
    g.setColour(accent.withAlpha((juce::uint8)0x33));
    g.fillPath(area);
    g.setColour(accent);
    g.strokePath(trace, juce::PathStrokeType(1.4f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto legend = chromeFont(10.5f * k, 1).withExtraKerningFactor(0.1f);
    g.setFont(legend);
    g.setColour(accent);
    g.drawText("GAIN REDUCTION", Rect(p.x + 8.0f * k, p.bottom() - 16.0f * k, 120.0f * k, 12.0f * k),
               juce::Justification::centredLeft, false);
    g.setColour(chrome::textDim);
    g.drawText("INPUT", Rect(p.x + 104.0f * k, p.bottom() - 16.0f * k, 60.0f * k, 12.0f * k),
               juce::Justification::centredLeft, false);
}

void Drawer::paintReduction(juce::Graphics& g, Rect column, float k)
{
    const auto r = drawer::layoutReductionColumn(column, k);
    const float gx = column.getX(), gw = column.getWidth();

    g.setColour(chrome::textDim);
    g.setFont(chromeFont(11.5f * k, 1).withExtraKerningFactor(0.12f));
    g.drawText("GAIN REDUCTION", r.title, juce::Justification::centredLeft, false);

    const float v = r.value.getHeight();
    // The threshold is the one reductionText() uses, so the accent appears exactly when the figure
    // carries a minus sign.
    g.setColour(grDb > 0.05f ? accent : chrome::text);
    g.setFont(chromeFont(38.0f * k, 0));
    g.drawText(drawer::reductionText(grDb), Rect(gx, r.value.getY(), juce::jmax(0.0f, gw - 26.0f * k), v),
               juce::Justification::centredRight, false);
    // The unit takes the last 22 units of the column and the figure stops 26 short of its end,
    // which leaves a gap of 4 between them.
    const float unitW = juce::jmin(gw, 22.0f * k);
    g.setColour(chrome::textDim);
    g.setFont(chromeFont(14.0f * k, 0));
    g.drawText("dB", Rect(gx + gw - unitW, r.value.getY() + 14.0f * k, unitW, juce::jmax(0.0f, v - 14.0f * k)),
               juce::Justification::centredLeft, false);

    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x12));
    g.fillRect(r.separator);

    const float rowY = r.peak.getY(), rh = r.peak.getHeight();
    g.setFont(chromeFont(12.0f * k, 0));
    g.setColour(chrome::textDim);
    g.drawText("PEAK", Rect(gx, rowY, 40.0f * k, rh), juce::Justification::centredLeft, false);
    g.setColour(chrome::text);
    g.drawText(drawer::reductionPeakText(grMaxDb), Rect(gx, rowY + rh - 16.0f * k, gw, 16.0f * k),
               juce::Justification::centredRight, false);
}
} // namespace qx::ui
