#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** Whether an unpacked plug-in bundle keeps to itself: it holds only plain files, folders and
    symbolic links whose target is relative and, followed step by step through any further
    links, never leads out of the bundle. Plug-in bundles need nothing else, and a link leading
    out would carry the rest of the system into the plug-in folder. The bundle folder itself
    must be a folder, not a link. */
bool isSelfContainedBundle(const juce::File& bundle);
} // namespace qxt
