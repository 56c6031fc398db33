/*
 * Shows the products as a searchable list of cards under a banner and starts their installs.
 * updateRows copies the product states into reusable rows, each row derives its button from that
 * state, the manifest and the owner's job state, and layoutRows then filters and stacks them. Rows
 * change nothing themselves: a click goes to the owner's installProduct. Button layout records
 * where the buttons begin, and the row's painting reads that to size its text columns.
 */
#include "window/PluginsPage.h"

#include "platform/JuceCompat.h"
#include "window/Framework.h"
#include "window/Mark.h"
#include "window/Palette.h"
#include "window/platform/Desktop.h"

namespace qxt
{
namespace
{
// Shared by paint and resized so the drawn banner and the controls below it agree. A width of 800
// gives 136; widths under about 706 stay at 120 and those over about 988 at 168.
int bannerHeight(int w)
{
    return juce::jlimit(120, 168, juce::roundToInt(0.17 * w));
}
} // namespace

juce::String installedLine(const ProductState& state)
{
    if (state.files.isEmpty())
        return "Not installed";
    juce::String size = juce::String(juce::CharPointer_UTF8("\xe2\x80\x94"));
    // Rounded to whole MB but at least 1, so a 300000-byte bundle reads "1 MB" rather than "0 MB".
    // A byte count of zero keeps the dash.
    if (state.bytes > 0)
        size = juce::String(juce::jmax((juce::int64)1, (juce::int64)std::llround((double)state.bytes / 1048576.0))) +
               " MB";
    return "v" + state.version + juce::String(juce::CharPointer_UTF8("  \xc2\xb7  ")) + size;
}

//==============================================================================
ProductRow::ProductRow(MainComponent& o) : owner(o), moreButton({}, drawDots)
{
    installButton.onClick = [this] { owner.installProduct(state.id); };
    // Added hidden; updateInstall decides when the button appears.
    addChildComponent(installButton);
    moreButton.setTooltip("More");
    moreButton.onClick = [this] { showMenu(); };
    addAndMakeVisible(moreButton);
}

// Needs the row's state to be set first, since the id selects the package and the file list tells
// whether the product is installed. Ends with layoutButtons because both the caption and the
// visibility affect the button's place.
void ProductRow::updateInstall()
{
    const bool installing = owner.installingId == state.id;
    const auto package = manifest().find(state.id);
    const bool installed = !state.files.isEmpty();

    // An absent product needs just a usable package; an installed one also needs a higher version.
    // The natural comparison reads digit runs as numbers, so 1.10.0 counts as newer than 1.9.0,
    // which plain text order would reverse.
    const bool newer = package.usable() && (!installed || package.version.compareNatural(state.version) > 0);
    installButton.setVisible(installing || newer);

    const juce::String caption =
        installing  ? "Installing " + juce::String(juce::roundToInt(owner.installProgress * 100.0)) + "%"
        : installed ? "Update to " + package.version
                    : juce::String("Install");
    if (installButton.getButtonText() != caption)
        installButton.setButtonText(caption);

    installButton.setTooltip(installed ? "Download and install " + state.name + " " + package.version
                                       : "Download and install " + state.name + " (Audio Unit and VST3)");
    setStyle(installButton, installed ? "accent" : "outline");
    // Any running job disables the button in every row, not just in the one being installed,
    // because the owner ignores a second job.
    installButton.setEnabled(!owner.busy && owner.installingId.isEmpty());

    layoutButtons();
    repaint();
}

// Places the buttons from the right edge inwards. At width 800 with a 60-wide caption the button
// is 84 + 34 = 118 wide and starts at 744 - 118 = 626, which becomes buttonsLeft. Without an
// install button buttonsLeft is 752.
void ProductRow::layoutButtons()
{
    const int w = getWidth(), half = getHeight() / 2;
    moreButton.setBounds(w - 46, half - 15, 32, 30);
    int x = w - 56;
    if (installButton.isVisible())
    {
        const int t = (int)qx::compat::stringWidth(sans(15.0f, true), installButton.getButtonText());
        const int bw = juce::jmax(t, 84) + 34;
        x -= bw;
        installButton.setBounds(x, half - 17, bw, 34);
        x -= 8;
    }
    buttonsLeft = x + 8;
}

void ProductRow::resized()
{
    layoutButtons();
}

void ProductRow::showMenu()
{
    buildMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&moreButton).withMinimumWidth(220));
}

