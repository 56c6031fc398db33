// The sidebar: where the navigation item answers, and what it reports.
#include <gtest/gtest.h>

#include "Renders.h"
#include "window/Sidebar.h"

using namespace qxt;

TEST(SidebarTest, OnlyTheItemRectangleSelectsThePlugInsPage)
{
    struct Case
    {
        int x, y, item;
    };
    const int w = 214;
    const Case cases[] = {
        {7, 130, -1},  {8, 130, 0},  {w - 9, 130, 0}, {w - 8, 130, -1},
        {50, 111, -1}, {50, 112, 0}, {50, 147, 0},    {50, 148, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sidebar::itemAt(c.x, c.y, w), c.item) << c.x << "," << c.y;
}

TEST(SidebarTest, ClicksReportThroughTheCallbacks)
{
    Sidebar sidebar;
    sidebar.setSize(214, 740);
    juce::Array<int> selected;
    int accounts = 0;
    sidebar.onSelect = [&](MainComponent::Page p) { selected.add((int)p); };
    sidebar.onAccount = [&] { ++accounts; };
    sidebar.settingsButton.onClick();
    sidebar.accountButton.onClick();
    EXPECT_EQ(selected, juce::Array<int>({(int)MainComponent::settings}));
    EXPECT_EQ(accounts, 1);
    EXPECT_EQ(sidebar.selected, 0); // the main component changes the selection, not the sidebar
    EXPECT_EQ(sidebar.settingsButton.getBounds(), juce::Rectangle<int>(168, 690, 32, 32));
    EXPECT_EQ(sidebar.accountButton.getBounds(), juce::Rectangle<int>(8, 688, 154, 36));

    // Unset callbacks are simply not called.
    Sidebar bare;
    bare.settingsButton.onClick();
    bare.accountButton.onClick();
}
