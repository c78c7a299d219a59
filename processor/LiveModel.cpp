/*
 * Holds a live set of ten groups of six scenes and moves it between value trees and files. The
 * constructor builds every group and scene up front, so loading only overwrites entries whose ids
 * are in range and never adds or removes any. Saving writes all of them back. Selecting a scene
 * sets the active and browse indices together, while stepping the browsed group touches only the
 * browse indices.
 */
#include "processor/LiveModel.h"

#include "processor/QVRXmlFile.h"

namespace juce
{

namespace
{
const Identifier liveType { "live" };
const Identifier groupsType { "groups" };
const Identifier groupType { "group" };
const Identifier sceneType { "scene" };
const Identifier productProperty { "product" };
const Identifier idProperty { "id" };
const Identifier descriptionProperty { "description" };
const Identifier presetProperty { "preset" };

bool isGroupIndex (int index) noexcept { return isPositiveAndBelow (index, LiveModel::numGroups); }
bool isSceneIndex (int index) noexcept { return isPositiveAndBelow (index, LiveModel::numScenes); }
} // namespace

LiveModel::LiveModel (const String& product,
                      const String& maker,
                      const String& extension,
                      const File& applicationFolderToUse)
    : productName (product),
      makerName (maker),
      fileExtension (extension),
      modelFile (applicationFolderToUse, maker, product, "Live", extension)
{
    // Ids match positions from construction on: group 3's fifth scene has group id 3 and scene id
    // 4.
    for (int g = 0; g < numGroups; ++g)
    {
        auto* group = groups.add (std::make_unique<LiveGroup>());
        group->id = g;

        for (int s = 0; s < numScenes; ++s)
            group->scenes.add (std::make_unique<LiveScene>())->id = s;
    }
}

void LiveModel::loadFromFile (const File& file)
{
    // When the model file yields no XML, groups, scenes and indices stay as they were.
    if (const auto xml = modelFile.load (file, currentFile))
        loadFromValueTree (ValueTree::fromXml (*xml));
}

void LiveModel::loadFromValueTree (const ValueTree& state)
{
    // A tree with no groups child has nothing to walk. A group listed twice is written twice, and
    // the later entry wins.
    for (const auto& groupTree : state.getChildWithName (groupsType))
    {
        // A missing id reads as 0, so a group without one overwrites group 0.
        const int groupIndex = groupTree.getProperty (idProperty);

        if (! isGroupIndex (groupIndex))
            continue;

        auto* group = groups.getUnchecked (groupIndex);
        group->description = groupTree.getProperty (descriptionProperty).toString();

        // Every child counts as a scene, whatever its type. Scenes not named here keep their
        // previous values.
        for (const auto& sceneTree : groupTree)
        {
            const int sceneIndex = sceneTree.getProperty (idProperty);

            if (! isSceneIndex (sceneIndex))
                continue;

            auto* scene = group->scenes.getUnchecked (sceneIndex);
            const auto path = sceneTree.getProperty (presetProperty).toString();

            // Only absolute paths name a preset: JUCE would resolve anything else against the
            // working folder or the home folder.
            scene->presetFile = path.startsWithChar ('~') || ! File::isAbsolutePath (path) ? File() : File (path);
            scene->id = sceneIndex;
        }
    }
}

void LiveModel::selectScene (int group, int scene, bool notify, bool force)
{
    const bool changed = scene != activeScene.load() || group != activeGroup.load();

    if (! isGroupIndex (group) || ! isSceneIndex (scene))
        return;

    // A scene whose preset is not a regular file is never selected, not even with force, and no
    // listener hears of it.
    if (! QVRXmlFile::isRegularFile (groups.getUnchecked (group)->scenes.getUnchecked (scene)->presetFile))
        return;

    // force lets the same scene be selected again so that listeners hear of it again.
    if (! changed && ! force)
        return;

    activeScene = scene;
    activeGroup = group;
    // Browsing moves onto the chosen scene, so a later stepBrowseGroup starts from here.
    browseGroup = group;
    browseScene = scene;

    if (notify)
        listeners.call ([scene, group] (Listener& l) { l.liveSceneSelected (scene, group); });
}

void LiveModel::stepBrowseGroup (int delta) noexcept
{
    const auto group = jlimit (0, numGroups - 1, browseGroup.load() + delta);
    browseGroup = group;
    // A browsed group other than the active one shows no scene (-1). For example, stepping 5 from
    // group 8 stops at 9, with scene -1 unless group 9 is active.
    browseScene = group == activeGroup.load() ? activeScene.load() : -1;
}

bool LiveModel::saveToFile (const File& file) const
{
    return QVRXmlFile::writeTree (toValueTree(), file);
}

ValueTree LiveModel::toValueTree() const
{
    ValueTree list (groupsType);

    for (const auto* group : groups)
        list.appendChild (groupToValueTree (*group), nullptr);

    ValueTree root (liveType);
    root.setProperty (productProperty, productName, nullptr);
    root.appendChild (list, nullptr);
    return root;
}

ValueTree LiveModel::groupToValueTree (const LiveGroup& group) const
{
    ValueTree tree (groupType);
    tree.setProperty (idProperty, group.id, nullptr);
    tree.setProperty (descriptionProperty, group.description, nullptr);

    for (const auto* scene : group.scenes)
    {
        ValueTree sceneTree (sceneType);
        sceneTree.setProperty (idProperty, scene->id, nullptr);
        // An empty File writes an empty path, and loadFromValueTree reads that back as an empty
        // File because it is not absolute.
        sceneTree.setProperty (presetProperty, scene->presetFile.getFullPathName(), nullptr);
        tree.appendChild (sceneTree, nullptr);
    }

    return tree;
}

File LiveModel::getScenePresetFile (int group, int scene) const
{
    if (! isGroupIndex (group) || ! isSceneIndex (scene))
        return {};

    return groups.getUnchecked (group)->scenes.getUnchecked (scene)->presetFile;
}

} // namespace juce
