// The XML reader's walk over an element: USE, DEF and containerField taken from one
// pass over the attributes (the first of a repeated name counts), tag classes and
// allowed child classes answered from caches that must keep every answer apart.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/limits.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot ReadScene(const std::string &Body)
{
  return TRoot(LoadX3DXmlFromString("<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"4.0\"><Scene>" +
                                        Body + "</Scene></X3D>",
                                    "file:///models/walk.x3d"));
}

} // namespace

TEST(X3DXmlReaderWalk, FirstOfARepeatedAttributeCounts)
{
  TLogCapture Log;
  TRoot Root = ReadScene("<Transform DEF='A' DEF='B'/>"
                         "<Group><Transform USE='A' USE='B'/><Transform USE='B'/></Group>"
                         "<Group><Shape containerField='children' containerField='bogus'/></Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("node name \"B\" undefined"), 1) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("containerField"), 0) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, AllowedChildClassesPerField)
{
  // The same child class in fields of different allowed classes, in turn.
  TLogCapture Log;
  TRoot Root = ReadScene("<Shape><Material containerField='geometry'/></Shape>"
                         "<Shape><Appearance><Material/></Appearance></Shape>"
                         "<Shape><Material containerField='geometry'/></Shape>"
                         "<Shape><Box/><Appearance><Box containerField='material'/></Appearance></Shape>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Node \"Material\" is not allowed in the field \"geometry\""), 2)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Node \"Box\" is not allowed in the field \"material\""), 1)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("is not allowed"), 3) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, TagClassesKeptApart)
{
  // Tags of equal length and equal first and last bytes share a cache slot.
  TLogCapture Log;
  TRoot Root = ReadScene("<Group><Box/><Bxx/><Box/><Bxx/></Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Unknown X3D node type \"Bxx\""), 2) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Unknown X3D node type"), 2) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, NestingCountedThroughFieldValuesAndPrototypes)
{
  // Node values of interface fields and prototype bodies are read by readers of their
  // own: the count of levels goes on through them, so that deep files end in the
  // nesting error instead of the stack's end.
  const auto Nested = [](const std::string &Open, const std::string &Close, int Levels,
                         const std::string &Core) {
    std::string S;
    for (int I = 0; I < Levels; ++I)
      S += Open;
    S += Core;
    for (int I = 0; I < Levels; ++I)
      S += Close;
    return S;
  };
  const std::string Field = "<Script><field name='f' type='SFNode' accessType='initializeOnly'>";
  const std::string FieldEnd = "</field></Script>";
  const std::string Proto = "<ProtoDeclare name='P'><ProtoBody>";
  const std::string ProtoEnd = "</ProtoBody></ProtoDeclare>";
  const Integer Limit = Limits().X3DMaxNestingDepth;
  for (const auto &[Open, Close] : {std::pair{Field, FieldEnd}, std::pair{Proto, ProtoEnd}}) {
    SCOPED_TRACE(Open);
    TLogCapture Log;
    try {
      ReadScene(Nested(Open, Close, Limit + 1, "<Group/>"));
      ADD_FAILURE() << "no nesting error";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find("Nodes nested deeper than 256 levels"), std::string::npos) << E.Message();
    }
    EXPECT_NO_THROW(ReadScene(Nested(Open, Close, Limit - 2, "<Group/>")));
  }
}

TEST(X3DXmlReaderWalk, DeepFilesEndInTheReadersNestingError)
{
  // Far deeper than the document's own bound (XmlMaxNestingDepth): the reader's
  // bound holds, with its message; elements the reader does not walk (inside an
  // unknown node, a USE) may nest deeper than either.
  const auto Nested = [](const std::string &Open, const std::string &Close, Integer Levels) {
    std::string S;
    for (Integer I = 0; I < Levels; ++I)
      S += Open;
    for (Integer I = 0; I < Levels; ++I)
      S += Close;
    return S;
  };
  const Integer Levels = Limits().XmlMaxNestingDepth * 2;
  try {
    ReadScene(Nested("<Group>", "</Group>", Levels));
    ADD_FAILURE() << "no nesting error";
  } catch (const EX3DXmlError &E) {
    EXPECT_NE(E.Message().find("Nodes nested deeper than 256 levels (Limits().X3DMaxNestingDepth)"),
              std::string::npos)
        << E.Message();
  }
  TLogCapture Log;
  TRoot Root = ReadScene("<Group DEF='G'/><Unknown>" + Nested("<a>", "</a>", Levels) + "</Unknown>" +
                         "<Group USE='G'>" + Nested("<Group>", "</Group>", Levels) + "</Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Unknown X3D node type \"Unknown\""), 1) << Log.WarningText();
}
