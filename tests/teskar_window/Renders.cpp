/*
 * Saves a component's picture through the shared renderer, below "window/".
 */
#include "Renders.h"

#include "support/Renders.h"

namespace qxt::test
{
juce::Image saveRender(juce::Component& component, const juce::String& name)
{
    return qx::test::renderToPng(component, "window/" + name + ".png");
}
} // namespace qxt::test
