// zelmar scene info FILE: loads a model of any registered format into a scene and
// prints what the scene core sees: shapes, vertices and triangles, the bounding box,
// the viewpoints (the bound one marked), the named animations and the octree statistics
// of precise collisions.
// zelmar scene collide FILE --ray OX OY OZ DX DY DZ: the first hit of the ray (in the
// model's coordinates) against the model's triangles: shape, point, distance, triangle.
// zelmar scene play FILE --animation NAME [--seconds N] [--step S] [--loop] [--then NAME2
// [--then-seconds M] [--transition T]]: plays a named animation with the scene's own time in
// steps of S seconds and prints each field value that changes (transforms included): time,
// node, field, value; with --then it switches to a second animation (cross-fading over T
// seconds), so the reset of the animated fields and the blending show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/triangle_octree.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int SceneInfo(const std::string &Url)
{
  // The rendering scene: its shapes pair their edges (no GL is needed for that).
  TZelmarScene Scene(nullptr);
  try {
    Scene.LoadUrl(Url);
  } catch (const std::exception &E) {
    return FailLoading(Url, E);
  }
  std::printf("url: %s\n", Url.c_str());
  std::printf("shapes: %u active, %d in all\n", Scene.ShapesActiveCount(),
              Scene.Shapes().ShapesCount(false, false, false));
  std::printf("vertices: %u\n", Scene.VerticesCount());
  try {
    std::printf("triangles: %u\n", Scene.TrianglesCount());
  } catch (const EInternalError &E) {
    // Geometry nodes that cannot count their triangles yet.
    std::printf("triangles: unknown (%s)\n", E.what());
  }
  std::printf("bounding box: %s\n", Scene.LocalBoundingBox().ToString().c_str());
  std::printf("caption: %s\n", Scene.DisplayCaption().c_str());
  Cardinal ManifoldEdges = 0, BorderEdges = 0;
  Scene.EdgesCount(ManifoldEdges, BorderEdges);
  std::printf("edges: %u manifold, %u border\n", ManifoldEdges, BorderEdges);
  // Every shape closed (no border edge), or the open shapes closing each other up.
  const bool Manifold = BorderEdges == 0 ? ManifoldEdges > 0 : Scene.DetectWholeSceneManifold();
  std::printf("manifold: %s\n",
              Manifold ? (BorderEdges == 0 ? "yes (every shape is closed)" : "yes (as a whole scene)")
                       : "no");
  std::printf("viewpoints: %zu\n", Scene.ViewpointsArray().size());
  for (TAbstractViewpointNode *Viewpoint : Scene.ViewpointsArray())
    std::printf("  %s%s \"%s\"\n", Viewpoint == Scene.Viewpoints().Top() ? "* " : "  ",
                Viewpoint->DescriptiveName().c_str(), Viewpoint->Description().c_str());
  const auto Animations = Scene.AnimationsList();
  std::printf("animations: %zu\n", Animations.size());
  for (const std::string &Name : Animations)
    std::printf("  %s %gs\n", Name.c_str(), Scene.AnimationCycleDuration(Name));
  std::printf("animated fields: %zu\n", Scene.AnimationAffectedFields().size());
  Scene.SetPreciseCollisions(true);
  const TShapeOctree *Octree = Scene.InternalOctreeCollisions();
  std::printf("collision octree: %d shapes, %lld leaves, %lld non-leaf nodes, %lld shapes in leaves\n",
              Octree->ShapesList().Count(), static_cast<long long>(Octree->TotalLeafNodes()),
              static_cast<long long>(Octree->TotalNonLeafNodes()),
              static_cast<long long>(Octree->TotalItemsInLeafs()));
  Int64 Triangles = 0, Leaves = 0, InLeaves = 0;
  for (TShape *Shape : Octree->ShapesList())
    if (const TTriangleOctree *Tree = Shape->InternalOctreeTriangles()) {
      Triangles += Tree->TotalItemsInOctree();
      Leaves += Tree->TotalLeafNodes();
      InLeaves += Tree->TotalItemsInLeafs();
    }
  std::printf("triangle octrees: %lld triangles, %lld leaves, %lld triangles in leaves\n",
              static_cast<long long>(Triangles), static_cast<long long>(Leaves),
              static_cast<long long>(InLeaves));
  return 0;
}

