/*
 * Tests for how the processor saves and restores its host state and loads preset files. Helpers
 * build state blocks by hand: four magic bytes, a 32-bit length, UTF-8 XML and a trailing zero
 * byte. The length field can be set to any value, so headers that disagree with their data can be
 * tested. Most tests follow one pattern: build or save a block, feed it to setStateInformation,
 * then compare the parameters, the instance keys, the preset model and the engine settings. The
 * preset tests use a fixture with its own folders, so each case can create, replace or delete
 * preset files and check that nothing else on disk changes.
 */
#include "ProcessorTestSupport.h"
#include "processor/SharedConstants.h"
#include "processor/UserPresetWriter.h"

#include <gtest/gtest.h>

#include <optional>

namespace ids = ondrel::ParameterIDs;

namespace
{
// Returns the processor's saved state as the host would store it; each call gives a new block.
juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Skips the 8-byte header (magic and length) and drops the trailing zero, so it reads size - 9
// bytes. The length field is ignored, which lets tests take the text out of blocks with a wrong
// length.
juce::String stateText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** A state block in the host format around any text, with a chosen length field. */
juce::MemoryBlock makeBlock (const juce::String& text, std::optional<juce::int32> lengthField = {})
{
    // Uses the same layout the BlockLayout test checks: magic, length, text, zero. A
    // MemoryOutputStream writes the int little-endian, which matches what that test reads back.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    const auto utf8 = text.toRawUTF8();
    // The length counts UTF-8 bytes, not characters, and leaves out the zero byte written at the
    // end.
    const auto numBytes = (juce::int32) std::strlen (utf8);
    // If no value is given, the length is the true byte count; passing one makes a block whose
    // header lies about its text.
    out.writeInt (lengthField.value_or (numBytes));
    out.write (utf8, (size_t) numBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Builds the text of a preset file: CRLF line ends, optional root attributes, the given PARAM
// lines, and an additional_data child that holds only a preset_version.
juce::String presetText (const juce::String& rootAttributes, const juce::String& params)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<norvessa_ondrel " + rootAttributes + ">\r\n"
           + params + "  <PARAM id=\"additional_data\" preset_version=\"1.0.0\"/>\r\n</norvessa_ondrel>\r\n";
}

// One PARAM line in the same indented, CRLF form that presetText uses, so both can be joined into
// a preset file.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\r\n";
}

/** Distinct from every default, on every parameter's interval. */
const std::map<juce::String, float> distinctValues {
    { ids::depth, 70 }, { ids::rate, 30.5f }, { ids::sensitivity, 200 }, { ids::filter, 80.5f },
    { ids::noise, 10 }, { ids::smooth, 20 }, { ids::in, 3 }, { ids::out, -3 }, { ids::mix, 60 },
    { ids::doubleMode, 1 }, { ids::highPass, 1 }, { ids::bypass, 0 },
};

// Turns distinctValues into PARAM lines; std::map keeps them in key order, so the text is the same
// on every run.
juce::String distinctParams()
{
    juce::String params;
    for (const auto& [id, value] : distinctValues)
        params << param (id, juce::String (value));
    return params;
}

// Reads a key straight from the live tree's additional_data child. If that child or key is
// missing, the empty var converts to an empty string.
juce::String additionalDataValue (NorvessaOndrelAudioProcessor& processor, const juce::String& key)
{
    return processor.getParameterTree().state.getChildWithProperty ("id", QVR::StateKeys::additionalData)
        .getProperty (key).toString();
}
} // namespace

