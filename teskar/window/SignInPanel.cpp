/*
 * Runs the account card as a small state machine over `mode`, with show() switching fields,
 * captions, layout and focus together. submit() checks the input of the current mode and hands it
 * to a callback, but does not move on by itself: the owner calls beginCodeStep() once a code
 * request has succeeded. During the code step the address and any password chosen earlier live in
 * `keptEmail` and `keptPassword`, while `needsNewPassword` tells a reset from a new account.
 * resized() and paint() both derive from this state, so it must be set before they run.
 */
#include "window/SignInPanel.h"

#include "window/Framework.h"
#include "window/Palette.h"
#include "window/TeskarLook.h"

namespace qxt
{
namespace
{
constexpr int minimumPassword = 8;

bool plausibleEmail(const juce::String& e)
{
    return e.contains("@") && e.fromFirstOccurrenceOf("@", false, false).contains(".");
}

// clear() also drops the field's undo history, so an emptied password cannot come back by undo.
void clearField(juce::TextEditor& editor)
{
    editor.clear();
}
} // namespace

SignInPanel::SignInPanel(const juce::String& storedEmail)
{
    setupField(emailEditor, sans(16.0f, false), "The e-mail address of your purchase");
    emailEditor.setInputRestrictions(120);
    setupField(passwordEditor, sans(16.0f, false), {});
    passwordEditor.setInputRestrictions(200);
    passwordEditor.setPasswordCharacter((juce::juce_wchar)0x2022);
    setupField(codeEditor, sans(22.0f, true).withExtraKerningFactor(0.2f), "123456");
    // Seven characters leave room for six digits and one space, as in "123 456"; submit() removes
    // the space.
    codeEditor.setInputRestrictions(7, "0123456789 ");
    emailEditor.setText(storedEmail, false);

    setStyle(submitButton, "pill");
    forgotButton.setButtonText("Forgot password?");
    setStyle(forgotButton, "link");
    forgotButton.getProperties().set("align", "right");
    setStyle(switchButton, "link");

    submitButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { backClicked(); };
    forgotButton.onClick = [this] { show(Mode::resetPassword); };
    switchButton.onClick = [this] { switchClicked(); };

    addAndMakeVisible(submitButton);
    addAndMakeVisible(cancelButton);
    addChildComponent(forgotButton);
    addChildComponent(switchButton);

    // `mode` already has this value, but the call is needed to set the captions and make the
    // hidden children visible. The panel is not on screen yet, so focus() merely records the
    // field.
    show(Mode::signIn);
}

void SignInPanel::setupField(juce::TextEditor& editor, const juce::Font& font, const juce::String& placeholder)
{
    editor.setFont(font);
    editor.setIndents(10, 9);
    editor.setTextToShowWhenEmpty(placeholder, inkFaint);
    editor.onReturnKey = [this] { submit(); };
    editor.onEscapeKey = [this] { close(); };
    addChildComponent(editor);
}

void SignInPanel::focus(juce::Component& c)
{
    // Recorded before the check, because a component that is not showing cannot take the keyboard
    // focus.
    focused = &c;
    if (c.isShowing())
        c.grabKeyboardFocus();
}

void SignInPanel::close()
{
    if (onClose)
        onClose();
}

bool SignInPanel::passwordShown() const
{
    return mode == Mode::signIn || mode == Mode::createAccount || (mode == Mode::enterCode && needsNewPassword);
}

//==============================================================================
void SignInPanel::show(Mode m)
{
    // Showing the code step again while in it keeps the remembered address and password, and also
    // a new password being typed. On other changes the password field is emptied.
    if (!(m == Mode::enterCode && mode == Mode::enterCode))
    {
        if (m == Mode::enterCode)
        {
            keptEmail = emailEditor.getText().trim().toLowerCase();
            // Read while `mode` still holds the previous step: only account creation has already
            // asked for a password. That password must also be copied here, before the field is
            // cleared below.
            needsNewPassword = mode != Mode::createAccount;
            keptPassword = mode == Mode::createAccount ? passwordEditor.getText() : juce::String();
        }
        clearField(passwordEditor);
    }

    // Must precede the visibility calls and resized(), since passwordShown() reads the member and
    // not the parameter.
    mode = m;
    clearField(codeEditor);

    emailEditor.setVisible(m != Mode::enterCode);
    passwordEditor.setVisible(passwordShown());
    codeEditor.setVisible(m == Mode::enterCode);
    forgotButton.setVisible(m == Mode::signIn);
    switchButton.setVisible(m != Mode::resetPassword);

    passwordEditor.setTextToShowWhenEmpty(
        m == Mode::signIn ? juce::String() : "At least " + juce::String(minimumPassword) + " characters", inkFaint);

    switch (m)
    {
    case Mode::signIn:
        submitButton.setButtonText("Sign in");
        cancelButton.setButtonText("Cancel");
        switchButton.setButtonText("Create an account");
        break;
    case Mode::createAccount:
        submitButton.setButtonText("Create account");
        cancelButton.setButtonText("Back");
        switchButton.setButtonText("I have an account");
        break;
    case Mode::resetPassword:
        submitButton.setButtonText("Send code");
        cancelButton.setButtonText("Back");
        break;
    case Mode::enterCode:
        submitButton.setButtonText(needsNewPassword ? "Save and sign in" : "Verify");
        cancelButton.setButtonText("Back");
        switchButton.setButtonText("Send a new code");
        break;
    }

    // The panel's own size has not changed, so no layout would follow by itself, yet the card's
    // height and fields depend on the mode.
    resized();
    repaint();

    // The focus goes to the first field that still needs input: with a stored address, sign-in
    // starts in the password field.
    if (m == Mode::enterCode)
        focus(codeEditor);
    else if (emailEditor.getText().isNotEmpty() && passwordEditor.isVisible())
        focus(passwordEditor);
    else
        focus(emailEditor);
}

void SignInPanel::beginCodeStep(const CodeRequest& request)
{
    // A resent code is answered while this step is open. Returning here keeps what the user has
    // typed so far.
    if (mode == Mode::enterCode)
        return;
    // Everything comes from the request that was answered, never from the fields as they are now.
    keptEmail = request.email.trim().toLowerCase();
    needsNewPassword = request.purpose != CodePurpose::signup;
    keptPassword = needsNewPassword ? juce::String() : request.password;
    clearField(passwordEditor);
    // Set ahead of show() so that its guard sees the code step as already open and does not
    // overwrite the kept values from the fields.
    mode = Mode::enterCode;
    show(Mode::enterCode);
}

void SignInPanel::submit()
{
    const auto e = emailEditor.getText().trim();
    const auto p = passwordEditor.getText();

    if (mode == Mode::enterCode)
    {
        const auto c = codeEditor.getText().removeCharacters(" ");
        if (c.length() != 6)
        {
            focus(codeEditor);
            return;
        }
        // A new account uses the password chosen before the code was sent; a reset takes the one
        // typed beside the code.
        const auto newPassword = needsNewPassword ? p : keptPassword;
        if (newPassword.length() < minimumPassword)
        {
            focus(passwordEditor);
            return;
        }
        if (onSetPassword)
            onSetPassword(keptEmail, c, newPassword);
        return;
    }

    // Checked for the remaining three modes; the code step has returned above, as its e-mail field
    // is hidden and `keptEmail` applies.
    if (!plausibleEmail(e))
    {
        focus(emailEditor);
        return;
    }

    switch (mode)
    {
    case Mode::resetPassword:
        if (onRequestCode)
            onRequestCode({e, CodePurpose::reset, {}});
        break;
    case Mode::createAccount:
        if (p.length() < minimumPassword)
            focus(passwordEditor);
        else if (onRequestCode)
            onRequestCode({e, CodePurpose::signup, p});
        break;
    case Mode::signIn:
        // Sign-in asks just for a non-empty password; the minimum length applies where a password
        // is being chosen.
        if (p.isEmpty())
            focus(passwordEditor);
        else if (onSignIn)
            onSignIn(e, p);
        break;
    case Mode::enterCode:
        break;
    }
}

void SignInPanel::backClicked()
{
    switch (mode)
    {
    case Mode::enterCode:
        // Going back leads to the form that belongs to this code. show() empties the password
        // field, so a new account's password has to be typed again.
        show(needsNewPassword ? Mode::resetPassword : Mode::createAccount);
        break;
    case Mode::createAccount:
    case Mode::resetPassword:
        show(Mode::signIn);
        break;
    case Mode::signIn:
        close();
        break;
    }
}

void SignInPanel::switchClicked()
{
    if (mode == Mode::signIn)
        show(Mode::createAccount);
    else if (mode == Mode::createAccount)
        show(Mode::signIn);
    else if (mode == Mode::enterCode && onRequestCode)
        onRequestCode({keptEmail, needsNewPassword ? CodePurpose::reset : CodePurpose::signup, keptPassword});
}

void SignInPanel::setActionsEnabled(bool enabled)
{
    // The cancel button is left out, so the panel can still be closed while a request is running.
    submitButton.setEnabled(enabled);
    switchButton.setEnabled(enabled);
    forgotButton.setEnabled(enabled);
}

void SignInPanel::mouseDown(const juce::MouseEvent& e)
{
    // Clicks on the dimmed layer close the panel; clicks on the card's empty parts do nothing.
    if (!cardArea.contains(e.getPosition()))
        close();
}

//==============================================================================
void SignInPanel::resized()
{
    // The card is centred, 380 high with a password field and 300 without. t is the bottom edge of
    // the last field and r the height left below it, less a 26 pixel margin. With two fields r is
    // 136: 12 of gap, 54 of hint and 70 for the button row, whose 36 pixel buttons sit at its
    // bottom, from y + 318 to y + 354.
    const int W = getWidth(), H = getHeight();
    const bool twoFields = passwordShown();
    const int h = twoFields ? 380 : 300;
    const int x = (W - 520) / 2, y = (H - h) / 2;
    cardArea = {x, y, 520, h};

    firstLabelArea = {x + 26, y + 66, 468, 34};
    // The e-mail and code fields share one place; show() makes just one of them visible.
    emailEditor.setBounds(x + 26, y + 100, 468, 42);
    codeEditor.setBounds(x + 26, y + 100, 200, 42);

    int t, r;
    if (twoFields)
    {
        secondLabelArea = {x + 26, y + 142, 468, 34};
        forgotButton.setBounds(x + 334, y + 158, 160, 18);
        passwordEditor.setBounds(x + 26, y + 176, 468, 42);
        t = y + 218;
        r = h - 244;
    }
    else
    {
        passwordEditor.setBounds(0, 0, 0, 0);
        t = y + 142;
        r = h - 168;
    }

    const int hh = juce::jmin(r - 12, 54);
    hintArea = {x + 26, t + 12, 468, hh};
    const int q = r - 12 - hh;
    const int bh = juce::jmin(q, 36);
    const int b = t + 12 + hh + q - bh;
    const int sw = mode == Mode::enterCode ? 150 : 140;
    // Laid out from the right edge at x + 494. In the code step submit spans x + 344 to x + 494
    // and cancel x + 250 to x + 334, a gap of 10 that holds for both widths.
    submitButton.setBounds(x + 494 - sw, b, sw, bh);
    cancelButton.setBounds(x + 400 - sw, b, 84, bh);
    switchButton.setBounds(x + 26, b, 200, juce::jmin(q, 18));
}

void SignInPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8)0x59));

    const auto c = cardArea.toFloat();
    // The shadow is drawn first and mostly covered by the card, leaving 2 pixels visible at each
    // side and 6 below.
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x1f));
    g.fillRoundedRectangle(c.getX() - 2.0f, c.getY() + 2.0f, c.getWidth() + 4.0f, c.getHeight() + 4.0f, 12.0f);
    g.setColour(card);
    g.fillRoundedRectangle(c, 10.0f);

    juce::String title;
    switch (mode)
    {
    case Mode::signIn:
        title = "Sign in";
        break;
    case Mode::createAccount:
        title = "Create an account";
        break;
    case Mode::resetPassword:
        title = "Forgot password";
        break;
    case Mode::enterCode:
        title = needsNewPassword ? "Set a new password" : "Check your e-mail";
        break;
    }
    g.setColour(ink);
    g.setFont(qx::analog::panelFont(26.0f, 1));
    g.drawText(
        title,
        juce::Rectangle<float>(c.getX() + 26.0f, c.getY() + 20.0f, juce::jmax(c.getWidth() - 52.0f, 0.0f), 30.0f),
        juce::Justification::centredLeft, true);

    g.setColour(inkDim);
    g.setFont(sans(13.5f, false));
    // Shows the kept address, since the hidden e-mail field may hold something else by now.
    if (mode == Mode::enterCode)
        g.drawFittedText("Enter the 6-digit code sent to " + keptEmail + ".", firstLabelArea,
                         juce::Justification::bottomLeft, 2);
    else
        g.drawText("E-mail address", firstLabelArea, juce::Justification::bottomLeft, true);
    if (passwordShown())
        g.drawText(mode == Mode::signIn          ? "Password"
                   : mode == Mode::createAccount ? "Choose a password"
                                                 : "New password",
                   secondLabelArea, juce::Justification::bottomLeft, true);

    juce::String hint;
    switch (mode)
    {
    case Mode::signIn:
        hint = "The same account as on the Orvane web site.";
        break;
    case Mode::createAccount:
        hint = "Use the e-mail address of your purchase. We e-mail you a 6-digit code once, to check the address.";
        break;
    case Mode::resetPassword:
        hint =
            "We e-mail you a 6-digit code to set a new password. Computers signed in with the old one are signed out.";
        break;
    case Mode::enterCode:
        hint = "Not there after a minute? Look in the spam folder, or send a new code. A code works for 10 minutes.";
        break;
    }
    g.setColour(inkFaint.darker(0.3f));
    g.setFont(sans(12.5f, false));
    g.drawFittedText(hint, hintArea, juce::Justification::topLeft, 3);
}
} // namespace qxt
