// The sign-in overlay: input checks, the account flows against the stand-in server, and
// answers that arrive after the panel changed.
#include "WindowTest.h"

#include "window/SettingsPage.h"
#include "window/Sidebar.h"
#include "window/SignInPanel.h"

using namespace qxt;
using Mode = SignInPanel::Mode;
using qxt::test::waitIdle;

// Drives the sign-in overlay alone and inside a main window. Tests on a bare SignInPanel replace
// its callbacks and check input rules, layout and mode changes. Tests with this fixture submit the
// panel, wait for the window to go idle, then compare the panel, the account and the toast with
// what the server recorded. A successful sign-in removes the overlay, so a saved panel pointer is
// valid only while main->signInPanel still holds that panel.
class SignInTest : public qxt::test::WindowTest
{
protected:
    static juce::String uniqueEmail(const juce::String& name)
    {
        // The random hex part keeps accounts from different tests and loop rounds apart on the
        // server. Spaces and capitals in the name are kept, so a caller can pass "  New.User" to
        // exercise the trimming and lower-casing.
        return name + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()) + "@example.com";
    }
    juce::String lastCodeFor(const juce::String& email)
    {
        // The server reports only its latest code, so call this after the request for this address
        // and before another one. The address check catches a code that went to someone else.
        const auto last = server->lastCode();
        EXPECT_EQ(last.getProperty("email", {}).toString(), email.trim().toLowerCase());
        return last.getProperty("code", {}).toString();
    }
};

TEST(SignInPanelTest, InvalidInputMovesTheFocusAndCallsNothing)
{
    struct Case
    {
        Mode mode;
        const char* email;
        const char* password;
        const char* code;
        const char* focus; // "email", "password", "code" or "" when a callback runs
    };
    // Each row gives the input and the field that must get the focus, where an empty focus means
    // the input is accepted. A new password needs 8 characters: "1234567" fails and "12345678"
    // passes, while signing in accepts even "x". The eight accented letters take 16 bytes in UTF-8
    // and pass as well. A code needs six digits once spaces are dropped, and a wrong code is
    // reported before a short password would be.
    const Case cases[] = {
        {Mode::signIn, "user.example.com", "secret", "", "email"},
        {Mode::signIn, "user@example", "secret", "", "email"},
        {Mode::signIn, "user@example.com", "", "", "password"},
        {Mode::signIn, " user@example.com ", "x", "", ""},
        {Mode::createAccount, "user@example.com", "1234567", "", "password"},
        {Mode::createAccount, "user@example.com", "12345678", "", ""},
        {Mode::createAccount, "user@example.com", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "", ""},
        {Mode::resetPassword, "user@example", "", "", "email"},
        {Mode::resetPassword, "@.", "", "", ""}, // the check is only "@" with a "." after it
        {Mode::resetPassword, "a@b.c", "", "", ""},
        {Mode::enterCode, "a@b.c", "longenough", "12345", "code"},
        {Mode::enterCode, "a@b.c", "longenough", "1234567", "code"},
        {Mode::enterCode, "a@b.c", "short", "123 456", "password"},
        {Mode::enterCode, "a@b.c", "longenough", "123 456", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String((int)c.mode) + " " + c.email + " '" + c.code + "'");
        SignInPanel panel({});
        panel.setSize(1120, 740);
        int calls = 0;
        juce::String sentEmail, sentCode;
        panel.onSignIn = [&](auto& e, auto&) { ++calls, sentEmail = e; };
        panel.onRequestCode = [&](auto& r) { ++calls, sentEmail = r.email; };
        panel.onSetPassword = [&](auto& e, auto& code, auto&) { ++calls, sentEmail = e, sentCode = code; };
        panel.emailEditor.setText(juce::CharPointer_UTF8(c.email));
        // The code step is entered through the reset step, because only that route asks for a new
        // password there. Coming from account creation the password field is hidden and the
        // short-password row could not apply. The e-mail is typed beforehand, since the code step
        // works with the address it was entered with.
        if (c.mode == Mode::enterCode)
            panel.show(Mode::resetPassword), panel.show(Mode::enterCode);
        else
            panel.show(c.mode);
        panel.passwordEditor.setText(juce::CharPointer_UTF8(c.password));
        panel.codeEditor.setText(c.code);
        // Changing the mode can move the focus too, so it is cleared here and whatever is found
        // afterwards comes from submit().
        panel.focused = nullptr;
        panel.submit();

        // Turns the focused editor into the name used in the table. A null pointer gives the empty
        // string, which stands for "accepted".
        const juce::String focus = panel.focused == &panel.emailEditor      ? "email"
                                   : panel.focused == &panel.passwordEditor ? "password"
                                   : panel.focused == &panel.codeEditor     ? "code"
                                                                            : "";
        EXPECT_EQ(focus, c.focus);
        // Exactly one callback runs for accepted input and none for rejected input, so a focus
        // move and a request never go together.
        EXPECT_EQ(calls, focus.isEmpty() ? 1 : 0);
        if (calls == 1 && c.mode != Mode::enterCode)
        {
            EXPECT_EQ(sentEmail, juce::String(juce::CharPointer_UTF8(c.email)).trim());
        }
        if (calls == 1 && c.mode == Mode::enterCode)
        {
            // The space in "123 456" is for reading only and must be gone before the code is sent.
            EXPECT_EQ(sentCode, "123456");
        }
    }
}

