#pragma once

#include "framework/presets/PresetFactsWarmUp.h"
#include "framework/presets/PresetOrdering.h"
#include "processor/PresetFileFacts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace juce
{

/** The preset folders as both preset bars list them: folders first, each level sorted, folder
    names without their order prefix, presets the model accepts. The listing is cached with the
    identity, size and modification time of every folder and file in it, so looking again stats
    what is there and lists or reads only what changed; the sort keys are worked out once per
    change, so sorting touches no file.
*/
class PresetFolderScanner
{
public:
    /** The natural folder order, or the order of PresetOrderComparator. */
    enum class Order
    {
        natural,
        presetOrder
    };

    using AddPresetItem = std::function<void (const File& preset, PopupMenu& menu)>;

    explicit PresetFolderScanner (PresetFileFacts& facts);

    /** Brings the cached listing of the folder and everything below it up to date with the disk;
        true when anything in it changed since the last look, or it had not been looked at.
    */
    bool refresh (const File& folder, Order order);

    /** Fills the menu from the cached listing of the folder, without touching the disk: a submenu
        for each folder, ticked when `currentPreset` lies inside it, and `addPresetItem` for each
        preset, in menu order. A link back to a folder on the way down is left out.
    */
    void fillMenu (const File& folder, PopupMenu& menu, const File& currentPreset, const AddPresetItem& addPresetItem) const;

    /** Starts reading the files below the folders ahead, once, a slice per message-loop tick,
        and lists each folder in `order` once its files are read, so that the first listing only
        looks at them; what is not read yet is read when listed.
    */
    void warmUp (const Array<File>& folders, Order order = Order::natural);

    /** True once a warm-up has read and listed everything below its folders. */
    bool hasWarmedUp() const noexcept { return readAhead != nullptr && readAhead->isFinished(); }

    /** The extension of the files whose "order" the preset order reads. */
    String orderedExtension { "qvrpreset" };

private:
    struct Child
    {
        File file;
        PresetFileFacts::Stamp stamp;
        String nameKey;
        int orderNumber = 0;
        bool isValidPreset = false;

        /** A folder that is one of those above it, reached again through a link. */
        bool leadsBackUp = false;
    };

    struct Listing
    {
        PresetFileFacts::Stamp stamp;
        Order order = Order::natural;
        std::vector<Child> children;
    };

    bool refreshFolder (const File& folder, const PresetFileFacts::Stamp& stamp, Order order);

    /** Lists the folder alone from the entries a warm-up found, unless its listing is of that
        version already; its subfolders are left as they are.
    */
    void listAhead (const File& folder, const PresetFileFacts::Stamp& stamp,
                    const std::vector<PresetFactsWarmUp::FoundEntry>& entries, Order order);
    void setChildren (Listing& listing, const std::vector<PresetFactsWarmUp::FoundEntry>& entries, Order order);
    void relist (Listing& listing, const File& folder, Order order);
    bool refreshFile (Child& child, const PresetFileFacts::Stamp& stamp, Order order);
    Child makeChild (const File& file, const PresetFileFacts::Stamp& stamp, Order order);

    static void sortChildren (std::vector<Child>& children, Order order);

    PresetFileFacts& facts;
    FolderDescentGuard descent;
    std::unique_ptr<PresetFactsWarmUp> readAhead;
    std::map<String, Listing> listings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFolderScanner)
};

} // namespace juce
