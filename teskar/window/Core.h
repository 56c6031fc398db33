#pragma once

// The parts of the Teskar core the window calls: results, products and installed bundles,
// account and server, the download manifest and the installer.
#include "core/Result.h"
#include "core/Products.h"
#include "core/Account.h"
#include "core/Manifest.h"
#include "core/Installer.h"
#include "core/platform/Spawn.h"