TEST(SignInPanelTest, ModesShowTheirFieldsCaptionsAndLayout)
{
    // One panel goes through all four modes in turn, so a field or link that an earlier mode left
    // visible would fail a later row.
    SignInPanel panel({});
    panel.setSize(1120, 740);
    struct Case
    {
        Mode mode;
        bool email, password, code, forgot, link;
        const char* submit;
        const char* cancel;
        // 300 for the mode with a single field, 380 for the modes with two.
        int cardHeight;
    };
    const Case cases[] = {
        {Mode::signIn, true, true, false, true, true, "Sign in", "Cancel", 380},
        {Mode::createAccount, true, true, false, false, true, "Create account", "Back", 380},
        {Mode::resetPassword, true, false, false, false, false, "Send code", "Back", 300},
        {Mode::enterCode, false, true, true, false, true, "Save and sign in", "Back", 380},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.mode);
        // Makes this row independent of the one before it: the password field is expected here
        // only because the code step follows a reset.
        if (c.mode == Mode::enterCode)
            panel.show(Mode::resetPassword);
        panel.show(c.mode);
        EXPECT_EQ(panel.emailEditor.isVisible(), c.email);
        EXPECT_EQ(panel.passwordEditor.isVisible(), c.password);
        EXPECT_EQ(panel.codeEditor.isVisible(), c.code);
        EXPECT_EQ(panel.forgotButton.isVisible(), c.forgot);
        EXPECT_EQ(panel.switchButton.isVisible(), c.link);
        EXPECT_EQ(panel.submitButton.getButtonText(), c.submit);
        EXPECT_EQ(panel.cancelButton.getButtonText(), c.cancel);
        EXPECT_EQ(panel.cardArea.getHeight(), c.cardHeight);
        EXPECT_EQ(panel.cardArea.getX(), 300);
        // Buttons sit 26 pixels above the card's bottom.
        EXPECT_EQ(panel.submitButton.getBottom(), panel.cardArea.getBottom() - 26);
    }
}

