#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** Decides, before JUCE's XmlDocument sees a text, whether parsing it is safe.

    JUCE's parser recurses once per nested element, so a small text of deeply nested elements
    overflows the stack; it also runs past the end of a text that stops inside a hexadecimal
    character reference, and never finishes when a processing instruction inside an element is
    followed by text. It also keeps a second attribute of the same name in one tag, which XML
    forbids. This check walks the text the way that parser does, building nothing and without
    recursion, and refuses all four. Where its walk and the parser's could differ, it errs
    towards counting deeper.
*/
struct QVRXmlParseCheck
{
    /** True when JUCE's parser would read the text without nesting deeper than maximumDepth
        elements, without reading past its end and without looping forever, and no tag names
        one attribute twice.
    */
    static bool isSafeToParse (const String& text, int maximumDepth);
};

} // namespace juce
