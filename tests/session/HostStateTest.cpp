// The host-state blob: what it holds, and that a save and a load bring an instance back.
#include "TestProcessor.h"

using qx::test::ChangeCounter;
using qx::test::TempHome;
using qx::test::TestProcessor;

namespace
{
// Saves a processor to a host blob, often edits the blob as XML, loads it into the same or a fresh
// processor and compares the sessions. Four small helpers convert between processor, blob and XML,
// and the fixture supplies a processor inside a temporary home. Live parameter values sit directly
// below the root element. The QX_SESSION child carries the preset identity, the slot, the base
// values, the UI properties and, when there is one, the other slot. Missing or damaged parts have
// to fall back to defined values.
juce::MemoryBlock stateOf(juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// Gives no verdict, since the host interface returns none; callers must look at the processor
// afterwards.
void load(juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), (int) block.getSize());
}

// Yields null when the block is not a binary XML blob, so callers pass blocks they know to be well
// formed.
std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), (int) block.getSize());
}

// Dereferences the parse result at once, so the text must be well-formed XML. It lets a test write
// a minimal state by hand.
juce::MemoryBlock blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xmlText), block);
    return block;
}

// The member order matters: the home is built before the processor and outlives it, and the
// session reference needs a finished processor.
struct HostState : ::testing::Test
{
    TempHome home;
    TestProcessor proc;
    qx::Session& session = *proc.session;
};
} // namespace

TEST_F(HostState, BlobHasTheBinaryXmlLayout)
{
    auto block = stateOf(proc);
    auto* bytes = static_cast<const char*>(block.getData());
    // The checks below read at offsets 4 and 8 and at the last byte, so a shorter block has to
    // stop the test here.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(juce::String(bytes, 4), "VC2!");
    // The 9 is the overhead around the text: 4 bytes of magic, 4 of length and a closing zero
    // byte.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    EXPECT_TRUE(juce::String(bytes + 8).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korrin"));

    auto xml = xmlOf(block);
    EXPECT_EQ(xml->getIntAttribute("stateVersion"), 1);
    auto* s = xml->getChildByName("QX_SESSION");
    ASSERT_NE(s, nullptr);
    // The session tree comes last, after the parameters.
    EXPECT_EQ(xml->getChildElement(xml->getNumChildElements() - 1), s);
    EXPECT_EQ(s->getStringAttribute("name"), "Default");
    EXPECT_EQ(s->getIntAttribute("factory"), 0);
    EXPECT_EQ(s->getStringAttribute("user"), "");
    EXPECT_EQ(s->getIntAttribute("slot"), 0);
    // The other slot is written only once it exists, so an untouched instance has no trace of it.
    EXPECT_FALSE(s->hasAttribute("otherName"));
    EXPECT_EQ(s->getChildByName("OTHER"), nullptr);
    ASSERT_NE(s->getChildByName("BASE"), nullptr);
    // Presets store 5 parameters; the base values here cover all 7, power and meter among them.
    EXPECT_EQ(s->getChildByName("BASE")->getNumChildElements(), 7); // excluded ids included
    EXPECT_NE(s->getChildByName("UI"), nullptr);
}

