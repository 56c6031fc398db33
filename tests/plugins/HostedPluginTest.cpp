// Loads the built bundles through JUCE's VST3 hosting, as a host would, and checks what a host
// relies on: parameters and their texts, latency, audio at every rate and block size, bus layouts
// and the saved state.
#include "plugins/Products.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <cmath>
#include <map>

using qx::test::Product;

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load(const Product& product, double rate = 48000.0, int block = 512)
{
    const auto bundle = qx::test::bundleOf(product);
    if (!bundle.isDirectory())
        return {};
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
        return {};
    juce::String error;
    return format.createInstanceFromDescription(*types[0], rate, block, error);
}

int oversamplerLatency(int block)
{
    juce::dsp::Oversampling<float> os(2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    os.initProcessing((size_t)block);
    return juce::roundToInt(os.getLatencyInSamples());
}

// The plug-in reports a new latency to the host through an asynchronous restart, which a host's
// message loop delivers.
int reportedLatency(juce::AudioPluginInstance& plugin)
{
    for (int i = 0; i < 200 && plugin.getLatencySamples() == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return plugin.getLatencySamples();
}

juce::String vst3IdOf(const juce::String& id)
{
    return juce::String((juce::uint32)id.hashCode() & 0x7fffffffu);
}

struct Levels
{
    double inDb, outDb;
    bool finite = true;
};

// Runs a 1 kHz sine through the instance in host blocks of `block` samples; levels of the last 100 ms.
Levels runSine(juce::AudioPluginInstance& plugin, double rate, int block, float levelDb, double seconds,
               int channels = 2)
{
    const float amplitude = std::pow(10.0f, levelDb / 20.0f);
    const long long total = (long long)(seconds * rate);
    const long long measureFrom = total - (long long)(0.1 * rate);
    juce::AudioBuffer<float> buffer(channels, block);
    juce::MidiBuffer midi;
    double inSum = 0.0, outSum = 0.0;
    long long measured = 0;
    Levels levels{};
    for (long long start = 0; start < total; start += block)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample(c, i,
                                 amplitude * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 *
                                                             (double)(start + i) / rate));
        const double in = (double)buffer.getSample(0, block - 1);
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < block; ++i)
                if (!std::isfinite(buffer.getSample(c, i)))
                    levels.finite = false;
        if (start >= measureFrom)
            for (int i = 0; i < block; ++i)
            {
                const double x =
                    amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * (double)(start + i) / rate);
                inSum += x * x;
                outSum += (double)buffer.getSample(0, i) * buffer.getSample(0, i);
                ++measured;
            }
        (void)in;
    }
    levels.inDb = 10.0 * std::log10(inSum / (double)measured);
    levels.outDb = 10.0 * std::log10(outSum / (double)measured + 1e-30);
    return levels;
}

juce::String fromVst3(const Steinberg::Vst::String128 text)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

/** One program list as a host reads it from the plug-in's unit information. */
struct ProgramList
{
    juce::String name;
    juce::StringArray programs;
};

// JUCE's hosting lists no programs of a plug-in with a single one, so they are read here as the SDK's
// validator and other hosts read them: through IUnitInfo.
std::vector<ProgramList> programListsOf(juce::AudioPluginInstance& plugin)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
    } visitor;
    plugin.getExtensions(visitor);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    if (visitor.component == nullptr ||
        visitor.component->queryInterface(Steinberg::Vst::IUnitInfo_iid, (void**)&units) != Steinberg::kResultOk ||
        units == nullptr)
        return {};

    std::vector<ProgramList> lists;
    for (Steinberg::int32 i = 0; i < units->getProgramListCount(); ++i)
    {
        Steinberg::Vst::ProgramListInfo info{};
        if (units->getProgramListInfo(i, info) != Steinberg::kResultOk)
            continue;
        ProgramList list{fromVst3(info.name), {}};
        for (Steinberg::int32 k = 0; k < info.programCount; ++k)
        {
            Steinberg::Vst::String128 name{};
            list.programs.add(units->getProgramName(info.id, k, name) == Steinberg::kResultOk ? fromVst3(name) : "?");
        }
        lists.push_back(list);
    }
    units->release();
    return lists;
}

