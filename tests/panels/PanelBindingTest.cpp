// The panel as a user and a host meet it: every control is bound to its parameter and moves the parameter,
// automation moves every control, the needle reads what the meter choice and the power say, value bubbles
// stay on the panel at every size.
#include "analog/MeterMotion.h"
#include "analog/PlateMeter.h"
#include "analog/StripButton.h"
#include "panels/PanelTestSupport.h"

using namespace qx::test;

namespace
{
// The needle after enough timer ticks to settle.
float settledNeedle(qx::analog::PlateMeter& meter)
{
    // Calls the timer's callback directly, so the needle settles without waiting for real time or
    // pumping messages.
    for (int i = 0; i < 400; ++i)
        meter.timerCallback();
    return meter.getPosition();
}

// The allowance grows with the parameter's span: a range of 0 to 100 permits a difference of about
// 0.2. The small constant keeps very narrow ranges from failing on float rounding.
void expectValue(juce::RangedAudioParameter& parameter, float expected, float actual)
{
    const auto range = parameter.getNormalisableRange();
    EXPECT_NEAR(actual, expected, 0.002f * (range.end - range.start) + 1e-4f);
}
} // namespace

// Walks the product's control table and tests each row both ways, control to parameter and then
// parameter to control. A row that names an unknown parameter or gives the wrong number of
// controls ends the test at once, because the later steps index into the list.
TEST(PanelBinding, EveryControlDrivesItsParameterAndFollowsAutomation)
{
    OpenEditor open;
    ASSERT_NE(open.panel, nullptr);
    for (const auto& row : panelProduct().controls)
    {
        SCOPED_TRACE(row.paramID);
        auto* parameter = open.state().getParameter(row.paramID);
        ASSERT_NE(parameter, nullptr);
        const auto controls = open.controlsFor(row.paramID);
        ASSERT_EQ(int(controls.size()), row.controls);
        const auto range = parameter->getNormalisableRange();
        for (auto* c : controls)
        {
            auto* tip = dynamic_cast<juce::SettableTooltipClient*>(c);
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->getTooltip().isNotEmpty()) << "every control explains itself";
        }

        switch (row.kind)
        {
        case ControlKind::knob:
        {
            auto* knob = dynamic_cast<juce::Slider*>(controls[0]);
            ASSERT_NE(knob, nullptr);
            // Compared exactly: both ends should be the parameter's own floats widened to double,
            // with no arithmetic between.
            EXPECT_EQ(knob->getMinimum(), double(range.start));
            EXPECT_EQ(knob->getMaximum(), double(range.end));
            for (double proportion : {0.0, 0.37, 1.0})
            {
                knob->setValue(knob->proportionOfLengthToValue(proportion), juce::sendNotificationSync);
                // Compares with the value the knob ended on, not the one asked for, since a knob
                // with steps may snap 0.37 of its travel to a nearby position.
                expectValue(*parameter, float(knob->getValue()), open.plain(row.paramID));
            }
            for (float proportion : {0.2f, 0.9f})
            {
                const auto value = range.convertFrom0to1(proportion);
                open.automate(row.paramID, value);
                // Here the parameter is the expected side and the knob the one under test, the
                // reverse of the loop above.
                expectValue(*parameter, open.plain(row.paramID), float(knob->getValue()));
                // The value bubble reads as the host does.
                EXPECT_EQ(knob->getTextFromValue(knob->getValue()), parameter->getCurrentValueAsText());
            }
            break;
        }
        case ControlKind::toggle:
        {
            auto* toggle = dynamic_cast<juce::Button*>(controls[0]);
            ASSERT_NE(toggle, nullptr);
            // Two clicks cover both directions whatever the default is, and leave the toggle where
            // it started.
            for (int click = 0; click < 2; ++click)
            {
                const auto before = toggle->getToggleState();
                EXPECT_EQ(open.plain(row.paramID) > 0.5f, before);
                clickLever(*toggle);
                EXPECT_NE(toggle->getToggleState(), before);
                EXPECT_EQ(open.plain(row.paramID) > 0.5f, !before);
            }
            // Off, on, off: the middle step must light the toggle and the last must clear it, so
            // both edges are seen whatever state the clicks left.
            for (float value : {0.0f, 1.0f, 0.0f})
            {
                open.automate(row.paramID, value);
                EXPECT_EQ(toggle->getToggleState(), value > 0.5f);
            }
            break;
        }
        case ControlKind::keys:
        {
            for (int i = 0; i < row.controls; ++i)
            {
                auto* key = dynamic_cast<qx::analog::StripButton*>(controls[size_t(i)]);
                ASSERT_NE(key, nullptr);
                // The click arrives as a message, so the parameter is read only after pumping. Key
                // i must write value i, which ties the order of the list to the parameter's
                // values.
                key->triggerClick();
                pumpMessages(20);
                EXPECT_EQ(int(std::lround(open.plain(row.paramID))), i);
                for (int j = 0; j < row.controls; ++j)
                    EXPECT_EQ(controls[size_t(j)]->getProperties()["qx_param"].toString(), row.paramID);
            }
            // Counts down from the last key to 0. Each value must light its own key and clear all
            // the others, so a key left lit from the step before fails.
            for (int i = row.controls; --i >= 0;)
            {
                open.automate(row.paramID, float(i));
                for (int j = 0; j < row.controls; ++j)
                    EXPECT_EQ(dynamic_cast<juce::Button*>(controls[size_t(j)])->getToggleState(), i == j)
                        << "value " << i << ", key " << j;
            }
            break;
        }
        }
    }
}

