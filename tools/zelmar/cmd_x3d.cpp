#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_event_recorder.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Prints the version and every token of the classic-encoding file at Url, each with
   the line and column just after it (the position the lexer's errors report). */
int PrintTokens(const std::string &Url)
{
  const auto Open = [&](bool Gzip) {
    TStreamOptions Options;
    if (Gzip)
      Options.Include(TStreamOption::soGzip);
    return std::make_unique<TBufferedReadStream>(Download(Url, Options));
  };
  std::unique_ptr<TX3DLexer> Lexer;
  try {
    try {
      Lexer = std::make_unique<TX3DLexer>(Open(false));
    } catch (const EGzipCompressed &) {
      Lexer = std::make_unique<TX3DLexer>(Open(true));
    }
  } catch (EX3DClassicReadError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
  Lexer->SetUrl(Url);
  std::printf("version %d.%d\n", Lexer->Version().Major, Lexer->Version().Minor);
  for (; Lexer->Token() != vtEnd; Lexer->NextToken())
    std::printf("%lld:%lld %s\n", static_cast<long long>(Lexer->Stream().Line()),
                static_cast<long long>(Lexer->Stream().Column()), Lexer->DescribeToken().c_str());
  return 0;
}

/* What a graph holds: every node reachable from the root through node fields and
   VRML 1.0 children (each once, with an explicit stack: graphs may be deep), the
   references beyond the first (USE) and the statements of those nodes. */
struct TGraphCounts {
  std::vector<TX3DNode *> Nodes;
  int Uses = 0;
  int Routes = 0;
  int Prototypes = 0;
  int ExternalPrototypes = 0;
};

TGraphCounts CountGraph(TX3DNode *Root)
{
  TGraphCounts Result;
  std::unordered_set<TX3DNode *> Seen{Root};
  std::vector<TX3DNode *> Stack{Root};
  const auto Push = [&](TX3DNode *N) {
    if (!N)
      return;
    if (Seen.insert(N).second)
      Stack.push_back(N);
    else
      ++Result.Uses;
  };
  while (!Stack.empty()) {
    TX3DNode *N = Stack.back();
    Stack.pop_back();
    if (N != Root)
      Result.Nodes.push_back(N);
    for (Integer I = 0; I < N->RoutesCount(); ++I)
      if (!N->Routes(I)->Internal())
        ++Result.Routes;
    for (Integer I = 0; I < N->PrototypesCount(); ++I)
      if (dynamic_cast<TX3DExternalPrototype *>(N->Prototypes(I)))
        ++Result.ExternalPrototypes;
      else
        ++Result.Prototypes;
    for (Integer I = 0; I < N->FieldsSFNodeCount(); ++I)
      if (!N->FieldsSFNode(I)->WeakLink())
        Push(N->FieldsSFNode(I)->Value());
    for (Integer I = 0; I < N->FieldsMFNodeCount(); ++I)
      for (TX3DNode *Child : N->FieldsMFNode(I)->ItemsList())
        Push(Child);
    for (Integer I = 0; I < N->VRML1ChildrenCount(); ++I)
      Push(N->VRML1Children(I));
  }
  return Result;
}

/* Counts the warnings written while it lives. */
struct TWarningCounter {
  int Count = 0;
  void Warning(const std::string &, const std::string &) { ++Count; }
};

/* Prints what the file at Url holds; reading warnings go to standard error. */
int PrintSummary(const std::string &Url)
{
  TWarningCounter Warnings;
  TZelmarApplicationProperties &App = ApplicationProperties();
  const TWarningEvent Counter = TWarningEvent::Method<&TWarningCounter::Warning>(&Warnings);
  App.OnWarning().Add(Counter);
  TX3DNodeOwner<TX3DRootNode> Root;
  try {
    Root.reset(LoadNode(Url));
  } catch (...) {
    App.OnWarning().Remove(Counter);
    throw;
  }
  App.OnWarning().Remove(Counter);
  std::printf("version %d.%d\n", Root->ForceVersion.Major, Root->ForceVersion.Minor);
  if (!Root->Profile.empty())
    std::printf("profile %s\n", Root->Profile.c_str());
  for (const auto &[Name, Level] : Root->Components)
    std::printf("component %s:%d\n", Name.c_str(), Level);
  for (const auto &[Key, Value] : Root->Meta)
    std::printf("meta %s %s\n", EncodeClassicString(Key).c_str(), EncodeClassicString(Value).c_str());
  if (Root->Scale != 1)
    std::printf("length unit %g\n", double(Root->Scale));
  const TGraphCounts Counts = CountGraph(Root.get());
  std::map<std::string, int> Types;
  int Named = 0;
  for (const TX3DNode *N : Counts.Nodes) {
    ++Types[N->X3DType()];
    if (!N->X3DName().empty())
      ++Named;
  }
  std::printf("nodes %d (named %d)\n", int(Counts.Nodes.size()), Named);
  for (const auto &[Type, Count] : Types)
    std::printf("  %s %d\n", Type.c_str(), Count);
  std::printf("DEF %d\nUSE %d\nROUTE %d\nPROTO %d\nEXTERNPROTO %d\n", Named, Counts.Uses, Counts.Routes,
              Counts.Prototypes, Counts.ExternalPrototypes);
  if (Root->ExportedNames)
    for (Integer I = 0; I < Root->ExportedNames->Count(); ++I) {
      const TX3DExport *E = Root->ExportedNames->Items(I);
      if (E->ExportedNode())
        std::printf("export %s\n",
                    (E->ExportedAlias.empty() ? E->ExportedNode()->X3DName() : E->ExportedAlias).c_str());
    }
  std::printf("skipped statements %d\nunknown fields %d\nwarnings %d\n", Root->SkippedStatements,
              Root->UnknownFields, Warnings.Count);
  // What could not be read (a damaged or cut statement, nodes nested too deep) is a failure.
  if (Root->SkippedStatements > 0) {
    std::fflush(stdout);
    return Fail(Format("\"%s\" was not read whole: %d statements skipped", {Url, Root->SkippedStatements}));
  }
  return 0;
}

/* Reads a model and writes it in the format its output name asks for. */
int Convert(const std::string &InputUrl, const std::string &OutputUrl)
{
  TX3DNodeOwner<TX3DRootNode> Root;
  try {
    Root.reset(LoadNode(InputUrl));
  } catch (const std::exception &E) {
    return FailLoading(InputUrl, E);
  }
  // VRML 1.0 and Inventor nodes would be written unchanged into an X3D file, where no reader
  // (this one included) knows them: the result would hold no shapes.
  const std::string OutputType = UriMimeType(OutputUrl);
  if (Root->HasForceVersion && Root->ForceVersion.Major <= 1 &&
      (OutputType == "model/x3d+vrml" || OutputType == "model/x3d+xml"))
    return Fail(Format("Cannot convert \"%s\" to X3D: it is VRML 1.0 or Inventor, whose nodes X3D does not "
                       "have; write a VRML file (.wrl) instead",
                       {InputUrl}));
  TZelmarSceneSaveOptions Options;
  Options.Generator = "zelmar x3d convert";
  Options.Source = ExtractUriName(InputUrl);
  try {
    SaveNode(*Root, OutputUrl, &Options);
  } catch (const Exception &E) {
    return Fail("cannot write \"" + OutputUrl + "\": " + ExceptionDescription(E));
  }
  return 0;
}

/* Prints per shape its geometry, boxes and counts, then the totals; with ProxyUrl not
   empty also writes the proxy geometry of the shapes that have one (the primitives as
   IndexedFaceSets, in their local coordinates) to ProxyUrl. */
int PrintGeometryInfo(const std::string &Url, const std::string &ProxyUrl)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Url, {TSceneLoadOption::slDisableResetTime});
  TX3DNodeOwner<TX3DRootNode> Proxies(TX3DRootNode::Create("", ""));
  int ProxyCount = 0;
  Int64 Vertices = 0, Triangles = 0;
  bool TrianglesKnown = true;
  const TShapeList &Shapes = Scene.Shapes().TraverseList(true, false, false);
  std::printf("shapes %d\n", int(Shapes.Count()));
  for (Integer I = 0; I < Integer(Shapes.Count()); ++I) {
    TShape *Shape = Shapes[I];
    TAbstractGeometryNode *Geometry = Shape->OriginalGeometry();
    std::printf("shape %d %s%s\n", int(I), Geometry->X3DType().c_str(),
                Geometry->X3DName().empty() ? "" : (" \"" + Geometry->X3DName() + "\"").c_str());
    if (TAbstractGeometryNode *Proxy = Shape->ProxyGeometry()) {
      std::printf("  proxy %s\n", Proxy->X3DType().c_str());
      if (!ProxyUrl.empty()) {
        TShapeNode *ProxyShape = TShapeNode::Create("", "");
        ProxyShape->FdGeometry->SetValue(Proxy->DeepCopy());
        Proxies->AddChildren(ProxyShape);
        ++ProxyCount;
      }
    }
    std::printf("  local bounding box %s\n", Shape->LocalBoundingBox().ToString().c_str());
    std::printf("  world bounding box %s\n", Shape->BoundingBox().ToString().c_str());
    const Cardinal ShapeVertices = Shape->VerticesCount();
    Vertices += ShapeVertices;
    try {
      const Cardinal ShapeTriangles = Shape->TrianglesCount();
      Triangles += ShapeTriangles;
      std::printf("  vertices %u triangles %u\n", ShapeVertices, ShapeTriangles);
    } catch (const EInternalError &E) {
      TrianglesKnown = false;
      std::printf("  vertices %u triangles unknown (%s)\n", ShapeVertices, E.Message().c_str());
    }
  }
  std::printf("total vertices %lld triangles %s\n", static_cast<long long>(Vertices),
              TrianglesKnown ? std::to_string(Triangles).c_str() : "unknown");
  std::printf("total bounding box %s\n", Scene.LocalBoundingBox().ToString().c_str());
  if (!ProxyUrl.empty()) {
    TZelmarSceneSaveOptions Options;
    Options.Generator = "zelmar x3d info --proxy";
    Options.Source = ExtractUriName(Url);
    SaveNode(*Proxies, ProxyUrl, &Options);
    std::printf("proxies %d written to %s\n", ProxyCount, ProxyUrl.c_str());
  }
  return 0;
}

