#pragma once

#include "processor/QVRMidiMapping.h"
#include "processor/QVRModelFile.h"
#include "processor/QVRSnapshotCell.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

namespace juce
{

/** The MIDI mappings of one processor and the file they are kept in.

    The list is published as immutable snapshots: MIDI dispatch reads it on its own thread without
    waiting or allocating, while loads and additions on other threads publish a new list. Listeners
    hear of each added mapping on the message thread, never after the model is gone.
*/
class QVRMidiMappingsModel
{
public:
    using MappingList = std::vector<QVRMidiMapping>;
    using ReadGuard = QVRSnapshotCell<MappingList>::ReadGuard;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void mappingsChanged() = 0;
    };

    /** An empty applicationFolder means the user's application-data folder for the product. */
    QVRMidiMappingsModel (const String& productName,
                          const String& makerName,
                          const String& fileExtension,
                          const File& applicationFolder = {});
    ~QVRMidiMappingsModel();

    File getFolder() const       { return modelFile.getFolder(); }
    File getDefaultFile() const  { return modelFile.getDefaultFile(); }

    /** Records a valid mapping file as current and appends its mappings. */
    void loadFromFile (const File& file);

    /** Like loadFromFile, but the file's mappings replace those held, so loading the same file
        again (as every state restore does) never duplicates them.
    */
    void reloadFromFile (const File& file);

    void loadFromValueTree (const ValueTree& state);

    /** The tree's mappings replace those held. */
    void replaceFromValueTree (const ValueTree& state);

    /** Appends a copy whose lastValue is unset, and posts a notification. Not for the audio thread. */
    void addMapping (const QVRMidiMapping& mapping);

    /** Posts one mappingsChanged() on every listener to the message thread, unless one is
        still pending: that one will tell of this change too.
    */
    void callListeners();

    /** True from a change until the listeners have been told of it. */
    bool isNotificationPending() const noexcept { return notificationPending.load(); }

    /** Writes to currentFile, after making it the default file when it names none; a file of
        another extension is left alone.
    */
    void save() { if (modelFile.prepareSaveTarget (currentFile)) saveToFile (currentFile); }
    bool saveToFile (const File& file) const;
    ValueTree toValueTree() const;

    /** The current list, held for as long as the guard lives. Lock-free and allocation-free: for MIDI dispatch. */
    ReadGuard readMappings() const noexcept { return mappings.read(); }

    /** A copy of the current list, for menus and overlays. */
    MappingList getMappings() const;
    int getNumMappings() const noexcept;

    /** Frees replaced lists that no reader holds any more; MIDI dispatch calls it from the message thread. */
    void reclaimReplacedLists() { mappings.reclaim(); }
    size_t getNumReplacedListsPending() const { return mappings.getNumRetired(); }

    void addListener (Listener* listener)    { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }


    const String productName;
    const String makerName;
    const String fileExtension;

    /** The mapping file last loaded or chosen for saving; message thread or the host's state thread. */
    File currentFile;

private:
    void loadFile (const File& file, bool replace);
    void publish (const ValueTree& state, bool replace);
    void notifyListeners();

    const QVRModelFile modelFile;
    QVRSnapshotCell<MappingList> mappings;

    // Set by whichever thread changes the list, cleared on the message thread just before the
    // listeners are told, so a file of n mappings posts one call rather than n (JUCE's Linux
    // message queue takes n posts in about n squared time).
    std::atomic<bool> notificationPending { false };
    ListenerList<Listener, Array<Listener*, CriticalSection>> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QVRMidiMappingsModel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMidiMappingsModel)
};

} // namespace juce
