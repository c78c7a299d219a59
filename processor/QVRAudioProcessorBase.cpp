#include "processor/QVRAudioProcessorBase.h"

#include "processor/QVRXmlFile.h"
#include "processor/SharedConstants.h"

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int stateHeaderSize = 8;

const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier paramType { "PARAM" };

/** The XML of a state block, or null when the block is short, foreign, empty or not text we trust. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderSize)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + stateHeaderSize;
    const auto available = juce::jmin (declaredLength, sizeInBytes - stateHeaderSize);
    const auto* end = std::find (text, text + available, '\0');
    const auto length = (int) (end - text);

    // A state of ours is a few kilobytes; a larger text is refused before it is parsed, with the
    // same bound as the files we read.
    if (length > juce::QVRXmlFile::maximumFileSize)
        return {};

    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return juce::QVRXmlFile::parseText (juce::String::fromUTF8 (text, length));
}

/** The file a saved path names when it lies below `folder` without a "." or ".." step that
    could lead out of it; otherwise the empty File.
*/
juce::File fileInside (const juce::String& path, const juce::File& folder)
{
    const auto file = juce::QVRXmlFile::fileFromStatePath (path);

    if (! file.isAChildOf (folder))
        return {};

    for (const auto& step : juce::StringArray::fromTokens (path, juce::File::getSeparatorString(), {}))
        if (step == "." || step == "..")
            return {};

    return file;
}
} // namespace

//==============================================================================
QVRAudioProcessorBase::QVRAudioProcessorBase (const BusesProperties& buses,
                                              const juce::String& productName,
                                              const juce::String& makerName,
                                              const juce::QVRModelFolders& folders)
    : juce::AudioProcessor (buses),
      modelFolders (folders),
      presetModel (std::make_unique<juce::PresetManagerModel> (productName, makerName, "Default", "qvrpreset",
                                                               this, folders.presetsFolder)),
      midiMappingsModel (std::make_unique<juce::QVRMidiMappingsModel> (productName, makerName, "qvrmidi",
                                                                       folders.applicationFolder)),
      liveModel (std::make_unique<juce::LiveModel> (productName, makerName, "qvrliveset",
                                                    folders.applicationFolder)),
      midiDispatcher (*this, *presetModel, *midiMappingsModel, *liveModel)
{
    const auto defaultPreset = presetModel->getDefaultPresetFile();

    if (defaultPreset.getFullPathName().isNotEmpty())
        presetModel->currentPresetFile = defaultPreset;

    liveModel->addListener (this);
}

QVRAudioProcessorBase::~QVRAudioProcessorBase()
{
    // In case the most-derived destructor did not, though by now its members are gone.
    excludeMessageThread();
    liveModel->removeListener (this);
}

//==============================================================================
const juce::String QVRAudioProcessorBase::getName() const
{
    return ondrel::productName;
}

void QVRAudioProcessorBase::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    blockSize = maximumExpectedSamplesPerBlock;
}

void QVRAudioProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    passThrough (buffer);
}

void QVRAudioProcessorBase::passThrough (juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = juce::jmax (0, numInputs); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (numOutputs == 2 && numInputs == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

const juce::String QVRAudioProcessorBase::getProgramName (int)
{
    // Hosts and validators expect every program to have a name.
    return "Default";
}

bool QVRAudioProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (output != mono && output != stereo)
        return false;

    if (input == output)
        return true;

    return input == mono && output == stereo;
}

//==============================================================================
void QVRAudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (presetLock);
    auto copy = parameterTree.copyState();
    auto additionalData = getOrCreateChildWithId (QVR::StateKeys::additionalData, copy);

    const auto liveFile = liveModel->currentFile.getFileName().isEmpty() ? liveModel->getDefaultFile()
                                                                        : liveModel->currentFile;
    const auto mappingsFile = midiMappingsModel->currentFile.getFileName().isEmpty()
                                  ? midiMappingsModel->getDefaultFile()
                                  : midiMappingsModel->currentFile;

    additionalData.setProperty (QVR::StateKeys::scene, liveModel->activeScene.load(), nullptr);
    additionalData.setProperty (QVR::StateKeys::sceneGroup, liveModel->activeGroup.load(), nullptr);
    additionalData.setProperty (QVR::StateKeys::guiLastView, guiLastView, nullptr);
    additionalData.setProperty (QVR::StateKeys::inputMode, inputMode, nullptr);
    additionalData.setProperty (QVR::StateKeys::presetChanged,
                                presetModel->presetModified.load() ? "changed" : "not_changed", nullptr);
    additionalData.setProperty (QVR::StateKeys::liveSetFile, liveFile.getFullPathName(), nullptr);
    additionalData.setProperty (QVR::StateKeys::midiMappingsFile, mappingsFile.getFullPathName(), nullptr);

    storeAdditionalData (additionalData);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);

    if (liveSetsEnabled)
        liveModel->save();

    if (midiMappingsEnabled)
        midiMappingsModel->save();
}

void QVRAudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const juce::ScopedLock lock (presetLock);
    const auto ownType = parameterTree.state.getType();

    // Compared here rather than through hasTagName, which accepts a case-only difference but
    // flags it as a mistake in debug builds, whereas we accept such blocks on purpose.
    if (xml->getTagName().equalsIgnoreCase (ownType.toString()))
    {
        // A block whose tag differs only in case is ours too, but the tree keeps our own type,
        // so the presets saved afterwards stay loadable.
        juce::ValueTree restored (ownType);
        restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
        replaceParameterTree (restored);
    }

    restoreAdditionalData (getOrCreateChildWithId (QVR::StateKeys::additionalData, parameterTree.state));
}