/* A recorded value on one line, shortened to about 100 characters. */
std::string EventValueLine(const std::string &Value)
{
  std::string Result;
  for (char C : Value) {
    const bool Blank = C == ' ' || C == '\n' || C == '\r' || C == '\t';
    if (Blank && (Result.empty() || Result.back() == ' '))
      continue;
    Result += Blank ? ' ' : C;
  }
  while (!Result.empty() && Result.back() == ' ')
    Result.pop_back();
  if (Result.size() > 100)
    Result = Result.substr(0, 100) + " ...";
  return Result;
}

/* Steps the time of the scene at Url to each of Times (seconds from load, not
   decreasing; the first restarts the clock there) and prints the events sent at each;
   Trace prints every delivery, input events too, in order, with its timestamp. */
int PrintAnimation(const std::string &Url, const std::vector<Double> &Times, bool Trace,
                   const std::string &Animation)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Url, {TSceneLoadOption::slDisableResetTime});
  Scene.SetProcessEvents(true);
  // With a named animation only it plays (looping, from the first time): the clock then
  // runs long after time 0, so other TimeSensors that do not loop stay still, as in a
  // loaded scene (which starts at 0 when the model asks for the time origin at load).
  const Double Origin = Animation.empty() || Scene.TimeOriginAtLoad() ? 0 : 1048576;
  if (!Animation.empty()) {
    if (!Scene.AnimationExists(Animation))
      throw Exception("No animation named \"" + Animation + "\" in " + Url);
    Scene.RestartTime(Origin + Times[0]);
    Scene.PlayAnimation(Animation, true);
  }
  TX3DEventRecorder Recorder;
  if (Scene.RootNode())
    Recorder.Listen(Scene.RootNode(), Trace);
  for (std::size_t I = 0; I < Times.size(); ++I) {
    Recorder.Clear();
    if (I == 0)
      Scene.RestartTime(Origin + Times[0]);
    else
      Scene.MoveTimeForwardTo(Origin + Times[I]);
    std::printf("time %g: %d events\n", double(Times[I]), int(Recorder.Entries().size()));
    for (const TX3DEventRecorder::TEntry &E : Recorder.Entries())
      if (Trace)
        std::printf("  %g+%u %s %s.%s %s\n", double(E.Time.Seconds - Origin), E.Time.PlusTicks,
                    E.InEvent ? "in " : "out", E.Node.c_str(), E.Event.c_str(),
                    EventValueLine(E.Value).c_str());
      else
        std::printf("  %s.%s %s\n", E.Node.c_str(), E.Event.c_str(), EventValueLine(E.Value).c_str());
  }
  Recorder.StopListening();
  return 0;
}

