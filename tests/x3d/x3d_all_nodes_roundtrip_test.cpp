// Every registered X3D 4.0 node class through classic -> XML -> classic: a file holding
// one node of the class with every field set to a value other than its default (a value
// per field type; an enumerated string one of its other words; SFNode/MFNode a node of
// the first registered class the field accepts). Reading gives no warning, the classic
// text written after the XML trip equals the one written first, and every field reads
// back equal.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace x3d_all_nodes_roundtrip_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const TX3DVersion X3D4{4, 0};

/* The value of Field in the classic encoding. */
std::string ValueText(TX3DField &Field)
{
  TStringStream S;
  TX3DWriter W(S, X3D4, xeClassic);
  Field.SaveToStreamValue(W);
  return S.DataString();
}

/* Two items of each single-value type, in the classic encoding (none of them a
   usual default). */
const std::map<std::string, std::pair<std::string, std::string>> &ItemTexts()
{
  static const std::map<std::string, std::pair<std::string, std::string>> Items{
      {"Bool", {"TRUE", "FALSE"}},
      {"Int32", {"3", "5"}},
      {"Float", {"0.375", "0.625"}},
      {"Double", {"0.375", "0.625"}},
      {"Time", {"2.5", "4.5"}},
      {"String", {"\"round trip\"", "\"second\""}},
      {"Vec2f", {"0.25 0.375", "0.5 0.625"}},
      {"Vec3f", {"0.25 0.375 0.75", "0.5 0.625 0.125"}},
      {"Vec4f", {"0.25 0.375 0.75 0.875", "0.5 0.625 0.125 0.25"}},
      {"Vec2d", {"0.25 0.375", "0.5 0.625"}},
      {"Vec3d", {"0.25 0.375 0.75", "0.5 0.625 0.125"}},
      {"Vec4d", {"0.25 0.375 0.75 0.875", "0.5 0.625 0.125 0.25"}},
      {"Color", {"0.25 0.375 0.75", "0.5 0.625 0.125"}},
      {"ColorRGBA", {"0.25 0.375 0.75 0.875", "0.5 0.625 0.125 0.25"}},
      {"Rotation", {"0 1 0 0.5", "1 0 0 0.25"}},
      {"Matrix3f", {"1 0 0 0 2 0 0.5 0 1", "2 0 0 0 1 0 0 0.25 1"}},
      {"Matrix3d", {"1 0 0 0 2 0 0.5 0 1", "2 0 0 0 1 0 0 0.25 1"}},
      {"Matrix4f", {"1 0 0 0 0 2 0 0 0 0 3 0 0.5 0 0 1", "2 0 0 0 0 1 0 0 0 0 1 0 0 0.25 0 1"}},
      {"Matrix4d", {"1 0 0 0 0 2 0 0 0 0 3 0 0.5 0 0 1", "2 0 0 0 0 1 0 0 0 0 1 0 0 0.25 0 1"}},
      {"Image", {"2 1 3 0xFF0000 0x00FF00", "1 1 1 0x80"}},
  };
  return Items;
}

/* One instance of every registered X3D 4.0 class, to test which classes a node field
   accepts. */
class TSamples {
public:
  TSamples()
  {
    const TNodesManager &Manager = *NodesManager();
    for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
      const TX3DNodeClass Class = Manager.Registered(I);
      if (Manager.FindClassByX3DType(X3DNodeClassType(Class), X3D4) == Class)
        FNodes.push_back(CreateX3DNode(Class));
    }
  }
  ~TSamples()
  {
    for (TX3DNode *N : FNodes)
      N->FreeIfUnused();
  }
  TSamples(const TSamples &) = delete;
  TSamples &operator=(const TSamples &) = delete;
  const std::vector<TX3DNode *> &Nodes() const { return FNodes; }

  /* The type name of the first sample Accepts takes; empty when none. */
  template <class TAccepts> std::string FirstAccepted(const TAccepts &Accepts) const
  {
    for (TX3DNode *N : FNodes)
      if (Accepts(N))
        return N->X3DType();
    return "";
  }

private:
  std::vector<TX3DNode *> FNodes;
};

/* A value of Field other than its default in the classic encoding; empty with Why set
   when there is none to give. */
