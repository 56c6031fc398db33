// The printed legends of both plates stand clear: of each other (a subtitle running into a scale number
// reads as one word), of the screws (a letter under a screw head is lost) and of the controls fitted over
// the plate (a legend under a knob cap or a key face is hidden). Reads where the generator placed them.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Mark
{
    juce::String what;
    juce::Rectangle<float> box;
    bool screw;
};

std::map<juce::String, std::vector<Mark>> readLayout()
{
    std::map<juce::String, std::vector<Mark>> plates;
    juce::StringArray lines;
    lines.addLines(juce::File(QX_ARTWORK_DIR).getChildFile("plate_layout.txt").loadFileAsString());
    for (const auto& line : lines)
    {
        const auto f = juce::StringArray::fromTokens(line, "\t", "");
        if (f.size() < 7)
            continue;
        plates[f[0]].push_back(
            {f[6],
             {f[2].getFloatValue(), f[3].getFloatValue(), f[4].getFloatValue(), f[5].getFloatValue()},
             f[1] == "screw"});
    }
    return plates;
}

// Parts of the controls that cover the plate, in design pixels: the turning caps of knobs and the key faces.
struct Cover
{
    const char* what;
    juce::Rectangle<float> area;
    bool round;
};

juce::Rectangle<float> cap(float cx, float cy, float radius)
{
    return {cx - radius, cy - radius, 2.0f * radius, 2.0f * radius};
}

std::vector<Cover> covers(const juce::String& plate)
{
    std::vector<Cover> out;
    if (plate == "korrin")
    {
        out = {{"input cap", cap(292, 166, 72.7f), true},   {"output cap", cap(690, 166, 72.7f), true},
               {"attack cap", cap(1000, 102, 33.4f), true}, {"release cap", cap(1000, 250, 33.4f), true},
               {"mix cap", cap(491, 258, 23.6f), true},     {"lamp", cap(1840, 120, 28.6f), true}};
        for (float y : {70.0f, 124.0f, 178.0f, 232.0f})
        {
            out.push_back({"ratio key face", {1154.0f + 31.0f, y + 1.0f, 34.0f, 52.0f}, false});
            out.push_back({"meter key face", {1630.0f + 31.0f, y + 1.0f, 34.0f, 52.0f}, false});
        }
    }
    else
    {
        out = {{"gain knob", cap(560, 300, 0.6f * 81), true},
               {"peak knob", cap(1360, 300, 0.6f * 81), true},
               {"selector", cap(1580, 196, 0.6f * 60), true},
               {"emphasis", cap(1752, 196, 0.6f * 39), true},
               {"mix", cap(1752, 384, 0.6f * 39), true}};
    }
    return out;
}

bool overlaps(const juce::Rectangle<float>& box, const Cover& c)
{
    if (!c.round)
        return box.intersects(c.area);
    const auto centre = c.area.getCentre();
    const auto nearest = juce::Point<float>(juce::jlimit(box.getX(), box.getRight(), centre.x),
                                            juce::jlimit(box.getY(), box.getBottom(), centre.y));
    return nearest.getDistanceFrom(centre) < c.area.getWidth() / 2.0f;
}
} // namespace

TEST(PlateLayout, LegendsStandClearOfEachOtherTheScrewsAndTheControls)
{
    const auto plates = readLayout();
    ASSERT_EQ(plates.size(), 2u) << "the generator lists both plates";
    for (const auto& [plate, marks] : plates)
    {
        SCOPED_TRACE(plate);
        std::vector<const Mark*> legends, screws;
        for (const auto& m : marks)
            (m.screw ? screws : legends).push_back(&m);
        EXPECT_GE(screws.size(), 4u);
        EXPECT_GE(legends.size(), 20u);

        for (size_t i = 0; i < legends.size(); ++i)
        {
            const auto& a = *legends[i];
            // Two legends need at least 2 px of plate between them.
            for (size_t j = i + 1; j < legends.size(); ++j)
                EXPECT_FALSE(a.box.expanded(1.0f).intersects(legends[j]->box.expanded(1.0f)))
                    << "\"" << a.what << "\" runs into \"" << legends[j]->what << "\"";
            // A screw head and its slot shadow need 6 px more.
            for (const auto* s : screws)
                EXPECT_FALSE(overlaps(a.box, {"screw", s->box.expanded(6.0f), true}))
                    << "\"" << a.what << "\" under the screw at " << s->box.getCentre().toString();
            for (const auto& c : covers(plate))
                EXPECT_FALSE(overlaps(a.box, c)) << "\"" << a.what << "\" hidden by the " << c.what;
        }
    }
}