//==============================================================================
TEST (ProcessorState, BlockLayoutIsMagicLengthSingleLineXmlAndZero)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto block = saveState (*processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // At least nine bytes are needed for the 8-byte header and the zero at the end; the test
    // requires more than that, so at least one byte of text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length field counts only the text: total size minus 4 magic, 4 length and 1 zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = stateText (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <norvessa_ondrel>"));
    // containsAnyOf checks each character, so one CR or one LF anywhere fails the test: the saved
    // XML must be a single line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST (ProcessorState, FreshProcessorSavesItsInstanceKeysInOrder)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    // A fresh live tree has no additional_data child; the test later checks that saving does not
    // add one.
    EXPECT_FALSE (processor->getParameterTree().state.getChildWithProperty ("id", "additional_data").isValid());

    const auto xml = juce::parseXML (stateText (saveState (*processor)));
    ASSERT_NE (xml, nullptr);
    // 13 children: the 12 parameters listed in distinctValues, plus additional_data as the last
    // one, at index 12.
    EXPECT_EQ (xml->getNumChildElements(), 13);
    EXPECT_EQ (xml->getNumAttributes(), 0);

    const auto* data = xml->getChildByAttribute ("id", "additional_data");
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (data, xml->getChildElement (12)) << "additional_data comes after the parameters";

    // The order matters: the loop below compares each attribute name and value by position, not
    // only whether it is present.
    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "id", "additional_data" },
        { "paramScene", "-1" },
        { "paramSceneGroup", "0" },
        { "gui_last_view", "-1" },
        { "input_mode", "1" },
        { "preset_changed", "not_changed" },
        { "last_live_set_file", processor->liveModel->getDefaultFile().getFullPathName() },
        { "last_midi_mappings_file", processor->midiMappingsModel->getDefaultFile().getFullPathName() },
    };

    // Checking the count first makes sure there are no extra keys, and stops the indexed loop from
    // reading past the expected list.
    ASSERT_EQ (data->getNumAttributes(), (int) expected.size());
    for (int i = 0; i < (int) expected.size(); ++i)
    {
        EXPECT_EQ (data->getAttributeName (i), expected[(size_t) i].first);
        EXPECT_EQ (data->getAttributeValue (i), expected[(size_t) i].second);
    }

    EXPECT_FALSE (processor->getParameterTree().state.getChildWithProperty ("id", "additional_data").isValid())
        << "the keys go into the saved copy only";
    // The live set and MIDI mapping paths saved above are only default file names; none of those
    // files is created on disk.
    EXPECT_FALSE (fixture.root.get().getChildFile ("Application").exists()) << "saving writes no model files";
}

TEST (ProcessorState, SavingTwiceGivesIdenticalBlocks)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    setParameter (*processor, ids::depth, 33);
    // Two saves of the same state must match byte for byte; later tests rely on this to compare
    // blocks for equality.
    EXPECT_EQ (saveState (*processor), saveState (*processor));
}

TEST (ProcessorState, RoundTripRestoresEveryParameterKeyAndTheEngine)
{
    ProcessorFixture fixture;
    auto source = fixture.makeProcessor();

    // Setting every parameter away from its default means a restore that skips any parameter shows
    // up as a wrong value.
    for (const auto& [id, value] : distinctValues)
        setParameter (*source, id, value);

    source->guiLastView = 4;
    source->inputMode = 2;
    // The instance keys set above travel in the additional_data child of this block.
    const auto block = saveState (*source);

    auto restored = fixture.makeProcessor();
    // The target is a second processor from the same fixture, so only the block carries the values
    // across.
    restored->setStateInformation (block.getData(), (int) block.getSize());

    for (const auto& [id, value] : distinctValues)
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (parameterValue (*restored, id), value);
    }

    EXPECT_EQ (restored->guiLastView, 4);
    EXPECT_EQ (restored->inputMode, 2);
    // setParameter marked the source's preset as modified, and the block carries that flag across
    // through preset_changed.
    EXPECT_TRUE (restored->presetModel->presetModified.load()) << "the source's preset was modified";
    // Saving the restored processor gives back the exact block, so nothing is lost or added on the
    // way.
    EXPECT_EQ (saveState (*restored), block);

    // The engine plays what the restored parameters say.
    EXPECT_FLOAT_EQ (restored->engine.settings.depth.load(), 0.7f);
    // The sensitivity parameter (200 in distinctValues) shows up unchanged as the engine's lower
    // envelope limit in Hz.
    EXPECT_FLOAT_EQ (restored->engine.settings.envelopeMinHz.load(), 200.0f);
    EXPECT_FLOAT_EQ (restored->engine.settings.mix.load(), 0.6f);
    // highPass is on in distinctValues; the restored engine's filter at index 1 shows a cutoff of
    // 150 Hz.
    EXPECT_FLOAT_EQ (restored->engine.highPass[1].cutoffHz.load(), 150.0f);
    // The generator step is compared against the source rather than a fixed number; matching it
    // shows the rate reached the engine the same way in both.
    EXPECT_EQ (restored->engine.generator1.increment.load(), source->engine.generator1.increment.load());
}

TEST (ProcessorState, RestoringValuesEqualToTheCurrentOnesStillReachesTheEngine)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    // This engine value no longer matches the mix parameter, which is still at its default of 100.
    processor->engine.settings.mix = 0.25f; // something the parameters do not say

    const auto block = saveState (*processor);
    // Every parameter in the block equals its current value, so a restore that only applied
    // changed values would leave the engine at 0.25.
    processor->setStateInformation (block.getData(), (int) block.getSize());

    // Mix 100 reaches the engine as 1.0; this shows the restore pushed every value, changed or
    // not.
    EXPECT_FLOAT_EQ (processor->engine.settings.mix.load(), 1.0f);
}

