#pragma once

#include "processor/PresetManagerModel.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{

/** The file work of the preset bars' save, overwrite and import actions, on one preset model:
    where a new user preset goes, writing the processor's state as a preset and making it current,
    and copying preset files into a user bank. It shows nothing; the bars tell the user.
*/
class UserPresetWriter
{
public:
    /** Changes the preset XML before it is written (a product's own additions). */
    using Adjust = std::function<void (XmlElement&)>;

    /** The preset XML comes from `processor`, the processor the model belongs to. */
    UserPresetWriter (PresetManagerModel& model, PreseteableProcessor& processor);

    /** Where a new preset goes, or why it cannot go there. */
    struct NewPreset
    {
        /** The file to write: a new one, or the preset already in the bank under that name, the
            case of its letters aside, when `replacesPreset` is set. Empty when the save is refused.
        */
        File file;
        bool replacesPreset = false;

        /** Why the save is refused and what the user can do instead; both empty when it is not. */
        String reason, advice;

        bool isRefused() const noexcept { return reason.isNotEmpty(); }

        /** The reason, a blank line, and the advice, for a message box. */
        String describeRefusal() const { return reason + "\n\n" + advice; }
    };

    /** Where "Save as new preset" puts a preset named `name` in the user bank `bank`, the bank
        created when missing. The name and the bank are refused for the reasons a rename gives, a
        bank is refused when this user cannot save into it, and nothing is created for a refused
        save. A name that differs only in case from an entry of the bank names that entry: the
        preset there is replaced (after the caller asks), and a folder or more than one such entry
        refuses the name.
    */
    NewPreset findNewPreset (const String& bank, const String& name) const;

    /** The file of findNewPreset, or the empty File when the save is refused. */
    File getNewPresetFile (const String& bank, const String& name) const;

    /** The user banks this user can save a new preset into, in the order the listing yields them. */
    StringArray getBanksToSaveInto() const;

    /** The bank proposed to a user who can save into none: "Bank 1", or nothing when a bank of
        that name is there already, since that one is another user's.
    */
    String getFirstBankName() const;

    /** Writes the processor's state without "type" (a preset the user saved is never a factory
        one) to the file and makes it current: loads it, or, when it already is current, marks the
        state saved. False when nothing was written.
    */
    bool saveAsUserPreset (const File& file, const Adjust& adjust = {}) const;

    /** Writes the processor's state, "type" kept, over an existing preset file and marks the state
        saved. False when the file is missing or was not written.
    */
    bool overwritePreset (const File& file, const Adjust& adjust = {}) const;

    /** Copies the regular files among `files` into the user bank, each replacing the bank's file of
        its name only once wholly copied; returns how many of them are in the bank afterwards.
    */
    int importIntoBank (const Array<File>& files, const String& bank) const;

private:
    std::unique_ptr<XmlElement> createPresetXml (const Adjust& adjust, bool asUserPreset) const;

    PresetManagerModel& model;
    PreseteableProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetWriter)
};

} // namespace juce