TEST_F(HostState, WholeStateComesBackInAFreshInstance)
{
    ASSERT_TRUE(session.savePresetAs("Mine"));
    proc.turn("input", 11.0f); // modified against the preset
    // The first switch copies A into B, so both hold input 11. The output change that follows
    // belongs to B alone.
    session.selectSlot(1);
    proc.turn("output", -12.0f);
    // Power and meter are left out of presets, but the host state must bring them back.
    proc.turn("power", 0.0f);
    proc.turn("meter", 3.0f);
    session.setUiProperty("drawer", true);
    session.setUiProperty("width", 1375);
    auto block = stateOf(proc);

    TestProcessor fresh;
    auto& s = *fresh.session;
    // A value the load has to overwrite: the saved state has mix at its default of 100.
    fresh.turn("mix", 5.0f);
    // Created after the turn above, so it counts the load alone. Restoring many values must still
    // announce a single change.
    ChangeCounter changes(s);
    load(fresh, block);

    EXPECT_EQ(changes.take(), 1);
    EXPECT_NEAR(fresh.plain("input"), 11.0f, 1e-3);
    EXPECT_NEAR(fresh.plain("output"), -12.0f, 1e-3);
    EXPECT_NEAR(fresh.plain("mix"), 100.0f, 1e-3);
    EXPECT_EQ(fresh.plain("power"), 0.0f);
    EXPECT_EQ(fresh.plain("meter"), 3.0f);
    EXPECT_EQ(s.presetName, "Mine");
    // A user preset is current, so no factory index applies; -1 stands for that.
    EXPECT_EQ(s.factoryIndex, -1);
    EXPECT_EQ(s.presetFile, session.presetFile);
    EXPECT_EQ(s.slot, 1);
    EXPECT_TRUE(s.isModified());
    EXPECT_TRUE(s.undoStack.empty());
    EXPECT_TRUE(s.redoStack.empty());
    EXPECT_TRUE((bool) s.getUiProperty("drawer", false));
    EXPECT_EQ((int) s.getUiProperty("width", 0), 1375);
    ASSERT_TRUE(s.otherSlot.has_value());
    EXPECT_EQ(s.otherSlot->presetName, "Mine");
    EXPECT_EQ(s.otherSlot->presetPath, session.presetFile.getFullPathName());
    // Values pass through text on the way, hence a small tolerance instead of equality.
    for (size_t i = 0; i < s.baseValues.size(); ++i)
    {
        EXPECT_NEAR(s.baseValues[i], session.baseValues[i], 1e-5);
        EXPECT_NEAR(s.otherSlot->values[i], session.otherSlot->values[i], 1e-5);
        EXPECT_NEAR(s.otherSlot->baseValues[i], session.otherSlot->baseValues[i], 1e-5);
    }

    // Pressing A brings back A's values.
    s.selectSlot(0);
    // A was left with input 11 and output 0, while B had output -12. The 0 below therefore proves
    // that A's values were restored.
    EXPECT_NEAR(fresh.plain("input"), 11.0f, 1e-3);
    EXPECT_NEAR(fresh.plain("output"), 0.0f, 1e-3);
}

TEST_F(HostState, StateWithoutOtherSlotLeavesItEmpty)
{
    proc.turn("input", 2.0f);
    auto xml = xmlOf(stateOf(proc));
    auto* s = xml->getChildByName("QX_SESSION");
    for (auto* attribute : {"otherName", "otherFactory", "otherUser"})
        EXPECT_FALSE(s->hasAttribute(attribute)) << attribute;
    EXPECT_EQ(s->getChildByName("OTHER_BASE"), nullptr);

    TestProcessor fresh;
    // Fills the other slot first, so that an empty one afterwards shows that the load cleared it.
    fresh.session->copyToOtherSlot();
    load(fresh, stateOf(proc));
    EXPECT_FALSE(fresh.session->otherSlot.has_value());
    fresh.turn("input", 7.0f);
    fresh.session->selectSlot(1); // the first switch copies the current state
    // With a stale slot left over, this would give the 0 copied before the load instead of 7.
    EXPECT_NEAR(fresh.plain("input"), 7.0f, 1e-3);
}

TEST_F(HostState, RepeatedSavesAreIdenticalAndHoldOneSessionTree)
{
    // A state whose tree already carries two session children, as a damaged project might.
    auto xml = xmlOf(stateOf(proc));
    // The parent element takes ownership of the copy.
    xml->addChildElement(new juce::XmlElement(*xml->getChildByName("QX_SESSION")));
    load(proc, [&] { juce::MemoryBlock b; juce::AudioProcessor::copyXmlToBinary(*xml, b); return b; }());

    auto first = stateOf(proc);
    auto second = stateOf(proc);
    // Compares byte for byte, so saving may neither add to the state nor reorder it.
    EXPECT_EQ(first, second);
    int sessions = 0;
    auto xmlSecond = xmlOf(second);
    for (auto* child : xmlSecond->getChildIterator())
        sessions += child->hasTagName("QX_SESSION") ? 1 : 0;
    EXPECT_EQ(sessions, 1);
}

