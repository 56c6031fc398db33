// Build tool: the QX Teskar menu icon of the Linux package, a square PNG of the logo's star.
//   qx_teskaricon <logo_star.png> <icon.png> <size>
#include "core/StarSquare.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: qx_teskaricon LOGO.png ICON.png SIZE\n";
        return 2;
    }
    const juce::File logoFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File iconFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    const int size = juce::String(argv[3]).getIntValue();

    const auto logo = juce::ImageFileFormat::loadFrom(logoFile);
    juce::Image icon(juce::Image::ARGB, juce::jmax(size, 1), juce::jmax(size, 1), true);
    {
        // The star is a mask (the window tints it); on a menu it stands white on the window's
        // dark tile so it reads on light and dark panels alike.
        juce::Graphics g(icon);
        const auto tile = icon.getBounds().toFloat().reduced((float)size * 0.04f);
        g.setColour(juce::Colour(0xff141518));
        g.fillRoundedRectangle(tile, (float)size * 0.18f);
        if (logo.isValid())
            if (const auto square = qxt::starSquare(logo); !square.isEmpty())
            {
                g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                g.setColour(juce::Colours::white);
                g.drawImage(logo.getClippedImage(square), tile.reduced((float)size * 0.12f),
                            juce::RectanglePlacement::centred, true);
            }
    }

    iconFile.deleteFile();
    juce::FileOutputStream out(iconFile);
    juce::PNGImageFormat png;
    if (out.failedToOpen() || !png.writeImageToStream(icon, out) || (out.flush(), !out.getStatus().wasOk()))
    {
        std::cerr << "qx_teskaricon: could not write " << iconFile.getFullPathName() << '\n';
        return 1;
    }
    return 0;
}
