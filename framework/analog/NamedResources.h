#pragma once

// The generated resource table of whichever binary links this code. Every plug-in, the companion application
// and each test executable links its own juce_add_binary_data library, which defines this function; the
// framework only declares it, so one framework library serves all of them.
namespace BinaryData
{
const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes);
}