// The product's settings for the sine checks.
void applySineSettings(juce::AudioProcessor& plugin, const Product& product)
{
    for (const auto& [id, value] : product.sineSettings)
        qx::test::setNormalised(plugin, qx::test::indexOf(product, id), value);
}

class HostedPlugin : public testing::TestWithParam<size_t>
{
protected:
    const Product& product() const { return qx::test::products()[GetParam()]; }

    // The plug-ins read their settings (the default preset) when they start: never the real ones.
    qx::test::TempHome home;

    /** The settings file as the options menu leaves it, with `preset` ("factory:7") as the default preset. */
    void storeDefaultPreset(const juce::String& preset)
    {
        auto settings = home.config().getChildFile("Orvane").getChildFile(product().name + ".settings");
        ASSERT_TRUE(settings.getParentDirectory().createDirectory());
        const auto text = juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n") +
                          "  <VALUE name=\"defaultPreset\" val=\"" + preset + "\"/>\n</PROPERTIES>\n";
        ASSERT_TRUE(settings.replaceWithText(text));
    }
};

/** The plug-in's own blob inside a hosted instance's state: the host keeps it base64-encoded in
    "IComponent", and the VST3 wrapper appends its private data after it. */
struct PluginState
{
    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;
    size_t ownSize = 0;

    explicit PluginState(const juce::MemoryBlock& hostState)
        : host(juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize()))
    {
        auto* element = host != nullptr ? host->getChildByName("IComponent") : nullptr;
        if (element == nullptr || !component.fromBase64Encoding(element->getAllSubText()) || component.getSize() < 9)
            return;
        const auto length = (size_t)juce::ByteOrder::littleEndianInt(static_cast<const char*>(component.getData()) + 4);
        ownSize = std::min(component.getSize(), length + 9);
    }

    std::unique_ptr<juce::XmlElement> xml() const
    {
        return juce::AudioProcessor::getXmlFromBinary(component.getData(), (int)ownSize);
    }

    /** The host state with the plug-in's own XML replaced. */
    juce::MemoryBlock with(const juce::XmlElement& own) const
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(own, blob);
        blob.append(static_cast<const char*>(component.getData()) + ownSize, component.getSize() - ownSize);
        juce::XmlElement copy(*host);
        auto* element = copy.getChildByName("IComponent");
        element->deleteAllTextElements();
        element->addTextElement(blob.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(copy, result);
        return result;
    }
};

/** Plain values of a list of "PARAM" children by id. */
std::map<juce::String, double> valuesOf(const juce::XmlElement* list)
{
    std::map<juce::String, double> values;
    if (list != nullptr)
        for (auto* param : list->getChildWithTagNameIterator("PARAM"))
            values[param->getStringAttribute("id")] = param->getDoubleAttribute("value");
    return values;
}

void expectSameValues(const std::map<juce::String, double>& actual, const std::map<juce::String, double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (auto& [id, value] : expected)
    {
        ASSERT_EQ(actual.count(id), 1u) << id;
        EXPECT_NEAR(actual.at(id), value, 1e-3 * std::max(1.0, std::abs(value))) << id;
    }
}
} // namespace

//==============================================================================
TEST_P(HostedPlugin, ParametersIdsNamesAndTexts)
{
    auto plugin = load(product());
    ASSERT_NE(plugin, nullptr) << "bundle " << qx::test::bundleOf(product()).getFullPathName();
    EXPECT_EQ(plugin->getName(), product().name);

    const auto& params = plugin->getParameters();
    const auto& specs = product().parameters;
    // The host adds its own bypass switch after the product's parameters, and nothing else.
    ASSERT_GE(params.size(), (int)specs.size());
    for (int i = (int)specs.size(); i < params.size(); ++i)
        EXPECT_EQ(params[i], plugin->getBypassParameter());
    EXPECT_LE(params.size(), (int)specs.size() + 1);

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        SCOPED_TRACE(spec.id.toStdString());
        auto* p = params[(int)i];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->getParameterID(), vst3IdOf(spec.id));
        EXPECT_EQ(p->getName(100), spec.name);
        EXPECT_EQ(p->getText(p->getDefaultValue(), 100), spec.defaultText);
        EXPECT_EQ(p->getCurrentValueAsText(), spec.defaultText);
        for (const auto& [value, text] : spec.texts)
            EXPECT_EQ(p->getText(value, 100), text) << "at " << value;
    }
}

