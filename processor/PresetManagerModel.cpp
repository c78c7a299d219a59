#include "processor/PresetManagerModel.h"

#include "processor/QVRXmlFile.h"

namespace juce
{

namespace
{
    bool isControlCharacter (juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    }
} // namespace

PresetManagerModel::PresetManagerModel (const String& productNameToUse,
                                        const String& makerNameToUse,
                                        const String& defaultPresetNameToUse,
                                        const String& presetExtensionToUse,
                                        PreseteableProcessor* processorToUse,
                                        const File& presetsFolder)
    : productName (productNameToUse),
      makerName (makerNameToUse),
      defaultPresetName (defaultPresetNameToUse),
      presetExtension (presetExtensionToUse),
      processor (processorToUse),
      presetsFolderOverride (presetsFolder)
{
    jassert (processor != nullptr);
}

std::unique_ptr<XmlElement> PresetManagerModel::readPresetXml (const File& file) const
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || ! file.hasFileExtension (presetExtension))
        return {};

    return QVRXmlFile::readFile (file);
}

bool PresetManagerModel::isValidPresetFile (const File& file) const
{
    const auto xml = readPresetXml (file);
    return xml != nullptr && xml->getTagName() == processor->getPresetTag();
}

bool PresetManagerModel::isFactoryPreset (const File& file) const
{
    const auto xml = readPresetXml (file);
    return xml != nullptr
        && xml->getNumAttributes() > 0
        && xml->getAttributeValue (0) == "factory";
}

void PresetManagerModel::loadPreset (const File& file, bool force)
{
    // A copy, because the caller may hand us currentPresetFile itself.
    const File fileToLoad (file);

    // Held from the check against the current file to recording the new one, so a state restore
    // on another thread can never leave one preset's name over another preset's values.
    const ScopedLock lock (processor->getPresetLock());

    if (! isValidPresetFile (fileToLoad))
        return;

    if (fileToLoad.getFullPathName() == currentPresetFile.getFullPathName() && ! force)
        return;

    // The file may have changed since it was validated; then the processor kept its state.
    if (! processor->loadPresetFile (fileToLoad, 0))
        return;

    const auto path = fileToLoad.getFullPathName();
    listeners.call ([&path] (Listener& l) { l.presetChanged (path); });

    currentPresetFile = fileToLoad;
    currentPresetMissing.store (false, std::memory_order_relaxed);
    presetModified.store (false, std::memory_order_relaxed);
}

File PresetManagerModel::getPresetsFolder() const
{
    if (presetsFolderOverride != File())
        return presetsFolderOverride;

    return File::getSpecialLocation (File::commonApplicationDataDirectory)
        .getChildFile ("Audio")
        .getChildFile ("Presets")
        .getChildFile (makerName)
        .getChildFile (productName);
}

File PresetManagerModel::getDefaultPresetFile() const
{
    return getPresetsFolder().getChildFile (defaultPresetName + "." + presetExtension);
}

StringArray PresetManagerModel::getUserFolderNames() const
{
    StringArray names;
    const auto userFolder = getPresetsFolder().getChildFile ("User");

    if (! userFolder.isDirectory())
        return names;

    for (const auto& folder : userFolder.findChildFiles (File::findDirectories, false, "*"))
        names.add (folder.getFileName());

    return names;
}

File PresetManagerModel::getUserFolder (const String& name)
{
    const auto userFolder = getPresetsFolder().getChildFile ("User");

    if (! isValidPresetName (name))
        return {};

    const auto bank = userFolder.getChildFile (name);

    if (bank.getParentDirectory() != userFolder)
        return {};

    if (! bank.isDirectory())
        bank.createDirectory();

    return bank;
}

bool PresetManagerModel::renameCurrentPreset (const String& newName)
{
    const ScopedLock lock (processor->getPresetLock());
    const auto current = currentPresetFile.get();

    // A missing preset's name may belong to a file that is not a preset of ours; it is not moved.
    if (current.getFileNameWithoutExtension().isEmpty() || currentPresetMissing.load() || ! isValidPresetName (newName))
        return false;

    const auto folder = current.getParentDirectory();
    const auto target = folder.getChildFile (newName + "." + presetExtension);

    if (target.getParentDirectory() != folder)
        return false;

    if (target.getFullPathName() == current.getFullPathName())
        return true;

    // A factory preset is shared by every user and named by the start-up load; it keeps its name.
    if (isFactoryPreset (current))
        return false;

    // The move would delete whatever already has that name; renaming never replaces another preset.
    if (isPresetNameTaken (current, newName))
        return false;

    if (! current.moveFileTo (target))
        return false;

    loadPreset (target, false);
    return true;
}

bool PresetManagerModel::overwriteCurrentPreset()
{
    // The file named and the values written must be those of one preset in effect.
    const ScopedLock lock (processor->getPresetLock());
    const auto target = currentPresetFile.get();

    // What is there under a missing preset's name is not that preset; nothing is written over it.
    if (target.getFullPathName().isEmpty() || currentPresetMissing.load() || ! target.existsAsFile())
        return false;

    const auto xml = processor->createPresetXml();

    if (xml == nullptr || ! xml->writeTo (target))
        return false;

    presetModified.store (false, std::memory_order_relaxed);
    return true;
}

String PresetManagerModel::getSaveErrorMessage (const File& target)
{
    String message ("An error occured while saving your preset");

    if (target == File())
        return message;

    // A bank that could not be made does not exist: the folder to name is the one that refused it.
    auto folder = target.getParentDirectory();

    while (! folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    // A blank line sets the folder apart: the first line ends without a full stop, so a sentence
    // just below it reads as its wrapped continuation.
    if (! folder.hasWriteAccess())
        message << "\n\nThe folder \"" << folder.getFullPathName() << "\" cannot be written.";

    return message;
}

bool PresetManagerModel::isPresetNameTaken (const File& preset, const String& newName) const
{
    // A file system that ignores case would let a move replace a file whose name differs only in
    // case, so any such file other than the one being moved counts as taken.
    for (const auto& entry : findEntriesNamedAlike (preset.getParentDirectory(), newName + "." + presetExtension))
        if (entry.getFullPathName() != preset.getFullPathName())
            return true;

    return false;
}

Array<File> PresetManagerModel::findEntriesNamedAlike (const File& folder, const String& fileName)
{
    Array<File> found;

    if (! folder.isDirectory())
        return found;

    for (const auto& entry : RangedDirectoryIterator (folder, false, "*", File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            found.add (entry.getFile());

    return found;
}

bool PresetManagerModel::isValidPresetName (const String& name)
{
    return describeRefusedName (name).isEmpty();
}

String PresetManagerModel::describeRefusedName (const String& name)
{
    if (name.trim().isEmpty())
        return "A preset needs a name.";

    if (name.containsAnyOf ("/\\"))
        return "A name cannot hold \"/\" or \"\\\".";

    if (name.startsWithChar ('.'))
        return "A name cannot start with a dot.";

    // A path that starts with one means the home folder, so such a name would not stay in its bank.
    if (name.startsWithChar ('~'))
        return "A name cannot start with \"~\".";

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return "A name cannot hold tabs or line breaks.";

    return {};
}

} // namespace juce