bool ParseSingle(const std::string &Text, Single &Value)
{
  char *End = nullptr;
  Value = std::strtof(Text.c_str(), &End);
  return !Text.empty() && End != nullptr && *End == 0;
}

int SceneCollide(const TArgs &Args)
{
  Single V[6];
  for (int I = 0; I < 6; ++I)
    if (!ParseSingle(Args[3 + std::size_t(I)], V[I]))
      return Fail("zelmar scene collide: not a number: " + Args[3 + std::size_t(I)]);
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Args[1]);
  Scene.SetPreciseCollisions(true);
  const TVector3 Origin(V[0], V[1], V[2]), Direction(V[3], V[4], V[5]);
  std::unique_ptr<TRayCollision> Hit = Scene.LocalRayCollision(Origin, Direction, nullptr);
  if (!Hit || Hit->Count() == 0 || Hit->Items(0).Triangle == nullptr) {
    std::printf("no hit\n");
    return 0;
  }
  const TRayCollisionNode &Node = Hit->Items(0);
  const auto *Shape = static_cast<const TShape *>(Node.Triangle->Shape);
  std::printf("shape: %s\n", Shape->NiceName().c_str());
  std::printf("point: %s\n", Node.Point.ToString().c_str());
  std::printf("distance: %g\n", double(Hit->Distance));
  const TTriangle3 &T = Node.Triangle->WorldGeometry.Position;
  std::printf("triangle: %s | %s | %s\n", T.Data[0].ToString().c_str(), T.Data[1].ToString().c_str(),
              T.Data[2].ToString().c_str());
  std::printf("normal: %s\n", Node.Triangle->WorldGeometry.PlaneNormal().ToString().c_str());
  return 0;
}

// scene play ---------------------------------------------------------------------------------

/* Watches the exposed fields of a graph: a field whose output event fires is marked, and
   after each step the marked fields whose text differs from the last printed one are printed.
   Time values (SFTime) print as seconds from TimeOrigin. */
class TFieldChangePrinter {
public:
  explicit TFieldChangePrinter(Double ATimeOrigin) : TimeOrigin(ATimeOrigin) {}

  void Watch(TX3DNode *Root)
  {
    Root->EnumerateNodes(TX3DNodeProc::Method<&TFieldChangePrinter::WatchNode>(this), false);
  }

  ~TFieldChangePrinter()
  {
    for (const std::unique_ptr<TWatched> &W : FWatched)
      W->Field->RemoveNotification(TX3DEventReceive::Method<&TWatched::Received>(W.get()));
  }

  /* The current values of Fields count as printed: only a change from them prints. */
  void KnowValues(const std::vector<TX3DField *> &Fields)
  {
    for (const std::unique_ptr<TWatched> &W : FWatched)
      if (std::find(Fields.begin(), Fields.end(), W->Field) != Fields.end()) {
        W->Known = true;
        W->LastText = ValueText(*W->Field);
      }
  }

  /* Prints the marked fields that changed, stamped with Time; answers how many. */
  int PrintChanges(const std::string &Time)
  {
    int Printed = 0;
    for (const std::unique_ptr<TWatched> &W : FWatched) {
      if (!W->Marked)
        continue;
      W->Marked = false;
      std::string Text = ValueText(*W->Field);
      if (W->Known && Text == W->LastText)
        continue;
      W->Known = true;
      W->LastText = Text;
      if (Text.size() > MaxValueLength)
        Text = Text.substr(0, MaxValueLength) + " ...";
      std::printf("%s %s.%s %s\n", Time.c_str(), W->NodeLabel.c_str(), W->Field->Name().c_str(),
                  Text.c_str());
      ++Printed;
    }
    return Printed;
  }

private:
  static constexpr std::size_t MaxValueLength = 100;

  struct TWatched {
    TX3DField *Field = nullptr;
    std::string NodeLabel;
    bool Marked = false;
    bool Known = false;
    std::string LastText;
    void Received(TX3DEvent &, const TX3DField &, const TX3DTime &) { Marked = true; }
  };

