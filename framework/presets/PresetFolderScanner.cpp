/*
 * Keeps one Listing per folder, keyed by full path, holding the stamp it was made from, the order
 * it was sorted in and its sorted children. refresh walks a folder and its subfolders through
 * refreshFolder: a folder whose stamp or order changed is relisted, otherwise only its files are
 * re-stamped, and the descent guard marks links back up. A warm-up, started once, fills listings
 * ahead through listAhead. fillMenu then reads listings only, recursing into subfolders.
 */
#include "framework/presets/PresetFolderScanner.h"

#include <algorithm>

namespace juce
{

PresetFolderScanner::PresetFolderScanner (PresetFileFacts& factsToUse)
    : facts (factsToUse)
{
}

void PresetFolderScanner::warmUp (const Array<File>& folders, Order order)
{
    // Only the first call starts a warm-up: later calls, with other folders or another order, do
    // nothing, and the lambda keeps the first call's order.
    if (readAhead == nullptr)
        readAhead = std::make_unique<PresetFactsWarmUp> (facts, folders,
            [this, order] (const File& folder, const PresetFileFacts::Stamp& stamp, const std::vector<PresetFactsWarmUp::FoundEntry>& entries)
            {
                listAhead (folder, stamp, entries, order);
            });
}

void PresetFolderScanner::listAhead (const File& folder, const PresetFileFacts::Stamp& stamp,
                                     const std::vector<PresetFactsWarmUp::FoundEntry>& entries, Order order)
{
    // try_emplace leaves an existing listing in place and reports whether it made one, so a folder
    // already listed at this version and order keeps its children as they are.
    const auto [found, isNew] = listings.try_emplace (folder.getFullPathName());
    auto& listing = found->second;

    if (! isNew && listing.stamp.isSameVersion (stamp) && listing.order == order)
        return;

    listing.stamp = stamp;
    listing.order = order;
    setChildren (listing, entries, order);
}

bool PresetFolderScanner::refresh (const File& folder, Order order)
{
    const auto stamp = PresetFileFacts::stampOf (folder);
    const FolderDescentGuard::ScopedEntry onDescent (descent, folder);

    // When the guard does not take the folder as new, its cached listing is dropped rather than
    // walked, and the result tells whether there was one to drop.
    if (! onDescent.isNew())
        return listings.erase (folder.getFullPathName()) > 0;

    return refreshFolder (folder, stamp, order);
}

bool PresetFolderScanner::refreshFolder (const File& folder, const PresetFileFacts::Stamp& stamp, Order order)
{
    auto changed = false;
    auto found = listings.find (folder.getFullPathName());

    // A folder never listed counts as changed.
    if (found == listings.end())
    {
        found = listings.emplace (folder.getFullPathName(), Listing()).first;
        changed = true;
    }

    auto& listing = found->second;

    // Adding, removing or renaming an entry changes the folder's own time; editing a file does not.
    if (changed || ! listing.stamp.isSameVersion (stamp) || listing.order != order)
    {
        listing.stamp = stamp;
        listing.order = order;
        relist (listing, folder, order);
        changed = true;
    }
    else
    {
        auto resort = false;

        // Same folder version and order: only its files are re-stamped here; its subfolders are
        // handled in the loop below.
        for (auto& child : listing.children)
        {
            if (child.stamp.isFolder)
                continue;

            const auto childStamp = PresetFileFacts::stampOf (child.file);

            if (! childStamp.isSameVersion (child.stamp))
            {
                // refreshFile is called before the `||` so it runs even when resort is already
                // true; only a changed order number moves a file among its siblings.
                resort = refreshFile (child, childStamp, order) || resort;
                changed = true;
            }
        }

        if (resort)
            sortChildren (listing.children, order);
    }

    // Every subfolder is visited on each refresh, whatever happened above.
    for (auto& child : listing.children)
    {
        if (! child.stamp.isFolder)
            continue;

        // While refreshFolder recurses, this child stays on the descent, so a link inside it back
        // to it or to any folder above it is not taken as new.
        const FolderDescentGuard::ScopedEntry childOnDescent (descent, child.file);
        const auto leadsBackUp = ! childOnDescent.isNew();

        if (leadsBackUp != child.leadsBackUp)
        {
            child.leadsBackUp = leadsBackUp;
            changed = true;
        }

        if (leadsBackUp)
            continue;

        // A change inside a subfolder changes its own time, not that of the folder above it.
        child.stamp = PresetFileFacts::stampOf (child.file);
        changed = refreshFolder (child.file, child.stamp, order) || changed;
    }

    return changed;
}

void PresetFolderScanner::relist (Listing& listing, const File& folder, Order order)
{
    std::vector<PresetFactsWarmUp::FoundEntry> entries;

    // A folder that is no longer a folder yields no entries, leaving an empty listing.
    if (listing.stamp.isFolder)
    {
        for (const auto& entry : RangedDirectoryIterator (folder, false, "*", File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            const auto stamp = PresetFileFacts::stampOf (file);

            if (stamp.exists)
                entries.push_back ({ file, stamp });
        }
    }

    setChildren (listing, entries, order);
}

void PresetFolderScanner::setChildren (Listing& listing, const std::vector<PresetFactsWarmUp::FoundEntry>& entries, Order order)
{
    std::vector<Child> children;

    if (listing.stamp.isFolder)
    {
        children.reserve (entries.size());

        for (const auto& entry : entries)
            children.push_back (makeChild (entry.file, entry.stamp, order));
    }

    sortChildren (children, order);
    listing.children = std::move (children);
}

PresetFolderScanner::Child PresetFolderScanner::makeChild (const File& file, const PresetFileFacts::Stamp& stamp, Order order)
{
    Child child;
    child.file = file;
    child.nameKey = File::getSeparatorString() + file.getFileName();

    if (stamp.isFolder)
    {
        child.stamp = stamp;
        child.orderNumber = getOrderPrefixNumber (file.getFileName());
    }
    else
    {
        refreshFile (child, stamp, order);
    }

    return child;
}

bool PresetFolderScanner::refreshFile (Child& child, const PresetFileFacts::Stamp& stamp, Order order)
{
    const auto orderBefore = child.orderNumber;

    child.stamp = stamp;
    child.isValidPreset = facts.isValidPresetFile (child.file, stamp);

    // Only the preset order reads a number from inside the file.
    child.orderNumber = order == Order::presetOrder && stamp.exists ? PresetOrderComparator (orderedExtension).getOrderNumber (child.file) : 0;
    // Example: a file whose order number goes from 3 to 1 returns true and its siblings are
    // re-sorted; in the natural order the number stays 0, so this is always false.
    return child.orderNumber != orderBefore;
}

void PresetFolderScanner::sortChildren (std::vector<Child>& children, Order order)
{
    // The same order as NaturalFolderOrderComparator and PresetOrderComparator give, on keys
    // worked out beforehand: children of one folder share everything before the separator that
    // precedes their names, so their names from that separator on compare as their full paths do.
    std::sort (children.begin(), children.end(), [order] (const Child& first, const Child& second)
    {
        // Folders come before files; then, in preset order only, the numbers decide (prefix
        // numbers for folders, numbers read from the file for files); then names compare
        // naturally, ignoring case.
        if (first.stamp.isFolder != second.stamp.isFolder)
            return first.stamp.isFolder;

        if (order == Order::presetOrder && first.orderNumber != second.orderNumber)
            return first.orderNumber < second.orderNumber;

        return first.nameKey.compareNatural (second.nameKey, false) < 0;
    });
}

void PresetFolderScanner::fillMenu (const File& folder, PopupMenu& menu, const File& currentPreset, const AddPresetItem& addPresetItem) const
{
    const auto found = listings.find (folder.getFullPathName());

    if (found == listings.end())
        return;

    for (const auto& child : found->second.children)
    {
        if (child.stamp.isFolder)
        {
            // Left out so the menu does not follow a link round for ever.
            if (child.leadsBackUp)
                continue;

            PopupMenu subMenu;
            fillMenu (child.file, subMenu, currentPreset, addPresetItem);
            // isAChildOf holds at any depth, so every submenu on the way down to the current
            // preset is ticked.
            menu.addSubMenu (stripOrderPrefix (child.file.getFileName()), std::move (subMenu), true, nullptr,
                             currentPreset.isAChildOf (child.file), 0);
        }
        else if (child.isValidPreset)
        {
            addPresetItem (child.file, menu);
        }
    }
}

} // namespace juce
