/*
 * Runs the command line tool as a separate process and checks what its caller gets: the exit
 * status, the standard output and the error text. A test usually writes a small model into its own
 * TTempDir, passes the path to a subcommand, and compares the text that comes back, often to the
 * letter, so a change of wording or column in the tool shows up here. Status 0 stands for a
 * complete result and 1 for a failure, yet output printed before a failure is still expected. Some
 * tests chain runs, feeding a file that one run wrote to the next, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(X3DTool, PrintsTokensWithPositions)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.x3dv"),
            "#X3D V3.2 utf8\nDEF T Transform {\n  translation 1 -2.5 0x1F # c\n  url \"a\" }\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("a.x3dv")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // A position is the line and the column just past the token, both counted from 1: DEF fills
  // columns 1 to 3 and is reported at 2:4, and -2.5 fills 17 to 20 and is reported at 3:21. The
  // hexadecimal 0x1F comes out as the integer 31, and the comment after it gives no token.
  EXPECT_EQ(R.Output, "version 3.2\n"
                      "2:4 keyword \"DEF\"\n"
                      "2:6 identifier (unquoted in X3D file) \"T\"\n"
                      "2:16 identifier (unquoted in X3D file) \"Transform\"\n"
                      "2:18 \"{\"\n"
                      "3:14 identifier (unquoted in X3D file) \"translation\"\n"
                      "3:16 integer 1\n"
                      "3:21 float -2.5\n"
                      "3:26 integer 31\n"
                      "4:6 identifier (unquoted in X3D file) \"url\"\n"
                      "4:10 string \"a\"\n"
                      "4:12 \"}\"\n");
}

TEST(X3DTool, ReadsGzipAndReportsErrors)
{
  TTempDir Dir;
  WriteFile(Dir.File("b.wrl"), "#VRML V2.0 utf8\nShape { }\n");
  // The -k keeps b.wrl and writes b.wrl.gz beside it. A failure has to stop the test, since the
  // next run would have no file to read.
  ASSERT_EQ(RunProcess("gzip", {"-k", Dir.File("b.wrl")}).ExitStatus, 0);
  const TProcessResult Z = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("b.wrl.gz")});
  EXPECT_EQ(Z.ExitStatus, 0) << Z.Error;
  EXPECT_EQ(Z.Output,
            "version 2.0\n2:6 identifier (unquoted in X3D file) \"Shape\"\n2:8 \"{\"\n2:10 \"}\"\n");

  WriteFile(Dir.File("c.wrl"), "#VRML V2.0 utf8\nShape { \"unterminated }\n");
  const TProcessResult E = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("c.wrl")});
  EXPECT_EQ(E.ExitStatus, 1);
  EXPECT_EQ(E.Output, "version 2.0\n2:6 identifier (unquoted in X3D file) \"Shape\"\n2:8 \"{\"\n");
  EXPECT_EQ(E.Error,
            "zelmar: x3d: cannot load \"" + Dir.File("c.wrl") +
                "\": Error at line 3 column 1: Unexpected end of file in the middle of string token\n");

  // Without a FILE argument the tool answers with its usage text and fails.
  const TProcessResult U = RunProcess(ZelmarToolPath(), {"x3d", "tokens"});
  EXPECT_EQ(U.ExitStatus, 1);
  EXPECT_NE(U.Error.find("usage: zelmar x3d tokens FILE | read FILE | convert FILE OUTPUT"),
            std::string::npos);
}

TEST(X3DTool, ReadsSummary)
{
  TTempDir Dir;
  // Everything here is readable up to the last line, where the field bad does not exist. That puts
  // the only failure after all the statements that the summary has to count.
  WriteFile(Dir.File("s.x3dv"), "#X3D V4.0 utf8\nPROFILE Immersive COMPONENT Core:2 UNIT length cm 0.01\n"
                                "META \"title\" \"T\"\n"
                                "DEF I WorldInfo { metadata MetadataString { } }\nUSE I\nMetadataFloat { }\n"
                                "EXPORT I AS Out\nWorldInfo { bad 1 }\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("s.x3dv")});
  // A skipped statement was not read: the summary still shows, and the tool fails.
  EXPECT_EQ(R.ExitStatus, 1) << R.Error;
  EXPECT_EQ(R.Output,
            "version 4.0\nprofile Immersive\ncomponent Core:2\nmeta \"title\" \"T\"\nlength unit 0.01\n"
            "nodes 4 (named 1)\n  MetadataFloat 1\n  MetadataSet 1\n  MetadataString 1\n  WorldInfo 1\n"
            "DEF 1\nUSE 1\nROUTE 0\nPROTO 0\nEXTERNPROTO 0\nexport Out\nskipped statements 1\n"
            "unknown fields 1\nwarnings 1\n");
  // Each warning after its place in the file, as compilers write it.
  EXPECT_EQ(
      R.Error,
      "zelmar: " + Dir.File("s.x3dv") +
          ":8:16: Warning: VRML/X3D: Error when reading, will skip the rest of X3D file: Error at line 8 "
          "column 16: Invalid X3D node content (probably unknown or not allowed field, prototype or VRML "
          "1.0-style children) inside \"WorldInfo\": got identifier (unquoted in X3D file) \"bad\"\n"
          "zelmar: x3d: \"" +
          Dir.File("s.x3dv") + "\" was not read whole: 1 statements skipped\n");

  // The XML encoding too: a warning at its element, an error that ends the reading at its.
  WriteFile(Dir.File("w.x3d"),
            "<?xml version=\"1.0\"?>\n<X3D profile=\"Interchange\" version=\"3.3\"><Scene>\n"
            "  <WorldInfo bad=\"1\"/>\n  <Group USE=\"Nothing\"/>\n</Scene></X3D>\n");
  const TProcessResult X = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("w.x3d")});
  EXPECT_EQ(X.ExitStatus, 1);
  EXPECT_EQ(X.Error,
            "zelmar: " + Dir.File("w.x3d") +
                ":3:3: Warning: X3D: Unknown X3D field name (unhandled X3D XML attribute) \"bad\" in "
                "node \"WorldInfo\"\nzelmar: x3d: " +
                Dir.File("w.x3d") +
                ":4:3: Incorrect USE clause: node name \"Nothing\" undefined (possibly the USE clause "
                "appears before the DEF for this node name)\n");

  WriteFile(Dir.File("whole.x3dv"), "#X3D V4.0 utf8\nPROFILE Interchange\nWorldInfo { }\n");
  const TProcessResult Whole = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("whole.x3dv")});
  EXPECT_EQ(Whole.ExitStatus, 0) << Whole.Error;
  // An empty error text also shows that a file read whole gives no warnings.
  EXPECT_EQ(Whole.Error, "");

  const TProcessResult Missing = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("none.wrl")});
  EXPECT_EQ(Missing.ExitStatus, 1);
  EXPECT_NE(Missing.Error.find("none.wrl"), std::string::npos) << Missing.Error;
}

TEST(X3DTool, ReadFailsWhenTheFileIsNotReadWhole)
{
  TTempDir Dir;
  struct TCase {
    const char *Name;
    std::string Contents;
  };
  // The brackets balance, so nothing but the depth of 100000 groups can stop the reading. The tool
  // has to end with its ordinary status 1 and a summary, and not run out of stack. A readable
  // WorldInfo comes first, leaving the nested Group as the one statement that fails.
  std::string Deep = "#VRML V2.0 utf8\nWorldInfo { }\n";
  for (int I = 0; I < 100000; ++I)
    Deep += "Group { children [ ";
  for (int I = 0; I < 100000; ++I)
    Deep += "] } ";
  const TCase Cases[] = {
      {"truncated", "#VRML V2.0 utf8\nWorldInfo { }\nGroup { children [ Shape { appearance Appear"},
      {"nested deeper than the budget", Deep},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFile(Dir.File("m.wrl"), C.Contents);
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("m.wrl")});
    EXPECT_EQ(R.ExitStatus, 1) << R.Error;
    // However deep the break lies, the whole top-level Group counts as a single skipped statement,
    // so both cases expect 1.
    EXPECT_NE(R.Output.find("skipped statements 1\n"), std::string::npos) << R.Output;
    EXPECT_NE(R.Error.find("was not read whole: 1 statements skipped"), std::string::npos) << R.Error;
  }
}

// A large XML file is read on two threads: in a new process the first node of each class
// is made on both at once. Every run reads the same graph.
TEST(X3DTool, ReadsALargeXmlFileOnTwoThreadsEachTime)
{
  TTempDir Dir;
  std::string Text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.3\">\n"
      "<Scene>\n";
  constexpr int Groups = 6000;
  for (int G = 0; G < Groups; ++G) {
    const std::string N = std::to_string(G);
    Text += "  <Transform DEF=\"T" + N + "\" translation=\"" + N + " 0 1\"><Shape>";
    // A group whose number ends in 1 reuses the Appearance of the group before it. That number
    // ends in 0, so its Appearance was written with a DEF, and it comes earlier in the text, as
    // USE requires. Group 11, for example, uses A10.
    Text += G % 10 == 1
                ? "<Appearance USE=\"A" + std::to_string(G - 1) + "\"/>"
                : "<Appearance DEF=\"A" + N + "\"><Material diffuseColor=\"0.5 0.5 1\"/></Appearance>";
    Text += "<IndexedFaceSet coordIndex=\"0 1 2 -1\"><Coordinate point=\"0 0 0, 1 0 0, 1 1 " + N +
            "\"/></IndexedFaceSet></Shape></Transform>\n";
  }
  Text += "</Scene>\n</X3D>\n";
  // Below this size the reading would take another path and the runs would prove nothing about the
  // threads, so the test stops here if the text shrinks.
  ASSERT_GT(Text.size(), size_t(1) << 20); // above the size read on two threads
  WriteFile(Dir.File("large.x3d"), Text);
  // A clash between threads depends on timing, so one good run says little. Each run is a new
  // process, which makes the first node of each class afresh.
  for (int Run = 0; Run < 6; ++Run) {
    SCOPED_TRACE(Run);
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("large.x3d")});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // Each of the 6000 groups has a Transform, Shape, IndexedFaceSet and Coordinate, which makes
    // 24000 nodes. The 5400 groups that define an Appearance add it and its Material, 10800 more,
    // for 34800. The names are the 6000 Transforms and 5400 Appearances, 11400 together. The other
    // 600 groups give the USE count.
    EXPECT_NE(R.Output.find("nodes 34800 (named 11400)\n"), std::string::npos) << R.Output;
    EXPECT_NE(R.Output.find("  Transform 6000\n"), std::string::npos) << R.Output;
    EXPECT_NE(R.Output.find("USE 600\n"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Error, "");
  }
}

TEST(X3DTool, ReadStopsAtACompressionBomb)
{
  TTempDir Dir;
  // 64 MiB of blanks in about 64 KiB: far above any real model's compression ratio.
  const TProcessResult Py = RunProcess("python3", {"-c",
                                                   "import gzip, sys\n"
                                                   "with gzip.open(sys.argv[1], 'wb') as f:\n"
                                                   "    f.write(b'#X3D V3.2 utf8\\n')\n"
                                                   "    for i in range(64): f.write(b' ' * (1 << 20))\n",
                                                   Dir.File("bomb.x3dv.gz")});
  // Without the archive the run below would also fail, but for a missing file.
  ASSERT_EQ(Py.ExitStatus, 0) << Py.Error;
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "read", Dir.File("bomb.x3dv.gz")});
  EXPECT_EQ(R.ExitStatus, 1) << R.Output;
  // The header inside is valid, so status 1 alone would not tell why the file was refused. The
  // name of the limit in the message shows that it was the ratio.
  EXPECT_NE(R.Error.find("(MaxDecompressionRatio)"), std::string::npos) << R.Error;
}

TEST(X3DTool, ConvertsByExtension)
{
  TTempDir Dir;
  WriteFile(Dir.File("in.wrl"), "#VRML V2.0 utf8\nDEF I WorldInfo { title \"a<b\" }\nUSE I\n");
  struct TCase {
    const char *Output;
    const char *Expected;
  };
  // The output extension picks the encoding. The VRML file keeps version 2.0 and names the
  // generator and source in comments, while both X3D files get a profile and carry the same facts
  // as metadata. Only XML needs the < of the title escaped. The source is given as a bare file
  // name, so the expected text does not depend on the temporary directory.
  const TCase Cases[] = {
      {"out.wrl", "#VRML V2.0 utf8\n\n# Generated by zelmar x3d convert\n# Source model: in.wrl\n\n"
                  "DEF I WorldInfo {\n\ttitle \"a<b\"\n}\nUSE I\n"},
      {"out.x3dv", "#X3D V4.1 utf8\n\nPROFILE Interchange\n\nMETA \"generator\" \"zelmar x3d convert\"\n"
                   "META \"source\" \"in.wrl\"\n\nDEF I WorldInfo {\n\ttitle \"a<b\"\n}\nUSE I\n"},
      {"out.x3d",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 4.1//EN\" "
       "\"x3d-4.1.dtd\">\n"
       "<X3D profile=\"Interchange\" version=\"4.1\"\n"
       "     xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
       "     xsd:noNamespaceSchemaLocation=\"x3d-4.1.xsd\">\n"
       "<head>\n\t<meta name=\"generator\" content=\"zelmar x3d convert\" />\n"
       "\t<meta name=\"source\" content=\"in.wrl\" />\n</head>\n<Scene>\n"
       "\t<WorldInfo DEF=\"I\"\n\t\ttitle=\"a&lt;b\" />\n\t<WorldInfo USE=\"I\" />\n</Scene>\n</X3D>\n"},
  };
  for (const TCase &C : Cases) {
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("in.wrl"), Dir.File(C.Output)});
    EXPECT_EQ(R.ExitStatus, 0) << R.Error;
    EXPECT_EQ(ReadFile(Dir.File(C.Output)), C.Expected) << C.Output;
  }
  // The X3D written reads back to the same text.
  const TProcessResult Again =
      RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("out.x3dv"), Dir.File("again.x3dv")});
  EXPECT_EQ(Again.ExitStatus, 0) << Again.Error;
  // This run reads the out.x3dv written in the loop above. The generator entry is not doubled, and
  // the source entry takes the new input's name while the former one moves to source-previous. The
  // nodes come out unchanged.
  EXPECT_EQ(ReadFile(Dir.File("again.x3dv")),
            "#X3D V4.1 utf8\n\nPROFILE Interchange\n\nMETA \"generator\" \"zelmar x3d convert\"\n"
            "META \"source\" \"out.x3dv\"\nMETA \"source-previous\" \"in.wrl\"\n\n"
            "DEF I WorldInfo {\n\ttitle \"a<b\"\n}\nUSE I\n");

  const TProcessResult Bad =
      RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("in.wrl"), Dir.File("o.txt")});
  // The type is worked out from the extension .txt, so a readable input does not help: there is no
  // writer for text/plain.
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_EQ(Bad.Error, "zelmar: x3d: cannot write \"" + Dir.File("o.txt") +
                           "\": Unrecognized file type \"text/plain\" for saving scene\n");
}

TEST(X3DTool, ConvertRefusesVrml1ToX3D)
{
  TTempDir Dir;
  WriteFile(Dir.File("in.iv"), "#Inventor V1.0 ascii\nSeparator { Cube { } }\n");
  // Both X3D encodings are tried, since the refusal concerns the nodes of the model and not the
  // syntax of the output.
  for (const char *Output : {"out.x3dv", "out.x3d"}) {
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("in.iv"), Dir.File(Output)});
    EXPECT_EQ(R.ExitStatus, 1) << Output;
    EXPECT_NE(
        R.Error.find("it is VRML 1.0 or Inventor, whose nodes X3D does not have; write a VRML file (.wrl)"),
        std::string::npos)
        << R.Error;
  }
  // As VRML 1.0 the shape comes back.
  const TProcessResult Wrl =
      RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("in.iv"), Dir.File("out.wrl")});
  // The scene command below reads out.wrl, so the test cannot go on if it was not written.
  ASSERT_EQ(Wrl.ExitStatus, 0) << Wrl.Error;
  const TProcessResult Info = RunProcess(ZelmarToolPath(), {"scene", "info", Dir.File("out.wrl")});
  EXPECT_NE(Info.Output.find("shapes: 1 active, 1 in all"), std::string::npos) << Info.Output;
}

TEST(X3DTool, ListsNodeClassesWithFields)
{
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "Switch", "WorldInfo"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // The classes come in registration order and not in the order of the arguments: WorldInfo stands
  // between the two classes that share the type name Switch. Asking for a type name lists each
  // class registered under it.
  EXPECT_EQ(R.Output, "Switch TSwitchNode_1 < TAbstractChildNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL chNone\n"
                      "  field SFLong inputOutput whichChild -1 chEverything\n"
                      "WorldInfo TWorldInfoNode < TAbstractInfoNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL chNone\n"
                      "  field MFString initializeOnly info [] chNone\n"
                      "  field SFString initializeOnly title \"\" chNone\n"
                      "Switch TSwitchNode < TAbstractGroupingNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL chNone\n"
                      "  field MFNode inputOutput children [] chGroupChildren\n"
                      "  field SFVec3f initializeOnly bboxCenter 0 0 0 chVisibleNonGeometry\n"
                      "  field SFVec3f initializeOnly bboxSize -1 -1 -1 chVisibleNonGeometry\n"
                      "  field SFBool inputOutput visible TRUE chShapeTreeVisible\n"
                      "  field SFBool inputOutput bboxDisplay FALSE chVisibleNonGeometry\n"
                      "  field SFInt32 inputOutput whichChoice -1 chSwitch2\n"
                      "  event MFNode inputOnly addChildren\n"
                      "  event MFNode inputOnly removeChildren\n");

  // Every registered class, one header line each, in registration order.
  const TProcessResult All = RunProcess(ZelmarToolPath(), {"x3d", "nodes"});
  EXPECT_EQ(All.ExitStatus, 0) << All.Error;
  int Classes = 0;
  std::string First;
  for (size_t Start = 0; Start < All.Output.size();) {
    const size_t End = All.Output.find('\n', Start);
    const std::string Line = All.Output.substr(Start, End - Start);
    // Field and event lines are indented, so a line that does not start with a blank is a class
    // header. The increment sits behind the && and therefore runs for headers alone; its old value
    // is 0 just once, which keeps the first header.
    if (!Line.starts_with(" ") && Classes++ == 0)
      First = Line;
    Start = End + 1;
  }
  // The total changes whenever a node class is registered or removed, and this number has to
  // follow it.
  EXPECT_EQ(Classes, 333); // 234 run, then 99 read, kept and written back only
  EXPECT_EQ(First, "IndexedTriangleMesh TIndexedTriangleMeshNode_1 < TIndexedFacesOrTrianglesNode_1 "
                   "containerField=geometry");
  // The default 1.6 is held in single precision and printed with enough digits to show it, hence
  // 1.6000000238418579.
  EXPECT_NE(All.Output.find("  field MFFloat inputOutput avatarSize [ 0.25, 1.6000000238418579, 0.75, ] "
                            "chNavigationInfo\n"),
            std::string::npos);

  // --all: one line per class with its counts, in the same order, then the number of classes.
  const TProcessResult Counts = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "--all"});
  EXPECT_EQ(Counts.ExitStatus, 0) << Counts.Error;
  EXPECT_TRUE(Counts.Output.starts_with("IndexedTriangleMesh TIndexedTriangleMeshNode_1 fields "))
      << Counts.Output.substr(0, 200);
  // These counts agree with the full listing above: Switch has seven field lines and two event
  // lines, WorldInfo three and none.
  EXPECT_NE(Counts.Output.find("\nSwitch TSwitchNode fields 7 events 2\n"), std::string::npos);
  EXPECT_NE(Counts.Output.find("\nWorldInfo TWorldInfoNode fields 3 events 0\n"), std::string::npos);
  // Ties the closing line to the headers counted in the plain listing, so the two forms cannot
  // disagree on the number of classes.
  EXPECT_TRUE(Counts.Output.ends_with("\nclasses " + std::to_string(Classes) + "\n"));
  const TProcessResult BadOption = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "--every"});
  EXPECT_EQ(BadOption.ExitStatus, 1);
  EXPECT_EQ(BadOption.Error, "zelmar: x3d: usage: zelmar x3d nodes [TYPE...] | --all\n");

  // Type names are matched with their case, so transform is not found although Cube is. The empty
  // output shows that the names are checked before anything is printed for the good one.
  const TProcessResult U = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "Cube", "transform"});
  EXPECT_EQ(U.ExitStatus, 1);
  EXPECT_EQ(U.Output, "");
  EXPECT_EQ(U.Error, "zelmar: x3d: no node class is registered under the type name \"transform\"\n");
}

/* A sphere moved by a transform beside a quad, and a TimeSensor that moves the
   transform through a PositionInterpolator (for "x3d info" and "x3d animate"). */
