/*
 * Defines the preset-folder-name pattern once, for the header's extern declaration.
 */
#include "processor/SharedConstants.h"

namespace QVR
{
// Group 1 takes exactly two digits; group 2 takes everything after the space.
const std::regex orderedFolderPattern { "_(\\d\\d) (.*)", std::regex::ECMAScript };
}