TEST_P(HostedPlugin, LatencyIsTheOversamplersAlsoWithPowerOff)
{
    auto plugin = load(product());
    ASSERT_NE(plugin, nullptr);
    const int power = qx::test::indexOf(product(), product().powerId);
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        qx::test::setNormalised(*plugin, power, 1.0f);
        plugin->prepareToPlay(rate, 512);
        const int latency = reportedLatency(*plugin);
        EXPECT_EQ(latency, oversamplerLatency(512));
        EXPECT_GT(latency, 0);

        qx::test::setNormalised(*plugin, power, 0.0f);
        runSine(*plugin, rate, 512, -6.0f, 0.05);
        EXPECT_EQ(reportedLatency(*plugin), latency);
        plugin->prepareToPlay(rate, 512);
        EXPECT_EQ(reportedLatency(*plugin), latency);
        plugin->releaseResources();
    }
}

// Every rate, and host blocks from one sample up. A VST3 host never sends more than the maximum it
// announced (JUCE's plug-in wrapper copies into buffers of that size), so 4096 is announced here;
// blocks beyond what the processor was prepared for are covered in-process (BadInput tests).
TEST_P(HostedPlugin, SinesComeOutFiniteWithPlausibleReduction)
{
    const auto& k = product();
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int block : {1, 32, 512, 4096})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, block " << block);
            const int announced = std::max(512, block);
            auto plugin = load(k, rate, announced);
            ASSERT_NE(plugin, nullptr);
            applySineSettings(*plugin, k);
            plugin->prepareToPlay(rate, announced);
            const double seconds = block == 1 ? 0.25 : 0.5;

            const auto loud = runSine(*plugin, rate, block, k.loudDb, seconds);
            EXPECT_TRUE(loud.finite);
            EXPECT_GE(loud.inDb - loud.outDb, k.loudReductionLow);
            EXPECT_LE(loud.inDb - loud.outDb, k.loudReductionHigh);

            plugin->reset();
            const auto quiet = runSine(*plugin, rate, block, k.quietDb, seconds);
            EXPECT_TRUE(quiet.finite);
            EXPECT_LE(std::abs(quiet.inDb - quiet.outDb), k.quietReductionMax);
            plugin->releaseResources();
        }
}

TEST_P(HostedPlugin, MonoAndStereoAcceptedOthersRefused)
{
    auto plugin = load(product());
    ASSERT_NE(plugin, nullptr);

    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        if (!in.isDisabled())
            l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    const Case cases[] = {
        {"mono", layout(Set::mono(), Set::mono()), true},
        {"stereo", layout(Set::stereo(), Set::stereo()), true},
        {"5.1", layout(Set::create5point1(), Set::create5point1()), false},
        {"mono in, stereo out", layout(Set::mono(), Set::stereo()), false},
        {"no input", layout(Set::disabled(), Set::stereo()), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plugin->checkBusesLayoutSupported(c.layout), c.accepted);
    }

    // Mono actually runs.
    ASSERT_TRUE(plugin->setBusesLayout(layout(Set::mono(), Set::mono())));
    applySineSettings(*plugin, product());
    plugin->prepareToPlay(48000.0, 512);
    const auto mono = runSine(*plugin, 48000.0, 512, -6.0f, 0.3, 1);
    EXPECT_TRUE(mono.finite);
    EXPECT_GT(mono.inDb - mono.outDb, product().loudReductionLow);
}