/* The comma-separated times of "--times"; raises on a bad number or a decrease. */
std::vector<Double> ParseTimes(const std::string &Text)
{
  std::vector<Double> Result;
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    const std::size_t Comma = std::min(Text.find(',', Start), Text.size());
    const std::string Item = Text.substr(Start, Comma - Start);
    char *End = nullptr;
    const double Value = std::strtod(Item.c_str(), &End);
    if (Item.empty() || End != Item.c_str() + Item.size() || !std::isfinite(Value))
      throw Exception("Invalid time \"" + Item + "\" in --times");
    if (!Result.empty() && Value < Result.back())
      throw Exception("The times of --times must not decrease");
    Result.push_back(Value);
    Start = Comma + 1;
  }
  return Result;
}

} // namespace

int RunX3D(const TArgs &Args)
{
  if (!Args.empty() && Args[0] == "nodes")
    return RunX3DNodes(TArgs(Args.begin() + 1, Args.end()));
  const bool Tokens = Args.size() == 2 && Args[0] == "tokens";
  const bool Read = Args.size() == 2 && Args[0] == "read";
  const bool ConvertFile = Args.size() == 3 && Args[0] == "convert";
  const bool Info = (Args.size() == 2 || (Args.size() == 4 && Args[2] == "--proxy")) && Args[0] == "info";
  // animate FILE --times LIST [--trace] [--animation NAME]
  std::string AnimationName;
  TArgs AnimateArgs = Args;
  if (AnimateArgs.size() >= 6 && AnimateArgs[0] == "animate" &&
      AnimateArgs[AnimateArgs.size() - 2] == "--animation") {
    AnimationName = AnimateArgs.back();
    AnimateArgs.resize(AnimateArgs.size() - 2);
  }
  const bool Animate =
      (AnimateArgs.size() == 4 || (AnimateArgs.size() == 5 && AnimateArgs[4] == "--trace")) &&
      AnimateArgs[0] == "animate" && AnimateArgs[2] == "--times";
  if (!Tokens && !Read && !ConvertFile && !Info && !Animate)
    return Fail(
        "usage: zelmar x3d tokens FILE | read FILE | convert FILE OUTPUT | info FILE [--proxy OUTPUT] | "
        "animate FILE --times T0,T1,... [--trace] [--animation NAME]   (FILE an X3D, VRML or Inventor file "
        "or URL; "
        "OUTPUT .x3d, .x3dz, .x3dv, .x3dvz, .wrl or .wrl.gz; times in seconds from load)");
  ShowModelWarnings();
  try {
    if (Tokens)
      return PrintTokens(Args[1]);
    if (Read)
      return PrintSummary(Args[1]);
    if (Info)
      return PrintGeometryInfo(Args[1], Args.size() == 4 ? Args[3] : std::string());
    if (Animate)
      return PrintAnimation(Args[1], ParseTimes(Args[3]), AnimateArgs.size() == 5, AnimationName);
    return Convert(Args[1], Args[2]);
  } catch (const Exception &E) {
    std::fflush(stdout);
    // The place of an error whose text does not tell it (the classic reader's and the
    // XML parser's do), as the warnings' places are written.
    const auto *Data = dynamic_cast<const EDataError *>(&E);
    if (Data && Data->Position().Line >= 0 && !dynamic_cast<const EX3DClassicReadError *>(&E) &&
        !dynamic_cast<const EXMLReadError *>(&E))
      return Fail(PlacePrefix(Data->Url(), Data->Position().Line, Data->Position().Column) + E.Message());
    // The classic reader's and the XML parser's messages tell the place already.
    if (Data && Data->Position().Line >= 0)
      return Fail("cannot load \"" + Args[1] + "\": " + E.Message());
    return FailLoading(Args[1], E);
  }
}

} // namespace zelmar::tool
