#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** The outcome of every server, account and installer operation, and of every window job.
    The message is final text for the user (the window shows it, the command line prints it);
    it may be empty when there is nothing worth saying. */
struct Result
{
    bool ok = false;
    juce::String message;

    static Result success(const juce::String& text = {}) { return {true, text}; }
    static Result failure(const juce::String& text) { return {false, text}; }
};
} // namespace qxt
