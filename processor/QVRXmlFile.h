#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{

/** The one way our models read and write their XML files. Reading caps the size, reads the text
    once and parses it without ever opening another file, and refuses documents that declare a
    DTD, because JUCE's parser would otherwise expand their entities without bound, and those
    nested too deeply for its recursion.
*/
struct QVRXmlFile
{
    /** Larger than any preset, mapping or live-set file we write. */
    static constexpr int64 maximumFileSize = 1024 * 1024;

    /** Far deeper than any file or state we write (they nest four levels at most), and shallow
        enough that JUCE's recursive parser, and everything that walks the tree after it, stays
        well within a thread's stack.
    */
    static constexpr int maximumNesting = 256;

    /** True for an existing regular file (or a link to one): devices, pipes and folders are
        not, since reading one could block or never end.
    */
    static bool isRegularFile (const File& file);

    /** The file that a path saved in a plug-in state names, or an empty File when the path is
        empty, relative, starts with "~" or names something other than a regular file.
    */
    static File fileFromStatePath (const String& path);

    /** The root element of a regular file of at most maximumFileSize bytes, or null. */
    static std::unique_ptr<XmlElement> readFile (const File& file);

    /** The root element of an XML text, or null when it does not parse, is not valid UTF-8,
        declares a DTD, nests deeper than maximumNesting or is otherwise unsafe for JUCE's parser
        (see QVRXmlParseCheck).
    */
    static std::unique_ptr<XmlElement> parseText (const String& text);

    /** Writes a tree as XML in JUCE's default text format, creating the file and any missing
        parent folders first; true when the write succeeded.
    */
    static bool writeTree (const ValueTree& tree, const File& file);
};

} // namespace juce
