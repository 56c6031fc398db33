// The companion application's resource table as its window will see it: its own images by asset name and the
// two panel fonts, with no pack beside the program.
#include "analog/NamedResources.h"
#include "analog/PanelDrawing.h"

#include <gtest/gtest.h>

TEST(TeskarResources, HoldsTheWindowImagesAndTheFonts)
{
    for (const char* name : {"logo_star.png", "logo_word.png", "banner.jpg", "thumb_korrin.png", "thumb_opalin.png"})
    {
        SCOPED_TRACE(name);
        int size = 0;
        EXPECT_NE(BinaryData::getNamedResource(qx::analog::resourceName(name).toRawUTF8(), size), nullptr);
        EXPECT_GT(size, 0);
        EXPECT_TRUE(qx::analog::panelImage(name).isValid());
    }
    EXPECT_TRUE(qx::analog::panelFont(20.0f, 0).getTypefaceName().startsWith("Barlow Condensed"));
    EXPECT_TRUE(qx::analog::panelFont(20.0f, 1).getTypefaceName().startsWith("Barlow Condensed"));
}
