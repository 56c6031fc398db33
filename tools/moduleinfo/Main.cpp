// qx_moduleinfo <bundle> <version>
//
// Writes a VST3 bundle's module info (<bundle>/Contents/Resources/moduleinfo.json) from what the
// built module's own factory reports, so the file cannot disagree with the binary beside it. Runs after each
// plug-in is linked; a module that does not load or whose factory does not answer fails the build.
#include "FactoryReader.h"
#include "ModuleInfo.h"
#include "platform/LoadedModule.h"

#include <fstream>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
int fail(const std::string& message)
{
    std::cerr << "qx_moduleinfo: " << message << std::endl;
    return 1;
}

// Writes beside the target and renames, so a reader never sees half a file.
bool replaceFile(const fs::path& target, const std::string& text, std::string& error)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const auto temporary = fs::path(target).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
        {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec)
    {
        fs::remove(temporary, ec);
        error = "cannot replace " + target.string();
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: qx_moduleinfo <bundle> <version>");

    std::error_code ec;
    const auto bundle = fs::canonical(argv[1], ec);
    if (ec || !fs::is_directory(bundle))
        return fail(std::string("no bundle at ") + argv[1]);
    const auto output = bundle / "Contents" / "Resources" / "moduleinfo.json";

    qx::moduleinfo::ModuleInfo info;
    info.name = bundle.stem().string();
    info.version = argv[2];
    {
        qx::moduleinfo::LoadedModule module(bundle);
        if (module.factory() == nullptr)
            return fail(module.error());
        std::string error;
        if (!qx::moduleinfo::readFactory(*module.factory(), info, error))
            return fail(bundle.string() + ": " + error);
    }
    if (info.classes.empty())
        return fail(bundle.string() + ": the factory exports no class");

    std::string error;
    if (!replaceFile(output, qx::moduleinfo::toJson(info), error))
        return fail(error);
    return 0;
}
