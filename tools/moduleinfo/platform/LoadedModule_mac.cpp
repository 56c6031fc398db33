/*
 * Opens a bundle through CoreFoundation, loads its executable, enters it and fetches its factory.
 * A failure at any step ends the constructor with error set and factory null. The destructor goes
 * back through the same steps, skipping those whose pointer in Impl is still null.
 */
#include "platform/LoadedModule.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <CoreFoundation/CoreFoundation.h>

namespace qx::moduleinfo
{
namespace fs = std::filesystem;

struct LoadedModule::Impl
{
    CFBundleRef bundle = nullptr;
    // Stays null until bundleEntry has returned true, which keeps the destructor from exiting a
    // module that was not entered.
    bool (*exit)() = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    std::string error;
};

LoadedModule::LoadedModule(const fs::path& bundle) : impl(std::make_unique<Impl>())
{
    const auto path = bundle.string();
    // The length leaves out the terminator, and the last argument marks the path as a directory,
    // which a bundle is.
    if (auto url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           (CFIndex)path.size(), true))
    {
        impl->bundle = CFBundleCreate(nullptr, url);
        // The URL comes from a Create function, so it is owned here and must be released whether
        // or not the bundle was made.
        CFRelease(url);
    }
    // When the bundle opens but its executable does not load, the reference stays in Impl and the
    // destructor releases it.
    if (impl->bundle == nullptr || !CFBundleLoadExecutable(impl->bundle))
    {
        impl->error = "cannot load " + path;
        return;
    }

    // A macOS module must be entered, with its own bundle, before anything asks it for its factory.
    auto entry =
        reinterpret_cast<bool (*)(CFBundleRef)>(CFBundleGetFunctionPointerForName(impl->bundle, CFSTR("bundleEntry")));
    auto exit = reinterpret_cast<bool (*)()>(CFBundleGetFunctionPointerForName(impl->bundle, CFSTR("bundleExit")));
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(
        CFBundleGetFunctionPointerForName(impl->bundle, CFSTR("GetPluginFactory")));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        impl->error = path + " lacks bundleEntry, bundleExit or GetPluginFactory";
        return;
    }
    if (!entry(impl->bundle))
    {
        impl->error = path + ": bundleEntry failed";
        return;
    }
    // Recorded ahead of the factory call, so bundleExit still runs when that call yields null.
    impl->exit = exit;
    impl->factory = getFactory();
    if (impl->factory == nullptr)
        impl->error = path + ": GetPluginFactory gave no factory";
}

LoadedModule::~LoadedModule()
{
    // Releasing the factory runs code inside the module, so it comes before bundleExit and before
    // the bundle reference is given up.
    if (impl->factory != nullptr)
        impl->factory->release();
    if (impl->exit != nullptr)
        impl->exit();
    if (impl->bundle != nullptr)
        CFRelease(impl->bundle);
}

Steinberg::IPluginFactory* LoadedModule::factory() const
{
    return impl->factory;
}

const std::string& LoadedModule::error() const
{
    return impl->error;
}
} // namespace qx::moduleinfo
