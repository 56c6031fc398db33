/*
 * Opens the account overlay and connects its callbacks to the main component's jobs. A request
 * goes from the panel through run(), and its answer returns to a handler that may find the panel
 * closed or replaced. The handlers therefore hold safe pointers and compare the asking panel with
 * the current one before they touch it.
 */
#include "window/MainComponent.h"

#include "window/SignInPanel.h"

namespace qxt
{
namespace
{
// After a sign-in that stored an account, the manifest is fetched again: what the account may
// download can differ from what the start-up refresh saw.
Result thenRefreshManifest(Result r)
{
    // The test looks at the stored account, not at r. The sign-in result is returned unchanged, so
    // the outcome of the manifest fetch does not replace it.
    if (loadAccount().token.isNotEmpty())
        fetchManifest();
    return r;
}
} // namespace

void MainComponent::showSignIn(const juce::String& modeText)
{
    // Destroying the old panel clears the safe pointers to it, so late answers to its requests
    // find no panel to change.
    signInPanel.reset();
    signInPanel = std::make_unique<SignInPanel>(account.email);
    auto* panel = signInPanel.get();

    juce::Component::SafePointer<MainComponent> self(this);
    juce::Component::SafePointer<SignInPanel> sender(panel);

    // Answers apply only to the panel that asked, while it is still the open one.
    auto stillOpen = [self, sender]
    { return self != nullptr && sender != nullptr && self->signInPanel.get() == sender.getComponent(); };

    panel->onClose = [self, sender]
    {
        // close() runs inside one of the panel's own event handlers. Deleting the panel there
        // would destroy an object still in use, so the reset waits for a later message, by which
        // time another panel may be open.
        juce::MessageManager::callAsync(
            [self, sender]
            {
                if (self != nullptr && sender != nullptr && self->signInPanel.get() == sender.getComponent())
                {
                    self->signInPanel.reset();
                    self->repaint();
                }
            });
    };

    panel->onRequestCode = [self, stillOpen](const SignInPanel::CodeRequest& request)
    {
        if (self == nullptr)
            return;
        self->run([request] { return requestCode(request.email, request.purpose); },
                  [stillOpen, self, request](const Result& r)
                  {
                      if (r.ok && stillOpen())
                          self->signInPanel->beginCodeStep(request);
                  });
    };

    auto signedIn = [self, stillOpen](const Result&)
    {
        // A stored token decides whether the overlay closes; without one the panel stays open with
        // its input for another try.
        if (self == nullptr || loadAccount().token.isEmpty())
            return;
        if (stillOpen())
        {
            self->signInPanel.reset();
            self->repaint();
        }
    };

    panel->onSignIn = [self, signedIn](const juce::String& email, const juce::String& password)
    {
        if (self != nullptr)
            self->run([email, password] { return thenRefreshManifest(signIn(email, password)); }, signedIn);
    };

    panel->onSetPassword =
        [self, signedIn](const juce::String& email, const juce::String& code, const juce::String& password)
    {
        if (self != nullptr)
            self->run([email, code, password] { return thenRefreshManifest(setPassword(email, code, password)); },
                      signedIn);
    };

    addAndMakeVisible(*panel);
    panel->setBounds(getLocalBounds());
    panel->setActionsEnabled(!busy);

    // The tests run in order and the last match stays. "code-signup" shows createAccount first and
    // enterCode second, so show() sees the mode it came from and asks for no new password; plain
    // "code" arrives from signIn and does ask.
    bool chosen = false;
    if (modeText.contains("signup"))
        panel->show(SignInPanel::Mode::createAccount), chosen = true;
    if (modeText.contains("reset"))
        panel->show(SignInPanel::Mode::resetPassword), chosen = true;
    if (modeText.startsWith("code"))
        panel->show(SignInPanel::Mode::enterCode), chosen = true;
    if (!chosen)
        panel->show(SignInPanel::Mode::signIn); // again, now on screen, for the keyboard focus
}
} // namespace qxt
