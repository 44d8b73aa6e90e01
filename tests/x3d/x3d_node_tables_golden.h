#pragma once
// Helpers of the golden tests of the generated node classes: a node type's own fields
// and events, typed independently from the X3D node definitions, checked against the
// class the registry answers for the type name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"

namespace x3d_node_tables_golden {

using namespace zelmar;

struct TGoldenNode {
  const char *X3DType;
  const char *ClassName;
  const char *ParentName;
  /* "name Type access default... change" for a field; "event name Type direction". */
  std::vector<const char *> Own;
};

/* The change kinds a golden list may name. */
inline const std::map<std::string, TX3DChange> &ChangeNames()
{
  static const std::map<std::string, TX3DChange> Names = {
      {"chNone", chNone},
      {"chNavigationInfo", chNavigationInfo},
      {"chHeadLightOn", chHeadLightOn},
      {"chViewpointProjection", chViewpointProjection},
      {"chViewpointVectors", chViewpointVectors},
      {"chVisibleGeometry", chVisibleGeometry},
      {"chVisibleNonGeometry", chVisibleNonGeometry},
      {"chTransform", chTransform},
      {"chCoordinate", chCoordinate},
      {"chSwitch2", chSwitch2},
      {"chGeometry", chGeometry},
      {"chEnvironmentalSensorBounds", chEnvironmentalSensorBounds},
      {"chTimeStopStart", chTimeStopStart},
      {"chDragSensorEnabled", chDragSensorEnabled},
      {"chEverything", chEverything},
      {"chGroupChildren", chGroupChildren},
      {"chBBox", chBBox},
      {"chShapeTreeVisible", chShapeTreeVisible},
      {"chColorNode", chColorNode},
      {"chNormal", chNormal},
      {"chTangent", chTangent},
      {"chClipPlane", chClipPlane},
      {"chShadowMaps", chShadowMaps},
      {"chShadowCasters", chShadowCasters},
      {"chRedisplay", chRedisplay},
      {"chLightLocationDirection", chLightLocationDirection},
      {"chTextureImage", chTextureImage},
      {"chGeometryVRML1State", chGeometryVRML1State},
      {"chVisibleVRML1State", chVisibleVRML1State},
      {"chTextureRendererProperties", chTextureRendererProperties},
      {"chTexturePropertiesNode", chTexturePropertiesNode},
      {"chTextureTransform", chTextureTransform},
      {"chGeometryFontChanged", chGeometryFontChanged},
      {"chFontStyle", chFontStyle},
      {"chFontStyleFontChanged", chFontStyleFontChanged},
      {"chGeneratedTextureUpdateNeeded", chGeneratedTextureUpdateNeeded},
      {"chTextureCoordinate", chTextureCoordinate},
      {"chScreenEffectEnabled", chScreenEffectEnabled},
  };
  return Names;
}

inline std::vector<std::string> Words(const std::string &Text)
{
  std::istringstream S(Text);
  std::vector<std::string> Result;
  for (std::string W; S >> W;)
    Result.push_back(W);
  return Result;
}

inline std::string Join(const std::vector<std::string> &Items, size_t From, size_t To)
{
  std::string Result;
  for (size_t I = From; I < To; ++I)
    Result += (Result.empty() ? "" : " ") + Items[I];
  return Result;
}

/* The value of Field in the classic encoding, its blanks collapsed to single spaces;
   an empty multiple value as "[ ]". */
inline std::string DefaultText(TX3DField &Field, const TX3DVersion &Version = TX3DVersion{4, 0})
{
  TStringStream S;
  TX3DWriter W(S, Version, xeClassic);
  Field.SaveToStreamValue(W);
  const std::vector<std::string> Written = Words(S.DataString());
  std::string Text = Join(Written, 0, Written.size());
  if (Text == "[]")
    Text = "[ ]";
  return Text;
}

inline std::vector<std::string> DefaultWords(const std::string &Text)
{
  // The writer separates list items with commas, may end a list with one, and writes a
  // list of one item without brackets: compare the items alone.
  std::vector<std::string> Result;
  for (std::string W : Words(Text)) {
    if (!W.empty() && W.back() == ',')
      W.pop_back();
    if (!W.empty())
      Result.push_back(W);
  }
  if (Result.size() >= 2 && Result.front() == "[" && Result.back() == "]")
    Result = std::vector<std::string>(Result.begin() + 1, Result.end() - 1);
  return Result;
}

/* Written and expected defaults agree word by word; numbers compare as the single-precision
   values they stand for (the writer may print a single with more digits). */
inline bool SameDefault(const std::string &Written, const std::string &Expected)
{
  const std::vector<std::string> A = DefaultWords(Written), B = DefaultWords(Expected);
  if (A.size() != B.size())
    return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char *EndA = nullptr, *EndB = nullptr;
    const float NumberA = std::strtof(A[I].c_str(), &EndA), NumberB = std::strtof(B[I].c_str(), &EndB);
    const bool Numbers = !A[I].empty() && !B[I].empty() && *EndA == 0 && *EndB == 0;
    if (Numbers ? NumberA != NumberB : A[I] != B[I])
      return false;
  }
  return true;
}

