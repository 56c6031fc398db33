#pragma once

#include "panels/PanelProduct.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace qx::test
{
/** A product's processor with its editor open as a host opens it, in a temporary home. */
struct OpenEditor
{
    TempHome home;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component* panel = nullptr;

    OpenEditor();
    ~OpenEditor();

    juce::AudioProcessorValueTreeState& state() const;
    qx::ui::Shell& shell() const;

    /** The panel's controls that name `paramID` in "qx_param", in the panel's child order. */
    std::vector<juce::Component*> controlsFor(const juce::String& paramID) const;
    /** The first panel child of type T. */
    template <typename T> T* find() const
    {
        for (auto* c : panel->getChildren())
            if (auto* t = dynamic_cast<T*>(c))
                return t;
        return nullptr;
    }

    /** Sets a parameter's plain value as host automation does: from another thread, then lets the editor
        catch up on the message thread. */
    void automate(const juce::String& paramID, float plain);
    float plain(const juce::String& paramID) const;

    /** Resizes the editor to `width` (drawer as it is). */
    void setWidth(int width);
};

/** A click in the middle of a lever switch, as the mouse gives it. */
void clickLever(juce::Component& lever);

/** A mouse event on `c` from the main mouse source. */
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                         juce::ModifierKeys mods = {}, int clicks = 1);
} // namespace qx::test
