#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/** The raw content of a WAV file, read here without JUCE's readers so the test checks the
    bytes the tool wrote.
*/
struct WavContent
{
    int numChannels = 0;
    int sampleRate = 0;
    std::vector<float> interleaved;

    size_t numFrames() const { return numChannels > 0 ? interleaved.size() / (size_t) numChannels : 0; }
    float at (size_t frame, int channel) const { return interleaved[frame * (size_t) numChannels + (size_t) channel]; }
};

std::uint32_t readLittleEndian (const char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char> (bytes[i]);
    return value;
}

bool readFloatWav (const juce::File& file, WavContent& content)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < 12)
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());
    if (std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return false;

    bool isFloat = false;
    size_t position = 12;

    while (position + 8 <= data.getSize())
    {
        const auto size = readLittleEndian (bytes + position + 4, 4);
        const auto* body = bytes + position + 8;

        if (std::memcmp (bytes + position, "fmt ", 4) == 0)
        {
            const auto format = readLittleEndian (body, 2);
            content.numChannels = (int) readLittleEndian (body + 2, 2);
            content.sampleRate = (int) readLittleEndian (body + 4, 4);
            const auto bits = readLittleEndian (body + 14, 2);
            // 3 is IEEE float; 0xFFFE is the extensible form, whose sub-format is float here.
            isFloat = bits == 32 && (format == 3 || format == 0xFFFE);
        }
        else if (std::memcmp (bytes + position, "data", 4) == 0)
        {
            if (! isFloat || position + 8 + size > data.getSize())
                return false;

            content.interleaved.resize (size / 4);
            std::memcpy (content.interleaved.data(), body, content.interleaved.size() * 4);
            return true;
        }

        position += 8 + size + (size & 1);
    }

    return false;
}

struct RunResult
{
    int exitCode = -1;
    juce::String errorOutput;
};

RunResult runTool (const juce::StringArray& arguments)
{
    juce::StringArray command { ONDREL_RENDER_TOOL };
    command.addArray (arguments);

    juce::ChildProcess process;
    RunResult result;

    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return result;

    result.errorOutput = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    result.exitCode = (int) process.getExitCode();
    return result;
}