TEST (ProcessorState, HostileBlocksLeaveTheProcessorAsItWas)
{
    struct Case { const char* name; juce::MemoryBlock block; };

    // Made in a separate processor with depth 5, so a restore that wrongly succeeded would show up
    // as a depth change away from 42.
    const auto valid = stateText ([]
    {
        ProcessorFixture f;
        auto p = f.makeProcessor();
        setParameter (*p, ids::depth, 5);
        return saveState (*p);
    }());

    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    // Header only: the magic and a length field that claims text, but no text and no trailing zero
    // follow.
    cases.push_back ({ "8 bytes", juce::MemoryBlock ("VC2!\x10\0\0\0", 8) });
    {
        auto bad = makeBlock (valid);
        // Only the first magic byte changes; the rest of the block stays valid, so the magic check
        // alone must refuse it.
        static_cast<char*> (bad.getData())[0] = 'X';
        cases.push_back ({ "bad magic", bad });
    }
    cases.push_back ({ "length 0", makeBlock (valid, 0) });
    // The length fields 0 and -5 sit in front of good text, so only the header is wrong.
    cases.push_back ({ "negative length", makeBlock (valid, -5) });
    cases.push_back ({ "not XML", makeBlock ("this is not xml at all") });
    cases.push_back ({ "truncated XML", makeBlock (valid.substring (0, valid.length() / 2)) });
    {
        // The length 6 covers the six text bytes, and two of them are not valid UTF-8; the zero is
        // appended to keep the usual layout.
        juce::MemoryBlock invalidUtf8 ("VC2!\x06\0\0\0<a\xff\xfe/>", 14);
        invalidUtf8.append ("\0", 1);
        cases.push_back ({ "invalid UTF-8", invalidUtf8 });
    }
    // The entity refers to itself, so a parser that expanded it would never finish; the block must
    // still be refused with no effect.
    cases.push_back ({ "DOCTYPE with entities",
                       makeBlock ("<?xml version=\"1.0\"?><!DOCTYPE norvessa_ondrel [<!ENTITY a \"&a;&a;\">]>"
                                  "<norvessa_ondrel><PARAM id=\"paramDepth\" value=\"&a;\"/></norvessa_ondrel>") });
    cases.push_back ({ "an attribute named twice in one tag",
                       makeBlock (valid.replace ("<norvessa_ondrel>", "<norvessa_ondrel a=\"1\" a=\"2\">")) });
    {
        // Valid in every other way: only its size, just over the 1 MiB bound, refuses it.
        const auto padding = juce::String::repeatedString ("x", 1024 * 1024);
        // The padding alone is 1 MiB, so with the rest of the valid text added the block goes over
        // the bound.
        cases.push_back ({ "a valid state over 1 MiB",
                           makeBlock (valid.replace ("<norvessa_ondrel>", "<norvessa_ondrel padding=\"" + padding + "\">")) });
    }
    // Seed 7 makes the 4096 random bytes the same on every run, so a failure can be repeated.
    cases.push_back ({ "random bytes", [] { juce::MemoryBlock m (4096); juce::Random r (7); r.fillBitsRandomly (m.getData(), m.getSize()); return m; }() });

    // Each case gets its own fixture and processor, so one case's files or state cannot affect
    // another.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();
        setParameter (*processor, ids::depth, 42);
        processor->guiLastView = 3;
        // Saved after depth 42 and view 3 are set, so the compare below catches any change,
        // including to instance keys.
        const auto before = saveState (*processor);

        processor->setStateInformation (c.block.getData(), (int) c.block.getSize());

        // Byte-equal blocks mean parameters, instance keys and tree attributes all survived the
        // refused restore.
        EXPECT_EQ (saveState (*processor), before);
        EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 42.0f);
    }
}

TEST (ProcessorState, AStateOfExactly1MiBStillRestores)
{
    ProcessorFixture fixture;
    auto source = fixture.makeProcessor();
    setParameter (*source, ids::depth, 5);
    const auto valid = stateText (saveState (*source));

    const auto tag = juce::String ("<norvessa_ondrel padding=\"\">");
    ASSERT_TRUE (valid.contains ("<norvessa_ondrel>"));
    // The tag adds 28 - 17 = 11 bytes beyond the plain tag, so padding = 1 MiB - valid bytes - 11
    // makes the text exactly 1024 * 1024 bytes.
    const auto paddingLength = 1024 * 1024 - (int) valid.getNumBytesAsUTF8() - (tag.length() - 17);
    const auto text = valid.replace ("<norvessa_ondrel>", "<norvessa_ondrel padding=\"" + juce::String::repeatedString ("x", paddingLength) + "\">");
    // This makes sure the arithmetic above hit the bound exactly, so the test checks the edge and
    // not a smaller size.
    ASSERT_EQ ((int) text.getNumBytesAsUTF8(), 1024 * 1024);

    auto processor = fixture.makeProcessor();
    const auto block = makeBlock (text);
    processor->setStateInformation (block.getData(), (int) block.getSize());

    // Together with the over-1 MiB case, this shows the bound includes 1 MiB: that size restores,
    // anything larger is refused.
    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 5.0f);
}

