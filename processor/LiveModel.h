#pragma once

#include "processor/QVRModelFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace juce
{

/** One scene of a live set: the preset it loads. */
class LiveScene
{
public:
    File presetFile;
    int id = 0;
};

/** One group of six scenes. */
class LiveGroup
{
public:
    OwnedArray<LiveScene> scenes;
    int id = 0;
    String description { "Untitled group" };
};

/** The live set of one processor: ten groups of six scenes, each naming a preset, the active scene,
    the group being browsed, and the file the set is kept in.

    The active and browse indices are atomics, because MIDI dispatch steps the browsed group on its
    own thread while the message thread selects scenes. Groups, scenes and currentFile belong to the
    message thread (and to the host's state thread while it restores a state).
*/
class LiveModel
{
public:
    static constexpr int numGroups = 10;
    static constexpr int numScenes = 6;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void liveSceneSelected (int scene, int group) = 0;
        virtual void liveSetChanged() {}
    };

    /** An empty applicationFolder means the user's application-data folder for the product. */
    LiveModel (const String& productName,
               const String& makerName,
               const String& fileExtension,
               const File& applicationFolder = {});

    File getFolder() const       { return modelFile.getFolder(); }
    File getDefaultFile() const  { return modelFile.getDefaultFile(); }

    /** Records a valid live-set file as current and fills the groups and scenes it names. */
    void loadFromFile (const File& file);
    void loadFromValueTree (const ValueTree& state);

    /** Makes a scene whose preset file exists the active one; listeners hear of it when notify is set. */
    void selectScene (int group, int scene, bool notify, bool force);

    /** Moves the browsed group by delta within 0 to 9; lock-free, for MIDI dispatch on any thread. */
    void stepBrowseGroup (int delta) noexcept;

    /** Writes to currentFile, after making it the default file when it names none; a file of
        another extension is left alone.
    */
    void save() { if (modelFile.prepareSaveTarget (currentFile)) saveToFile (currentFile); }
    bool saveToFile (const File& file) const;
    ValueTree toValueTree() const;
    ValueTree groupToValueTree (const LiveGroup& group) const;

    /** The preset file of a scene, or an empty File for indices out of range. */
    File getScenePresetFile (int group, int scene) const;

    void addListener (Listener* listener)    { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    std::atomic<int> browseGroup { 0 };
    std::atomic<int> browseScene { -1 };
    const String productName;
    const String makerName;
    const String fileExtension;
    File currentFile;
    std::atomic<int> activeGroup { 0 };
    std::atomic<int> activeScene { -1 };
    OwnedArray<LiveGroup> groups;

private:
    const QVRModelFile modelFile;
    ListenerList<Listener, Array<Listener*, CriticalSection>> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveModel)
};

} // namespace juce