const char *const AnimatedScene =
    "#X3D V3.2 utf8\nPROFILE Immersive\n"
    "DEF T Transform { translation 10 0 0 children [\n"
    "  Shape { geometry DEF S Sphere { radius 2 } }\n"
    "  Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, "
    "1 1 0, 0 1 0] } coordIndex [0 1 2 3 -1] } } ] }\n"
    "DEF Clock TimeSensor { cycleInterval 2 loop TRUE }\n"
    "DEF Mover PositionInterpolator { key [0 1] keyValue [0 0 0, 4 0 0] }\n"
    "ROUTE Clock.fraction_changed TO Mover.set_fraction\n"
    "ROUTE Mover.value_changed TO T.set_translation\n";

TEST(X3DTool, InfoPrintsShapesAndWritesProxies)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.x3dv"), AnimatedScene);
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"x3d", "info", Dir.File("a.x3dv"), "--proxy", Dir.File("proxy.x3dv")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // The sphere of radius 2 has a local box from -2 to 2, and the translation of 10 moves it to 8
  // to 12 along x. The quad spans 10 to 11 in the world and lies inside that, so the total box
  // equals the sphere's. The totals are 651 + 4 vertices and 1140 + 2 triangles. Only the sphere
  // gets a proxy, as the quad is made of faces already.
  EXPECT_EQ(R.Output, "shapes 2\n"
                      "shape 0 Sphere \"S\"\n"
                      "  proxy IndexedFaceSet\n"
                      "  local bounding box (Min: -2 -2 -2) - (Max: 2 2 2)\n"
                      "  world bounding box (Min: 8 -2 -2) - (Max: 12 2 2)\n"
                      "  vertices 651 triangles 1140\n"
                      "shape 1 IndexedFaceSet\n"
                      "  local bounding box (Min: 0 0 0) - (Max: 1 1 0)\n"
                      "  world bounding box (Min: 10 0 0) - (Max: 11 1 0)\n"
                      "  vertices 4 triangles 2\n"
                      "total vertices 655 triangles 1142\n"
                      "total bounding box (Min: 8 -2 -2) - (Max: 12 2 2)\n"
                      "proxies 1 written to " +
                          Dir.File("proxy.x3dv") + "\n");
  // The proxy file reads back: the sphere's faces with its name (its box is that of the
  // faces, inside the sphere's own box).
  const TProcessResult Back = RunProcess(ZelmarToolPath(), {"x3d", "info", Dir.File("proxy.x3dv")});
  EXPECT_EQ(Back.ExitStatus, 0) << Back.Error;
  // A result of 0 means that the text stands at the very start of the output. The single shape
  // shows that the quad was not written to the proxy file.
  EXPECT_EQ(Back.Output.find("shapes 1\nshape 0 IndexedFaceSet \"S\"\n"), 0u) << Back.Output;
  EXPECT_NE(Back.Output.find("  vertices 651 triangles 1140\n"), std::string::npos) << Back.Output;

  const TProcessResult Missing = RunProcess(ZelmarToolPath(), {"x3d", "info", Dir.File("none.wrl")});
  EXPECT_EQ(Missing.ExitStatus, 1);
}