  void WatchNode(TX3DNode *Node)
  {
    const std::string Label = Node->X3DName().empty() ? Node->X3DType() : Node->X3DName();
    for (Integer I = 0; I < Node->FieldsCount(); ++I) {
      TX3DField *Field = Node->Fields(I);
      const std::string Type = Field->X3DType();
      // Node fields would print whole subtrees; their changes are structural, not animation.
      if (!Field->Exposed() || Type == "SFNode" || Type == "MFNode")
        continue;
      auto W = std::make_unique<TWatched>();
      W->Field = Field;
      W->NodeLabel = Label;
      Field->AddNotification(TX3DEventReceive::Method<&TWatched::Received>(W.get()));
      FWatched.push_back(std::move(W));
    }
  }

  /* The classic-encoding text of the field's value on one line. */
  std::string ValueText(TX3DField &Field) const
  {
    if (const auto *Time = dynamic_cast<const TSFTime *>(&Field)) {
      char Text[64];
      // 0 and below keep their meaning (never, not set).
      const Double Value = Time->Value() > 0 ? Time->Value() - TimeOrigin : Time->Value();
      std::snprintf(Text, sizeof(Text), "%.6g", double(Value));
      return Text;
    }
    TStringStream Stream;
    {
      TX3DWriter Writer(Stream, TX3DVersion{3, 2}, xeClassic);
      Field.SaveToStreamValue(Writer);
    }
    std::string Result;
    bool Blank = false;
    for (const char C : Stream.DataString()) {
      const bool IsBlank = C == ' ' || C == '\n' || C == '\t' || C == '\r';
      if (IsBlank && (Blank || Result.empty())) {
        Blank = true;
        continue;
      }
      Blank = IsBlank;
      Result += IsBlank ? ' ' : C;
    }
    while (!Result.empty() && Result.back() == ' ')
      Result.pop_back();
    const std::string Type = Field.X3DType();
    return Type == "SFString" || Type == "MFString" ? Result : ShortNumbers(Result);
  }

  /* Text with every blank-separated number written with 6 significant digits. */
  static std::string ShortNumbers(const std::string &Text)
  {
    std::string Result;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
      const std::size_t Blank = std::min(Text.find(' ', Start), Text.size());
      const std::string Token = Text.substr(Start, Blank - Start);
      Double Value;
      char Short[32];
      if (ParseNumber(Token, Value) && std::snprintf(Short, sizeof(Short), "%.6g", double(Value)) > 0)
        Result += Short;
      else
        Result += Token;
      if (Blank < Text.size())
        Result += ' ';
      Start = Blank + 1;
    }
    return Result;
  }

  static bool ParseNumber(const std::string &Text, Double &Value)
  {
    char *End = nullptr;
    Value = std::strtod(Text.c_str(), &End);
    return !Text.empty() && End != nullptr && *End == 0 && std::isfinite(Value);
  }

  Double TimeOrigin;
  std::vector<std::unique_ptr<TWatched>> FWatched;
};

bool ParseDouble(const std::string &Text, Double &Value)
{
  char *End = nullptr;
  Value = std::strtod(Text.c_str(), &End);
  return !Text.empty() && End != nullptr && *End == 0 && std::isfinite(Value);
}

const char *const PlayUsage =
    "usage: zelmar scene play FILE --animation NAME [--seconds N] [--step S] [--loop]\n"
    "                         [--then NAME2 [--then-seconds M] [--transition T]]\n"
    "  plays the named animation (a TimeSensor by name; \"zelmar scene info FILE\" lists them) with\n"
    "  the scene's time in steps of S seconds (default 0.02) for N seconds (default: one cycle),\n"
    "  and prints each field value that changes: TIME NODE.FIELD VALUE (times from the start).\n"
    "  With --then, NAME2 is played next for M seconds (default: its cycle): the fields that\n"
    "  animations change go back to their loaded values, and over T seconds (default 0) the\n"
    "  first animation's pose fades out while NAME2's fades in. The clock starts where a loaded\n"
    "  scene's does: long after time 0 (so other TimeSensors that do not loop stay still), or at\n"
    "  0 when the model's NavigationInfo has timeOriginAtLoad TRUE (then those start too).";

/* The scene clock at the start of a play, as a loaded scene's starts: at 0 when the model
   asks for the time origin at load; otherwise a stand-in for the wall-clock seconds, where
   TimeSensors with startTime 0 that do not loop do not start (fixed, so the output does not
   depend on the day, and a power of two, so that the step times add exactly). */