// JUCE reads a "base64:" attribute as a block of the size written before its dot.
TEST (ProcessorState, Base64ValuesWithImpossibleSizesDoNotStopTheRestore)
{
    // Each size is negative, at an int32 limit, or far larger than the four base64 characters that
    // follow the dot.
    for (const auto* size : { "-1", "-2147483648", "2147483647", "1000000" })
    {
        SCOPED_TRACE (size);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();
        const auto block = makeBlock (presetText ({}, "  <PARAM id=\"paramDepth\" value=\"12\" base64:blob=\""
                                                          + juce::String (size) + ".AAAA\"/>\r\n"));

        processor->setStateInformation (block.getData(), (int) block.getSize());

        // The bad attribute is on the same element as the value, and the depth is still read from
        // it.
        EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 12.0f);
    }
}

TEST (ProcessorState, LengthLargerThanTheDataReadsToTheEnd)
{
    ProcessorFixture fixture;
    auto source = fixture.makeProcessor();
    setParameter (*source, ids::mix, 20);
    const auto text = stateText (saveState (*source));

    auto processor = fixture.makeProcessor();
    // 1 << 30 is far beyond the block's size; reading goes as far as the data that exists and no
    // further.
    const auto block = makeBlock (text, 1 << 30);
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::mix), 20.0f);
}

TEST (ProcessorState, ForeignTagKeepsParametersAndReappliesOwnKeys)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    setParameter (*processor, ids::depth, 12);

    // The root tag is not this processor's, and it holds a depth of 90.
    const auto block = makeBlock ("<other_plugin><PARAM id=\"paramDepth\" value=\"90\"/></other_plugin>");
    processor->setStateInformation (block.getData(), (int) block.getSize());

    // The depth of 90 inside the foreign tag is ignored; the earlier 12 stays.
    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 12.0f);
    // The block has no additional_data, so the keys are read back from the processor's own tree,
    // where guiLastView is missing and reads as 0.
    EXPECT_EQ (processor->guiLastView, 0) << "missing keys of our own tree read as 0";
    EXPECT_FALSE (processor->presetModel->presetModified.load());
}

TEST (ProcessorState, TagInOtherCaseIsAcceptedButTheTreeKeepsOurType)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    // The root tag is upper case; the test shows it is still accepted as this processor's own tag.
    const auto block = makeBlock ("<NORVESSA_ONDREL>" + param (ids::depth, "77") + "</NORVESSA_ONDREL>");

    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 77.0f);
    // The values are taken in, but the tree keeps its own lower-case type, so later saves and
    // presets use the usual tag.
    EXPECT_EQ (processor->getParameterTree().state.getType().toString(), "norvessa_ondrel");
    EXPECT_EQ (processor->createPresetXml()->getTagName(), "norvessa_ondrel");
}

TEST (ProcessorState, NonFiniteAndOutOfRangeValuesNeverReachTheEngine)
{
    struct Case { const char* value; float expectedDepth; };
    // Non-finite values give the default of 50. Finite values are clamped to 0..100: 1e9 becomes
    // 100 and -40 becomes 0. The huge exponents overflow to infinity and so also give 50.
    const Case cases[] = { { "nan", 50 }, { "inf", 50 }, { "-inf", 50 }, { "1e9", 100 }, { "-40", 0 },
                           { "1e39000000000", 50 }, { "-1e39000000000", 50 } };

    // JUCE's tree state takes a value from the first child with the parameter's id, of any type.
    for (const juce::String element : { "PARAM", "OTHER" })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (element + " " + c.value);
            ProcessorFixture fixture;
            auto processor = fixture.makeProcessor();
            // Starting from 20, not the default 50, shows that the 50 results come from resetting
            // to the default, not from leaving the value alone.
            setParameter (*processor, ids::depth, 20);

            const auto block = makeBlock ("<norvessa_ondrel>" + param (ids::depth, c.value).replace ("PARAM", element)
                                          + "</norvessa_ondrel>");
            processor->setStateInformation (block.getData(), (int) block.getSize());

            EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), c.expectedDepth);
            // Depth reaches the engine divided by 100, for example 100 becomes 1.0, in both the
            // settings and generator1.
            EXPECT_FLOAT_EQ (processor->engine.settings.depth.load(), c.expectedDepth / 100.0f);
            EXPECT_FLOAT_EQ (processor->engine.generator1.depth.load(), c.expectedDepth / 100.0f);
        }
    }
}

