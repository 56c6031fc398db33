// Build-time generator of the panel artwork and the companion application's images.
//
//   qx_artgen --fonts <dir> --out <dir> [--sheet <file.png>] [--stamp <file>] [--layout <file.txt>]
//
// --layout lists where each plate's legends and screws landed (plate, kind, box, text; one a line,
// tab-separated), for the tests' layout checks.
// Writes <out>/korrin/*, <out>/opalin/*, <out>/teskar/*, a contact sheet with every image, and
// last the stamp file the build waits for. The same sources always give the same bytes.
#include "Catalogue.h"
#include "Plates.h"

#include <atomic>
#include <iostream>
#include <thread>

using namespace qx::artgen;

namespace
{
juce::String argument(const juce::StringArray& args, const juce::String& key)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
}

// Run jobs 0..count-1 on a few threads; each job writes only its own slot.
void runParallel(int count, const std::function<void(int)>& job)
{
    const int threads = (int)std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(
            [&]
            {
                for (int i = next++; i < count; i = next++)
                    job(i);
            });
    for (auto& th : pool)
        th.join();
}

// Writes only when the bytes differ, so unchanged images keep their time stamps.
bool writeIfChanged(const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryBlock old;
    if (file.existsAsFile() && file.loadFileAsData(old) && old == data)
        return true;
    file.getParentDirectory().createDirectory();
    return file.replaceWithData(data.getData(), data.getSize());
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    const auto fonts = argument(args, "--fonts"), out = argument(args, "--out");
    const auto sheetPath = argument(args, "--sheet"), stampPath = argument(args, "--stamp");
    const auto layoutPath = argument(args, "--layout");
    if (fonts.isEmpty() || out.isEmpty())
    {
        std::cerr << "usage: qx_artgen --fonts <dir> --out <dir> [--sheet <file.png>] [--stamp <file>]\n";
        return 2;
    }
    if (!loadFonts(juce::File(fonts)))
        std::cerr << "qx_artgen: warning: the panel fonts are missing from " << fonts
                  << " (run scripts/setup.sh); legends use the default typeface\n";

    const auto assets = panelAssets();
    std::vector<Art> drawn(assets.size());
    runParallel((int)assets.size(),
                [&](int i) {
                    drawn[(size_t)i] = {assets[(size_t)i].name, assets[(size_t)i].draw(), assets[(size_t)i].frames};
                });

    std::map<juce::String, Art> byName;
    for (const auto& a : drawn)
        byName[a.name] = a;
    auto teskar = drawTeskarImages(byName);

    struct Output
    {
        juce::File file;
        const Art* art;
    };
    std::vector<Output> outputs;
    const juce::File root(out);
    for (size_t i = 0; i < assets.size(); ++i)
        outputs.push_back({root.getChildFile(assets[i].folder).getChildFile(assets[i].name), &drawn[i]});
    for (const auto& t : teskar)
        outputs.push_back({root.getChildFile("teskar").getChildFile(t.name), &t});

    // The contact sheet is one large image; it is drawn and written beside the asset files.
    std::thread sheetWriter;
    if (sheetPath.isNotEmpty())
        sheetWriter = std::thread(
            [&]
            {
                std::vector<Art> all = drawn;
                all.insert(all.end(), teskar.begin(), teskar.end());
                const auto korrin = composePanel("korrin", byName), opalin = composePanel("opalin", byName);
                const auto sheet = drawContactSheet(all, {{"Korrin, composed", korrin}, {"Opalin, composed", opalin}});
                const juce::File sheetFile(sheetPath);
                writeIfChanged(sheetFile, encode({"contact_sheet.png", sheet, 1}));
                // The two faces as composed, beside the sheet, for a quick look at one product.
                writeIfChanged(sheetFile.getSiblingFile(sheetFile.getFileNameWithoutExtension() + "_korrin.png"),
                               encode({"korrin.png", korrin, 1}));
                writeIfChanged(sheetFile.getSiblingFile(sheetFile.getFileNameWithoutExtension() + "_opalin.png"),
                               encode({"opalin.png", opalin, 1}));
            });

    std::atomic<bool> ok{true};
    runParallel((int)outputs.size(),
                [&](int i)
                {
                    const auto& o = outputs[(size_t)i];
                    if (!o.art->image.isValid() || !writeIfChanged(o.file, encode(*o.art)))
                    {
                        ok = false;
                        std::cerr << "qx_artgen: could not write " << o.file.getFullPathName() << "\n";
                    }
                });
    if (sheetWriter.joinable())
        sheetWriter.join();
    if (!ok)
        return 1;

    if (layoutPath.isNotEmpty())
    {
        juce::String list;
        const std::pair<const char*, juce::Image (*)()> plates[] = {{"korrin", drawKorrinPlate},
                                                                    {"opalin", drawOpalinPlate}};
        for (const auto& [name, draw] : plates)
        {
            std::vector<PlacedMark> marks;
            setMarkRecorder(&marks);
            draw();
            setMarkRecorder(nullptr);
            for (const auto& m : marks)
                list << name << "\t" << (m.screw ? "screw" : "legend") << "\t" << m.box.getX() << "\t" << m.box.getY()
                     << "\t" << m.box.getWidth() << "\t" << m.box.getHeight() << "\t" << m.what << "\n";
        }
        if (!writeIfChanged(juce::File(layoutPath), juce::MemoryBlock(list.toRawUTF8(), list.getNumBytesAsUTF8())))
            return 1;
    }

    if (stampPath.isNotEmpty())
    {
        juce::String list;
        for (const auto& o : outputs)
            list << o.file.getRelativePathFrom(root).replaceCharacter('\\', '/') << "\n";
        juce::File(stampPath).replaceWithText(list);
    }
    return 0;
}
