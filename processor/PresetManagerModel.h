#pragma once

#include "processor/PreseteableProcessor.h"
#include "processor/QVRSharedFile.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace juce
{

/** The preset library of one processor: where presets live, which preset file is in effect and
    whether the state has changed since; it validates, loads, renames and overwrites preset files
    and tells its listeners about every preset it loads.
*/
class PresetManagerModel
{
public:
    /** Told the full path of each preset file that loadPreset loaded. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void presetChanged (String path) = 0;
    };

    /** An empty presetsFolder means the system-wide one, under the common application-data folder. */
    PresetManagerModel (const String& productName,
                        const String& makerName,
                        const String& defaultPresetName,
                        const String& presetExtension,
                        PreseteableProcessor* processor,
                        const File& presetsFolder = {});

    /** Validates the file and loads it into the processor; without force the current file is not reloaded. */
    void loadPreset (const File& file, bool force);

    bool isValidPresetFile (const File& file) const;

    /** A readable XML file with the preset extension whose root's first attribute has the value "factory". */
    bool isFactoryPreset (const File& file) const;

    /** Not created here. */
    File getPresetsFolder() const;

    /** Not created here. */
    File getDefaultPresetFile() const;

    /** The folders directly inside "User", in the order the listing yields them. */
    StringArray getUserFolderNames() const;

    /** The bank folder of that name under "User", created when missing; the empty File when the name
        is not a valid bank name, so that nothing outside "User" can be reached through it.
    */
    File getUserFolder (const String& name);

    /** False when the name is refused, another file already has the target name, the current
        preset is missing, or the move failed.
    */
    bool renameCurrentPreset (const String& newName);

    /** False when there is no current preset file, it is missing, or it could not be written;
        presetModified is cleared only after a successful write.
    */
    bool overwriteCurrentPreset();

    /** Whether a typed preset or bank name can become a file name directly inside its folder. */
    static bool isValidPresetName (const String& name);

    /** Why `isValidPresetName` refuses the name, as a sentence for the user; empty when it does not. */
    static String describeRefusedName (const String& name);

    /** Whether the folder of `preset` holds another file or folder that renaming `preset` to
        `newName` would replace, names compared without regard to case.
    */
    bool isPresetNameTaken (const File& preset, const String& newName) const;

    /** The files and folders directly inside `folder` whose names equal `fileName` without regard
        to case. A name that differs from a preset's only in case names that preset, wherever the
        file system would tell the two apart.
    */
    static Array<File> findEntriesNamedAlike (const File& folder, const String& fileName);

    /** What the user is told when a preset could not be written to `target`: the save error, and
        after a blank line the folder when this user may not write into it.
    */
    static String getSaveErrorMessage (const File& target = {});

    String productName;
    String makerName;
    String defaultPresetName;
    String presetExtension;

    /** Written on the message thread and by a state restore on the host's thread, read by the
        preset bars' timers; each access copies the path whole.
    */
    QVRSharedFile currentPresetFile;

    /** Set by the parameter listener on whichever thread changed a parameter, read on the message thread. */
    std::atomic<bool> presetModified { false };

    /** Set when a restored state names a preset that is no longer there to load (deleted, or no
        longer a preset): currentPresetFile names it, but no file holds the state's values, so it is
        neither overwritten nor renamed. Cleared when a preset is loaded or the state is saved under
        that name. Written with currentPresetFile under the processor's preset lock.
    */
    std::atomic<bool> currentPresetMissing { false };

    ListenerList<Listener> listeners;

    PreseteableProcessor* processor = nullptr;

private:
    std::unique_ptr<XmlElement> readPresetXml (const File& file) const;

    File presetsFolderOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerModel)
};

} // namespace juce
