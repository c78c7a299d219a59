#pragma once

namespace ondrel
{

/** JUCE's windows ask for a few window-manager properties that a bare Xvfb lacks; a host, like
    JUCE's own standalone apps, ignores the X errors this raises, whereas Xlib's default handler
    ends the process. Programs that open our windows (tests, benchmarks, the screenshot tool)
    ignore them as a host does. Xlib is looked up at run time, so callers need not link it.
*/
void ignoreXErrorsAsAHostDoes();

} // namespace ondrel