TEST(X3DTool, AnimatePrintsTheEventsOfEachTime)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.x3dv"), AnimatedScene);
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"x3d", "animate", Dir.File("a.x3dv"), "--times", "0,0.5"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // Time 0 starts the clock and moves nothing yet. At 0.5 of a cycle of 2 the fraction is 0.25,
  // which the interpolator maps from keys 0 to 1 onto x from 0 to 4, giving 1. The route then
  // replaces the translation of 10 from the file. Without the trace only outputs are listed, so
  // the two routed inputs are missing from the 5.
  EXPECT_EQ(R.Output, "time 0: 2 events\n"
                      "  TimeSensor(Clock).isActive TRUE\n"
                      "  TimeSensor(Clock).cycleTime 0\n"
                      "time 0.5: 5 events\n"
                      "  TimeSensor(Clock).elapsedTime 0.5\n"
                      "  TimeSensor(Clock).fraction_changed 0.25\n"
                      "  PositionInterpolator(Mover).value_changed 1 0 0\n"
                      "  Transform(T).translation_changed 1 0 0\n"
                      "  TimeSensor(Clock).time 0.5\n");
  // The trace: every delivery in the order it went out, the routed inputs included.
  const TProcessResult T =
      RunProcess(ZelmarToolPath(), {"x3d", "animate", Dir.File("a.x3dv"), "--times", "0,1.5", "--trace"});
  EXPECT_EQ(T.ExitStatus, 0) << T.Error;
  // Here the fraction is 1.5 / 2 = 0.75 and x becomes 3. The five outputs and the two routed
  // inputs make 7, and each input stands directly after the output that caused it.
  EXPECT_NE(T.Output.find("time 1.5: 7 events\n"
                          "  1.5+1 out TimeSensor(Clock).elapsedTime 1.5\n"
                          "  1.5+1 out TimeSensor(Clock).fraction_changed 0.75\n"
                          "  1.5+1 in  PositionInterpolator(Mover).set_fraction 0.75\n"
                          "  1.5+1 out PositionInterpolator(Mover).value_changed 3 0 0\n"
                          "  1.5+1 in  Transform(T).set_translation 3 0 0\n"
                          "  1.5+1 out Transform(T).translation_changed 3 0 0\n"
                          "  1.5+1 out TimeSensor(Clock).time 1.5\n"),
            std::string::npos)
      << T.Output;

  const struct {
    const char *Times, *Error;
  } Bad[] = {{"1,0.5", "must not decrease"}, {"0,x", "Invalid time \"x\""}, {"", "Invalid time \"\""}};
  for (const auto &B : Bad) {
    const TProcessResult E =
        RunProcess(ZelmarToolPath(), {"x3d", "animate", Dir.File("a.x3dv"), "--times", B.Times});
    EXPECT_EQ(E.ExitStatus, 1) << B.Times;
    EXPECT_NE(E.Error.find(B.Error), std::string::npos) << E.Error;
  }
}