Double PlayTimeOrigin(const TZelmarSceneCore &Scene)
{
  return Scene.TimeOriginAtLoad() ? 0 : 1048576;
}

/* Steps of Step seconds from Start up to Seconds after it (the last one may end past it by
   less than a step), printing the changes; false (with the error printed) for too many. */
bool PlaySteps(TZelmarSceneCore &Scene, TFieldChangePrinter &Printer, Double Origin, Double Start,
               Double Seconds, Double Step, Int64 &Changes)
{
  // A bound keeps a tiny step over a long time from running for ever.
  const Double StepsWanted = std::ceil(Seconds / Step - 1e-9);
  if (StepsWanted > 1e7) {
    Fail("zelmar scene play: too many steps (--seconds / --step is above 10000000)");
    return false;
  }
  const Int64 Steps = static_cast<Int64>(StepsWanted);
  char Time[64];
  for (Int64 I = 1; I <= Steps; ++I) {
    // From the start each time: no sum of rounded steps drifts.
    const Double Now = Start + Double(I) * Step;
    Scene.MoveTimeForwardTo(Now);
    std::snprintf(Time, sizeof(Time), "%g", double(Now - Origin));
    Changes += Printer.PrintChanges(Time);
  }
  return true;
}

bool ParseNonNegative(const std::string &Text, Double &Value)
{
  return ParseDouble(Text, Value) && Value >= 0;
}

