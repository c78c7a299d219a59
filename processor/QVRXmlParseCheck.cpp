#include "processor/QVRXmlParseCheck.h"

#include <set>

namespace juce
{

namespace
{
/** Follows juce::XmlDocument's reading of a text step by step (its header, its whitespace and
    comment skipping, its tags, quoted values, character references and text) and keeps only
    the nesting depth that the parser's recursion would have reached.
*/
class ParserWalk
{
public:
    ParserWalk (const String& text, int maximumDepthToAllow)
        : p (text.getCharPointer()), maximumDepth (maximumDepthToAllow) {}

    bool isSafe()
    {
        bool skippedInstruction = false;

        // The parser reads one root element and stops there.
        if (! skipSpace (skippedInstruction) || *p != '<')
            return true;

        ++p;
        const auto root = readTag();

        if (root != Tag::opened)
            return root != Tag::unsafe;

        return readChildrenOf (1);
    }

private:
    enum class Tag { opened, closed, nameMissing, unsafe };
    enum class Run { goesOn, outOfData, unsafe };

    static bool isIdentifierChar (juce_wchar c) noexcept
    {
        // The same table and fallback as the parser's own.
        static const uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

        if ((int) c >= 0 && (int) c < (int) numElementsInArray (legalChars) * 32)
            return (legalChars[c >> 5] & (uint32) (1 << (c & 31))) != 0;

        return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    void skipIdentifier() noexcept
    {
        while (isIdentifierChar (*p))
            ++p;
    }

    /** The parser's skipNextWhiteSpace: whitespace, comments and processing instructions.
        False when the text ran out.
    */
    bool skipSpace (bool& skippedInstruction)
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (p.isEmpty())
                return false;

            if (*p != '<')
                return true;

            if (p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;
                const auto end = p.indexOf (CharPointer_ASCII ("-->"));

                if (end < 0)
                    return false;

                p += end + 3;
                continue;
            }

            if (p[1] == '?')
            {
                p += 2;
                const auto end = p.indexOf (CharPointer_ASCII ("?>"));

                if (end < 0)
                    return false;

                p += end + 2;
                skippedInstruction = true;
                continue;
            }

            return true;
        }
    }

    bool skipSpace()
    {
        bool skippedInstruction = false;
        return skipSpace (skippedInstruction);
    }

    /** The parser's readEntity, from the '&'. Sets markupName when it names no known entity but
        starts with '<': in text the parser would then parse that name as elements.
    */
    Run skipEntity (bool& markupName)
    {
        ++p;

        for (const auto* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (known);

            if (p.compareIgnoreCaseUpTo (CharPointer_ASCII (known), length) == 0)
            {
                p += length;
                return Run::goesOn;
            }
        }

        if (*p == '#')
        {
            ++p;

            if (*p == 'x' || *p == 'X')
            {
                ++p;

                for (int numChars = 0; p[0] != ';'; ++p)
                    if (CharacterFunctions::getHexDigitValue (p[0]) < 0 || ++numChars > 8)
                        break;

                // The parser steps over whatever ends the digits, even the end of the text.
                if (p.isEmpty())
                    return Run::unsafe;

                ++p;
            }
            else if (p[0] >= '0' && p[0] <= '9')
            {
                for (int numChars = 0; p[0] != ';'; ++p)
                {
                    if (p.isEmpty())
                        return Run::goesOn;

                    if (++numChars > 12)
                        break;
                }

                ++p;
            }

            return Run::goesOn;
        }

        const auto semicolon = p.indexOf ((juce_wchar) ';');

        if (semicolon < 0)
            return Run::outOfData;

        markupName = *p == '<' && semicolon > 1;
        p += semicolon + 1;
        return Run::goesOn;
    }

    /** The parser's readQuotedString, from the quote. */
    Run skipQuoted()
    {
        const auto quote = p.getAndAdvance();

        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return Run::outOfData;

            if (c == quote)
            {
                ++p;
                return Run::goesOn;
            }

            if (c == '&')
            {
                bool markupName = false;
                const auto run = skipEntity (markupName);

                if (run != Run::goesOn)
                    return run;
            }
            else
            {
                ++p;
            }
        }
    }