void QVRAudioProcessorBase::storeAdditionalData (juce::ValueTree) {}

void QVRAudioProcessorBase::restoreAdditionalData (juce::ValueTree additionalData)
{
    const auto text = [&additionalData] (const juce::Identifier& key)
    { return additionalData.getProperty (key).toString(); };

    presetPath = text (QVR::StateKeys::presetPath);

    // The path comes from outside: it names the current preset only inside our presets folder,
    // so nothing elsewhere is ever taken for a preset of ours. A preset no longer there to load
    // is named all the same, marked missing, so the values are never shown as another preset's.
    if (const auto file = fileInside (presetPath, presetModel->getPresetsFolder()); file != juce::File())
    {
        presetModel->currentPresetFile = file;
        presetModel->currentPresetMissing = ! presetModel->isValidPresetFile (file);
    }

    liveModel->loadFromFile (juce::QVRXmlFile::fileFromStatePath (text (QVR::StateKeys::liveSetFile)));
    liveModel->selectScene (text (QVR::StateKeys::sceneGroup).getIntValue(),
                            text (QVR::StateKeys::scene).getIntValue(),
                            false,
                            false);
    midiMappingsModel->reloadFromFile (
        juce::QVRXmlFile::fileFromStatePath (text (QVR::StateKeys::midiMappingsFile)));
    guiLastView = text (QVR::StateKeys::guiLastView).getIntValue();
    setInputMode (text (QVR::StateKeys::inputMode).getIntValue());
    presetModel->presetModified = text (QVR::StateKeys::presetChanged) == "changed";
}

juce::ValueTree QVRAudioProcessorBase::getOrCreateChildWithId (const juce::String& id, juce::ValueTree& tree)
{
    for (auto child : tree)
        if (child.getProperty (idProperty).toString() == id)
            return child;

    juce::ValueTree child (paramType);
    child.setProperty (idProperty, id, nullptr);
    tree.appendChild (child, nullptr);
    return child;
}

//==============================================================================
void QVRAudioProcessorBase::handleMidiEvents (juce::MidiBuffer& midiMessages)
{
    midiDispatcher.handleMidiEvents (midiMessages);
}

void QVRAudioProcessorBase::parameterChanged (const juce::String&, float)
{
    presetModel->presetModified = true;
}

std::unique_ptr<juce::XmlElement> QVRAudioProcessorBase::createPresetXml()
{
    const juce::ScopedLock lock (presetLock);
    getOrCreateChildWithId (QVR::StateKeys::additionalData, parameterTree.state);

    // A flushed copy, so the preset carries the latest parameter values.
    auto xml = parameterTree.copyState().createXml();

    if (auto* additionalData = xml->getChildByAttribute ("id", QVR::StateKeys::additionalData))
    {
        for (const auto& key : { QVR::StateKeys::presetPath, QVR::StateKeys::presetChanged,
                                 QVR::StateKeys::guiLastView, QVR::StateKeys::inputMode,
                                 QVR::StateKeys::sceneGroup, QVR::StateKeys::scene,
                                 QVR::StateKeys::liveSetFile, QVR::StateKeys::midiMappingsFile })
            additionalData->removeAttribute (key);

        additionalData->setAttribute (QVR::StateKeys::presetVersion, "1.0.0");
    }

    return xml;
}

bool QVRAudioProcessorBase::loadPresetFile (const juce::File& file, int mode)
{
    const juce::ScopedLock lock (presetLock);

    if (mode == 0)
    {
        // Read once and use what was read: the file may have changed since it was validated.
        const auto xml = juce::QVRXmlFile::readFile (file);

        if (xml == nullptr || xml->getTagName() != getPresetTag())
            return false;

        auto presetTree = juce::ValueTree::fromXml (*xml);
        presetStateLoading (presetTree);
        replaceParameterTree (presetTree);
    }

    presetFileLoaded (file.getFullPathName(),
                      getOrCreateChildWithId (QVR::StateKeys::additionalData, parameterTree.state));
    return true;
}

void QVRAudioProcessorBase::presetStateLoading (juce::ValueTree) {}

void QVRAudioProcessorBase::presetFileLoaded (const juce::String& presetFilePath, juce::ValueTree additionalData)
{
    additionalData.setProperty (QVR::StateKeys::presetPath, presetFilePath, nullptr);
    additionalData.setProperty (QVR::StateKeys::presetChanged, "not_changed", nullptr);
    presetPath = presetFilePath;
    presetModel->presetModified = false;
}

void QVRAudioProcessorBase::tempoChanged (double) {}

void QVRAudioProcessorBase::liveSceneSelected (int scene, int group)
{
    presetModel->loadPreset (liveModel->getScenePresetFile (group, scene), false);
}

void QVRAudioProcessorBase::setInputMode (int mode)
{
    inputMode = mode;
}

//==============================================================================
void QVRAudioProcessorBase::replaceParameterTree (const juce::ValueTree& newTree)
{
    auto tree = newTree.createCopy();
    sanitiseParameterValues (tree);
    parameterTree.replaceState (tree);
}

void QVRAudioProcessorBase::sanitiseParameterValues (juce::ValueTree& tree) const
{
    // JUCE's tree state takes a parameter's value from the first child with its id, whatever
    // the child's type, so every child with a value is checked.
    for (auto child : tree)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        auto* parameter = parameterTree.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto value = (double) child.getProperty (valueProperty);

        if (! std::isfinite (value))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else if (value < range.start || value > range.end)
            child.setProperty (valueProperty, juce::jlimit ((double) range.start, (double) range.end, value), nullptr);
    }
}