TEST(SignInPanelTest, BackFromTheSignUpCodeStepReturnsWithAnEmptyPassword)
{
    SignInPanel panel({});
    panel.setSize(1120, 740);
    // The code step depends on the mode it is entered from. From account creation it keeps the
    // address, trimmed and in lower case, together with the password already chosen, so it asks
    // for the code alone and its button reads "Verify".
    panel.show(Mode::createAccount);
    panel.emailEditor.setText("  Mixed.Case@Example.COM ");
    panel.passwordEditor.setText("chosen-password");
    panel.show(Mode::enterCode);
    EXPECT_EQ(panel.keptEmail, "mixed.case@example.com");
    EXPECT_FALSE(panel.needsNewPassword);
    EXPECT_EQ(panel.keptPassword, "chosen-password");
    EXPECT_FALSE(panel.passwordEditor.isVisible());
    EXPECT_EQ(panel.submitButton.getButtonText(), "Verify");

    // Back leads to the mode the code step came from. The password has to be typed again, while
    // the mode itself is restored.
    panel.cancelButton.onClick();
    EXPECT_EQ(panel.mode, Mode::createAccount);
    EXPECT_TRUE(panel.passwordEditor.isEmpty());
}

TEST_F(SignInTest, OpeningWhileSignedInPrefillsTheEmailAndFocusesThePassword)
{
    const auto email = uniqueEmail("prefill");
    // Signs up without a window, before makeMain(), so the window starts out with this account and
    // the overlay has an address to offer.
    signUpDirectly(email, "password-one");
    auto main = makeMain();
    main->showSignIn({});
    ASSERT_NE(main->signInPanel, nullptr);
    EXPECT_EQ(main->signInPanel->emailEditor.getText(), email);
    // With the address filled in, the password is the next thing to type.
    EXPECT_EQ(main->signInPanel->focused, &main->signInPanel->passwordEditor);
}

TEST_F(SignInTest, CreateAnAccountWithTheEmailedCode)
{
    auto main = makeMain();
    main->showSignIn("signup");
    auto* panel = main->signInPanel.get();
    ASSERT_EQ(panel->mode, Mode::createAccount);

    // Leading spaces and capitals here, with trailing spaces added below, let the test check that
    // the kept address and the account use the trimmed, lower-case form.
    const auto email = uniqueEmail("  New.User");
    panel->emailEditor.setText(email + "  ");
    panel->passwordEditor.setText("a-good-password");
    panel->submit();
    EXPECT_FALSE(panel->submitButton.isEnabled()); // no second request while one runs
    ASSERT_TRUE(waitIdle(*main));
    // The same panel must still be open, because the pointer is used again below and the answer
    // only moves it on to the code step.
    ASSERT_EQ(main->signInPanel.get(), panel);
    EXPECT_TRUE(main->toastOk) << main->toastText;
    ASSERT_EQ(panel->mode, Mode::enterCode);
    EXPECT_EQ(panel->keptEmail, email.trim().toLowerCase());

    const auto code = lastCodeFor(email);
    // Typed the way people group digits, as "123 456" for 123456.
    panel->codeEditor.setText(code.substring(0, 3) + " " + code.substring(3));
    panel->submit();
    ASSERT_TRUE(waitIdle(*main));
    // Success takes the overlay away, so panel must not be used from here on.
    EXPECT_EQ(main->signInPanel, nullptr) << main->toastText;
    EXPECT_EQ(main->account.email, email.trim().toLowerCase());
    EXPECT_EQ(main->sidebar->caption, "ACCOUNT");
    EXPECT_EQ(main->sidebar->accountButton.getButtonText(), main->account.email);
    EXPECT_EQ(main->settingsPage->accountButton.getButtonText(), "Sign out");

    // Sign out through the settings page's button.
    main->settingsPage->accountButton.onClick();
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_TRUE(main->account.token.isEmpty());
    EXPECT_EQ(main->sidebar->caption, "NOT SIGNED IN");
    EXPECT_EQ(main->sidebar->accountButton.getButtonText(), "Sign in");
    EXPECT_EQ(main->settingsPage->accountButton.getButtonText(), "Sign in");
}

