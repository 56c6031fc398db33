/*
 * Computes the dialog's rectangles from the editor size alone and keeps no state. The card is
 * sized and centred first, then the buttons are packed leftwards from its lower right corner,
 * inside the padding.
 */
#include "ui/DialogLayout.h"

namespace qx::ui
{
DialogLayout layoutDialog(int W, int H, bool withTextField, int lineCount)
{
    using juce::jmax;
    using juce::jmin;
    using juce::roundToInt;

    DialogLayout l;
    const float s = juce::jlimit(0.7f, 2.0f, (float)W / 960.0f);
    l.scale = s;

    int cw, ch;
    if (lineCount < 1)
    {
        cw = roundToInt(360.0f * s);
        ch = roundToInt((withTextField ? 150.0f : 140.0f) * s);
    }
    else
    {
        cw = roundToInt(470.0f * s);
        ch = roundToInt((18.0f * (float)lineCount + 96.0f) * s);
    }
    l.card = {(W - cw) / 2, (H - ch) / 2, cw, ch};

    const int p = roundToInt(16.0f * s);
    const int iw = jmax(0, cw - 2 * p), ih = jmax(0, ch - 2 * p);
    const int bh = jmin(ih, roundToInt(28.0f * s));
    const int by = l.card.getY() + p + ih - bh;

    const int bw = jmin(iw, roundToInt(96.0f * s));
    l.okButton = {l.card.getX() + p + iw - bw, by, bw, bh};

    // What OK and a gap of up to 8 units leave of the row. For a question card at scale 1 the
    // inner width is 328, so rest is 328 - 96 - 8 = 224 and Cancel takes the right-hand 96 of it.
    const int rest = iw - bw - jmin(iw - bw, roundToInt(8.0f * s));
    const int cancelW = jmin(rest, roundToInt(96.0f * s));
    l.cancelButton = {l.card.getX() + p + rest - cancelW, by, cancelW, bh};

    if (withTextField)
        l.textField = {l.card.getX() + p, l.card.getY() + roundToInt(48.0f * s), cw - 2 * p, roundToInt(30.0f * s)};
    l.indentLeft = roundToInt(8.0f * s);
    l.indentTop = roundToInt(5.0f * s);
    l.fieldFontHeight = 16.0f * s;
    return l;
}
} // namespace qx::ui
