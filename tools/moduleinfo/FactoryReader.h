#pragma once

#include "ModuleInfo.h"

namespace Steinberg
{
class IPluginFactory;
}

namespace qx::moduleinfo
{
/** Fills the factory info and the class list of `info` from a module's factory, as a host reads it:
    the Unicode class infos where the factory offers them, else the extended ones, else the basic ones.
    Returns false, with `error` set, when the factory does not answer. */
bool readFactory(Steinberg::IPluginFactory& factory, ModuleInfo& info, std::string& error);
} // namespace qx::moduleinfo
