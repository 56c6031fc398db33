// The editor Shell driven through JUCE's component API: construction, sizes, drawer, read-out,
// toolbar refresh and clicks, bypass, and opening and closing in any order.
#include "ui/ShellTestSupport.h"
#include "ui/ShellLayout.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

using qx::test::ShellTestProcessor;
using qx::test::TestEditor;

namespace
{
// Runs the message loop for a moment. Clicks made with triggerClick() and other posted messages
// take effect only once the loop runs, so a test has to pump before it checks their result.
void pump(int ms = 40)
{
    qx::test::pumpMessages(ms);
}

// Members are destroyed in reverse order, so the editor goes before the processor whose session
// and parameters it refers to, and the temporary home goes last. Keep this order when adding
// members.
struct ShellFixture : ::testing::Test
{
    qx::test::TempHome home;
    ShellTestProcessor processor;
    std::unique_ptr<TestEditor> editor;

    // Assigning to the pointer builds the new editor before the old one is destroyed. A test that
    // must not have two editors alive at once resets the pointer first.
    void open(qx::ui::ShellConfig config = qx::test::korrinConfig())
    {
        editor = std::make_unique<TestEditor>(processor, std::move(config));
    }
    qx::Session& session() { return *processor.session; }
};
} // namespace

TEST_F(ShellFixture, BuildsTheFrame)
{
    open();
    auto& e = *editor;
    EXPECT_EQ(e.getWidth(), 1100);
    EXPECT_EQ(e.getHeight(), 241);
    // The toolbar takes the top 38 pixels and the panel the 203 below it. The closed drawer keeps
    // its place at the bottom edge, y 241, with no height.
    EXPECT_EQ(e.panel.getBounds(), juce::Rectangle<int>(0, 38, 1100, 203));
    // JUCE paints children from index 0 upwards, so the first child is the one at the back.
    EXPECT_EQ(e.getIndexOfChildComponent(&e.panel), 0) << "the panel lies behind everything";
    EXPECT_FALSE(e.drawer.isVisible());
    EXPECT_EQ(e.drawer.getBounds(), juce::Rectangle<int>(0, 241, 1100, 0));
    EXPECT_EQ(&e.getLookAndFeel(), &e.lookAndFeel);
    EXPECT_EQ(e.findChildWithID("qx_options"), &e.optionsButton);
    EXPECT_EQ(e.findChildWithID("qx_meters"), &e.metersButton);
    EXPECT_EQ(e.tooltipWindow.getName(), "tooltip");
    EXPECT_EQ(e.tooltipWindow.getParentComponent(), &e);
    EXPECT_TRUE(e.isTimerRunning());
    EXPECT_EQ(e.getTimerInterval(), 33);

    const std::pair<qx::ui::ToolButton*, const char*> tips[] = {
        {&e.previousButton, "Previous preset"},
        {&e.presetButton, "Presets"},
        {&e.saveButton, "Save the current settings as a user preset"},
        {&e.copyButton, "Copy A to B"},
        {&e.bypassButton, "Bypass (the unit's power): click-free, latency kept"},
        {&e.optionsButton, "Size, copy / paste, preset tools, manual and shortcuts"}};
    for (auto [button, tip] : tips)
    {
        EXPECT_EQ(button->getTooltip(), tip);
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(e.bypassButton.getBounds(), juce::Rectangle<int>(957, 6, 90, 26));
    EXPECT_EQ(e.readoutArea, juce::Rectangle<int>(608, 0, 243, 38));
    EXPECT_EQ(e.presetButton.text, "Default");
    // The literal is split because a hex escape takes in every hex digit that follows it. Without
    // the break, the letter B would be read as part of the last byte.
    EXPECT_EQ(e.copyButton.text, juce::String::fromUTF8("A\xe2\x80\xba"
                                                        "B"));
    EXPECT_TRUE(e.slotAButton.getToggleState());
    EXPECT_FALSE(e.undoButton.isEnabled());
    EXPECT_FALSE(e.redoButton.isEnabled());
    // Opening alone already stores the width in the instance. The fallback of 0 makes a missing
    // value fail the check.
    EXPECT_EQ((int)session().getUiProperty("width", 0), 1100);
}

TEST_F(ShellFixture, WithoutABypassParameterTheButtonIsHiddenAndInert)
{
    // The config still names "power" as its bypass parameter, but this processor is built without
    // it. The Shell has to notice that from the parameters, not from the config.
    ShellTestProcessor noPower("Korrin", false);
    TestEditor e(noPower, qx::test::korrinConfig());
    EXPECT_FALSE(e.bypassButton.isVisible());
    EXPECT_EQ(e.bypassAttachment, nullptr);
    EXPECT_EQ(e.metersButton.getBounds(), juce::Rectangle<int>(962, 6, 85, 26));
    EXPECT_EQ(e.readoutArea, juce::Rectangle<int>(608, 0, 340, 38));
    // The hidden button is clicked all the same, to show that a click with no attachment changes
    // nothing.
    e.bypassButton.triggerClick();
    pump();
    EXPECT_FALSE(e.bypassButton.getToggleState());
}

// The instance's width is preferred to the one in the settings, and the product's base width of
// 1100 is used when neither is stored. The chosen width is then clamped to 860 to 1920 and the
// height follows from it: 500 becomes 860, which gives 159 + 30 = 189.
TEST_F(ShellFixture, OpeningWidthComesFromTheInstanceThenTheSettings)
{
    struct Case
    {
        const char* what;
        // A void value means that the width is not stored at all, which differs from storing 0.
        juce::var uiWidth, settingWidth;
        bool drawer;
        int width, height;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, false, 1100, 241},         {"settings file", {}, 1375, false, 1375, 254 + 47},
        {"instance wins", 1200, 1375, false, 1200, 221 + 41}, {"clamped below", 500, {}, false, 860, 189},
        {"clamped above", 3000, {}, true, 1920, 647},         {"drawer remembered", {}, {}, true, 1100, 371},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has its own home and processor, so a width stored by one case cannot decide
        // the next.
        qx::test::TempHome caseHome;
        ShellTestProcessor p;
        if (!c.uiWidth.isVoid())
            p.session->setUiProperty("width", c.uiWidth);
        if (!c.settingWidth.isVoid())
            p.session->setSetting("width", c.settingWidth);
        // Everything must be stored before the editor is built, because its constructor restores
        // the layout.
        p.session->setUiProperty("drawer", c.drawer);
        TestEditor e(p, qx::test::korrinConfig());
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
        EXPECT_EQ(e.drawer.isVisible(), c.drawer);
        EXPECT_EQ(e.metersButton.getToggleState(), c.drawer);
    }
}

