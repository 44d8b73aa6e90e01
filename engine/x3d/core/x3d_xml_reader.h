#pragma once
// Reading scene files in the X3D XML encoding into a node graph under a TX3DRootNode:
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadX3DXmlFromStream(Stream, "file:///model.x3d"));
//
// The XML document is parsed without DTD loading or entity expansion beyond the
// predefined ones, within Limits().XmlMaxReadSize; nodes nest at most
// Limits().X3DMaxNestingDepth deep (the reader's bound, in place of the document's
// XmlMaxNestingDepth: elements it does not walk may nest deeper) and one load makes at
// most Limits().X3DMaxNodes nodes. Unlike the classic reader there is no recovery: the
// first error ends the reading (EX3DXmlError, or the error of a field or statement).

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TDOMElement;
class TX3DField;
class TX3DNode;
class TX3DReaderNames;
class TX3DRootNode;

/* Reads a whole XML file from Stream (not owned). The caller owns the result. */
TX3DRootNode *LoadX3DXmlFromStream(TStream &Stream, const std::string &BaseUrl);
TX3DRootNode *LoadX3DXmlFromString(const std::string &Contents, const std::string &BaseUrl);
/* The bytes from which LoadX3DXmlFromStream works on two threads when the process may
   run on two processors or more, with the same answers (nodes, names, warnings and
   errors) as on one; negative: never. Default 1 MB. A text of that size whose Scene
   allows it is parsed in two parts at once (TXMLDocument::LoadFromStreamInParts), and
   each thread reads the top-level nodes of one part; else, when the scene's top-level
   children span that many bytes, the top-level nodes from about their middle on (those
   before the first statement) are read by a second thread. The thread that ends first
   takes over the end of the other's nodes when a sixteenth of that many bytes or more
   are left to read. */
Int64 X3DXmlParallelThreshold();
void SetX3DXmlParallelThreshold(Int64 Bytes);
/* Whether reads tell the line and column of the warnings they write (off at first):
   ThreadWarningPlace answers the element read, for an OnWarning listener. A read then
   keeps a copy of its text, which it parses whole (never in two parts). For tools that
   print warnings. */
bool X3DXmlWarningPlaces();
void SetX3DXmlWarningPlaces(bool Value);
/* How many reads so far took the two threads, and how many parsed their text in two
   parts. */
Int64 X3DXmlTwoThreadReads();
Int64 X3DXmlTwoPartParses();
/* How many runs of top-level nodes so far one thread took over from the other. */
Int64 X3DXmlTakenOverRuns();
/* The statements (children) of Element, a Scene or a ProtoBody, into a new root node. */
TX3DRootNode *ParseXMLStatements(const TDOMElement &Element, TX3DReaderNames &Reader);
/* A field's value given as the content of Element: the child nodes of an SFNode or
   MFNode field, the field's own element parser otherwise. */
void ParseXMLFieldContent(TX3DField &Field, const TDOMElement &Element, TX3DReaderNames &Reader);

} // namespace zelmar
