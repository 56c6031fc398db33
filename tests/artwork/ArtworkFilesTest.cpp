// Every generated image exists under its asset name, decodes, and has the size and frame layout
// its widget expects; generating again gives the same bytes.
#include "ArtworkImages.h"

#include <gtest/gtest.h>

namespace
{
// One image as a panel expects it. The sizes are those of a single frame, and a plate counts as
// one frame.
struct Expected
{
    const char* folder;
    const char* name;
    int frames;
    int frameWidth, frameHeight;
    bool alpha;
};

// What the panels draw: frames stack vertically, so the strip is frames × frame height.
const Expected images[] = {
    {"korrin", "korrin_plate.jpg", 1, 1920, 354, false},
    {"korrin", "korrin_knob_input.png", 45, 222, 222, true},
    {"korrin", "korrin_knob_output.png", 45, 222, 222, true},
    {"korrin", "korrin_knob_attack.png", 45, 102, 102, true},
    {"korrin", "korrin_knob_release.png", 45, 102, 102, true},
    {"korrin", "korrin_knob_mix.png", 45, 72, 72, true},
    {"korrin", "korrin_button_ratio0.png", 2, 96, 54, true},
    {"korrin", "korrin_button_ratio1.png", 2, 96, 54, true},
    {"korrin", "korrin_button_ratio2.png", 2, 96, 54, true},
    {"korrin", "korrin_button_ratio3.png", 2, 96, 54, true},
    {"korrin", "korrin_button_meter0.png", 2, 96, 54, true},
    {"korrin", "korrin_button_meter1.png", 2, 96, 54, true},
    {"korrin", "korrin_button_meter2.png", 2, 96, 54, true},
    {"korrin", "korrin_button_meter3.png", 2, 96, 54, true},
    {"korrin", "korrin_toggle_colour.png", 9, 60, 60, true},
    {"korrin", "korrin_toggle_power.png", 9, 68, 68, true},
    {"korrin", "korrin_lamp.png", 2, 58, 58, true},
    {"opalin", "opalin_plate.jpg", 1, 1920, 530, false},
    {"opalin", "opalin_knob_gain.png", 45, 162, 162, true},
    {"opalin", "opalin_knob_peak.png", 45, 162, 162, true},
    {"opalin", "opalin_knob_selector.png", 25, 120, 120, true},
    {"opalin", "opalin_knob_emphasis.png", 45, 78, 78, true},
    {"opalin", "opalin_knob_mix.png", 45, 78, 78, true},
    {"opalin", "opalin_toggle_mode.png", 9, 120, 120, true},
    {"opalin", "opalin_toggle_tube.png", 9, 120, 120, true},
    {"opalin", "opalin_toggle_power.png", 9, 120, 120, true},
};

TEST(ArtworkFiles, EveryImageHasItsFramesAndSize)
{
    for (const auto& e : images)
    {
        SCOPED_TRACE(e.name);
        auto file = qx::test::artworkFile(e.folder, e.name);
        // A failed ASSERT leaves the whole test, so the images after a missing or unreadable one
        // are not checked in that run.
        ASSERT_TRUE(file.existsAsFile());
        auto image = juce::ImageFileFormat::loadFrom(file);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), e.frameWidth);
        // For example, 45 frames of 222 make a strip 9990 pixels high.
        EXPECT_EQ(image.getHeight(), e.frames * e.frameHeight);
        EXPECT_EQ(image.hasAlphaChannel(), e.alpha);
        EXPECT_FALSE(juce::String(e.name).containsChar('-'));
        if (e.alpha)
        {
            // Frame corners stay clear, so no strip hides a legend printed beside it.
            auto argb = image.convertedToFormat(juce::Image::ARGB);
            qx::test::Pixels px(argb);
            for (int f = 0; f < e.frames; ++f)
            {
                // The corners are those of frame f within the strip: for f = 1 and a height of
                // 222, rows 222 and 443.
                const int top = f * e.frameHeight, right = e.frameWidth - 1, bottom = top + e.frameHeight - 1;
                for (auto [x, y] : {std::pair{0, top}, {right, top}, {0, bottom}, {right, bottom}})
                    EXPECT_EQ(px.at(x, y).getAlpha(), 0) << "frame " << f;
            }
        }
    }
}

TEST(ArtworkFiles, ButtonFramesDifferOnlyInsideTheKeyFace)
{
    // The key face within a 96 × 54 frame: columns 31 to 64 and rows 1 to 52.
    const juce::Rectangle<int> face(31, 1, 34, 52);
    for (const char* kind : {"ratio", "meter"})
        for (int i = 0; i < 4; ++i)
        {
            const juce::String name = juce::String("korrin_button_") + kind + juce::String(i) + ".png";
            SCOPED_TRACE(name);
            auto image = qx::test::loadArtwork("korrin", name);
            ASSERT_EQ(image.getHeight(), 108);
            qx::test::Pixels px(image);
            int differentInside = 0, differentOutside = 0;
            float unlit = 0, lit = 0;
            for (int y = 0; y < 54; ++y)
                for (int x = 0; x < 96; ++x)
                {
                    // Compares a pixel of the unlit frame with the one 54 rows below it, its
                    // counterpart in the lit frame. The match must be exact, alpha included.
                    const bool same = px.at(x, y).getNativeARGB() == px.at(x, y + 54).getNativeARGB();
                    if (face.contains(x, y))
                    {
                        differentInside += same ? 0 : 1;
                        unlit += px.luminance(x, y);
                        lit += px.luminance(x, y + 54);
                    }
                    else
                        differentOutside += same ? 0 : 1;
                }
            // A difference here would make the surround of the key change as the lit frame fades
            // in over the unlit one.
            EXPECT_EQ(differentOutside, 0);
            // The face has 34 × 52 = 1768 pixels, so more than 884 must change.
            EXPECT_GT(differentInside, face.getWidth() * face.getHeight() / 2);
            // The widget darkens a lit key by 30 %, so the lit frame is painted brighter.
            EXPECT_GT(lit, unlit * 1.15f);
        }
}

TEST(ArtworkFiles, GeneratingAgainGivesTheSameBytes)
{
    // Supplies an unused path, at which a directory rather than a file is created.
    juce::TemporaryFile scratch;
    const auto out = scratch.getFile();
    ASSERT_TRUE(out.createDirectory());
    juce::ChildProcess run;
    ASSERT_TRUE(run.start(juce::StringArray{QX_ARTGEN_PATH, "--fonts", QX_FONT_DIR, "--out", out.getFullPathName()}));
    // Reads until the generator closes its output, so a full pipe cannot block it and the exit
    // code is final when it is checked.
    run.readAllProcessOutput();
    ASSERT_EQ(run.getExitCode(), 0u);
    int compared = 0;
    for (const auto& file : out.findChildFiles(juce::File::findFiles, true, "*.png;*.jpg"))
    {
        // The relative path keeps the panel's folder, so each fresh file is compared with the
        // built one in the same place.
        const auto rel = file.getRelativePathFrom(out);
        SCOPED_TRACE(rel);
        juce::MemoryBlock fresh, built;
        ASSERT_TRUE(file.loadFileAsData(fresh));
        ASSERT_TRUE(juce::File(QX_ARTWORK_DIR).getChildFile(rel).loadFileAsData(built));
        EXPECT_TRUE(fresh == built);
        ++compared;
    }
    // Without this count an empty output directory would pass, since the loop would compare
    // nothing. The 26 are the images of the table above.
    EXPECT_EQ(compared, 26 + 5);
    // The directory still holds the generated files, so it has to be deleted with its contents.
    out.deleteRecursively();
}
} // namespace
