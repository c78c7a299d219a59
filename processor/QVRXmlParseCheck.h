#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** Decides, before JUCE's XmlDocument sees a text, whether our models take it in.

    The JUCE we build from is patched (cmake/juce-patches) so that its parser gives up beyond
    1000 nested elements, stops at the end of an unfinished hexadecimal character reference,
    steps over a processing instruction inside an element and refuses an entity that never
    ends; on its own it no longer overflows the stack, reads past the end, loops or misreads
    the rest of a tag. What this check still guards is ours to decide:
    a nesting bound far below the parser's, so that ValueTree::fromXml and everything else that
    walks the tree recursively stays well within a thread's stack; a tag that names one
    attribute twice, which XML forbids and a ValueTree would keep as two properties of one name;
    and an entity whose name is markup, which the parser would read as elements. It also still
    refuses the texts that the unpatched parser overran or never finished: nothing we write
    holds one, and the models then stay safe with a JUCE that lacks our patches.

    It walks the text the way the parser does, building nothing and without recursion. Where
    its walk and the parser's could differ, it errs towards counting deeper.
*/
struct QVRXmlParseCheck
{
    /** True when the text nests no deeper than maximumDepth elements, no tag names one
        attribute twice, no entity name is markup, and the unpatched parser would neither read
        past its end nor loop on it.
    */
    static bool isSafeToParse (const String& text, int maximumDepth);
};

} // namespace juce