TEST_F(SignInTest, SignInWrongPasswordThenResetThePassword)
{
    const auto email = uniqueEmail("reset");
    signUpDirectly(email, "old-password");
    // Signing up leaves an account signed in. Without this the window would start with it, and the
    // final token check could pass on the old sign-in.
    signOut();

    auto main = makeMain();
    main->showSignIn({});
    auto* panel = main->signInPanel.get();
    panel->emailEditor.setText(email);
    panel->passwordEditor.setText("not-the-password");
    panel->submit();
    ASSERT_TRUE(waitIdle(*main));
    ASSERT_EQ(main->signInPanel.get(), panel); // stays open, the toast tells why
    EXPECT_FALSE(main->toastOk);
    EXPECT_TRUE(main->toastText.startsWith("Wrong e-mail or password.")) << main->toastText;
    // The rejected password stays in the field, so a typing slip can be corrected instead of
    // entered anew.
    EXPECT_EQ(panel->passwordEditor.getText(), "not-the-password");

    panel->forgotButton.onClick();
    ASSERT_EQ(panel->mode, Mode::resetPassword);
    // The address is not typed again: it carries over from the sign-in mode to the reset request.
    panel->submit();
    ASSERT_TRUE(waitIdle(*main));
    ASSERT_EQ(panel->mode, Mode::enterCode);
    EXPECT_TRUE(panel->needsNewPassword);

    // "Send a new code" repeats the request and stays in the code step.
    panel->switchButton.onClick();
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_EQ(panel->mode, Mode::enterCode);
    // The repeated request must still be one for a reset. A sign-up code would not fit the new
    // password asked for in this step.
    EXPECT_EQ(server->lastCode().getProperty("purpose", {}).toString(), "reset");

    // Read only after the second request, since the server then holds the code of that request.
    panel->codeEditor.setText(lastCodeFor(email));
    panel->passwordEditor.setText("new-password");
    panel->submit();
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_EQ(main->signInPanel, nullptr) << main->toastText;
    EXPECT_TRUE(main->account.token.isNotEmpty());

    // Signing in afresh, without the window, proves that the server stored the new password and
    // that the session did not merely survive.
    signOut();
    EXPECT_TRUE(signIn(email, "new-password").ok);
}

TEST_F(SignInTest, CancelEscapeAndClicksOutsideCloseTheOverlay)
{
    auto main = makeMain();
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        main->showSignIn({});
        auto* panel = main->signInPanel.get();
        // The three ways are Cancel, the Escape key inside an editor and a click on the dimmed
        // area. Each round opens a new overlay.
        if (way == 0)
            panel->cancelButton.onClick();
        else if (way == 1)
            panel->emailEditor.onEscapeKey();
        else
        {
            // A click inside the card does nothing; one on the dimmed area closes.
            auto inside = juce::MouseEvent(
                juce::Desktop::getInstance().getMainMouseSource(), panel->cardArea.getCentre().toFloat(), {}, 1.0f,
                0.0f, 0.0f, 0.0f, 0.0f, panel, panel, juce::Time::getCurrentTime(),
                panel->cardArea.getCentre().toFloat(), juce::Time::getCurrentTime(), 1, false);
            panel->mouseDown(inside);
            qx::test::pumpMessages(30);
            // Fatal on failure, because the next click is sent to this same panel.
            ASSERT_EQ(main->signInPanel.get(), panel);
            auto outside = inside.withNewPosition(juce::Point<float>(5.0f, 5.0f));
            panel->mouseDown(outside);
        }
        // Lets the message loop run before the check, so a close that is carried out by a posted
        // message counts too.
        qx::test::pumpMessages(30);
        EXPECT_EQ(main->signInPanel, nullptr);
    }
}

