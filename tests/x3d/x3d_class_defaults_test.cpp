// The defaults a node's own fields share with every node of their class (held by one
// node of the class), and the own defaults of every other field.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;

namespace x3d_class_defaults_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

std::string Classic(TX3DRootNode &Root)
{
  TStringStream S;
  SaveX3DClassic(Root, S);
  return S.DataString();
}

/* Every field of a new node of every class equals its default when it has one, so a
   new node is written without fields: the class's defaults are the values its nodes
   start with. */
TEST(X3DClassDefaults, EveryNewNodeEqualsItsClassDefaults)
{
  const TNodesManager &Manager = *NodesManager();
  int Classes = 0, Fields = 0;
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    TX3DNodeOwner<TX3DNode> Node(CreateX3DNode(Manager.Registered(I)));
    ++Classes;
    for (Integer F = 0; F < Node->FieldsCount(); ++F) {
      TX3DField *Field = Node->Fields(F);
      // A default stored for the field is its value at creation.
      if (Field->DefaultField()) {
        ++Fields;
        EXPECT_TRUE(Field->EqualsDefaultValue()) << Node->X3DType() << "." << Field->Name();
      }
    }
  }
  EXPECT_GT(Classes, 300);
  EXPECT_GT(Fields, 2000);
}

/* Changing one node's field leaves the class's default (and every other node) alone;
   copies and the written file see the same defaults. */
TEST(X3DClassDefaults, ChangedValuesAndCopies)
{
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\nTransform { }\n", ""));
  auto *A = static_cast<TTransformNode *>(Root->FdChildren->Items(0));
  TX3DNodeOwner<TTransformNode> B(TTransformNode::Create(""));
  A->FdScale->SetValue(TVector3(2, 2, 2));
  A->FdRotation->SetValue(TVector4(0, 1, 0, 0.5f));
  EXPECT_FALSE(A->FdScale->EqualsDefaultValue());
  EXPECT_FALSE(A->FdRotation->EqualsDefaultValue());
  EXPECT_TRUE(TVector3::PerfectlyEquals(A->FdScale->DefaultValue(), TVector3(1, 1, 1)));
  EXPECT_TRUE(B->FdScale->EqualsDefaultValue());
  EXPECT_TRUE(TVector3::PerfectlyEquals(B->FdScale->Value(), TVector3(1, 1, 1)));
  EXPECT_TRUE(A->FdTranslation->EqualsDefaultValue());

  const std::string Text = Classic(*Root);
  EXPECT_NE(Text.find("scale 2 2 2"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("translation"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("bboxSize"), std::string::npos) << Text;

  auto *C = static_cast<TTransformNode *>(A->DeepCopy());
  Root->FdChildren->Add(C);
  EXPECT_FALSE(C->FdScale->EqualsDefaultValue());
  C->FdScale->SetValue(TVector3(1, 1, 1));
  EXPECT_TRUE(C->FdScale->EqualsDefaultValue());
  EXPECT_TRUE(C->FdBboxSize->EqualsDefaultValue());
  Root->FdChildren->Delete(0);
  const std::string CopyText = Classic(*Root);
  EXPECT_EQ(CopyText.find("scale"), std::string::npos) << CopyText;
  EXPECT_NE(CopyText.find("rotation 0 1 0 0.5"), std::string::npos) << CopyText;

  // Unassigning the default of one node's field leaves the others' alone.
  C->FdCenter->UnassignDefaultValue();
  EXPECT_FALSE(C->FdCenter->DefaultValueExists());
  EXPECT_TRUE(B->FdCenter->DefaultValueExists());
  EXPECT_NE(Classic(*Root).find("center 0 0 0"), std::string::npos);
}

/* A class whose creation changes a default (the lights' global) shares that default;
   what a file sets differently is written back. */
TEST(X3DClassDefaults, DefaultsMadeWhileANodeIsCreated)
{
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\n"
                                      "PointLight { }\n"
                                      "PointLight { global FALSE }\n"
                                      "DirectionalLight { }\n",
                                      ""));
  auto *P1 = static_cast<TPointLightNode *>(Root->FdChildren->Items(0));
  auto *P2 = static_cast<TPointLightNode *>(Root->FdChildren->Items(1));
  auto *D = static_cast<TDirectionalLightNode *>(Root->FdChildren->Items(2));
  EXPECT_TRUE(P1->FdGlobal->Value());
  EXPECT_TRUE(P1->FdGlobal->EqualsDefaultValue());
  EXPECT_FALSE(P2->FdGlobal->EqualsDefaultValue());
  EXPECT_FALSE(D->FdGlobal->Value());
  EXPECT_TRUE(D->FdGlobal->EqualsDefaultValue());
  const std::string Text = Classic(*Root);
  EXPECT_EQ(Text.find("global TRUE"), std::string::npos) << Text;
  EXPECT_NE(Text.find("global FALSE"), std::string::npos) << Text;
}

