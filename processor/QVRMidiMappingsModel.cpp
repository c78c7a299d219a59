/*
 * Keeps the MIDI mapping list as immutable snapshots and converts it to and from XML trees and
 * files. Every load, restore and addition builds one whole new list inside mappings.update, then
 * posts at most one notification through callListeners. notifyListeners runs later on the message
 * thread through callAsync. Replacing and appending differ only in whether the old list is copied
 * first. Saving walks whichever snapshot is current at that moment and writes a "midi" root
 * holding the product name and a "mappings" child.
 */
#include "processor/QVRMidiMappingsModel.h"

#include "processor/QVRXmlFile.h"

namespace juce
{

namespace
{
const Identifier midiType { "midi" };
const Identifier mappingsType { "mappings" };
const Identifier mappingType { "mapping" };
const Identifier productProperty { "product" };
const Identifier typeProperty { "type" };
const Identifier signalProperty { "signal" };
const Identifier data1Property { "data1" };
const Identifier numberProperty { "number" };
const Identifier customValueProperty { "custom_value" };

constexpr size_t initialCapacity = 8;

// A missing property reads as a void var, which casts to 0, so an absent number or custom_value
// comes back as 0 rather than unset; lastValue is never read from a tree.
QVRMidiMapping mappingFromTree (const ValueTree& tree)
{
    QVRMidiMapping mapping;
    mapping.data1 = tree.getProperty (data1Property).toString();
    mapping.signal = (int) tree.getProperty (signalProperty);
    mapping.number = (int) tree.getProperty (numberProperty);
    mapping.type = (int) tree.getProperty (typeProperty);
    mapping.custom_value = (int) tree.getProperty (customValueProperty);
    return mapping;
}
} // namespace

QVRMidiMappingsModel::QVRMidiMappingsModel (const String& product,
                                            const String& maker,
                                            const String& extension,
                                            const File& applicationFolderToUse)
    : productName (product),
      makerName (maker),
      fileExtension (extension),
      modelFile (applicationFolderToUse, maker, product, "MIDI", extension),
      mappings ([]
                {
                    auto list = std::make_unique<MappingList>();
                    list->reserve (initialCapacity);
                    return std::unique_ptr<const MappingList> (std::move (list));
                }())
{
    // Makes the shared weak-reference holder now, so posting a notification from any thread
    // later only reads it.
    WeakReference<QVRMidiMappingsModel> { this };
}

QVRMidiMappingsModel::~QVRMidiMappingsModel()
{
    // Clearing the master reference here, before the members are destroyed, makes any callAsync
    // lambda still queued find null and do nothing.
    masterReference.clear();
}

void QVRMidiMappingsModel::loadFromFile (const File& file)
{
    loadFile (file, false);
}

void QVRMidiMappingsModel::reloadFromFile (const File& file)
{
    loadFile (file, true);
}

void QVRMidiMappingsModel::loadFile (const File& file, bool replace)
{
    // A file that is not a regular file with the model's extension publishes nothing.
    if (const auto xml = modelFile.load (file, currentFile))
        publish (ValueTree::fromXml (*xml), replace);
}

void QVRMidiMappingsModel::loadFromValueTree (const ValueTree& state)
{
    publish (state, false);
}

void QVRMidiMappingsModel::replaceFromValueTree (const ValueTree& state)
{
    publish (state, true);
}

void QVRMidiMappingsModel::publish (const ValueTree& state, bool replace)
{
    // A tree without a "mappings" child gives an invalid tree with no children, so numAdded is 0.
    // An append then posts nothing, while a replace still empties the list.
    const auto source = state.getChildWithName (mappingsType);
    const auto numAdded = source.getNumChildren();
    bool hadMappings = false;

    // One new list for the whole tree: adding the mappings one by one would copy the list each time.
    mappings.update ([&] (const MappingList& old)
                     {
                         // Read from the list this update actually replaces, inside the writer
                         // lock, so the test below sees what was removed.
                         hadMappings = ! old.empty();
                         auto next = std::make_unique<MappingList>();
                         // Example: replacing a list of 20 with a tree of 3 reserves jmax (8, 0 +
                         // 3) = 8; appending the same 3 to those 20 reserves 23.
                         next->reserve (jmax (initialCapacity, (replace ? 0 : old.size()) + (size_t) numAdded));

                         if (! replace)
                             next->insert (next->end(), old.begin(), old.end());

                         for (const auto& child : source)
                             next->push_back (mappingFromTree (child));

                         return std::unique_ptr<const MappingList> (std::move (next));
                     });

    // A replacement that only removed mappings changed the list all the same.
    if (numAdded > 0 || (replace && hadMappings))
        callListeners();
}

void QVRMidiMappingsModel::addMapping (const QVRMidiMapping& mapping)
{
    auto stored = mapping;
    // lastValue only reports the velocity that completed a learn, so it is cleared before the copy
    // enters the list.
    stored.lastValue = QVRMidiMapping::unset;

    mappings.update ([&stored] (const MappingList& old)
                     {
                         auto next = std::make_unique<MappingList>();
                         next->reserve (jmax (initialCapacity, old.size() + 1));
                         next->insert (next->end(), old.begin(), old.end());
                         next->push_back (stored);
                         return std::unique_ptr<const MappingList> (std::move (next));
                     });

    callListeners();
}

void QVRMidiMappingsModel::callListeners()
{
    // exchange returns the old flag. If it was already true, a post is already queued and will
    // report this change too, so only the first change after a notification posts.
    if (notificationPending.exchange (true))
        return;

    // The weak reference lets a callback that runs after the model is destroyed do nothing. The
    // constructor already made its holder, so this only reads it.
    MessageManager::callAsync ([weakThis = WeakReference<QVRMidiMappingsModel> (this)]
                               {
                                   if (auto* model = weakThis.get())
                                       model->notifyListeners();
                               });
}

void QVRMidiMappingsModel::notifyListeners()
{
    // An exchange rather than a store, so a change whose own post was skipped is seen by the
    // listeners called next; a change made after it posts again.
    notificationPending.exchange (false);
    listeners.call ([] (Listener& l) { l.mappingsChanged(); });
}

bool QVRMidiMappingsModel::saveToFile (const File& file) const
{
    return QVRXmlFile::writeTree (toValueTree(), file);
}

ValueTree QVRMidiMappingsModel::toValueTree() const
{
    ValueTree list (mappingsType);

    {
        // The guard is scoped so the snapshot is released before the root is built; while it is
        // held, writers cannot reclaim retired lists.
        const auto current = readMappings();

        for (const auto& mapping : *current)
        {
            ValueTree child (mappingType);
            child.setProperty (typeProperty, mapping.type, nullptr);
            child.setProperty (signalProperty, mapping.signal, nullptr);
            child.setProperty (data1Property, mapping.data1, nullptr);
            child.setProperty (numberProperty, mapping.number, nullptr);
            child.setProperty (customValueProperty, mapping.custom_value, nullptr);
            list.appendChild (child, nullptr);
        }
    }

    ValueTree root (midiType);
    root.setProperty (productProperty, productName, nullptr);
    root.appendChild (list, nullptr);
    return root;
}

QVRMidiMappingsModel::MappingList QVRMidiMappingsModel::getMappings() const
{
    // The copy is taken while the temporary guard lives, so it is whole even if a writer publishes
    // meanwhile.
    return *readMappings();
}

int QVRMidiMappingsModel::getNumMappings() const noexcept
{
    return (int) readMappings()->size();
}

} // namespace juce
