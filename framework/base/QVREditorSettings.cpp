#include "framework/base/QVREditorSettings.h"

#include "processor/QVRXmlFile.h"

#include <cmath>
#include <limits>

QVREditorSettings::QVREditorSettings (const juce::File& settingsFile)
    : file (settingsFile)
{
    // The capped reader refuses pipes, devices, huge files and DTDs, which would otherwise
    // block or flood the host's message thread while the editor opens.
    if (const auto xml = juce::QVRXmlFile::readFile (file))
        tree = juce::ValueTree::fromXml (*xml);
}

void QVREditorSettings::setGuiSize (int id)
{
    tree.getOrCreateChildWithName (juce::Identifier (guiType), nullptr)
        .setProperty (juce::Identifier (sizeProperty), id, nullptr);
}

int QVREditorSettings::getGuiSize (int defaultId) const
{
    const auto gui = tree.getChildWithName (juce::Identifier (guiType));
    const auto* value = gui.getPropertyPointer (juce::Identifier (sizeProperty));

    if (value == nullptr)
        return defaultId;

    // Truncates toward zero like a plain conversion, but only where that is defined.
    const auto number = static_cast<double> (*value);
    constexpr auto lowest = (double) std::numeric_limits<int>::min() - 1.0;
    constexpr auto highest = (double) std::numeric_limits<int>::max() + 1.0;

    if (! std::isfinite (number) || number <= lowest || number >= highest)
        return 0;

    return static_cast<int> (number);
}

bool QVREditorSettings::write() const
{
    if (! tree.isValid())
        return false;

    if (file.exists() && ! juce::QVRXmlFile::isRegularFile (file))
        return false;

    return juce::QVRXmlFile::writeTree (tree, file);
}
