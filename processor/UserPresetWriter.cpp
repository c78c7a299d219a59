#include "processor/UserPresetWriter.h"

#include "processor/PresetFileFacts.h"
#include "processor/PresetWriteAccess.h"
#include "processor/QVRXmlFile.h"

#include <cstdio>

namespace juce
{

namespace
{
    /** Copies through a temporary file in the target's folder and then renames it over the
        target, so a copy that fails half-way leaves the old file as it was.
    */
    bool copyReplacing (const File& source, const File& target)
    {
        TemporaryFile temporary (target, TemporaryFile::useHiddenFile);

        return source.copyFileTo (temporary.getFile())
            && std::rename (temporary.getFile().getFullPathName().toRawUTF8(),
                            target.getFullPathName().toRawUTF8()) == 0;
    }
} // namespace

UserPresetWriter::UserPresetWriter (PresetManagerModel& modelToUse, PreseteableProcessor& processorToUse)
    : model (modelToUse),
      processor (processorToUse)
{
}

UserPresetWriter::NewPreset UserPresetWriter::findNewPreset (const String& bank, const String& name) const
{
    const auto refuse = [] (const String& reason, const String& advice) { return NewPreset { {}, false, reason, advice }; };
    const String anotherName ("Save it again and type another name.");

    // The typed texts become a path: both must name an entry directly inside their folder.
    if (const auto refused = PresetManagerModel::describeRefusedName (name); refused.isNotEmpty())
        return refuse (refused, name.trim().isEmpty() ? "Save it again and type a name." : anotherName);

    if (bank.trim().isEmpty())
        return refuse ("A preset needs a bank to go into.", "Save it again and type a name for a new bank.");

    if (const auto refused = PresetManagerModel::describeRefusedName (bank); refused.isNotEmpty())
        return refuse (refused, "Save it again and type another bank name.");

    // Refused before anything is written: in the shared "User" folder other users' banks are theirs.
    if (const auto existingBank = model.getPresetsFolder().getChildFile ("User").getChildFile (bank);
        existingBank.isDirectory() && ! PresetWriteAccess::canSaveInto (existingBank))
    {
        return refuse (PresetWriteAccess::belongsToAnotherUser (existingBank) ? "Only its owner can save into the bank \"" + bank + "\"."
                                                                             : "The bank \"" + bank + "\" cannot be written.",
                       "Save it again and choose a bank of yours, or type a name for a new bank.");
    }

    const auto folder = model.getUserFolder (bank);

    if (folder == File())
        return {};

    const auto file = folder.getChildFile (name + "." + model.presetExtension);

    if (file.getParentDirectory() != folder)
        return {};

    const auto namesakes = PresetManagerModel::findEntriesNamedAlike (folder, file.getFileName());

    if (namesakes.isEmpty())
        return { file };

    // The exact name first, then the one entry that differs only in case; a folder, or two presets
    // whose names differ only in case, leave no one preset that the name could mean.
    const auto existing = namesakes.contains (file) ? file : (namesakes.size() == 1 ? namesakes.getFirst() : File());

    if (existing == File() || ! existing.existsAsFile())
        return refuse ("\"" + name + "\" is already in this bank.", anotherName);

    if (! PresetWriteAccess::canOverwrite (existing))
        return refuse ("\"" + existing.getFileNameWithoutExtension() + "\" is already in this bank and cannot be overwritten.", anotherName);

    return { existing, true };
}

File UserPresetWriter::getNewPresetFile (const String& bank, const String& name) const
{
    return findNewPreset (bank, name).file;
}

StringArray UserPresetWriter::getBanksToSaveInto() const
{
    const auto userFolder = model.getPresetsFolder().getChildFile ("User");
    StringArray banks;

    for (const auto& bank : model.getUserFolderNames())
        if (PresetWriteAccess::canSaveInto (userFolder.getChildFile (bank)))
            banks.add (bank);

    return banks;
}

String UserPresetWriter::getFirstBankName() const
{
    const String first ("Bank 1");
    return model.getPresetsFolder().getChildFile ("User").getChildFile (first).exists() ? String() : first;
}

std::unique_ptr<XmlElement> UserPresetWriter::createPresetXml (const Adjust& adjust, bool asUserPreset) const
{
    auto xml = processor.createPresetXml();

    if (xml == nullptr)
        return {};

    if (asUserPreset)
        xml->removeAttribute ("type");

    if (adjust != nullptr)
        adjust (*xml);

    return xml;
}

bool UserPresetWriter::saveAsUserPreset (const File& file, const Adjust& adjust) const
{
    const auto xml = createPresetXml (adjust, true);

    if (xml == nullptr || ! xml->writeTo (file))
        return false;

    // The model does not load its current file again, so the state just written would stay marked
    // modified, and a missing preset missing, although the file now holds it.
    if (file.getFullPathName() == model.currentPresetFile.getFullPathName())
    {
        model.currentPresetMissing.store (false, std::memory_order_relaxed);
        model.presetModified.store (false, std::memory_order_relaxed);
    }
    else
        model.loadPreset (file, false);

    return true;
}

bool UserPresetWriter::overwritePreset (const File& file, const Adjust& adjust) const
{
    if (! file.existsAsFile())
        return false;

    const auto xml = createPresetXml (adjust, false);

    if (xml == nullptr || ! xml->writeTo (file))
        return false;

    model.presetModified.store (false, std::memory_order_relaxed);
    return true;
}

int UserPresetWriter::importIntoBank (const Array<File>& files, const String& bank) const
{
    const auto folder = model.getUserFolder (bank);

    if (folder == File() || ! folder.isDirectory())
        return 0;

    auto imported = 0;

    for (const auto& source : files)
    {
        if (! QVRXmlFile::isRegularFile (source))
            continue;

        const auto target = folder.getChildFile (source.getFileName());

        if (target.getParentDirectory() != folder || (target.exists() && ! QVRXmlFile::isRegularFile (target)))
            continue;

        if (PresetFileFacts::stampOf (source).isSameFileAs (PresetFileFacts::stampOf (target)) || copyReplacing (source, target))
            ++imported;
    }

    return imported;
}

} // namespace juce