std::string NonDefaultValue(TX3DField &Field, const TSamples &Samples, std::string &Why)
{
  if (auto *Enum = dynamic_cast<TSFStringEnum *>(&Field)) {
    if (Enum->EnumCount() < 2) {
      Why = "an enumerated string with one word";
      return "";
    }
    return "\"" + std::string(Enum->EnumNames()[(Enum->DefaultEnumValue() + 1) % Enum->EnumCount()]) + "\"";
  }
  if (auto *Node = dynamic_cast<TSFNode *>(&Field)) {
    if (Node->WeakLink()) {
      Why = "a weak node link";
      return "";
    }
    const std::string Type = Samples.FirstAccepted([&](TX3DNode *N) { return Node->ChildAllowed(N); });
    if (Type.empty())
      Why = "no registered class is accepted";
    return Type.empty() ? "" : Type + " { }";
  }
  if (auto *Nodes = dynamic_cast<TMFNode *>(&Field)) {
    const std::string Type = Samples.FirstAccepted([&](TX3DNode *N) { return Nodes->ChildAllowed(N); });
    if (Type.empty())
      Why = "no registered class is accepted";
    return Type.empty() ? "" : "[ " + Type + " { } ]";
  }
  const std::string Type = Field.X3DType();
  const auto Item = ItemTexts().find(Type.substr(2));
  if (Item == ItemTexts().end()) {
    Why = "no value for the type " + Type;
    return "";
  }
  if (Type.starts_with("MF"))
    return "[ " + Item->second.first + ", " + Item->second.second + " ]";
  // The second item where the first is the default (SFBool TRUE, an SFInt32 3 ...).
  return ValueText(Field) == Item->second.first ? Item->second.second : Item->second.first;
}

/* A field of a host node that holds the node under test. */
struct TPlace {
  std::string HostType;
  std::string FieldName;
};

/* Whether a node field of a host accepts Node (a weak link does not hold it). */
bool Accepts(TX3DField &Field, TX3DNode *Node)
{
  if (auto *SF = dynamic_cast<TSFNode *>(&Field))
    return !SF->WeakLink() && SF->ChildAllowed(Node);
  if (auto *MF = dynamic_cast<TMFNode *>(&Field))
    return MF->ChildAllowed(Node);
  return false;
}

/* The hosts (outermost first) that place Node in a file within Depth levels: none when
   the top level takes it. False when no placement is found. */
bool FindPlacement(TX3DNode *Node, const TSamples &Samples, TX3DRootNode &TopLevel, int Depth,
                   std::vector<TPlace> &Path)
{
  if (TopLevel.FdChildren->ChildAllowed(Node))
    return true;
  if (Depth == 0)
    return false;
  for (TX3DNode *Host : Samples.Nodes())
    for (Integer I = 0; I < Host->FieldsCount(); ++I)
      if (Host != Node && Accepts(*Host->Fields(I), Node)) {
        std::vector<TPlace> Outer;
        if (FindPlacement(Host, Samples, TopLevel, Depth - 1, Outer)) {
          Path = Outer;
          Path.push_back({Host->X3DType(), Host->Fields(I)->Name()});
          return true;
        }
      }
  return false;
}

/* Whether A and B hold the same value; node fields compare the classes of their nodes. */
bool SameValue(TX3DField &A, TX3DField &B)
{
  if (auto *NA = dynamic_cast<TSFNode *>(&A)) {
    auto *NB = dynamic_cast<TSFNode *>(&B);
    return NB && (NA->Value() == nullptr) == (NB->Value() == nullptr) &&
           (!NA->Value() || NA->Value()->X3DType() == NB->Value()->X3DType());
  }
  if (auto *MA = dynamic_cast<TMFNode *>(&A)) {
    auto *MB = dynamic_cast<TMFNode *>(&B);
    if (!MB || MA->Count() != MB->Count())
      return false;
    for (Integer I = 0; I < MA->Count(); ++I)
      if (MA->Items(I)->X3DType() != MB->Items(I)->X3DType())
        return false;
    return true;
  }
  return A.Equals(B);
}

std::string SaveText(TX3DRootNode &Root, const std::string &MimeType)
{
  TStringStream Out;
  SaveNode(Root, Out, MimeType);
  return Out.DataString();
}

/* The outcome for one class: empty when it round-trips, else why not. */
struct TOutcome {
  std::vector<std::string> Skipped; // fields left at their default, with the reason
  bool Unplaced = false;            // no field of a registered class holds the class (yet)
  std::string Fault;                // empty: the round trip holds
};