TEST (ProcessorState, StateWithoutAdditionalDataResetsTheInstanceKeys)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->guiLastView = 2;
    processor->presetModel->presetModified = true;

    // A state with only the rate parameter and no additional_data child.
    const auto block = makeBlock ("<norvessa_ondrel>" + param (ids::rate, "10") + "</norvessa_ondrel>");
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::rate), 10.0f);
    // Every instance key goes back to its empty or zero value, and the preset's modified flag is
    // cleared.
    EXPECT_EQ (processor->presetPath, "");
    EXPECT_EQ (processor->guiLastView, 0);
    EXPECT_EQ (processor->inputMode, 0);
    EXPECT_FALSE (processor->presetModel->presetModified.load());
    // After the restore the live tree has an additional_data child again, even though the block
    // had none.
    EXPECT_TRUE (processor->getParameterTree().state.getChildWithProperty ("id", "additional_data").isValid());
}

TEST (ProcessorState, PresetPathBecomesCurrentOnlyForOurOwnValidPresets)
{
    ProcessorFixture fixture;
    const auto userFolder = fixture.folders.presetsFolder.getChildFile ("User").getChildFile ("Bank");
    ASSERT_TRUE (userFolder.createDirectory());
    // A preset inside the presets folder; only an absolute path to such a file becomes current.
    const auto ownPreset = userFolder.getChildFile ("Mine.norvessa");
    ASSERT_TRUE (ownPreset.replaceWithText (presetText ("", param (ids::depth, "10"))));

    // A valid preset outside the presets folder; it is used as the target of the escaping-path
    // case below.
    const auto outside = fixture.root / "outside.norvessa";
    ASSERT_TRUE (outside.replaceWithText (presetText ("", param (ids::depth, "10"))));

    // Never written, so this path names a file inside the folder that does not exist.
    const auto gone = userFolder.getChildFile ("Gone.norvessa");

    // A file of our folder that is not there to load is still named, but as missing.
    struct Case { const char* name; juce::String path; std::optional<juce::File> current; bool missing; };
    // Cases with no current file expect the one the processor had before. The path is refused
    // because it is outside the folder, relative, home-relative or escapes with "..".
    const Case cases[] = {
        { "own valid preset", ownPreset.getFullPathName(), ownPreset, false },
        { "valid preset outside the presets folder", outside.getFullPathName(), std::nullopt, false },
        { "relative path", "User/Bank/Mine.norvessa", std::nullopt, false },
        { "home-relative path", "~/Mine.norvessa", std::nullopt, false },
        { "escaping the folder", fixture.folders.presetsFolder.getFullPathName() + "/../outside.norvessa", std::nullopt, false },
        { "missing file", gone.getFullPathName(), gone, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = fixture.makeProcessor();
        // Captured per processor, so the check below can show that a refused path leaves the
        // current file as it was.
        const auto before = processor->presetModel->currentPresetFile.get();

        const auto block = makeBlock ("<norvessa_ondrel><PARAM id=\"additional_data\" preset_path=\""
                                      + c.path + "\"/></norvessa_ondrel>");
        processor->setStateInformation (block.getData(), (int) block.getSize());

        // presetPath keeps the text from the state even when the path is refused, so saving again
        // writes the same text.
        EXPECT_EQ (processor->presetPath, c.path) << "the text is kept";
        EXPECT_EQ (processor->presetModel->currentPresetFile, c.current.value_or (before));
        // Only the file inside the folder that does not exist is flagged missing; every other case
        // clears or leaves the flag false.
        EXPECT_EQ (processor->presetModel->currentPresetMissing.load(), c.missing);
    }
}

TEST (ProcessorState, AStateWhosePresetIsGoneNamesItAsMissingAndWritesNothing)
{
    enum class Fate { deleted, notXml, anotherProductsPreset };

    struct Case { const char* name; Fate fate; bool changed; };
    const Case cases[] = {
        { "deleted, saved unchanged", Fate::deleted, false },
        { "deleted, saved changed", Fate::deleted, true },
        { "replaced by text that is not XML, saved unchanged", Fate::notXml, false },
        { "replaced by text that is not XML, saved changed", Fate::notXml, true },
        { "replaced by another product's preset, saved unchanged", Fate::anotherProductsPreset, false },
        { "replaced by another product's preset, saved changed", Fate::anotherProductsPreset, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture fixture;
        // The two factory presets differ only in depth (30 and 80), so the depth shows which one's
        // values are in effect.
        ASSERT_TRUE (fixture.factoryFolder().createDirectory());
        const auto driftwater = fixture.factoryFolder().getChildFile ("Driftwater.norvessa");
        const auto slowTide = fixture.factoryFolder().getChildFile ("Slow Tide.norvessa");
        ASSERT_TRUE (driftwater.replaceWithText (presetText ("type=\"factory\"", param (ids::depth, "30"))));
        ASSERT_TRUE (slowTide.replaceWithText (presetText ("type=\"factory\"", param (ids::depth, "80"))));

        const auto bank = fixture.folders.presetsFolder.getChildFile ("User").getChildFile ("Bank 1");
        ASSERT_TRUE (bank.createDirectory());
        const auto goneSoon = bank.getChildFile ("Gone Soon.norvessa");

        juce::MemoryBlock session;
        {
            auto first = fixture.makeProcessor();
            auto& model = *first->presetModel;
            // The user preset is saved from Slow Tide's values, so the session holds depth 80.
            model.loadPreset (slowTide, false);
            ASSERT_TRUE (juce::UserPresetWriter (model, *first).saveAsUserPreset (goneSoon));
            ASSERT_EQ (model.currentPresetFile, goneSoon);

            if (c.changed)
                setParameter (*first, ids::mix, 60);

            // The session is taken while the user preset still exists on disk; the fate is applied
            // after this processor is gone.
            first->getStateInformation (session);
        }

        switch (c.fate)
        {
            case Fate::deleted:               ASSERT_TRUE (goneSoon.deleteFile()); break;
            case Fate::notXml:                ASSERT_TRUE (goneSoon.replaceWithText ("not a preset")); break;
            // Valid XML under a foreign root tag, which stops the file from being a preset of this
            // product.
            case Fate::anotherProductsPreset: ASSERT_TRUE (goneSoon.replaceWithText (presetText ("", {}).replace ("norvessa_ondrel", "other_product"))); break;
        }

        auto reopened = fixture.makeProcessor();
        auto& model = *reopened->presetModel;
        // A fresh processor starts on Driftwater, as this assertion shows, so a move to goneSoon
        // below comes only from the restore.
        ASSERT_EQ (model.currentPresetFile, driftwater) << "the start-up preset";
        // The file list is taken before the restore, so any write by the restore or by the calls
        // below would show up in the compare.
        const auto filesBefore = filesBelow (fixture.root.get());

        reopened->setStateInformation (session.getData(), (int) session.getSize());

        EXPECT_FLOAT_EQ (parameterValue (*reopened, ids::depth), 80.0f);
        // Mix 100 is its default; 60 only if the session was saved after the change.
        EXPECT_FLOAT_EQ (parameterValue (*reopened, ids::mix), c.changed ? 60.0f : 100.0f);
        EXPECT_EQ (model.currentPresetFile, goneSoon);
        EXPECT_EQ (model.currentPresetFile.getFileNameWithoutExtension(), "Gone Soon");
        EXPECT_TRUE (model.currentPresetMissing.load());
        // The modified flag comes from preset_changed in the state, not from comparing against a
        // file that can no longer be read.
        EXPECT_EQ (model.presetModified.load(), c.changed) << "the state's own flag";

        // Nothing offered on the current preset writes or moves a file.
        EXPECT_FALSE (model.overwriteCurrentPreset());
        EXPECT_FALSE (model.renameCurrentPreset ("Renamed"));
        // Both calls returned false and the file list is unchanged, so neither wrote, created,
        // renamed nor deleted any file.
        EXPECT_EQ (filesBelow (fixture.root.get()), filesBefore);

        // The session saved again names the same preset, as it was.
        const auto resaved = saveState (*reopened);
        EXPECT_TRUE (stateText (resaved).contains ("preset_path=\"" + goneSoon.getFullPathName() + "\""));
        EXPECT_TRUE (stateText (resaved).contains (c.changed ? "preset_changed=\"changed\"" : "preset_changed=\"not_changed\""));

        // Restoring the resaved block in a third processor gives the same missing preset and the
        // same bytes, so this state stays stable over any number of sessions.
        auto again = fixture.makeProcessor();
        again->setStateInformation (resaved.getData(), (int) resaved.getSize());
        EXPECT_EQ (again->presetModel->currentPresetFile, goneSoon);
        EXPECT_TRUE (again->presetModel->currentPresetMissing.load());
        EXPECT_EQ (saveState (*again), resaved);

        // Another preset loads as usual and is no longer missing.
        model.loadPreset (driftwater, false);
        EXPECT_EQ (model.currentPresetFile, driftwater);
        EXPECT_FALSE (model.currentPresetMissing.load());
        EXPECT_FALSE (model.presetModified.load());
        EXPECT_FLOAT_EQ (parameterValue (*reopened, ids::depth), 30.0f);
    }
}

TEST (ProcessorState, SavingUnderAMissingPresetsNameMakesItAPresetAgain)
{
    ProcessorFixture fixture;
    const auto bank = fixture.folders.presetsFolder.getChildFile ("User").getChildFile ("Bank 1");
    ASSERT_TRUE (bank.createDirectory());
    const auto goneSoon = bank.getChildFile ("Gone Soon.norvessa");

    auto processor = fixture.makeProcessor();
    // A state that names a preset file that was never written, inside the user bank folder.
    const auto block = makeBlock ("<norvessa_ondrel>" + param (ids::depth, "80") + "<PARAM id=\"additional_data\" preset_path=\""
                                  + goneSoon.getFullPathName() + "\" preset_changed=\"not_changed\"/></norvessa_ondrel>");
    processor->setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_TRUE (processor->presetModel->currentPresetMissing.load());

    // Saving under the missing path writes the file. From then on it is a valid preset: current,
    // not missing and not modified.
    ASSERT_TRUE (juce::UserPresetWriter (*processor->presetModel, *processor).saveAsUserPreset (goneSoon));

    EXPECT_TRUE (processor->presetModel->isValidPresetFile (goneSoon));
    EXPECT_EQ (processor->presetModel->currentPresetFile, goneSoon);
    EXPECT_FALSE (processor->presetModel->currentPresetMissing.load());
    EXPECT_FALSE (processor->presetModel->presetModified.load());
}

//==============================================================================
TEST (ProcessorPresets, WithoutAPresetsFolderEverythingStartsAtItsDefault)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();

    // With no presets folder the current file is only a name; it is never read or written here.
    EXPECT_EQ (processor->presetModel->currentPresetFile.getFileName(), "Default.qvrpreset");
    EXPECT_FALSE (processor->presetModel->presetModified.load());
    EXPECT_EQ (processor->presetPath, "");
    EXPECT_FALSE (fixture.folders.presetsFolder.exists()) << "nothing is created";
}

TEST (ProcessorPresets, StartupPresetIsLoadedAndFullyMappedOntoTheEngine)
{
    ProcessorFixture fixture;
    ASSERT_TRUE (fixture.factoryFolder().createDirectory());
    const auto startup = fixture.factoryFolder().getChildFile ("Driftwater.norvessa");
    // The order attribute is part of the preset's root; distinctParams sets every parameter away
    // from its default.
    ASSERT_TRUE (startup.replaceWithText (presetText ("type=\"factory\" order=\"1\"", distinctParams())));

    auto processor = fixture.makeProcessor();

    for (const auto& [id, value] : distinctValues)
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (parameterValue (*processor, id), value);
    }

    EXPECT_EQ (processor->presetPath, startup.getFullPathName());
    // The path is also in the live tree's additional_data child, written there by the start-up
    // load.
    EXPECT_EQ (additionalDataValue (*processor, "preset_path"), startup.getFullPathName());
    EXPECT_EQ (additionalDataValue (*processor, "preset_changed"), "not_changed");
    EXPECT_EQ (processor->presetModel->currentPresetFile, startup);
    EXPECT_FALSE (processor->presetModel->presetModified.load());

    // Every value of the preset is in the engine at once, not only Noise, In, Out, Double and Bypass.
    const auto& engine = processor->engine;
    EXPECT_FLOAT_EQ (engine.settings.depth.load(), 0.7f);
    EXPECT_FLOAT_EQ (engine.generator2.depth.load(), 0.7f);
    EXPECT_FLOAT_EQ (engine.settings.smooth.load(), 0.2f);
    EXPECT_FLOAT_EQ (engine.settings.envelopeMinHz.load(), 200.0f);
    EXPECT_FLOAT_EQ (engine.settings.mix.load(), 0.6f);
    EXPECT_FLOAT_EQ (engine.settings.doubleMode.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine.highPass[0].cutoffHz.load(), 150.0f);
    // The expected Hz value for Rate 30.5 is given with a tolerance of 1e-4 rather than checked
    // for exact float equality.
    EXPECT_NEAR (engine.settings.rateHz.load(), 4.919f, 1e-4f); // Rate 30.5 on the lower line
    // Noise 10 in distinctValues reaches the line as the amplitude product shown, 1e-4.
    EXPECT_FLOAT_EQ (engine.line1.noiseAmplitude.load(), 0.1f * 0.1f * 0.01f);
    // Double mode is on in the preset, and the engine's phase offset is half the unsigned 32-bit
    // range.
    EXPECT_EQ (engine.phaseOffset.load(), 0x80000000u);
}