// Runs every meter case with the power on, off and on again; the last round shows that needle and
// lamps recover after going dark.
TEST(PanelBinding, TheNeedleReadsTheMeterChoiceAndRestsWithThePowerOff)
{
    OpenEditor open;
    auto* meter = open.find<qx::analog::PlateMeter>();
    ASSERT_NE(meter, nullptr);
    // These are references to the processor's own atomics, so writing to them sets the levels the
    // meter reads without any audio being processed.
    auto& output = panelProduct().outputLevel(*open.processor);
    auto& reduction = panelProduct().gainReduction(*open.processor);

    for (bool powered : {true, false, true})
    {
        open.automate("power", powered ? 1.0f : 0.0f);
        for (const auto& c : panelProduct().meterCases)
        {
            SCOPED_TRACE(juce::String("meter ") + juce::String(c.meterChoice) + ", power " +
                         juce::String(int(powered)));
            open.automate("meter", float(c.meterChoice));
            output = c.outputDb;
            reduction = c.gainReductionDb;
            // A case is live only when the power is on and the choice shows something. Otherwise
            // the needle must rest at position 0, whatever the levels say. The expected reading
            // goes through the meter's own scale: the table holds decibels, while getPosition()
            // gives a needle position.
            const auto expected = powered && c.active ? qx::analog::meterTarget(c.expected) : 0.0f;
            EXPECT_NEAR(settledNeedle(*meter), expected, 0.002f);
            // Checked after the needle has settled, because the same 400 ticks also give the lamps
            // time to finish fading.
            if (!(powered && c.active))
                EXPECT_LT(meter->getLamp(), 0.01f) << "the meter's lamps go dark";
            else
                EXPECT_GT(meter->getLamp(), 0.99f);
        }
    }
}