TEST_P(HostedPlugin, StateRoundTripsTheParameters)
{
    auto a = load(product());
    ASSERT_NE(a, nullptr);
    const int n = (int)product().parameters.size();
    for (int i = 0; i < n; ++i)
        qx::test::setNormalised(*a, i, std::fmod(0.37f + 0.29f * (float)i, 1.0f));

    juce::MemoryBlock state;
    a->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto b = load(product());
    ASSERT_NE(b, nullptr);
    b->setStateInformation(state.getData(), (int)state.getSize());
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(product().parameters[(size_t)i].id.toStdString());
        EXPECT_EQ(b->getParameters()[i]->getCurrentValueAsText(), a->getParameters()[i]->getCurrentValueAsText());
    }

    // A blob that is not a state of this product changes nothing.
    auto c = load(product());
    const char junk[] = "not a state";
    c->setStateInformation(junk, (int)sizeof(junk));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(c->getParameters()[i]->getCurrentValueAsText(), product().parameters[(size_t)i].defaultText);
}

TEST_P(HostedPlugin, StateRoundTripsTheWholeSession)
{
    auto a = load(product());
    ASSERT_NE(a, nullptr);
    const int n = (int)product().parameters.size();
    for (int i = 0; i < n; ++i)
        qx::test::setNormalised(*a, i, std::fmod(0.61f + 0.23f * (float)i, 1.0f));
    juce::MemoryBlock saved;
    a->getStateInformation(saved);

    // A new instance's state carries its session: the first factory preset with its base values,
    // no other slot yet, and the editor's UI tree.
    PluginState state(saved);
    auto own = state.xml();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->hasTagName(product().name));
    EXPECT_EQ(own->getIntAttribute("stateVersion"), 1);
    auto* session = own->getChildByName("QX_SESSION");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->getStringAttribute("name"), "Default");
    EXPECT_EQ(session->getIntAttribute("factory"), 0);
    ASSERT_NE(session->getChildByName("BASE"), nullptr);
    EXPECT_EQ((int)valuesOf(session->getChildByName("BASE")).size(), n);
    EXPECT_EQ(session->getChildByName("OTHER"), nullptr);
    ASSERT_NE(session->getChildByName("UI"), nullptr);

    // What a user's work leaves in a project: a user preset, slot B active, A stored with other
    // values and its own base, the editor's drawer and width.
    const auto presetPath = home.config()
                                .getChildFile("Audio/Presets/Orvane/" + product().name + "/Hosted Mix.qxpreset")
                                .getFullPathName();
    session->setAttribute("name", "Hosted Mix");
    session->setAttribute("factory", -1);
    session->setAttribute("user", presetPath);
    session->setAttribute("slot", 1);
    session->setAttribute("otherName", "Other Preset");
    session->setAttribute("otherFactory", 2);
    session->setAttribute("otherUser", "");
    auto* base = session->getChildByName("BASE");
    auto* other = new juce::XmlElement("OTHER");
    for (auto* param : own->getChildWithTagNameIterator("PARAM")) // the current values, valid in range
        other->addChildElement(new juce::XmlElement(*param));
    auto* otherBase = new juce::XmlElement(*base);
    otherBase->setTagName("OTHER_BASE");
    auto* ui = session->getChildByName("UI");
    session->removeChildElement(ui, false);
    session->addChildElement(other);
    session->addChildElement(otherBase);
    session->addChildElement(ui);
    ui->setAttribute("drawer", 1);
    ui->setAttribute("width", 1234);
    const auto edited = state.with(*own);

    auto b = load(product());
    ASSERT_NE(b, nullptr);
    b->setStateInformation(edited.getData(), (int)edited.getSize());
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(b->getParameters()[i]->getCurrentValueAsText(), a->getParameters()[i]->getCurrentValueAsText()) << i;

    juce::MemoryBlock restored;
    b->getStateInformation(restored);
    auto back = PluginState(restored).xml();
    ASSERT_NE(back, nullptr);
    auto* s = back->getChildByName("QX_SESSION");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getStringAttribute("name"), "Hosted Mix");
    EXPECT_EQ(s->getIntAttribute("factory"), -1);
    EXPECT_EQ(s->getStringAttribute("user"), presetPath);
    EXPECT_EQ(s->getIntAttribute("slot"), 1);
    EXPECT_EQ(s->getStringAttribute("otherName"), "Other Preset");
    EXPECT_EQ(s->getIntAttribute("otherFactory"), 2);
    EXPECT_EQ(s->getStringAttribute("otherUser"), "");
    expectSameValues(valuesOf(s->getChildByName("BASE")), valuesOf(base));
    expectSameValues(valuesOf(s->getChildByName("OTHER")), valuesOf(other));
    expectSameValues(valuesOf(s->getChildByName("OTHER_BASE")), valuesOf(otherBase));
    ASSERT_NE(s->getChildByName("UI"), nullptr);
    EXPECT_EQ(s->getChildByName("UI")->getIntAttribute("width"), 1234);
    EXPECT_TRUE(s->getChildByName("UI")->getBoolAttribute("drawer"));

    // Another product's state changes nothing, not even the session.
    auto foreign = juce::XmlElement(*own);
    foreign.setTagName(product().name == "Korrin" ? "Opalin" : "Korrin");
    foreign.getChildByName("QX_SESSION")->setAttribute("name", "Foreign");
    const auto foreignState = state.with(foreign);
    b->setStateInformation(foreignState.getData(), (int)foreignState.getSize());
    juce::MemoryBlock unchanged;
    b->getStateInformation(unchanged);
    EXPECT_EQ(PluginState(unchanged).xml()->getChildByName("QX_SESSION")->getStringAttribute("name"), "Hosted Mix");
}

