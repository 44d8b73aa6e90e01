// The layout of written interface declarations (PROTO, Script) and of the camera text.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/extras/x3d_camera_builders.h"

using namespace zelmar;

namespace writer_layout_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Declarations with a value (a, b, n, on) stand next to ones without (go, t), because a value must
// not disturb the indent of what follows. They share one line here, so the line breaks the tests
// look for come from the writer.
const char *const Scene =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "PROTO P [ initializeOnly SFFloat a 1 initializeOnly SFFloat b 2 inputOnly SFTime go ] "
    "{ Group { } }\n"
    "Script { initializeOnly SFInt32 n 3 inputOutput SFBool on TRUE outputOnly SFTime t }\n";

// Writes to memory in either encoding, so layouts can be compared as plain strings.
std::string Saved(TX3DRootNode &Root, bool Xml)
{
  TStringStream Out;
  if (Xml)
    SaveX3DXml(Root, Out);
  else
    SaveX3DClassic(Root, Out);
  return Out.DataString();
}

TEST(WriterLayout, ClassicDeclarationsWithValuesKeepTheIndent)
{
  TRoot Root(LoadX3DClassicFromString(Scene, "file:///m/layout.x3dv"));
  const std::string Text = Saved(*Root, false);
  EXPECT_NE(Text.find("PROTO P [\n"
                      "\tinitializeOnly SFFloat a 1\n"
                      "\tinitializeOnly SFFloat b 2\n"
                      "\tinputOnly SFTime go\n"
                      "]\n"),
            std::string::npos)
      << Text;
  // The match stops before the closing brace, so it fixes only the declaration lines.
  EXPECT_NE(Text.find("Script {\n"
                      "\tinitializeOnly SFInt32 n 3\n"
                      "\tinputOutput SFBool on TRUE\n"
                      "\toutputOnly SFTime t\n"),
            std::string::npos)
      << Text;
  // And it reads back the same.
  TRoot Back(LoadX3DClassicFromString(Text, "file:///m/layout.x3dv"));
  // Compares the second writing with the first as a whole, which also covers the text outside the
  // two fragments above.
  EXPECT_EQ(Saved(*Back, false), Text);
}

TEST(WriterLayout, XmlProtoInterfaceFieldsOneLevelIn)
{
  TRoot Root(LoadX3DClassicFromString(Scene, "file:///m/layout.x3dv"));
  const std::string Text = Saved(*Root, true);
  // The fields sit at three tabs, one deeper than ProtoInterface. "go" is inputOnly and is written
  // with no value attribute.
  EXPECT_NE(
      Text.find("\t<ProtoDeclare name=\"P\">\n"
                "\t\t<ProtoInterface>\n"
                "\t\t\t<field accessType=\"initializeOnly\" type=\"SFFloat\" name=\"a\" value=\"1\" />\n"
                "\t\t\t<field accessType=\"initializeOnly\" type=\"SFFloat\" name=\"b\" value=\"2\" />\n"
                "\t\t\t<field accessType=\"inputOnly\" type=\"SFTime\" name=\"go\" />\n"
                "\t\t</ProtoInterface>\n"),
      std::string::npos)
      << Text;
}

TEST(WriterLayout, CameraNumbersInShortGeneralForm)
{
  // Z up: the Transform turns by a quarter turn about x.
  for (const TX3DCameraVersion Version : {cvVrml1_Inventor, cvVrml2_X3d}) {
    const std::string S = MakeCameraStr(Version, false, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1});
    // A quarter turn is 1.5707963 radians, which six significant digits round to 1.5708. The line
    // break in the searched text makes sure no digits follow.
    EXPECT_NE(S.find("rotation 1 0 0 1.5708\n"), std::string::npos) << S;
    // Searches the whole text, so the longer form may not appear in another place either.
    EXPECT_EQ(S.find("1.5707963"), std::string::npos) << S;
  }
}

} // namespace writer_layout_test