// Requests freeze what they were sent with, and their answers reach only the panel that asked.
TEST_F(SignInTest, AnswersApplyToTheRequestThatWasSent)
{
    enum class Meanwhile
    {
        nothing,
        editEmail,
        back,
        reopen
    };
    struct Case
    {
        const char* name;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"nothing changes", Meanwhile::nothing},
        {"e-mail edited", Meanwhile::editEmail},
        {"Back pressed", Meanwhile::back},
        {"overlay closed and reopened", Meanwhile::reopen},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every round but the last ends signed in, so the next one has to start from a clean
        // account state.
        signOut();
        auto main = makeMain(false);
        main->showSignIn("signup");
        auto* panel = main->signInPanel.get();
        const auto email = uniqueEmail("frozen");
        panel->emailEditor.setText(email);
        panel->passwordEditor.setText("frozen-password");
        panel->submit();
        // The request is now under way and its answer is still to come, which makes the switch
        // below the only thing that happens in between.
        ASSERT_TRUE(main->busy);

        // The answer cannot arrive before the message loop runs again.
        switch (c.meanwhile)
        {
        case Meanwhile::nothing:
            break;
        case Meanwhile::editEmail:
            // This address was never sent. The code step must keep the one from the request, or
            // the code would be checked against the wrong account.
            panel->emailEditor.setText("someone.else@example.com");
            break;
        case Meanwhile::back:
            // Leaves the sign-up form while the panel itself stays open. The answer still belongs
            // to this panel and takes it to the code step.
            panel->cancelButton.onClick();
            break;
        case Meanwhile::reopen:
            panel->cancelButton.onClick(); // Back to sign in
            main->showSignIn({});
            // The overlay was replaced, so the old pointer is given up for the new panel.
            panel = main->signInPanel.get();
            break;
        }
        ASSERT_TRUE(waitIdle(*main));
        ASSERT_NE(main->signInPanel, nullptr);

        if (c.meanwhile == Meanwhile::reopen)
        {
            // The answer was meant for the closed panel. The new one stays in its sign-in mode and
            // learns nothing about the other's address, so there is no code step to finish and the
            // round ends here.
            EXPECT_EQ(panel->mode, Mode::signIn);
            EXPECT_TRUE(panel->keptEmail.isEmpty());
            continue;
        }
        ASSERT_EQ(panel->mode, Mode::enterCode);
        EXPECT_EQ(panel->keptEmail, email.toLowerCase());
        EXPECT_FALSE(panel->needsNewPassword); // still the sign-up's code step
        // The password sent with the request is kept too, since the code step of a sign-up has no
        // field to type it again.
        EXPECT_EQ(panel->keptPassword, "frozen-password");

        // The code that was e-mailed finishes the sign-up for the address that got it.
        panel->codeEditor.setText(lastCodeFor(email));
        panel->submit();
        ASSERT_TRUE(waitIdle(*main));
        EXPECT_EQ(main->signInPanel, nullptr) << main->toastText;
        EXPECT_EQ(main->account.email, email.toLowerCase());
    }
}

TEST_F(SignInTest, SignOutForgetsTheSignInWhateverTheServerAnswers)
{
    // A million "[" would exhaust the stack of a parser that follows them; an over-long reply
    // is not read to its end. Either way the window survives and the token is gone.
    for (const juce::String answer : {"nested", "overlong"})
    {
        SCOPED_TRACE(answer);
        signUpDirectly(uniqueEmail("out"), "password1");
        auto main = makeMain(false);
        ASSERT_TRUE(main->account.token.isNotEmpty());

        // Makes the server answer account requests with the chosen kind of broken reply. For
        // "nested" the text parsed is {"account_reply": "nested"}.
        server->control(juce::JSON::parse(R"({"account_reply": ")" + answer + "\"}"));
        main->signOutAccount();
        // The result is stored and checked only after the server is back to normal replies. A
        // failed ASSERT leaves the test at once and would skip that reset.
        const bool idle = waitIdle(*main);
        server->control(juce::JSON::parse(R"({"account_reply": "ok"})"));
        ASSERT_TRUE(idle);
        EXPECT_TRUE(main->toastOk);
        EXPECT_EQ(main->toastText, "Signed out.");
        EXPECT_TRUE(main->account.token.isEmpty());
        // The stored copy must go as well as the token in memory, or the next start would find the
        // account again.
        EXPECT_FALSE(accountFile().exists());
        EXPECT_EQ(main->settingsPage->accountButton.getButtonText(), "Sign in");
    }
}
