// Korrin's own panel behaviour: the ratio keys' "All", the power lamp as the editor opens, the layout scale.
#include "analog/StripButton.h"
#include "analog/StripLamp.h"
#include "panels/PanelTestSupport.h"

using namespace qx::test;

namespace
{
// Reads the toggle state of each key in the order given, so a whole row can be compared with one
// list.
std::vector<bool> lit(const std::vector<juce::Component*>& keys)
{
    std::vector<bool> out;
    for (auto* k : keys)
        out.push_back(dynamic_cast<juce::Button*>(k)->getToggleState());
    return out;
}

// triggerClick() posts the click as a message instead of running it at once. The modifiers must
// therefore stay set until the messages have been pumped, and they are global, so they are cleared
// afterwards or the next click would still count as shifted.
void click(juce::Component* key, bool shift)
{
    juce::ModifierKeys::currentModifiers =
        shift ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    dynamic_cast<juce::Button*>(key)->triggerClick();
    pumpMessages(20);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}
} // namespace

TEST(KorrinPanel, ShiftClickPutsEveryRatioKeyIn)
{
    OpenEditor open;
    const auto keys = open.controlsFor("ratio");
    ASSERT_EQ(keys.size(), 4u);
    // The four keys stand for values 0 to 3, and Shift gives 4, one past the last, whichever key
    // is pressed. The plain click that follows must leave that state and light key 1 alone.
    click(keys[2], true);
    EXPECT_EQ(open.plain("ratio"), 4.0f);
    EXPECT_EQ(lit(keys), std::vector<bool>({true, true, true, true}));
    click(keys[1], false);
    EXPECT_EQ(open.plain("ratio"), 1.0f);
    EXPECT_EQ(lit(keys), std::vector<bool>({false, true, false, false}));

    // A preset with "All" lights every key without clicking any.
    int clicks = 0;
    for (auto* k : keys)
        dynamic_cast<juce::Button*>(k)->onClick = [&clicks] { ++clicks; };
    // The handlers now only count, so a click fired by the lighting of the keys would show up as a
    // count above zero.
    open.automate("ratio", 4.0f);
    EXPECT_EQ(lit(keys), std::vector<bool>({true, true, true, true}));
    EXPECT_EQ(clicks, 0);
}

TEST(KorrinPanel, ThePowerLampOpensShowingThePower)
{
    for (bool powered : {false, true})
    {
        SCOPED_TRACE(powered);
        TempHome home;
        auto processor = panelProduct().makeProcessor();
        // The parameter is set before the editor exists, so the lamp has to take its first level
        // from the state and not from a change it hears about.
        auto* power = panelProduct().state(*processor).getParameter("power");
        power->setValueNotifyingHost(powered ? 1.0f : 0.0f);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        qx::analog::StripLamp* lamp = nullptr;
        for (auto* child : editor->getChildren())
            for (auto* c : child->getChildren())
                if (auto* l = dynamic_cast<qx::analog::StripLamp*>(c))
                    lamp = l;
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->getLevel(), powered ? 1.0f : 0.0f) << "no glow dying out as the editor opens";
        pumpMessages(100);
        // A glide that started late would show up after these 100 ms of messages, even if the
        // first reading was right.
        EXPECT_EQ(lamp->getLevel(), powered ? 1.0f : 0.0f);

        power->setValueNotifyingHost(powered ? 0.0f : 1.0f);
        pumpMessages(200);
        // Asks only that the lamp has left its old level, not that it has arrived at the new one.
        EXPECT_NE(lamp->getLevel(), powered ? 1.0f : 0.0f) << "a later switch still glides";
        // JUCE expects the processor to be told before its editor is destroyed; the editor,
        // declared after the processor, goes first when the scope ends.
        processor->editorBeingDeleted(editor.get());
    }
}

TEST(KorrinPanel, ControlsSitOnTheirDesignRectanglesAtBaseWidth)
{
    OpenEditor open;
    open.setWidth(1100);
    ASSERT_EQ(open.panel->getWidth(), 1100);
    const auto bounds = [&](const char* id, size_t i) { return open.controlsFor(id)[i]->getBounds(); };
    // At 1100 pixels, 181 × 0.5729 = 103.7 rounds to 104 and 222 × 0.5729 = 127.2 rounds to 127.
    EXPECT_EQ(bounds("input", 0), juce::Rectangle<int>(104, 32, 127, 127)); // 181, 55, 222 × 0.5729
    EXPECT_EQ(bounds("attack", 0), juce::Rectangle<int>(544, 29, 58, 58));
    EXPECT_EQ(bounds("ratio", 3), juce::Rectangle<int>(661, 40, 55, 31));
    EXPECT_EQ(bounds("meter", 0), juce::Rectangle<int>(934, 40, 55, 31));
}
