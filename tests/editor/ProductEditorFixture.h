#pragma once

#include "MessagePump.h"
#include "ModalWindowTestSupport.h"
#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

/** A product processor whose models and editor settings live in a temporary folder, and the
    product's editors on it.
*/
class ProductEditorTest : public ::testing::Test, protected ProcessorFixture
{
protected:
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();

    std::unique_ptr<NorvessaOndrelAudioProcessorEditor> openEditor() const
    {
        return std::make_unique<NorvessaOndrelAudioProcessorEditor> (*processor);
    }

    /** The settings file of this processor's editors. */
    juce::File settingsFile() const { return folders.applicationFolder.getChildFile ("plugin.settings"); }

    /** A settings file whose "gui" child holds `size` as its text. */
    void writeSettings (const juce::String& size) const
    {
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<settings><gui size=\"" + size + "\"/></settings>\n"));
    }

    /** The "size" text the settings file holds, empty when there is none. */
    juce::String savedSize() const
    {
        const auto xml = juce::XmlDocument::parse (settingsFile());

        if (xml == nullptr)
            return {};

        if (auto* gui = xml->getChildByName ("gui"))
            return gui->getStringAttribute ("size");

        return {};
    }
};
