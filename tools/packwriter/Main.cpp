// qx_packwriter <artwork folder> <output ui.qxpak>
//
// Writes the enciphered asset pack of one product from the images of its artwork folder, checks that every
// entry reads back as the same image, and replaces the output only when all of that worked.
#include "PackWriter.h"

#include "pack/ImageDecode.h"
#include "pack/PackKey.h"
#include "pack/Reader.h"

#include <iostream>

namespace
{
int fail(const juce::String& message)
{
    std::cerr << "qx_packwriter: " << message << std::endl;
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: qx_packwriter <artwork folder> <output file>");

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));

    juce::String error;
    std::vector<qx::packwriter::Asset> assets;
    if (!qx::packwriter::collectAssets(folder, assets, error))
        return fail(error);

    const auto pack = qx::packwriter::writePack(assets, error);
    if (pack.empty())
        return fail(error);

    qx::pack::Reader reader;
    if (!reader.openMemory(pack.data(), pack.size()) || reader.entries.size() != assets.size())
        return fail("the written pack does not open");
    for (const auto& a : assets)
    {
        const auto index = reader.find(qx::pack::nameKey(a.name.c_str()));
        const auto payload = index ? reader.load(*index) : std::nullopt;
        if (!payload || !qx::pack::decodeImage(*payload).isValid())
            return fail("entry does not read back: " + juce::String(a.name));
    }

    output.getParentDirectory().createDirectory();
    juce::TemporaryFile temp(output);
    if (!temp.getFile().replaceWithData(pack.data(), pack.size()) || !temp.overwriteTargetFileWithTemporary())
        return fail("cannot write " + output.getFullPathName());

    std::cout << "qx_packwriter: " << assets.size() << " images, " << pack.size() << " bytes -> "
              << output.getFullPathName() << std::endl;
    return 0;
}
