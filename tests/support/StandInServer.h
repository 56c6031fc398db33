#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace qx::test
{
/** Runs the stand-in account and download server (tools/server) on a loopback port for the
    lifetime of the object, publishing this build's Korrin and Opalin bundles, and points
    QX_TESKAR_SERVER at it. Everything it keeps (accounts, archives) lives in its own temporary
    folder, removed with it. Construct one per test suite. */
class StandInServer
{
public:
    /** `extraArguments` go to the server's command line (for instance "--delay", "0.5"). */
    explicit StandInServer(const juce::StringArray& extraArguments = {});
    ~StandInServer();

    /** False when the server could not be started (see why()). */
    bool running() const { return port > 0; }
    juce::String why() const { return problem; }

    /** "http://127.0.0.1:<port>" */
    juce::String url() const;

    /** Changes how the server behaves: a JSON object with any of "delay" (seconds before every
        answer), "accounts_open" (false: 503), "next_status" (the next account request gets this
        status and no body), "code_ttl" (seconds), "token_prefix", "manifest" ("ok", "404",
        "503", "500html", "tampered"), "products" ({id: "ok", "cut", "stall", "bigger",
        "badhash", "nobundle", "missing", "link_out" (the archive's bundles hold a link to
        "../../../etc") or "link_abs" (a link to the server's temporary folder)}), "published"
        (the publication time to list, in seconds; null: now), "listed_file" ({id: a file name
        listed in place of the real one}, a product id or "teskar") and "served_archive" ({id:
        the path of a zip on this machine, listed and served as that product's package}). */
    bool control(const juce::var& changes) const;

    /** The last e-mailed code ({"email", "code", "purpose", and "sent": the address exactly as
        the request gave it}), void when none was sent. */
    juce::var lastCode() const;

    /** The private key the server signs with, or a missing file when the build uses a
        modulus of its own (then no verifiable download list can be served). */
    static juce::File signingKey();

    /** The token prefix this build accepts. */
    static juce::String tokenPrefix();

    juce::File accountsFolder() const { return folder.getChildFile("accounts"); }

private:
    juce::File folder;
    int pid = -1;
    int port = 0;
    juce::String problem;
    juce::String previousServer;
    bool hadPreviousServer = false;
};

/** A test suite sharing one stand-in server: started before the suite's first test, stopped after
    its last. Each test still checks server->running() before it relies on it. */
class StandInServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new StandInServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static inline StandInServer* server = nullptr;
};
} // namespace qx::test
