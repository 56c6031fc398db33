#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "window/IconButton.h"
#include "window/MainComponent.h"

namespace qxt
{
/** One product's card: picture, name, description, what is installed, and the install button
    whose caption follows the manifest and a running install. */
class ProductRow : public juce::Component
{
public:
    explicit ProductRow(MainComponent& owner);

    /** Re-derives the install button from the manifest, the installed state and the owner's job state. */
    void updateInstall();
    void layoutButtons();
    void showMenu();

    /** The row menu: install or reinstall when allowed, then one item per installed bundle. */
    juce::PopupMenu buildMenu();

    void paint(juce::Graphics&) override;
    void resized() override;

    MainComponent& owner;
    ProductState state;
    juce::Image thumbnail;
    juce::TextButton installButton;
    IconButton moreButton;
    int buttonsLeft = 1048576;
};

/** Caption of a row's installed line: "v1.2.0  ·  3 MB", "v1.2.0  ·  —" or "Not installed". */
juce::String installedLine(const ProductState& state);

//==============================================================================
/** The plug-ins page: banner, search field and the list of product rows under category headings. */
class PluginsPage : public juce::Component
{
public:
    explicit PluginsPage(MainComponent& owner);
    ~PluginsPage() override;

    /** Applies the search text, places the visible rows and headings and sizes the list. */
    void layoutRows();

    /** Feeds the rows their states (creating rows as needed), then lays them out. */
    void updateRows(const juce::Array<ProductState>& states);

    /** Every row re-derives its install button. */
    void updateInstalls();

    void paint(juce::Graphics&) override;
    void resized() override;

    struct List : juce::Component
    {
        struct Section
        {
            juce::String category;
            int y = 0;
        };
        juce::Array<Section> sections;
        bool empty = false;
        void paint(juce::Graphics&) override;
    };

    MainComponent& owner;
    juce::Image banner;
    juce::TextEditor search;
    juce::Viewport viewport;
    List list;
    juce::OwnedArray<ProductRow> rows;
};
} // namespace qxt
