#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One GUI size: its id (also its item id in the size combo box and the value stored in the
    settings), the name shown and the scale applied.
*/
struct QVRGuiSizeOption
{
    int id = -1;
    juce::String name;
    float scale = 1.0f;
};

/** The editor's settings, mirrored from an XML file that is read once when the editor opens
    and written once when it closes. Anything the file held that this editor does not know
    stays in the tree and is written back.
*/
class QVREditorSettings
{
public:
    /** Reads `settingsFile` when it is a readable settings document; otherwise the tree is an
        empty "settings" tree that replaces the file when it is written.
    */
    explicit QVREditorSettings (const juce::File& settingsFile);

    /** Stores `id` as the size of the first "gui" child, which is added when missing. */
    void setGuiSize (int id);

    /** The size id that the first "gui" child holds, or `defaultId` when there is none. A
        value that is not a finite number within int's range gives 0, an id no size has.
    */
    int getGuiSize (int defaultId) const;

    /** Writes the tree to the file, creating its folders, through a temporary file that
        replaces the old one. Refuses an invalid tree and a path that holds something other
        than a regular file; true when the file was written.
    */
    bool write() const;

    juce::ValueTree tree { "settings" };
    juce::File file;
    juce::String guiType { "gui" };
    juce::String sizeProperty { "size" };

private:
    JUCE_LEAK_DETECTOR (QVREditorSettings)
};
