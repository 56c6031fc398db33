#pragma once

#include <map>
#include <string>

/** How often each resource name was asked for since the test program started. */
std::map<std::string, int>& resourceLookups();
