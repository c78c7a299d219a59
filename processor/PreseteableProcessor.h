#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** What the preset library needs of a processor: load a preset file, make preset XML,
    and name the root tag that preset files carry.
*/
class PreseteableProcessor
{
public:
    virtual ~PreseteableProcessor() = default;

    /** Mode 0 loads the file into the processor and records it; any other mode only records it.
        False when the file could not be read as a preset at the moment of loading: nothing changed then.
    */
    virtual bool loadPresetFile (const File& file, int mode) = 0;

    /** The processor's state as preset XML, owned by the caller; never null. */
    virtual std::unique_ptr<XmlElement> createPresetXml() = 0;

    virtual String getPresetTag() = 0;

    /** Held (re-entrantly) by every state restore, state copy and preset load, rename or
        overwrite, so the preset in effect and the values that play always change together,
        whichever threads the host and the editor use. The audio thread never takes it.
    */
    virtual const CriticalSection& getPresetLock() const noexcept = 0;
};

} // namespace juce