TEST (ProcessorPresets, InvalidStartupPresetIsSkippedInSilence)
{
    ProcessorFixture fixture;
    ASSERT_TRUE (fixture.factoryFolder().createDirectory());
    // The start-up file exists but is not XML; it is passed over with no error and no change.
    ASSERT_TRUE (fixture.factoryFolder().getChildFile ("Driftwater.norvessa").replaceWithText ("not xml"));

    auto processor = fixture.makeProcessor();

    // Depth stays at its default of 50 and the current file stays the default name, so nothing
    // from the bad file was applied.
    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 50.0f);
    EXPECT_EQ (processor->presetModel->currentPresetFile.getFileName(), "Default.qvrpreset");
}

TEST (ProcessorPresets, PresetXmlCarriesTheLatestValuesAndNoInstanceKeys)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();

    // The root carries type and order attributes. The additional_data child mixes instance keys
    // with a custom key, so the test can check which survive into a preset.
    const auto block = makeBlock ("<norvessa_ondrel type=\"factory\" order=\"3\">"
                                  "<PARAM id=\"additional_data\" preset_path=\"/x\" gui_last_view=\"2\" custom=\"kept\"/>"
                                  "</norvessa_ondrel>");
    processor->setStateInformation (block.getData(), (int) block.getSize());

    // The new depth is set after the restore, so the preset must show it even though the tree may
    // not have it yet.
    setParameter (*processor, ids::depth, 64); // not yet flushed into the tree by the timer
    const auto xml = processor->createPresetXml();

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "norvessa_ondrel");
    EXPECT_EQ (xml->getStringAttribute ("type"), "factory");
    EXPECT_EQ (xml->getChildByAttribute ("id", ids::depth)->getDoubleAttribute ("value"), 64.0);

    const auto* data = xml->getChildByAttribute ("id", "additional_data");
    ASSERT_NE (data, nullptr);
    // The restored child had no preset_version; createPresetXml adds it.
    EXPECT_EQ (data->getStringAttribute ("preset_version"), "1.0.0");
    EXPECT_EQ (data->getStringAttribute ("custom"), "kept");

    // Every instance key, whether it was in the state or is written only on save, is absent from
    // the preset's additional_data.
    for (const auto* key : { "preset_path", "preset_changed", "gui_last_view", "input_mode", "paramSceneGroup",
                             "paramScene", "last_live_set_file", "last_midi_mappings_file" })
        EXPECT_FALSE (data->hasAttribute (key)) << key;
}