// Built afresh for each opening, so it reflects the current job state. Unlike the install button,
// it offers a usable package even when the installed version is already current.
juce::PopupMenu ProductRow::buildMenu()
{
    juce::PopupMenu menu;
    const auto package = manifest().find(state.id);
    const bool installed = !state.files.isEmpty();
    if (package.usable() && owner.installingId.isEmpty() && !owner.busy)
    {
        // The menu is shown asynchronously, so the choice may arrive after the window has gone.
        // The action therefore holds a weak pointer to the owner and its own copy of the id, and
        // nothing of the row.
        juce::Component::SafePointer<MainComponent> self(&owner);
        const auto id = state.id;
        menu.addItem(juce::String(installed ? "Reinstall " : "Install ") + state.name + " " + package.version,
                     [self, id]
                     {
                         if (self != nullptr)
                             self->installProduct(id);
                     });
    }
    for (const auto& path : state.files)
    {
        const juce::File file(path);
        menu.addItem("Show " + file.getFileName() + " " + fileManagerPhrase(), [file] { revealInFileManager(file); });
    }
    if (!installed)
        menu.addItem(juce::PopupMenu::Item("Not installed on this computer").setEnabled(false));
    return menu;
}

void ProductRow::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float)juce::jmax(w - 1, 0), hf = (float)juce::jmax(h - 1, 0);

    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x0d));
    g.fillRoundedRectangle(0.5f, 2.0f, wf, hf, 6.0f);
    g.setColour(card);
    g.fillRoundedRectangle(0.5f, 0.5f, wf, hf, 6.0f);

    const float thumbW = juce::jmax(1.6f * hf, 0.0f);
    {
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        // Rounds the left corners alone; the picture's right edge is straight where it meets the
        // text.
        clip.addRoundedRectangle(0.5f, 0.5f, thumbW, hf, 6.0f, 6.0f, true, false, true, false);
        g.reduceClipRegion(clip);
        if (thumbnail.isValid())
        {
            const float iw = (float)thumbnail.getWidth(), ih = (float)thumbnail.getHeight();
            // The larger ratio makes the picture cover its box, and the clip cuts the excess. A
            // 300 x 300 thumbnail in a 158.4 x 99 box scales by 0.528 to 158.4 square, losing 29.7
            // at the top and at the bottom.
            const float scale = juce::jmax(thumbW / iw, hf / ih);
            const auto area = juce::Rectangle<float>(iw * scale, ih * scale)
                                  .withCentre(juce::Rectangle<float>(0.5f, 0.5f, thumbW, hf).getCentre());
            g.drawImage(thumbnail, area);
        }
    }

    g.setColour(cardLine);
    g.drawRoundedRectangle(0.5f, 0.5f, wf, hf, 6.0f, 1.0f);

    // The 174 equals the 56 margin plus the narrowest install button, 118, so rows with no button
    // or a short caption share the same columns. At 800 x 100 right is 626, left 180 and textW
    // 434; the installed line starts at about 362 and ends near 467. A wider button narrows both
    // columns.
    const float right = (float)juce::jmin(w - 174, buttonsLeft);
    const float left = 1.6f * (float)h + 20.0f;
    const float textW = (right - 12.0f) - left;
    const float midX = left + 0.42f * textW;
    const float nameX = thumbW + 20.5f;
    const float cy = hf / 2.0f + 0.5f;

    g.setColour(ink);
    g.setFont(qx::analog::panelFont(24.0f, 1));
    g.drawText(state.name, juce::Rectangle<float>(nameX, cy - 26.0f, midX - nameX - 10.0f, 26.0f),
               juce::Justification::bottomLeft, true);

    g.setColour(inkDim);
    g.setFont(sans(13.5f, false));
    g.drawText(state.description, juce::Rectangle<float>(nameX, cy + 2.0f, midX - nameX - 10.0f, 20.0f),
               juce::Justification::topLeft, true);

    g.setColour(state.files.isEmpty() ? inkFaint : inkDim);
    g.setFont(sans(14.0f, false));
    g.drawFittedText(installedLine(state),
                     juce::Rectangle<int>(juce::roundToInt(midX), 0,
                                          juce::roundToInt(left + 0.68f * textW - midX - 8.0f), juce::roundToInt(hf)),
                     juce::Justification::centredLeft, 1);
}