TEST(X3DTool, AnimatesARealVrml97File)
{
  // A motion-capture export of 3D Studio MAX in Debian's assimp-testmodels: one
  // TimeSensor of 45.27 s drives 140 routes of interpolators into Transforms.
  const std::string File = "/usr/share/assimp/models/WRL/MotionCaptureROM.WRL";
  // The model is not part of the tests, so a machine without it skips this test and does not fail
  // it.
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels is not installed";
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"x3d", "animate", File, "--times", "0,0.5", "--trace"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output.find("time 0: 2 events\n  0+1 out TimeSensor(Bip01-TIMER).isActive TRUE\n"), 0u)
      << R.Output;
  // fraction 0.5 / 45.27, routed to the hip's interpolator and from it to its Transform.
  std::size_t At = 0;
  for (const char *Line : {"  0.5+1 out TimeSensor(Bip01-TIMER).fraction_changed 0.0110448421",
                           "  0.5+1 in  PositionInterpolator(Bip01-POS-INTERP).set_fraction 0.0110448421",
                           "  0.5+1 out PositionInterpolator(Bip01-POS-INTERP).value_changed ",
                           "  0.5+1 in  Transform(Bip01).set_translation "}) {
    // Each search starts where the previous line was found, so the four lines must appear in this
    // order and not merely somewhere in the output.
    const std::size_t Found = R.Output.find(Line, At);
    ASSERT_NE(Found, std::string::npos) << Line << "\n" << R.Output.substr(0, 2000);
    At = Found;
  }
  // The count follows the pattern of the small scene, where 2 routes gave 2 inputs, 2 resulting
  // outputs and 3 outputs of the clock. For 140 routes that is 140 + 140 + 3 = 283.
  EXPECT_NE(R.Output.find("time 0.5: 283 events\n"), std::string::npos);
}

