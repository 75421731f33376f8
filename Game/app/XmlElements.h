#pragma once
// Walking the elements of a data file with the engine's XML reader. The reader keeps its last
// node when the input ends, so every step here passes on whether more input follows.

#include "Engine/foundation/XmlReader.h"

// True when the reader stands on a start tag at that depth (the root element is at 0).
inline bool IsElementAt(const XmlReader& reader, int depth)
{
    return reader.GetNodeType() == XmlNodeType::Element && reader.GetDepth() == depth;
}

// With the reader on a start tag: calls readChild on the start tag of each child element, in
// order. readChild reads as much of its child as it wants (what it leaves is passed over) and
// returns false once the input has ended. Ends past the element's end tag; false once the input
// has ended.
template <class ReadChild>
bool ReadChildElements(XmlReader& reader, ReadChild readChild)
{
    int depth = reader.GetDepth();
    bool more = reader.Read();
    while (more) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && reader.GetDepth() == depth)
            return reader.Read();
        more = IsElementAt(reader, depth + 1) ? readChild(reader) : reader.Read();
    }
    return false;
}