    /** The parser's readNextElement, from just after the '<'. */
    Tag readTag()
    {
        // Once a comment or an instruction runs to the end of the text, the parser reads every
        // quoted value as empty and goes on from just after its opening quote.
        bool outOfData = false;
        const auto space = [this, &outOfData]
        {
            if (! skipSpace())
                outOfData = true;
        };

        if (! isIdentifierChar (*p))
        {
            space();

            if (! isIdentifierChar (*p))
                return Tag::nameMissing;
        }

        skipIdentifier();
        std::set<String> attributeNames;

        for (;;)
        {
            space();
            const auto c = *p;

            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Tag::closed;
            }

            if (c == '>')
            {
                ++p;
                return Tag::opened;
            }

            if (! isIdentifierChar (c))
                return Tag::closed;

            const auto nameStart = p;
            skipIdentifier();

            // XML forbids a second attribute of one name, and JUCE would keep both as two
            // properties of one name in a ValueTree.
            if (! attributeNames.insert (String (nameStart, p)).second)
                return Tag::unsafe;

            space();

            // The parser reads the character after the name whatever it is.
            if (p.isEmpty() || p.getAndAdvance() != '=')
                return Tag::closed;

            space();

            if (*p != '"' && *p != '\'')
                return Tag::closed;

            if (outOfData)
            {
                ++p;
                continue;
            }

            switch (skipQuoted())
            {
                case Run::goesOn:    break;
                // An entity that never ends runs the parser out of data just after its '&',
                // and it reads the rest of the tag from there as more attributes.
                case Run::outOfData: ranOut = outOfData = true; break;
                case Run::unsafe:    return Tag::unsafe;
            }
        }
    }

    /** The parser's text reading inside an element, from where its whitespace began. */
    Run skipText()
    {
        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return Run::outOfData;

            if (c == '<')
            {
                if (p[1] != '!' || p[2] != '-' || p[3] != '-')
                    return Run::goesOn;

                p += 4;
                const auto end = p.indexOf (CharPointer_ASCII ("-->"));

                if (end < 0)
                    return Run::outOfData;

                p += end + 3;
            }
            else if (c == '&')
            {
                bool markupName = false;
                const auto run = skipEntity (markupName);

                // A name that is markup would be parsed as elements; we never write one.
                if (run != Run::goesOn || markupName)
                    return markupName ? Run::unsafe : run;
            }
            else
            {
                ++p;
            }
        }
    }

    /** The parser's readChildElements, one level per element, as a loop. Once the parser runs
        out of data every level it is in returns (after at most one more element), so the walk
        ends there too.
    */
    bool readChildrenOf (int depth)
    {
        while (depth > 0 && ! ranOut)
        {
            const auto before = p;
            bool skippedInstruction = false;

            if (! skipSpace (skippedInstruction))
                return true;

            if (*p != '<')
            {
                // The parser goes back to the whitespace and stops at the instruction again,
                // for ever.
                if (skippedInstruction)
                    return false;

                p = before;

                switch (skipText())
                {
                    case Run::goesOn:    continue;
                    case Run::outOfData: return true;
                    case Run::unsafe:    return false;
                }
            }

            if (p[1] == '/')
            {
                const auto end = p.indexOf ((juce_wchar) '>');

                // Without a '>' every open element stops at this same closing tag.
                if (end < 0)
                    return true;

                p += end + 1;
                --depth;
                continue;
            }

            if (p[1] == '!' && CharacterFunctions::compareUpTo (p + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                p += 9;
                const auto end = p.indexOf (CharPointer_ASCII ("]]>"));

                if (end < 0)
                    return true;

                p += end + 3;
                continue;
            }

            ++p;

            switch (readTag())
            {
                case Tag::opened:
                    if (++depth > maximumDepth)
                        return false;
                    break;

                // The parser then ends the element it was reading and carries on in its parent.
                case Tag::nameMissing: --depth; break;
                case Tag::closed:      break;
                case Tag::unsafe:      return false;
            }
        }

        return true;
    }

    String::CharPointerType p;
    const int maximumDepth;
    bool ranOut = false;
};
} // namespace

bool QVRXmlParseCheck::isSafeToParse (const String& text, int maximumDepth)
{
    return ParserWalk (text, maximumDepth).isSafe();
}

} // namespace juce