TEST (ProcessorPresets, FreshPresetXmlHoldsOnlyIdAndVersion)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto xml = processor->createPresetXml();
    const auto* data = xml->getChildByAttribute ("id", "additional_data");

    ASSERT_NE (data, nullptr);
    // Only the two attributes id and preset_version; a fresh processor has no other keys to carry.
    EXPECT_EQ (data->getNumAttributes(), 2);
    // Unlike saving the state, which leaves the live tree unchanged, after createPresetXml the
    // live tree has an additional_data child.
    EXPECT_TRUE (processor->getParameterTree().state.getChildWithProperty ("id", "additional_data").isValid());
}

TEST (ProcessorPresets, LoadingRecordsThePresetAndMapsTheEngine)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto file = fixture.root / "Loaded.norvessa";
    // The file mixes a non-finite mix, an out-of-range depth and a plain filter value, plus a root
    // order attribute.
    ASSERT_TRUE (file.replaceWithText (presetText ("order=\"2\"", param (ids::mix, "nan") + param (ids::depth, "250")
                                                                      + param (ids::filter, "25"))));
    // Set to true before the load, so the check below shows that loading clears it.
    processor->presetModel->presetModified = true;

    ASSERT_TRUE (processor->loadPresetFile (file, 0));

    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::mix), 100.0f) << "a non-finite value gives the default";
    EXPECT_FLOAT_EQ (parameterValue (*processor, ids::depth), 100.0f) << "out of range is clamped";
    // Filter 25 reaches the engine as an envelope amount of about 0.05.
    EXPECT_NEAR (processor->engine.settings.envelopeAmount.load(), 0.05f, 1e-6f);
    EXPECT_EQ (processor->presetPath, file.getFullPathName());
    EXPECT_EQ (additionalDataValue (*processor, "preset_changed"), "not_changed");
    EXPECT_FALSE (processor->presetModel->presetModified.load());
    // The root's order attribute is copied onto the live tree as a property.
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("order").toString(), "2");
}

TEST (ProcessorPresets, FileThatStoppedBeingAPresetLeavesTheStateUntouched)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    setParameter (*processor, ids::depth, 15);
    const auto before = saveState (*processor);

    // Empty, non-XML, a foreign tag and the upper-case tag are each refused as a preset file,
    // although the upper-case tag is accepted by setStateInformation.
    for (const auto* content : { "", "garbage", "<other_plugin/>", "<NORVESSA_ONDREL/>" })
    {
        SCOPED_TRACE (content);
        const auto file = fixture.root / "Changed.norvessa";
        // The same path is rewritten for each case, so each load reads only that case's content.
        ASSERT_TRUE (file.replaceWithText (content));

        EXPECT_FALSE (processor->loadPresetFile (file, 0));
        // Each failed load leaves the saved state byte-equal to the one taken before the loop,
        // depth 15 included.
        EXPECT_EQ (saveState (*processor), before);
    }
}