TEST_F(HostState, SessionAttributesAreReadDefensively)
{
    // Takes a fresh state of the processor and swaps its session tree for the given one, leaving
    // the parameters valid. The old child is deleted on removal, and release hands the new one to
    // its parent.
    auto stateWith = [this](const juce::String& sessionXml) {
        auto xml = xmlOf(stateOf(proc));
        xml->removeChildElement(xml->getChildByName("QX_SESSION"), true);
        xml->addChildElement(juce::parseXML(sessionXml).release());
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary(*xml, b);
        return b;
    };
    // The test never creates this file. The path is kept because it is absolute, not because
    // something exists there.
    auto presetPath = home.home().getChildFile("p.qxpreset").getFullPathName();

    // Slots clamp to 0 and 1, so 7 gives 1 and -3 gives 0. A factory index outside the five
    // presets, such as 99 or -5, becomes -1 and is not clamped. A missing name stays empty here;
    // "Untitled" is for states with no session tree at all.
    struct Case
    {
        const char* what;
        juce::String session;
        int slot;
        int factory;
        juce::String user;
        juce::String name;
    } cases[] = {
        {"slot 7 selects B", "<QX_SESSION name=\"n\" slot=\"7\"/>", 1, -1, "", "n"},
        {"negative slot selects A", "<QX_SESSION slot=\"-3\" factory=\"2\"/>", 0, 2, "", ""},
        {"factory beyond the list", "<QX_SESSION factory=\"99\"/>", 0, -1, "", ""},
        {"negative factory", "<QX_SESSION factory=\"-5\"/>", 0, -1, "", ""},
        {"absolute user path", "<QX_SESSION user=\"" + presetPath + "\"/>", 0, -1, presetPath, ""},
        {"relative user path", "<QX_SESSION user=\"presets/p.qxpreset\"/>", 0, -1, "", ""},
        {"dot-dot user path", "<QX_SESSION user=\"../p.qxpreset\"/>", 0, -1, "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        load(proc, stateWith(c.session));
        EXPECT_EQ(session.slot, c.slot);
        EXPECT_EQ(session.factoryIndex, c.factory);
        EXPECT_EQ(session.presetFile.getFullPathName(), c.user);
        EXPECT_EQ(session.presetName, c.name);
    }

    // An empty OTHER element is enough to create the other slot.
    load(proc, stateWith("<QX_SESSION><OTHER/></QX_SESSION>"));
    ASSERT_TRUE(session.otherSlot.has_value());
    // The other slot follows the same rules: 40 is beyond the factory list and "rel" is not
    // absolute, so both are dropped while the slot itself stays.
    load(proc, stateWith("<QX_SESSION otherFactory=\"40\" otherUser=\"rel\"><OTHER/></QX_SESSION>"));
    EXPECT_EQ(session.otherSlot->factoryIndex, -1);
    EXPECT_EQ(session.otherSlot->presetPath, "");
}

TEST_F(HostState, StateWithoutSessionTreeIsUntitled)
{
    // Leaves slot 1 active and the other slot filled, so that the load has something to reset.
    session.selectSlot(1);
    auto xml = xmlOf(stateOf(proc));
    xml->removeChildElement(xml->getChildByName("QX_SESSION"), true);
    xml->getChildByAttribute("id", "input")->setAttribute("value", 4.0);
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary(*xml, b);
    // Set after the blob was built. A state without a session tree has no UI properties and must
    // not wipe the current ones.
    session.setUiProperty("width", 1000);

    load(proc, b);
    EXPECT_EQ(session.presetName, "Untitled");
    EXPECT_EQ(session.factoryIndex, -1);
    EXPECT_EQ(session.slot, 0);
    EXPECT_FALSE(session.otherSlot.has_value());
    EXPECT_NEAR(proc.plain("input"), 4.0f, 1e-3);
    // With no base values in the state, the loaded values become the base: input 4 differs from
    // the default but does not count as a change.
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ((int) session.getUiProperty("width", 0), 1000);
}

TEST_F(HostState, RootTypeInOtherCaseIsAccepted)
{
    // The root tag matches regardless of case. With no session tree inside, the preset is untitled
    // as well.
    load(proc, blobOf("<KORRIN><PARAM id=\"input\" value=\"6\"/></KORRIN>"));
    EXPECT_NEAR(proc.plain("input"), 6.0f, 1e-3);
    EXPECT_EQ(session.presetName, "Untitled");
}

TEST_F(HostState, BaseValuesAreClampedAndUnknownIdsSkipped)
{
    // Three kinds of entry: a value above the range, an id that no parameter has, and an entry
    // without a value. Output is not listed at all.
    load(proc, blobOf("<Korrin><QX_SESSION name=\"x\"><BASE>"
                      "<PARAM id=\"input\" value=\"1000\"/><PARAM id=\"nope\" value=\"1\"/><PARAM id=\"mix\"/>"
                      "</BASE></QX_SESSION></Korrin>"));
    auto* input = proc.apvts.getParameter("input");
    auto* mix = proc.apvts.getParameter("mix");
    // Base values are normalised and indexed in parameter order: 0 is input, 1 output and 3 mix.
    // The plain 1000 clamps to 40, the top of the range, which is 1.0.
    EXPECT_FLOAT_EQ(session.baseValues[0], 1.0f);
    EXPECT_FLOAT_EQ(input->convertFrom0to1(session.baseValues[0]), 40.0f);
    EXPECT_FLOAT_EQ(mix->convertFrom0to1(session.baseValues[3]), 0.0f); // no value: plain 0
    // An unlisted parameter takes its current value as its base, so it does not show up as
    // modified.
    EXPECT_NEAR(session.baseValues[1], session.currentValues()[1], 1e-6);
}
