#include "fuzz/FuzzSupport.h"
#include "framework/base/QVREditorSettings.h"

// The editor settings file as the editor meets it: read when it opens, its size changed, and
// written when it closes; whatever was read must write and read back the same.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    const auto file = ondrel::fuzz::writeInput ("plugin.settings", data, size);

    QVREditorSettings settings (file);
    settings.getGuiSize (2);
    settings.setGuiSize (3);
    ondrel::fuzz::check (settings.getGuiSize (2) == 3, "the size set was not the size read");

    settings.file = ondrel::fuzz::scratchFolder().getChildFile ("written.settings");
    ondrel::fuzz::check (settings.write(), "the settings could not be written");

    const QVREditorSettings reader (settings.file);
    ondrel::fuzz::check (reader.getGuiSize (2) == 3, "the written size did not read back");
    ondrel::fuzz::check (reader.tree.isEquivalentTo (settings.tree), "the written settings did not read back");
    return 0;
}