TOutcome RoundTrip(TX3DNodeClass Class, const TSamples &Samples, TX3DRootNode &TopLevel)
{
  TOutcome Result;
  std::string Body;
  std::vector<TPlace> Path;
  {
    TX3DNode *Fresh = CreateX3DNode(Class);
    /* The node fields last: XML writes them as child elements after the attributes, and
       the writers keep the order of the file read. */
    for (const bool NodeFields : {false, true})
      for (Integer I = 0; I < Fresh->FieldsCount(); ++I) {
        TX3DField &Field = *Fresh->Fields(I);
        if (NodeFields != (dynamic_cast<TSFNode *>(&Field) || dynamic_cast<TMFNode *>(&Field)))
          continue;
        std::string Why;
        const std::string Value = NonDefaultValue(Field, Samples, Why);
        if (Value.empty())
          Result.Skipped.push_back(Field.Name() + " (" + Why + ")");
        else
          Body += "  " + Field.Name() + " " + Value + "\n";
      }
    bool Placed = false;
    for (int Depth = 0; Depth <= 3 && !Placed; ++Depth)
      Placed = FindPlacement(Fresh, Samples, TopLevel, Depth, Path);
    Fresh->FreeIfUnused();
    if (!Placed) {
      Result.Unplaced = true;
      return Result;
    }
  }
  const std::string Type = X3DNodeClassType(Class);
  std::string Node = "DEF N " + Type + " {\n" + Body + "}";
  for (auto Place = Path.rbegin(); Place != Path.rend(); ++Place)
    Node = Place->HostType + " { " + Place->FieldName + " " + Node + " }";
  const std::string Source = "#X3D V4.0 utf8\nPROFILE Full\n" + Node + "\n";

  TLogCapture Log;
  TRoot First;
  try {
    First.reset(LoadX3DClassicFromString(Source, "file:///roundtrip/a.x3dv"));
  } catch (const Exception &E) {
    Result.Fault = "reading the classic file fails: " + E.Message();
    return Result;
  }
  if (!Log.Warnings().empty()) {
    Result.Fault = "reading the classic file warns: " + Log.Warnings()[0];
    return Result;
  }
  TX3DNode *FoundA = First->TryFindNodeByName(Class, "N", false);
  if (!FoundA) {
    Result.Fault = "the classic file does not hold the node";
    return Result;
  }
  TX3DNode &A = *FoundA;
  for (Integer I = 0; I < A.FieldsCount(); ++I)
    if (A.Fields(I)->EqualsDefaultValue() &&
        Body.find("  " + A.Fields(I)->Name() + " ") != std::string::npos) {
      Result.Fault = "field " + A.Fields(I)->Name() + " reads as its default";
      return Result;
    }
  const std::string Classic1 = SaveText(*First, "model/x3d+vrml");
  const std::string Xml = SaveText(*First, "model/x3d+xml");
  TRoot Second;
  try {
    Second.reset(LoadX3DXmlFromString(Xml, "file:///roundtrip/a.x3d"));
  } catch (const Exception &E) {
    Result.Fault = "reading the XML file fails: " + E.Message();
    return Result;
  }
  if (!Log.Warnings().empty()) {
    Result.Fault = "reading the XML file warns: " + Log.Warnings()[0];
    return Result;
  }
  TX3DNode *FoundB = Second->TryFindNodeByName(Class, "N", false);
  if (!FoundB) {
    Result.Fault = "the XML file does not hold the node";
    return Result;
  }
  TX3DNode &B = *FoundB;
  for (Integer I = 0; I < A.FieldsCount(); ++I) {
    TX3DField *FB = B.FieldByName(A.Fields(I)->Name());
    if (!FB || !SameValue(*A.Fields(I), *FB)) {
      Result.Fault = "field " + A.Fields(I)->Name() + " reads back as " + (FB ? ValueText(*FB) : "nothing") +
                     " instead of " + ValueText(*A.Fields(I));
      return Result;
    }
  }
  const std::string Classic2 = SaveText(*Second, "model/x3d+vrml");
  if (Classic2 != Classic1)
    Result.Fault = "the classic text after XML differs:\n" + Classic1 + "----\n" + Classic2;
  return Result;
}

/* Classes known not to round-trip: type name to the fault, with a reproduction in a
   comment. None at present. */
const std::map<std::string, std::string> &KnownFaults()
{
  static const std::map<std::string, std::string> Known{};
  return Known;
}

TEST(X3DAllNodesRoundTrip, EveryX3D4ClassWithEveryFieldSet)
{
  const TSamples Samples;
  TRoot TopLevel(LoadX3DClassicFromString("#X3D V4.0 utf8\n", "file:///roundtrip/empty.x3dv"));
  const TNodesManager &Manager = *NodesManager();
  int Classes = 0;
  int RoundTripped = 0;
  std::string Skips, Unplaced;
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    const TX3DNodeClass Class = Manager.Registered(I);
    const std::string Type = X3DNodeClassType(Class);
    if (Manager.FindClassByX3DType(Type, X3D4) != Class)
      continue;
    ++Classes;
    const TOutcome Outcome = RoundTrip(Class, Samples, *TopLevel);
    for (const std::string &S : Outcome.Skipped)
      Skips += "  " + Type + "." + S + "\n";
    const auto Known = KnownFaults().find(Type);
    if (Outcome.Unplaced)
      Unplaced += " " + Type;
    else if (Outcome.Fault.empty()) {
      ++RoundTripped;
      EXPECT_EQ(Known, KnownFaults().end()) << Type << " round-trips now: take it off the known faults";
    } else if (Known == KnownFaults().end())
      ADD_FAILURE() << Type << " (" << Class->Name() << "): " << Outcome.Fault;
  }
  std::printf("classes %d, round-tripped %d\nno place in a file (no field of a registered class takes "
              "them):%s\nfields left at their default:\n%s",
              Classes, RoundTripped, Unplaced.c_str(), Skips.c_str());
  EXPECT_GT(Classes, 100);
}

} // namespace x3d_all_nodes_roundtrip_test
