// This test program's named-resource table: empty. The meter test draws the generated plates it
// loads from the build folder, not through the panel image lookup.
#include "analog/NamedResources.h"

namespace BinaryData
{
const char* getNamedResource(const char*, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    return nullptr;
}
} // namespace BinaryData