// Converting fixes the names as loading does, and keeps the declarations indented.
TEST(X3DTool, ConvertWritesUniqueNamesAndIndentedDeclarations)
{
  TTempDir Dir;
  WriteFile(Dir.File("in.wrl"), "#VRML V2.0 utf8\nDEF Wheel_7 Transform { }\nDEF Wheel_7 Transform { }\n"
                                "PROTO P [ field SFFloat a 1 field SFFloat b 2 ] { Group { } }\n");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"x3d", "convert", Dir.File("in.wrl"), Dir.File("out.wrl")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  const std::string Text = ReadFile(Dir.File("out.wrl"));
  // The first node keeps its name. The second has its trailing number raised from 7 to 8, with no
  // further suffix added.
  EXPECT_NE(Text.find("DEF Wheel_7 Transform {\n}\nDEF Wheel_8 Transform {\n}\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("PROTO P [\n\tfield SFFloat a 1\n\tfield SFFloat b 2\n]\n"), std::string::npos) << Text;
}

// A ray down onto an uneven ElevationGrid meets the cell's triangles along the shorter
// diagonal.
TEST(X3DTool, CollideRayMeetsElevationGridAlongTheShorterDiagonal)
{
  TTempDir Dir;
  // The corner at x 1, z 1 has height 5 and the other three have 0. The diagonal between the two
  // corners beside it is flat and about 1.41 long; the one that climbs to it is about 5.2.
  WriteFile(Dir.File("grid.x3dv"), "#X3D V4.0 utf8\nPROFILE Interchange\nShape { geometry ElevationGrid { "
                                   "xDimension 2 zDimension 2 height [0 0 0 5] solid FALSE } }\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "collide", Dir.File("grid.x3dv"), "--ray",
                                                         "0.6", "10", "0.2", "0", "-1", "0"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // At x 0.6, z 0.2 the sum 0.8 is below 1, so the ray falls in the flat triangle and meets it at
  // height 0. Split along the longer diagonal, the cell would be met at height 5 * 0.2 = 1.
  EXPECT_NE(R.Output.find("point: 0.6 0 0.2\n"), std::string::npos) << R.Output;
}