// The drawer adds its 130 pixels to the window instead of taking them from the panel, so the
// height goes from 241 to 371 and back while the panel keeps its 203.
TEST_F(ShellFixture, MetersButtonOpensAndClosesTheDrawerKeepingThePanel)
{
    open();
    auto& e = *editor;
    e.metersButton.triggerClick();
    pump();
    EXPECT_TRUE(e.drawerOpen);
    EXPECT_TRUE(e.drawer.isVisible());
    EXPECT_TRUE(e.metersButton.getToggleState());
    EXPECT_EQ(e.getHeight(), 371);
    EXPECT_EQ(e.drawer.getBounds(), juce::Rectangle<int>(0, 241, 1100, 130));
    EXPECT_EQ(e.panel.getHeight(), 203);
    // The fallback is the opposite of the expected value, here and after closing, so the check
    // passes only if the property was really written.
    EXPECT_TRUE((bool)session().getUiProperty("drawer", false));
    // The resize limits have to change with the drawer. At the minimum width of 860 the open
    // height is 159 + 30 + 101 = 290; with the closed limits the window could not keep the panel's
    // shape while being dragged.
    EXPECT_EQ(e.getConstrainer()->getMinimumHeight(), qx::ui::shell::editorHeight(860, 5.4237289f, true));
    EXPECT_NEAR(e.getConstrainer()->getFixedAspectRatio(), qx::ui::shell::fixedAspectRatio(5.4237289f, true), 1e-9);

    e.metersButton.triggerClick();
    pump();
    EXPECT_FALSE(e.drawer.isVisible());
    EXPECT_EQ(e.getHeight(), 241);
    EXPECT_EQ(e.panel.getHeight(), 203);
    EXPECT_FALSE((bool)session().getUiProperty("drawer", true));
}

