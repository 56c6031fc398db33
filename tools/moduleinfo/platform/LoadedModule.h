#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Steinberg
{
class IPluginFactory;
}

namespace qx::moduleinfo
{
/** A VST3 bundle's module, loaded and entered as a host does before it asks for the factory, and left and
    unloaded again when this goes. One file per platform implements it. */
class LoadedModule
{
public:
    /** Loads the bundle's binary for this machine; on failure factory() is null and error() says why. */
    explicit LoadedModule(const std::filesystem::path& bundle);
    ~LoadedModule();

    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    /** The module's factory, held until this goes; null when the module did not load. */
    Steinberg::IPluginFactory* factory() const;
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace qx::moduleinfo