int ScenePlay(const TArgs &Args)
{
  std::string File, Animation, Then;
  Double Seconds = -1, ThenSeconds = -1, Transition = 0, Step = 0.02;
  bool Loop = false, ThenGiven = false, ThenOptions = false;
  for (std::size_t I = 1; I < Args.size(); ++I) {
    const std::string &A = Args[I];
    const bool HasValue = I + 1 < Args.size();
    if (A == "--help" || A == "-h") {
      std::printf("%s\n", PlayUsage);
      return 0;
    }
    if (A == "--loop") {
      Loop = true;
    } else if (A == "--animation" && HasValue) {
      Animation = Args[++I];
    } else if (A == "--then" && HasValue) {
      Then = Args[++I];
      ThenGiven = true;
    } else if (A == "--seconds" && HasValue) {
      if (!ParseNonNegative(Args[++I], Seconds))
        return Fail("zelmar scene play: --seconds needs a number >= 0, not: " + Args[I]);
    } else if (A == "--then-seconds" && HasValue) {
      ThenOptions = true;
      if (!ParseNonNegative(Args[++I], ThenSeconds))
        return Fail("zelmar scene play: --then-seconds needs a number >= 0, not: " + Args[I]);
    } else if (A == "--transition" && HasValue) {
      ThenOptions = true;
      if (!ParseNonNegative(Args[++I], Transition))
        return Fail("zelmar scene play: --transition needs a number >= 0, not: " + Args[I]);
    } else if (A == "--step" && HasValue) {
      if (!ParseDouble(Args[++I], Step) || Step <= 0)
        return Fail("zelmar scene play: --step needs a number > 0, not: " + Args[I]);
    } else if (A.rfind("--", 0) != 0 && File.empty()) {
      File = A;
    } else {
      return Fail(std::string("zelmar scene play: unexpected argument: ") + A + "\n" + PlayUsage);
    }
  }
  if (File.empty() || Animation.empty())
    return Fail(std::string("zelmar scene play: FILE and --animation NAME are needed\n") + PlayUsage);
  if (ThenOptions && !ThenGiven)
    return Fail(std::string("zelmar scene play: --then-seconds and --transition need --then NAME2\n") +
                PlayUsage);

  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(File, {TSceneLoadOption::slDisableResetTime});
  const Double Origin = PlayTimeOrigin(Scene);
  Scene.RestartTime(Origin);
  for (const std::string *Name : {&Animation, ThenGiven ? &Then : nullptr})
    if (Name != nullptr && !Scene.AnimationExists(*Name)) {
      std::string Names;
      for (const std::string &Known : Scene.AnimationsList())
        Names += (Names.empty() ? "" : ", ") + Known;
      return Fail("zelmar scene play: no animation named \"" + *Name + "\" in " + File +
                  " (animations: " + (Names.empty() ? "none" : Names) + ")");
    }
  const Double Cycle = Scene.AnimationCycleDuration(Animation);
  if (Seconds < 0)
    Seconds = Cycle;
  const Double StepsWanted = std::ceil(Seconds / Step - 1e-9);
  if (StepsWanted > 1e7)
    return Fail("zelmar scene play: too many steps (--seconds / --step is above 10000000)");
  std::printf("animation: %s, cycle %gs, %s, %lld steps of %gs\n", Animation.c_str(), double(Cycle),
              Loop ? "looping" : "once", static_cast<long long>(StepsWanted), double(Step));
  // The fields the animations change (found when the model was loaded), reset at a switch:
  // "NODE FIELD", the first ten.
  const std::vector<TX3DField *> &AnimatedFields = Scene.AnimationAffectedFields();
  std::string Animated;
  for (std::size_t I = 0; I < AnimatedFields.size() && I < 10; ++I) {
    const auto *Node = dynamic_cast<const TX3DNode *>(AnimatedFields[I]->ParentNode());
    const std::string Label = Node == nullptr           ? std::string("?")
                              : Node->X3DName().empty() ? Node->X3DType()
                                                        : Node->X3DName();
    Animated += (Animated.empty() ? "" : ", ") + Label + " " + AnimatedFields[I]->Name();
  }
  if (AnimatedFields.size() > 10)
    Animated += ", ...";
  std::printf("animated fields (%zu)%s%s\n", AnimatedFields.size(), Animated.empty() ? "" : ": ",
              Animated.c_str());

  TFieldChangePrinter Printer(Origin);
  if (Scene.RootNode() != nullptr)
    Printer.Watch(Scene.RootNode());
  // A reset of an animated field to its loaded value is no change.
  Printer.KnowValues(Scene.AnimationAffectedFields());
  Scene.PlayAnimation(Animation, Loop);
  // A restart takes the request at once: the animation starts at the origin and its first
  // pose is printed as the changes at 0.
  Scene.RestartTime(Origin);
  Int64 Changes = Printer.PrintChanges("0");
  if (!PlaySteps(Scene, Printer, Origin, Scene.GetTime(), Seconds, Step, Changes))
    return 1;
  if (ThenGiven) {
    const Double ThenCycle = Scene.AnimationCycleDuration(Then);
    if (ThenSeconds < 0)
      ThenSeconds = ThenCycle;
    std::printf("then: %s at %g, cycle %gs, transition %gs, for %gs\n", Then.c_str(),
                double(Scene.GetTime() - Origin), double(ThenCycle), double(Transition), double(ThenSeconds));
    TPlayAnimationParameters Parameters;
    Parameters.Name = Then;
    Parameters.Loop = Loop;
    Parameters.TransitionDuration = Transition;
    Scene.PlayAnimation(Parameters);
    // The switch happens in the next step, where the second animation starts.
    if (!PlaySteps(Scene, Printer, Origin, Scene.GetTime(), ThenSeconds + Step, Step, Changes))
      return 1;
  }
  std::printf("changes: %lld\n", static_cast<long long>(Changes));
  return 0;
}

} // namespace

int RunScene(const TArgs &Args)
{
  ShowModelWarnings();
  if (Args.size() == 2 && Args[0] == "info")
    return SceneInfo(Args[1]);
  if (Args.size() == 9 && Args[0] == "collide" && Args[2] == "--ray")
    return SceneCollide(Args);
  if (!Args.empty() && Args[0] == "play")
    return ScenePlay(Args);
  if (!Args.empty() && Args[0] == "arrays")
    return RunSceneArrays(TArgs(Args.begin() + 1, Args.end()));
  const char *Usage = "usage: zelmar scene info FILE\n"
                      "       zelmar scene collide FILE --ray OX OY OZ DX DY DZ\n"
                      "       zelmar scene play FILE --animation NAME [--seconds N] [--step S] [--loop]\n"
                      "                         [--then NAME2 [--then-seconds M] [--transition T]]\n"
                      "       zelmar scene arrays FILE [--dump N] [--texcoords N]";
  if (Args.size() == 1 && (Args[0] == "--help" || Args[0] == "-h")) {
    std::printf("%s\n", Usage);
    return 0;
  }
  return Fail(Usage);
}

} // namespace zelmar::tool