TEST_F(ShellFixture, ResizingStoresTheWidthButApplyingLimitsDoesNot)
{
    open();
    auto& e = *editor;
    e.setSize(1375, qx::ui::shell::editorHeight(1375, 5.4237289f, false));
    EXPECT_EQ((int)session().getUiProperty("width", 0), 1375);
    EXPECT_EQ(e.toolbarArea.getHeight(), 47);

    // While this flag is set, a resize counts as the Shell's own and not as the user's choice, so
    // the stored width stays at 1375 although the window is now 1200 wide.
    e.applyingLimits = true;
    e.setSize(1200, 262);
    e.applyingLimits = false;
    EXPECT_EQ((int)session().getUiProperty("width", 0), 1375);

    // A window too small for its panel still gives the panel one pixel.
    e.setBounds(0, 0, 100, 3);
    EXPECT_EQ(e.panel.getHeight(), 1);
    // At a width of 100 the toolbar's controls leave no room, and the read-out's width must stop
    // at 0 rather than turn negative.
    EXPECT_GE(e.readoutArea.getWidth(), 0);
}

// The text is the parameter's name in capitals, a tab, then the value with its unit. The parameter
// is found through the "qx_param" property, looked up on the component and then on its parents.
TEST_F(ShellFixture, ReadoutNamesTheParameterUnderTheMouse)
{
    open();
    auto& e = *editor;
    processor.turn("input", 3.0f);
    EXPECT_EQ(e.readoutTextFor(&e.panel.knob), "INPUT\t3.0 dB") << "the label is not repeated";

    // A child of a control inherits its parameter; a bad id is passed over.
    juce::Component inner;
    e.panel.knob.addAndMakeVisible(inner);
    inner.getProperties().set("qx_param", "nonexistent");
    EXPECT_EQ(e.readoutTextFor(&inner), "INPUT\t3.0 dB");
    e.panel.knob.removeChildComponent(&inner);

    // The text of "mix" is only "100", so the read-out adds the label itself. "input" already ends
    // in "dB" and gets no second one, and "ratio" has no label to add.
    e.panel.plain.getProperties().set("qx_param", "mix");
    EXPECT_EQ(e.readoutTextFor(&e.panel.plain), "MIX\t100 %");
    e.panel.plain.getProperties().set("qx_param", "ratio");
    EXPECT_EQ(e.readoutTextFor(&e.panel.plain), "RATIO\t4:1");
    e.panel.plain.getProperties().remove("qx_param");
    EXPECT_EQ(e.readoutTextFor(&e.panel.plain), "");
    EXPECT_EQ(e.readoutTextFor(&e), "");
    EXPECT_EQ(e.readoutTextFor(nullptr), "");
}

TEST_F(ShellFixture, ReadoutIgnoresComponentsOfOtherWindows)
{
    open();
    // Another editor of the same kind and a loose window, each with a control that names a
    // parameter this editor also has.
    ShellTestProcessor other;
    TestEditor otherEditor(other, qx::test::korrinConfig());
    juce::Component loose;
    loose.getProperties().set("qx_param", "input");
    // The id "input" would be found among this editor's own parameters, so the empty text shows
    // that belonging to this editor is checked as well as the name.
    EXPECT_EQ(editor->readoutTextFor(&otherEditor.panel.knob), "");
    EXPECT_EQ(editor->readoutTextFor(&loose), "");
    EXPECT_EQ(editor->readoutTextFor(&otherEditor), "");
}