TEST_P(HostedPlugin, NewInstanceStartsWithTheDefaultPresetOfTheSettings)
{
    // The settings file as the options menu leaves it: a factory preset that sets the mix.
    const bool korrin = product().name == "Korrin";
    const auto preset = korrin ? "factory:7" : "factory:8"; // "Parallel Smash", "Parallel Drums"
    const auto mixText = korrin ? "40 %" : "45 %";
    storeDefaultPreset(preset);
    if (HasFatalFailure())
        return;

    auto plugin = load(product());
    ASSERT_NE(plugin, nullptr);
    const int mix = qx::test::indexOf(product(), product().mixId);
    EXPECT_EQ(plugin->getParameters()[mix]->getCurrentValueAsText(), mixText);

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    auto own = PluginState(saved).xml();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getChildByName("QX_SESSION")->getStringAttribute("name"), korrin ? "Parallel Smash" : "Parallel Drums");
}

// A host shows the plug-in's one program by name, so it has one: the factory default preset's, the
// same whichever preset the instance has loaded (a host reads the list once).
TEST_P(HostedPlugin, ListsOneProgramNamedAfterTheFactoryDefault)
{
    for (const char* storedDefault : {"", "factory:3"})
    {
        SCOPED_TRACE(testing::Message() << "default preset in the settings: \"" << storedDefault << "\"");
        if (*storedDefault != 0)
            storeDefaultPreset(storedDefault);
        ASSERT_FALSE(HasFatalFailure());
        auto plugin = load(product());
        ASSERT_NE(plugin, nullptr);
        if (*storedDefault != 0)
        {
            juce::MemoryBlock saved;
            plugin->getStateInformation(saved);
            const auto own = PluginState(saved).xml();
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own->getChildByName("QX_SESSION")->getStringAttribute("name"), "Default") << "not loaded";
        }
        const auto lists = programListsOf(*plugin);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_FALSE(lists[0].name.isEmpty());
        ASSERT_EQ(lists[0].programs.size(), 1);
        EXPECT_EQ(lists[0].programs[0].toStdString(), "Default");
    }
}

INSTANTIATE_TEST_SUITE_P(Products, HostedPlugin, testing::Range<size_t>(0, qx::test::products().size()),
                         [](const testing::TestParamInfo<size_t>& info)
                         { return qx::test::products()[info.param].name.toStdString(); });