TEST(PanelBinding, KnobsTurnByDragWheelAndReturnHomeOnDoubleClick)
{
    OpenEditor open;
    for (const auto& row : panelProduct().controls)
    {
        if (row.kind != ControlKind::knob)
            continue;
        SCOPED_TRACE(row.paramID);
        auto* knob = dynamic_cast<juce::Slider*>(open.controlsFor(row.paramID)[0]);
        auto* parameter = open.state().getParameter(row.paramID);
        // The default is stored normalised from 0 to 1; it is converted here because the later
        // checks compare plain values.
        const auto home = parameter->convertFrom0to1(parameter->getDefaultValue());
        // Pixels of drag for the full travel: the three-position selector needs 90, the other
        // knobs 260.
        const auto fullDrag =
            juce::String(row.paramID) == "meter" && juce::String(panelProduct().name) == "opalin" ? 90.0f : 260.0f;

        // Travel, not value: the reversed knobs turn clockwise towards their smaller values.
        knob->setValue(knob->proportionOfLengthToValue(0.1), juce::sendNotificationSync);
        const auto start = knob->valueToProportionOfLength(knob->getValue());
        const juce::Point<float> down = knob->getLocalBounds().getCentre().toFloat();
        // Screen y grows downwards, so an upward drag is negative. Half of 260 is 130 pixels,
        // which takes a knob from 0.1 to about 0.6, short of the end stop that would cut the
        // movement off. The selector snaps to 0 first, and 45 pixels bring it to its middle
        // position.
        const auto up = down.translated(0.0f, -0.5f * fullDrag);
        knob->mouseDown(mouseAt(*knob, down, down));
        knob->mouseDrag(mouseAt(*knob, up, down));
        knob->mouseUp(mouseAt(*knob, up, down));
        EXPECT_NEAR(knob->valueToProportionOfLength(knob->getValue()), start + 0.5, 0.02)
            << "half the drag distance turns half the range";
        expectValue(*parameter, float(knob->getValue()), open.plain(row.paramID));

        // With Shift held the same drag turns it finely (a selector of a few positions has no fine travel).
        if (dynamic_cast<juce::AudioParameterChoice*>(parameter) == nullptr)
        {
            const auto shift =
                juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
            // Back to the same starting point, so the fine drag can be held against the coarse
            // one: the same 130 pixels moved 0.5 before and must now move less than 0.15, yet more
            // than nothing.
            knob->setValue(knob->proportionOfLengthToValue(0.1), juce::sendNotificationSync);
            const auto from = knob->valueToProportionOfLength(knob->getValue());
            knob->mouseDown(mouseAt(*knob, down, down, shift));
            knob->mouseDrag(mouseAt(*knob, up, down, shift));
            knob->mouseUp(mouseAt(*knob, up, down, shift));
            const auto fine = knob->valueToProportionOfLength(knob->getValue()) - from;
            EXPECT_GT(fine, 0.0);
            EXPECT_LT(fine, 0.15) << "fine drag";
        }

        const auto before = knob->valueToProportionOfLength(knob->getValue());
        juce::MouseWheelDetails wheel{0.0f, 0.25f, false, false, false};
        // The knob still has travel left above it after the drags, so an upward wheel step has
        // somewhere to go.
        knob->mouseWheelMove(mouseAt(*knob, down, down), wheel);
        EXPECT_GT(knob->valueToProportionOfLength(knob->getValue()), before) << "the wheel turns it clockwise";

        knob->mouseDoubleClick(mouseAt(*knob, down, down, {}, 2));
        expectValue(*parameter, home, open.plain(row.paramID));

        // Moves the knob off its default first. The double click has already brought it home, so
        // without this the Alt-click could do nothing and still pass.
        open.automate(row.paramID, parameter->getNormalisableRange().convertFrom0to1(0.8f));
        knob->mouseDown(mouseAt(*knob, down, down, juce::ModifierKeys::altModifier));
        knob->mouseUp(mouseAt(*knob, down, down, juce::ModifierKeys::altModifier));
        expectValue(*parameter, home, open.plain(row.paramID));
    }
}

// Presses each knob at four widths, from the smallest to the largest, and checks where its value
// bubble lands. A bubble placed by fixed offsets could fit at one size and leave the panel at
// another.
TEST(PanelBinding, ValueBubblesStayOnThePanelAtEverySize)
{
    OpenEditor open;
    const auto& cfg = panelProduct().config;
    for (int width : {cfg.minWidth, cfg.baseWidth, 1500, cfg.maxWidth})
    {
        open.setWidth(width);
        for (const auto& row : panelProduct().controls)
        {
            if (row.kind != ControlKind::knob)
                continue;
            SCOPED_TRACE(juce::String(row.paramID) + " at " + juce::String(width));
            auto* knob = dynamic_cast<juce::Slider*>(open.controlsFor(row.paramID)[0]);
            const juce::Point<float> down = knob->getLocalBounds().getCentre().toFloat();
            // The bubble is looked for while the button is still down, since it goes away after
            // the release.
            knob->mouseDown(mouseAt(*knob, down, down));
            auto* bubble = open.find<juce::BubbleComponent>();
            ASSERT_NE(bubble, nullptr);
            // The bubble's body lies inside its margin of 15 pixels (JUCE's distance from the target).
            const auto body = bubble->getBounds().reduced(15);
            // getBounds() is relative to the parent, so these comparisons hold as long as bubble
            // and knob both sit directly on the panel.
            EXPECT_TRUE(open.panel->getLocalBounds().contains(body)) << body.toString();
            EXPECT_FALSE(body.intersects(knob->getBounds())) << "the bubble never covers its knob";
            // A knob within 60 pixels of the top may have its bubble elsewhere, as long as it
            // stays on the panel and off the knob.
            if (knob->getY() > 60)
                EXPECT_LT(body.getBottom(), knob->getY()) << "above the knob when there is room";
            knob->mouseUp(mouseAt(*knob, down, down));
            // The bubble goes shortly after the button is released; the next knob brings its own.
            for (int wait = 0; wait < 50 && open.find<juce::BubbleComponent>() != nullptr; ++wait)
                pumpMessages(50);
            // The wait ends as soon as the bubble is gone, or after 50 rounds of 50 ms, about 2.5
            // seconds. A bubble left over would be found in place of the next knob's and measured
            // against the wrong knob.
            EXPECT_EQ(open.find<juce::BubbleComponent>(), nullptr);
        }
    }
}