// Times are passed in, so the test needs no waiting. Nothing is pumped either, which keeps the
// editor's own timer from running between the steps.
TEST_F(ShellFixture, ReadoutHoldsThenFades)
{
    open();
    auto& e = *editor;
    const double t0 = 1000.0;
    e.updateReadout(t0, &e.panel.knob);
    EXPECT_EQ(e.readoutText, "INPUT\t0.0 dB");
    EXPECT_EQ(e.readoutAlpha, 1.0f);

    struct Step
    {
        double at;
        float alpha;
    };
    // The text stays fully opaque for 1.2 seconds after the last time a parameter was under the
    // mouse, then loses 0.12 in each of the next two steps.
    const Step steps[] = {{t0 + 0.5, 1.0f}, {t0 + 1.2, 1.0f}, {t0 + 1.25, 0.88f}, {t0 + 1.3, 0.76f}};
    for (const auto& s : steps)
    {
        e.updateReadout(s.at, &e.panel.plain);
        EXPECT_NEAR(e.readoutAlpha, s.alpha, 1e-5f) << s.at;
    }
    // These are more calls than the fade needs, so they also show that the opacity stops at
    // exactly 0.
    for (int i = 0; i < 20; ++i)
        e.updateReadout(t0 + 2.0 + i, nullptr);
    EXPECT_EQ(e.readoutAlpha, 0.0f);
    EXPECT_EQ(e.readoutText, "INPUT\t0.0 dB") << "the text stays; only its opacity goes";
}

TEST_F(ShellFixture, ToolbarFollowsTheSessionWithinOneTick)
{
    open();
    auto& e = *editor;
    // Changes made outside the Shell, with no change message delivered yet.
    session().loadFactoryPreset(1);
    // The callback is called by hand to make exactly one tick. With no messages pumped, the
    // toolbar has to read the session's present state itself.
    e.timerCallback();
    EXPECT_EQ(e.presetButton.text, "Hot");
    EXPECT_FALSE(e.presetButton.modified);

    processor.turn("input", 5.0f);
    e.timerCallback();
    EXPECT_TRUE(e.presetButton.modified);
    EXPECT_TRUE(e.undoButton.isEnabled());

    // Slots count from 0: 0 is A and 1 is B.
    session().selectSlot(1);
    e.timerCallback();
    EXPECT_TRUE(e.slotBButton.getToggleState());
    EXPECT_FALSE(e.slotAButton.getToggleState());
    EXPECT_EQ(e.copyButton.text, juce::String::fromUTF8("B\xe2\x80\xba"
                                                        "A"));
    EXPECT_EQ(e.copyButton.getTooltip(), "Copy B to A");
    EXPECT_FALSE(e.undoButton.isEnabled()) << "a slot switch empties the history";
}

// An undo entry equal to the present state would make undo do nothing visible, so a stack that is
// not empty is not enough to enable the button.
TEST_F(ShellFixture, UndoIsDisabledWhenEveryEntryEqualsThePresent)
{
    open();
    auto& e = *editor;
    processor.turn("input", 4.0f);
    // A click that does not move anything records the present state.
    auto* p = processor.apvts.getParameter("input");
    // An empty gesture still adds an entry. The stack then holds the state before the turn (input
    // 0) and the present one (input 4).
    p->beginChangeGesture();
    p->endChangeGesture();
    {
        // The stack is touched only under the session's lock. The inner scope releases it before
        // refresh() runs.
        const juce::ScopedLock sl(session().lock);
        // ASSERT ends the test on a mismatch, so the erase below never runs on an empty stack.
        ASSERT_EQ(session().undoStack.size(), 2u);
        session().undoStack.erase(session().undoStack.begin()); // keep only the equal entry
    }
    e.refresh();
    EXPECT_FALSE(e.undoButton.isEnabled());
}

