/*
 * Loads a bundle's shared object with dlopen, enters it and fetches its factory, and undoes those
 * steps in reverse on destruction. The constructor returns at the first failure with error set and
 * factory still null. Impl holds only what has succeeded so far, so the destructor reads from its
 * null pointers which steps to undo.
 */
#include "platform/LoadedModule.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <dlfcn.h>
#include <sys/utsname.h>

namespace qx::moduleinfo
{
namespace fs = std::filesystem;

struct LoadedModule::Impl
{
    void* handle = nullptr;
    // Set only once ModuleEntry has succeeded, so a module that was never entered is never exited.
    bool (*exit)() = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    std::string error;
};

namespace
{
// The binary lives in Contents/<machine>-linux/<bundle name>.so; one for another machine is no use here.
fs::path binaryOf(const fs::path& bundle)
{
    // On an x86_64 machine, Foo.vst3 gives Foo.vst3/Contents/x86_64-linux/Foo.so.
    utsname machine{};
    const std::string arch = uname(&machine) == 0 ? machine.machine : "";
    return bundle / "Contents" / (arch + "-linux") / (bundle.stem().string() + ".so");
}
} // namespace

LoadedModule::LoadedModule(const fs::path& bundle) : impl(std::make_unique<Impl>())
{
    const auto binary = binaryOf(bundle);
    impl->handle = dlopen(binary.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (impl->handle == nullptr)
    {
        // dlerror clears its message when read, so it is called once and the result kept for the
        // null test.
        const char* why = dlerror();
        impl->error = "cannot load " + binary.string() + ": " + (why != nullptr ? why : "unknown error");
        return;
    }

    // A Linux module must be entered, with its own handle, before anything asks it for its factory.
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(impl->handle, "ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(dlsym(impl->handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(dlsym(impl->handle, "GetPluginFactory"));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        impl->error = binary.string() + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return;
    }
    if (!entry(impl->handle))
    {
        impl->error = binary.string() + ": ModuleEntry failed";
        return;
    }
    // Stored before the factory is asked for, so the module is still exited when GetPluginFactory
    // returns null.
    impl->exit = exit;
    impl->factory = getFactory();
    if (impl->factory == nullptr)
        impl->error = binary.string() + ": GetPluginFactory gave no factory";
}

LoadedModule::~LoadedModule()
{
    // The factory's code lives in the module, so it must be released before the module is exited
    // and closed.
    if (impl->factory != nullptr)
        impl->factory->release();
    if (impl->exit != nullptr)
        impl->exit();
    if (impl->handle != nullptr)
        dlclose(impl->handle);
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
