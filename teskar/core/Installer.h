#pragma once

#include "core/Manifest.h"

#include <functional>

namespace qxt
{
using Progress = std::function<void(double)>;

/** Downloads, checks and installs one product's plug-in bundles. Blocking: the window runs it
    as a job, the command line directly. Progress runs 0..0.9 while downloading, 0.93 once
    unpacked and 1.0 at the end, on the calling thread. */
Result installProduct(const juce::String& id, const Progress& progress);

/** A new private folder ("qxteskar-" + 32 random hex digits, mode 0700) in the temporary
    folder. Returns a non-existent file when it cannot be created, so the next step fails. */
juce::File scratchFolder();

/** Downloads one package file to `target`, checking its size and SHA-256 as it arrives.
    Ends with "Download stopped." when the calling job or thread is asked to stop. */
Result download(const Package& package, const juce::File& target, const Progress& progress);

/** Runs a program (arguments[0] is its path; no shell) and waits for it, at most `timeoutMs`
    for the whole run. Standard output and error are collected together into `output` when it
    is given, else they go to /dev/null. True only for a normal exit with status 0. A child
    still running at the deadline, or when the calling job is asked to stop, is killed with
    its process group. */
bool runQuiet(const juce::StringArray& arguments, juce::String* output, int timeoutMs = 120000);

/** Single-quotes a path for the shell. */
juce::String shellQuote(const juce::String& text);

/** The download address of a package file, each path segment percent-encoded. */
juce::String downloadUrl(const juce::String& file);

/** The command that hands a file to the system to open it (a downloaded installer). Start it
    with runQuiet without collecting output. */
juce::StringArray openFileCommand(const juce::File& file);

//==============================================================================
/** Runs one shell command with administrator rights and returns its exit status (0 success,
    126 or 127 when the user dismissed the prompt or was refused, -1 when nothing could be
    started), with its output collected. */
using ElevatedRunner = std::function<int(const juce::String& command, juce::String& output)>;

/** Replaces how privileged commands run (tests put a stand-in here); an empty function puts
    the system's prompt back. Returns the previous runner. Not thread-safe: set it before jobs run. */
ElevatedRunner setElevatedRunner(ElevatedRunner runner);

/** Replaces how folders and bundles are judged writable; empty restores the file system's
    own answer. Returns the previous probe. */
using WriteProbe = std::function<bool(const juce::File&)>;
WriteProbe setWriteProbe(WriteProbe probe);
} // namespace qxt
