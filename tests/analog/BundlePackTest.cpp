// This program is built inside a bundle layout (Contents/x86_64-linux/<program>) with Korrin's pack copied to
// Contents/Resources/ui.qxpak, as a plug-in is installed; its resource table has no pack of its own. Images
// must then come from the file beside it, read through the file stream.
#include "PanelTestResources.h"
#include "analog/PanelDrawing.h"

#include <gtest/gtest.h>

#include <map>

std::map<std::string, int>& resourceLookups()
{
    static std::map<std::string, int> counts;
    return counts;
}

namespace BinaryData
{
const char* getNamedResource(const char* name, int& size)
{
    ++resourceLookups()[name];
    size = 0;
    return nullptr;
}
} // namespace BinaryData

TEST(BundlePack, ImagesComeFromThePackInTheBundleResources)
{
    const auto plate = qx::analog::panelImage("korrin_plate.jpg");
    ASSERT_TRUE(plate.isValid());
    EXPECT_EQ(plate.getWidth(), 1920);
    EXPECT_EQ(plate.getHeight(), 354);

    const auto knob = qx::analog::panelImage("korrin_knob_input.png");
    ASSERT_TRUE(knob.isValid());
    EXPECT_EQ(knob.getHeight(), 45 * knob.getWidth());
    EXPECT_TRUE(knob.hasAlphaChannel());

    EXPECT_EQ(resourceLookups()["ui_qxpak"], 0); // the file was found, so the embedded fallback was never asked
    EXPECT_EQ(resourceLookups()["korrin_plate_jpg"], 0);
    EXPECT_FALSE(qx::analog::panelImage("opalin_plate.jpg").isValid());
    EXPECT_EQ(resourceLookups()["opalin_plate_jpg"], 1);
}
