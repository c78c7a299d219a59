#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** Where the framework's models keep their files. Empty members mean the standard places;
    tests point them at temporary folders so they never touch a user's real files.
*/
struct QVRModelFolders
{
    File presetsFolder;      // in place of the system-wide presets folder of the product
    File applicationFolder;  // in place of the user's application-data folder of the product

    /** The product's folder in the user's application data, unless `override` names another. */
    static File resolveApplicationFolder (const File& override, const String& makerName, const String& productName)
    {
        if (override != File())
            return override;

        return File::getSpecialLocation (File::userApplicationDataDirectory)
            .getChildFile ("Application Support")
            .getChildFile (makerName)
            .getChildFile (productName);
    }
};

} // namespace juce