/* Frees a node made by a test when nothing holds it. */
struct TNodeHolder {
  TX3DNode *Node;
  ~TNodeHolder() { Node->FreeIfUnused(); }
};

/* The class registered for G's type name (X3D 4.0) has G's class and parent names, and
   its own fields and events, the last ones of a new node, are G's, in order. */
inline void CheckOwnFieldsAndEvents(const TGoldenNode &G, const TX3DVersion &Version = TX3DVersion{4, 0})
{
  const TX3DNodeClass Class = NodesManager()->FindClassByX3DType(G.X3DType, Version);
  ASSERT_NE(Class, nullptr) << G.X3DType << " is not registered";
  EXPECT_EQ(Class->Name(), G.ClassName);
  EXPECT_EQ(Class->Parent()->Name(), G.ParentName);
  TNodeHolder Holder{CreateX3DNode(Class)};
  TX3DNode &Node = *Holder.Node;

  std::vector<std::vector<std::string>> Fields, Events;
  for (const char *Line : G.Own) {
    std::vector<std::string> W = Words(Line);
    (W[0] == "event" ? Events : Fields).push_back(W);
  }
  ASSERT_GE(Node.FieldsCount(), Integer(Fields.size()));
  ASSERT_GE(Node.EventsCount(), Integer(Events.size()));
  const Integer FirstField = Node.FieldsCount() - Integer(Fields.size());
  for (size_t I = 0; I < Fields.size(); ++I) {
    const std::vector<std::string> &W = Fields[I];
    TX3DField &Field = *Node.Fields(FirstField + Integer(I));
    SCOPED_TRACE(std::string(G.X3DType) + "." + W[0]);
    EXPECT_EQ(Field.Name(), W[0]);
    EXPECT_STREQ(Field.X3DType(), W[1].c_str());
    EXPECT_EQ(Field.Exposed() ? "inputOutput" : "initializeOnly", W[2]);
    ASSERT_EQ(ChangeNames().count(W.back()), 1u) << W.back();
    EXPECT_EQ(Field.ChangeKind(), ChangeNames().at(W.back()));
    // SFImage and SFBitMask remember no default (they are always written; an empty
    // image has the writer's own form): their type is what is compared.
    if (W[1] == "SFImage" || W[1] == "SFBitMask")
      continue;
    EXPECT_TRUE(SameDefault(DefaultText(Field, Version), Join(W, 3, W.size() - 1)))
        << DefaultText(Field, Version) << " vs " << Join(W, 3, W.size() - 1);
    // Only a default of zero or one item is stored: a longer one is always written.
    const std::string Default = Join(W, 3, W.size() - 1);
    EXPECT_EQ(Field.EqualsDefaultValue(), Default[0] != '[' || Default.find(',') == std::string::npos);
  }
  const Integer FirstEvent = Node.EventsCount() - Integer(Events.size());
  for (size_t I = 0; I < Events.size(); ++I) {
    const std::vector<std::string> &W = Events[I];
    const TX3DEvent &Event = *Node.Events(FirstEvent + Integer(I));
    SCOPED_TRACE(std::string(G.X3DType) + ".event " + W[1]);
    EXPECT_EQ(Event.Name(), W[1]);
    EXPECT_STREQ(X3DTypeOf(Event.FieldClass()), W[2].c_str());
    EXPECT_EQ(Event.InEvent() ? "inputOnly" : "outputOnly", W[3]);
  }
}

} // namespace x3d_node_tables_golden