//==============================================================================
PluginsPage::PluginsPage(MainComponent& o) : owner(o)
{
    banner = resourceImage("banner_jpg");

    search.setTextToShowWhenEmpty("Search", inkFaint);
    search.setFont(sans(14.0f, false));
    search.setIndents(10, 8);
    search.onTextChange = [this] { layoutRows(); };
    addAndMakeVisible(search);

    // The false keeps ownership here: the list is a member and must not be deleted by the
    // viewport.
    viewport.setViewedComponent(&list, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(8);
    addAndMakeVisible(viewport);
}

PluginsPage::~PluginsPage()
{
    // The list is declared after the viewport and so is destroyed before it; detaching first keeps
    // the viewport from holding a destroyed component.
    viewport.setViewedComponent(nullptr, false);
}

// Pairs rows with states by index and reuses existing rows. Each state is stored before
// updateInstall reads it, and the layout comes last because it filters and groups by the new names
// and categories.
void PluginsPage::updateRows(const juce::Array<ProductState>& states)
{
    while (rows.size() < states.size())
    {
        auto* row = rows.add(new ProductRow(owner));
        list.addAndMakeVisible(row);
    }
    for (int i = 0; i < states.size(); ++i)
    {
        auto* row = rows[i];
        row->state = states.getReference(i);
        row->thumbnail = resourceImage("thumb_" + row->state.id + "_png");
        row->updateInstall();
    }
    layoutRows();
}

// Refreshes buttons without a new layout, since neither the search filter nor the row positions
// depend on them.
void PluginsPage::updateInstalls()
{
    for (auto* row : rows)
        row->updateInstall();
}

// Stacks the matching rows from y = 14. Two categories with one match each put headings at 14 and
// 170 and rows at 60 and 216, for a bottom of 346.
void PluginsPage::layoutRows()
{
    list.sections.clearQuick();
    const int d = juce::jmax(viewport.getWidth(), 308);
    int y = 14, visible = 0;
    juce::String lastCategory;
    const auto text = search.getText().trim();

    for (auto* row : rows)
    {
        const bool show = text.isEmpty() || row->state.name.containsIgnoreCase(text) ||
                          row->state.description.containsIgnoreCase(text);
        row->setVisible(show);
        if (!show)
            continue;
        // A heading is added when the category differs from that of the previous visible row, so a
        // category with no match gets none. Products of one category must be adjacent in the
        // states, or their heading repeats.
        if (row->state.category != lastCategory)
        {
            lastCategory = row->state.category;
            list.sections.add({lastCategory, y});
            y += 46;
        }
        row->setBounds(20, y, d - 44, 100);
        y += 110;
        ++visible;
    }

    list.empty = visible == 0;
    const int bottom = visible == 0 ? 34 : y + 20;
    // The width leaves 8 for the scroll bar. The height is at least the viewport's, so the list's
    // background fills the page even with few rows.
    list.setSize(d - 8, juce::jmax(viewport.getHeight(), bottom));
    list.repaint();
}

void PluginsPage::List::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(pageBg);
    g.setColour(ink.withAlpha((juce::uint8)0xd1));
    g.setFont(qx::analog::panelFont(24.0f, 0));
    for (const auto& s : sections)
        g.drawText(s.category, juce::Rectangle<int>(22, s.y, w - 44, 36), juce::Justification::centredLeft, true);
    if (empty)
    {
        g.setColour(inkDim);
        g.setFont(sans(15.0f, false));
        g.drawText("No plug-ins match.", juce::Rectangle<int>(0, 0, w, 120), juce::Justification::centred, true);
    }
}

void PluginsPage::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int bannerH = bannerHeight(w);
    const int half = bannerH / 2;

    if (banner.isValid())
    {
        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(0, 0, w, bannerH);
        // The banner is scaled to the strip's height and aligned right. A 1600 x 400 image at
        // width 800 becomes 544 x 136 and starts at x = 256; the gap on its left takes the colour
        // of a pixel near the image's left edge. A wider result is cropped on the left.
        const float bw = (float)bannerH / (float)banner.getHeight() * (float)banner.getWidth();
        if (bw < (float)w)
        {
            g.setColour(banner.getPixelAt(2, banner.getHeight() / 2));
            g.fillRect(0, 0, w, bannerH);
        }
        g.drawImage(banner, juce::Rectangle<float>((float)w - bw, 0.0f, bw, (float)bannerH));
    }

    const int textW = juce::jmax(w - 64, 0);
    g.setColour(juce::Colours::white);
    g.setFont(qx::analog::panelFont(40.0f, 1).withExtraKerningFactor(0.03f));
    g.drawText(juce::String(juce::CharPointer_UTF8("Opalin \xc2\xb7 Korrin")),
               juce::Rectangle<int>(32, half - 46, textW, 46), juce::Justification::topLeft, true);

    g.setColour(juce::Colour(0xffd9d4cb));
    g.setFont(sans(15.0f, false));
    g.drawText("Analog-style dynamics.", juce::Rectangle<int>(32, half, textW, 24), juce::Justification::topLeft, true);

    g.setColour(accent);
    g.setFont(qx::analog::panelFont(14.0f, 1).withExtraKerningFactor(0.2f));
    g.drawText("ORVANE", juce::Rectangle<int>(32, half + 24, textW, 28), juce::Justification::bottomLeft, true);

    g.setColour(headBg);
    g.fillRect(0, bannerH, w, 52);
    g.setColour(sideLine);
    g.fillRect(0, bannerH + 51, w, 1);
}

void PluginsPage::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bannerH = bannerHeight(w);
    const int area = juce::jmax(w - 40, 0);
    const int sw = juce::jmin(area, 200);
    search.setBounds(area - sw + 20, bannerH + 10, sw, 32);
    viewport.setBounds(0, bannerH + 52, w, juce::jmax(h - bannerH - 52, 0));
    // Must follow the viewport's new bounds, from which the row widths and the list height are
    // computed.
    layoutRows();
}
} // namespace qxt