class RenderTool : public ::testing::Test
{
protected:
    juce::File generate (double rate, const juce::String& name)
    {
        const auto file = folder / name;
        const auto run = runTool ({ "--generate-test-signal", "1", "--rate", juce::String (rate), file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.errorOutput;
        return file;
    }

    WavContent render (const juce::File& input, const juce::StringArray& options, const juce::String& name)
    {
        const auto output = folder / name;
        juce::StringArray arguments (options);
        arguments.add (input.getFullPathName());
        arguments.add (output.getFullPathName());

        const auto run = runTool (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.errorOutput;

        WavContent content;
        EXPECT_TRUE (readFloatWav (output, content)) << output.getFullPathName();
        return content;
    }

    TempFolder folder;
};

TEST_F (RenderTool, RendersAtBothRatesAndEveryHostBlockSize)
{
    struct Case { double rate; };
    const Case rates[] = { { 44100.0 }, { 48000.0 } };
    const int blockSizes[] = { 1, 7, 64, 4096 };

    for (const auto& c : rates)
    {
        SCOPED_TRACE (c.rate);
        const auto signalFile = generate (c.rate, "signal.wav");
        WavContent signal;
        ASSERT_TRUE (readFloatWav (signalFile, signal));
        ASSERT_EQ (signal.numChannels, 2);
        ASSERT_EQ (signal.sampleRate, (int) c.rate);
        ASSERT_EQ (signal.numFrames(), (size_t) c.rate);

        std::vector<WavContent> dryRenders;

        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (blockSize);
            const auto block = juce::String (blockSize);

            // The same setting by ID and by name.
            const auto mixSetting = blockSize % 2 == 0 ? "paramMix=0" : "Mix=0";
            dryRenders.push_back (render (signalFile, { "--block", block, "--set", mixSetting }, "dry.wav"));
            const auto wet = render (signalFile, { "--block", block, "--set", "Depth=100", "--set", "Double=on" }, "wet.wav");

            const WavContent* outputs[] = { &dryRenders.back(), &wet };

            for (const auto* output : outputs)
            {
                ASSERT_EQ (output->numChannels, 2);
                ASSERT_EQ (output->sampleRate, (int) c.rate);
                ASSERT_EQ (output->numFrames(), signal.numFrames());

                for (const auto s : output->interleaved)
                    ASSERT_TRUE (std::isfinite (s));
            }

            double wetEnergy = 0.0;
            for (const auto s : wet.interleaved)
                wetEnergy += (double) s * s;
            EXPECT_GT (wetEnergy, 1.0);

            // Mix 0 is the input 18 samples late, at any host rate: the engine's rate is fixed.
            const auto& dry = dryRenders.back();
            for (size_t frame = 0; frame < dry.numFrames(); ++frame)
                for (int channel = 0; channel < 2; ++channel)
                    ASSERT_EQ (dry.at (frame, channel), frame >= 18 ? signal.at (frame - 18, channel) : 0.0f)
                        << "frame " << frame << " channel " << channel;
        }

        for (const auto& dry : dryRenders)
            EXPECT_EQ (dry.interleaved, dryRenders.front().interleaved);
    }
}

TEST_F (RenderTool, RestoresASavedState)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    const auto stateFile = folder / "state.bin";

    const auto withSettings = render (signalFile, { "--set", "Mix=0", "--save-state", stateFile.getFullPathName() }, "a.wav");
    ASSERT_TRUE (stateFile.existsAsFile());

    const auto restored = render (signalFile, { "--state", stateFile.getFullPathName() }, "b.wav");
    const auto fresh = render (signalFile, {}, "c.wav");

    EXPECT_EQ (restored.interleaved, withSettings.interleaved);
    EXPECT_NE (fresh.interleaved, withSettings.interleaved);
}

TEST_F (RenderTool, ErrorsGiveOneLineAndAFailingExit)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    const auto input = signalFile.getFullPathName();
    const auto output = (folder / "never.wav").getFullPathName();
    const auto notABundle = (folder / "nothing.vst3").getFullPathName();
    (folder / "nothing.vst3").createDirectory();

    struct Case { const char* name; juce::StringArray arguments; const char* mentions; };
    const Case cases[] = {
        { "missing input file", { (folder / "missing.wav").getFullPathName(), output }, "missing.wav" },
        { "unknown parameter ID", { "--set", "paramWobble=3", input, output }, "paramWobble" },
        { "value above the range", { "--set", "Depth=101", input, output }, "Depth" },
        { "value below the range", { "--set", "paramIn=-37", input, output }, "In" },
        { "not a number", { "--set", "Rate=fast", input, output }, "Rate" },
        { "switch with a bad value", { "--set", "HighPass=2", input, output }, "HighPass" },
        { "bundle that does not load", { "--bundle", notABundle, input, output }, "nothing.vst3" },
        { "rate that differs from the file", { "--rate", "48000", input, output }, "48000" },
        { "bad block size", { "--block", "0", input, output }, "--block" },
        { "malformed setting", { "--set", "Depth", input, output }, "ID=VALUE" },
        { "unknown option", { "--loud", input, output }, "--loud" },
        { "missing output", { input }, "output" },
        { "unreadable state", { "--state", (folder / "none.bin").getFullPathName(), input, output }, "none.bin" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runTool (c.arguments);
        EXPECT_NE (run.exitCode, 0);

        const auto lines = juce::StringArray::fromLines (run.errorOutput.trimEnd());
        ASSERT_EQ (lines.size(), 1) << run.errorOutput;
        EXPECT_TRUE (lines[0].startsWith ("ondrel-render: ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (c.mentions)) << lines[0];
        EXPECT_FALSE (juce::File (output).exists());
    }
}
} // namespace