TEST_F(ShellFixture, ToolbarButtonsDriveTheSession)
{
    open();
    auto& e = *editor;
    auto click = [](juce::Button& b)
    {
        b.triggerClick();
        pump();
    };

    click(e.nextButton);
    EXPECT_EQ(session().factoryIndex, 1);
    EXPECT_EQ(e.presetButton.text, "Hot");
    // The first click goes from preset 1 back to 0 and the second from 0 to 4, the last of the
    // five.
    click(e.previousButton);
    click(e.previousButton);
    EXPECT_EQ(session().factoryIndex, 4) << "wraps around";

    // Preset 4 sets input to 9, so undoing this turn must bring back 9 and redoing it must give -5
    // again.
    processor.turn("input", -5.0f);
    pump();
    EXPECT_TRUE(e.undoButton.isEnabled());
    click(e.undoButton);
    EXPECT_NEAR(processor.plain("input"), 9.0f, 1e-4f);
    EXPECT_TRUE(e.redoButton.isEnabled());
    click(e.redoButton);
    EXPECT_NEAR(processor.plain("input"), -5.0f, 1e-4f);

    click(e.copyButton);
    click(e.slotBButton);
    EXPECT_EQ(session().slot, 1);
    EXPECT_NEAR(processor.plain("input"), -5.0f, 1e-4f) << "B is the copy of A";
    // Changing B after the copy must leave A alone: B goes to 20, and A still reads -5 on return.
    processor.turn("input", 20.0f);
    click(e.slotAButton);
    EXPECT_EQ(session().slot, 0);
    EXPECT_NEAR(processor.plain("input"), -5.0f, 1e-4f);
    EXPECT_TRUE(e.slotAButton.getToggleState());
}

// The button shows the opposite of the parameter: power 1 is unlit and power 0 is lit. A click
// changes the parameter, and the button's state then comes back from it.
TEST_F(ShellFixture, BypassFollowsThePowerParameter)
{
    open();
    auto& e = *editor;
    auto* power = processor.apvts.getParameter("power");
    EXPECT_FALSE(e.bypassButton.getToggleState()) << "power on: not bypassed";

    e.bypassButton.triggerClick();
    pump();
    EXPECT_EQ(power->getValue(), 0.0f);
    EXPECT_TRUE(e.bypassButton.getToggleState()) << "re-lit by the parameter's callback";

    e.bypassButton.triggerClick();
    pump();
    EXPECT_EQ(power->getValue(), 1.0f);
    EXPECT_FALSE(e.bypassButton.getToggleState());

    // Automation from another thread reaches the button through the message queue.
    std::thread([power] { power->setValueNotifyingHost(0.0f); }).join();
    // The thread has been joined, so the parameter is already 0 here; only the button's update is
    // still waiting in the queue.
    pump();
    EXPECT_TRUE(e.bypassButton.getToggleState());
}

TEST_F(ShellFixture, EditorsComeAndGoInAnyOrder)
{
    // Open and close many times, with the drawer, a dialog, a menu and the file chooser open.
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        open();
        auto& e = *editor;
        // Rounds 0, 2 and 4 toggle the drawer, and the instance carries its state into the
        // following round.
        if (round % 2 == 0)
            e.toggleDrawer();
        e.drawer.tick(1.0 + round);
        switch (round)
        {
        case 1:
            e.askSaveName();
            e.dialog->editor.setText("Queued");
            e.dialog->finish(true); // its outcome is queued when the editor goes
            break;
        case 2:
            e.showPresetMenu();
            break;
        case 3:
            e.showOptionsMenu();
            break;
        case 4:
            e.optionsMenuItemChosen(qx::ui::Shell::importPreset, {});
            break;
        case 5:
            e.showInfo("About", "text");
            break;
        default:
            break;
        }
        // Round 1 skips the pump so that the dialog's outcome is still queued when the editor is
        // destroyed. The pump after the reset then delivers whatever was left for an editor that
        // no longer exists.
        if (round != 1)
            pump(20);
        editor.reset();
        pump(40);
    }
    EXPECT_FALSE(session().presetFolder().getChildFile("Queued.qxpreset").exists())
        << "the queued save of a closed editor did nothing";

    // The next editor reads the drawer and width back from the instance.
    open();
    // Three toggles from closed, in rounds 0, 2 and 4, leave the drawer open.
    EXPECT_TRUE(editor->drawerOpen);
    editor.reset();

    // Two editors of two instances, closed in the opposite order.
    ShellTestProcessor second;
    auto a = std::make_unique<TestEditor>(processor, qx::test::korrinConfig());
    auto b = std::make_unique<TestEditor>(second, qx::test::opalinConfig());
    a.reset();
    pump(20);
    b.reset();
}