/* Fields outside a node being created keep an own default: made with a value, given
   one later, or copied from another field; a copy shares what it copied. */
TEST(X3DClassDefaults, OwnDefaults)
{
  TSFVec3f Alone(nullptr, false, "translation", TVector3(1, 2, 3));
  EXPECT_TRUE(Alone.EqualsDefaultValue());
  Alone.SetValue(TVector3(4, 5, 6));
  EXPECT_FALSE(Alone.EqualsDefaultValue());
  EXPECT_TRUE(TVector3::PerfectlyEquals(Alone.DefaultValue(), TVector3(1, 2, 3)));
  Alone.AssignDefaultValueFromValue();
  EXPECT_TRUE(Alone.EqualsDefaultValue());

  TSFVec3f Copy(nullptr, false, "translation");
  EXPECT_FALSE(Copy.DefaultValueExists());
  Copy.Assign(&Alone);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Copy.DefaultValue(), TVector3(4, 5, 6)));
  EXPECT_EQ(Copy.DefaultField(), Alone.DefaultField()); // shared, not copied again

  // A node's field given another field's own default keeps it as its own.
  TX3DNodeOwner<TTransformNode> T(TTransformNode::Create(""));
  T->FdTranslation->Assign(&Alone);
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdTranslation->DefaultValue(), TVector3(4, 5, 6)));
  EXPECT_TRUE(T->FdTranslation->EqualsDefaultValue());
  TX3DNodeOwner<TTransformNode> Other(TTransformNode::Create(""));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Other->FdTranslation->DefaultValue(), TVector3(0, 0, 0)));
  // And a node's field given back a class default shares the class's again.
  T->FdTranslation->Assign(Other->FdTranslation);
  EXPECT_EQ(T->FdTranslation->DefaultField(), Other->FdTranslation->DefaultField());

  TMFString Names(nullptr, false, "n", {"a"});
  EXPECT_TRUE(Names.EqualsDefaultValue());
  TMFString Two(nullptr, false, "n", {"a", "b"});
  EXPECT_FALSE(Two.DefaultField()); // only an empty list or one item is kept

  // Enumerated strings find their default's index in their table.
  static constexpr const char *Modes[] = {"ONE", "TWO", "THREE"};
  TSFStringEnum Mode(nullptr, false, "mode", Modes, 1);
  EXPECT_EQ(Mode.DefaultEnumValue(), 1);
  Mode.SetDefaultEnumValue(2);
  EXPECT_EQ(Mode.DefaultEnumValue(), 2);
  EXPECT_EQ(Mode.DefaultValue(), "THREE");
}

/* Prototype interface fields keep their declared defaults: an instance is written
   without the fields it leaves at them. */
TEST(X3DClassDefaults, PrototypeFieldDefaults)
{
  TRoot Root(LoadX3DClassicFromString(
      "#X3D V4.0 utf8\n"
      "PROTO P [ inputOutput SFFloat f 2 inputOutput SFVec3f v 1 2 3 ] { Group { } }\n"
      "P { }\n"
      "P { f 3 }\n",
      ""));
  const std::string Text = Classic(*Root);
  EXPECT_NE(Text.find("P {\n}\nP {\n\tf 3\n}"), std::string::npos) << Text;
}

} // namespace x3d_class_defaults_test
