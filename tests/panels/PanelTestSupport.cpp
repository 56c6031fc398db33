/*
 * Opens a product's editor and works it as a host and a mouse would. The constructor makes the
 * processor, then its editor, then searches the editor for the panel; the other members reach
 * through those pointers, so a test checks panel for null before using them. Parameter changes
 * come from a second thread, while mouse events are built by hand and passed straight to the
 * component.
 */
#include "panels/PanelTestSupport.h"

#include "analog/StripToggle.h"
#include "ui/ShellLayout.h"

#include <thread>

namespace qx::test
{
OpenEditor::OpenEditor()
{
    processor = panelProduct().makeProcessor();
    editor.reset(processor->createEditorIfNeeded());
    if (editor == nullptr)
        return;
    // The panel is the editor's child that holds the parameter controls.
    for (auto* child : editor->getChildren())
        for (auto* grandChild : child->getChildren())
            if (grandChild->getProperties().contains("qx_param"))
                panel = child;
}

OpenEditor::~OpenEditor()
{
    // The processor keeps a pointer to its open editor, so it has to drop that pointer while both
    // objects still exist.
    if (editor != nullptr)
        processor->editorBeingDeleted(editor.get());
    editor.reset();
}

juce::AudioProcessorValueTreeState& OpenEditor::state() const
{
    return panelProduct().state(*processor);
}

qx::ui::Shell& OpenEditor::shell() const
{
    return dynamic_cast<qx::ui::Shell&>(*editor);
}

std::vector<juce::Component*> OpenEditor::controlsFor(const juce::String& paramID) const
{
    std::vector<juce::Component*> out;
    // Looks at direct children only; an id that no control carries gives an empty list.
    for (auto* c : panel->getChildren())
        if (c->getProperties()["qx_param"].toString() == paramID)
            out.push_back(c);
    return out;
}

void OpenEditor::automate(const juce::String& paramID, float value)
{
    auto* parameter = state().getParameter(paramID);
    std::thread host([parameter, value] { parameter->setValueNotifyingHost(parameter->convertTo0to1(value)); });
    // Joined before pumping, so the value is already set when the message loop runs.
    host.join();
    pumpMessages(40);
}

float OpenEditor::plain(const juce::String& paramID) const
{
    auto* parameter = state().getParameter(paramID);
    return parameter->convertFrom0to1(parameter->getValue());
}

void OpenEditor::setWidth(int width)
{
    const auto& cfg = panelProduct().config;
    editor->setSize(width, qx::ui::shell::editorHeight(width, cfg.aspect, shell().drawerOpen));
}

void clickLever(juce::Component& lever)
{
    auto& toggle = dynamic_cast<qx::analog::StripToggle&>(lever);
    const auto middle = toggle.getLocalBounds().getCentre().toFloat();
    toggle.mouseDown(mouseAt(toggle, middle, middle));
    toggle.mouseUp(mouseAt(toggle, middle, middle));
}

juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys mods,
                         int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The last argument says whether the mouse moved: clickLever passes the middle twice, which
    // makes a click and not a drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, downAt, now, clicks, at != downAt);
}
} // namespace qx::test
