/*
 * Checks that the font helpers keep the requested height and that measured text width grows with
 * the text.
 */
#include "platform/JuceCompat.h"

#include <gtest/gtest.h>

TEST(JuceCompat, MeasuresWiderTextAsWider)
{
    auto font = qx::compat::makeFont(20.0f);
    EXPECT_FLOAT_EQ(font.getHeight(), 20.0f);
    EXPECT_GT(qx::compat::stringWidth(font, "WWWW"), qx::compat::stringWidth(font, "W"));
    EXPECT_FLOAT_EQ(qx::compat::stringWidth(font, ""), 0.0f);
}
