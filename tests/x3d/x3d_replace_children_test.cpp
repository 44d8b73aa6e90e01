// Replacing and removing children anywhere below a node: EnumerateReplaceChildren and
// RemoveChildrenWithMatchingName.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

using namespace zelmar;

namespace replace_children_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Supplies the X3D header and profile, so Text holds just the node statements. Each call parses a
// new graph, so changes made to one never show in another.
TRoot ReadScene(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, "file:///m/replace.x3dv"));
}

// Callback target for the enumeration. Node is a reference to the child pointer, so writing to it
// is the answer: null removes the child, another node takes its place, and leaving it alone keeps
// it.
struct TOffers {
  std::vector<std::string> Seen;
  TX3DNode *Substitute = nullptr;
  std::string Target;
  void RemoveAll(TX3DNode *, TX3DNode *&Node)
  {
    // The name has to be recorded first, as Node is null after the next statement.
    Seen.push_back(Node->X3DName());
    Node = nullptr;
  }
  void ReplaceTarget(TX3DNode *, TX3DNode *&Node)
  {
    Seen.push_back(Node->X3DName());
    if (Node->X3DName() == Target)
      Node = Substitute;
  }
};

TEST(ReplaceChildren, NullForEveryNodeRemovesTheTopLevelOnly)
{
  // A1 is the witness here: if the walk went into A before or after dropping it, "A1" would turn
  // up in Seen.
  TRoot Root = ReadScene("DEF A Group { children DEF A1 Transform { } } DEF B Transform { } DEF C Shape { }");
  TOffers Offers;
  EXPECT_EQ(
      Root->EnumerateReplaceChildren(TEnumerateReplaceNodesFunction::Method<&TOffers::RemoveAll>(&Offers)),
      3);
  // Nodes below the removed ones are not visited.
  EXPECT_EQ(Offers.Seen, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Root->FdChildren->Count(), 0);
}

TEST(ReplaceChildren, SubstituteByOwnDescendantKeepsItAlive)
{
  TRoot Root = ReadScene("DEF Outer Transform { children DEF Inner Group { children DEF Leaf Shape { } } } "
                         "DEF Other Group { }");
  TOffers Offers;
  Offers.Target = "Outer";
  // Substitute is a plain pointer that holds no ownership. In this scene Leaf hangs only from
  // Inner, inside Outer, so dropping Outer before Leaf is attached in its place would leave the
  // pointer dangling.
  Offers.Substitute = Root->FindNodeByName(TX3DNode::StaticClass(), "Leaf", false);
  EXPECT_EQ(Root->EnumerateReplaceChildren(
                TEnumerateReplaceNodesFunction::Method<&TOffers::ReplaceTarget>(&Offers)),
            1);
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  EXPECT_EQ(Root->FdChildren->Items(0)->X3DName(), "Leaf");
  EXPECT_EQ(Root->FdChildren->Items(1)->X3DName(), "Other");
  // The substitute is not descended into; the unchanged Other is.
  EXPECT_EQ(Offers.Seen, (std::vector<std::string>{"Outer", "Other"}));
}

TEST(ReplaceChildren, RemoveByWildcardAtAnyDepth)
{
  const std::string Scene =
      "DEF Light1 PointLight { } DEF Top Group { children [ DEF LightA DirectionalLight { } "
      "DEF Keep Transform { children DEF light1 SpotLight { } } DEF Lamp PointLight { } ] } "
      "DEF S Shape { appearance DEF LightApp Appearance { } }";
  {
    TRoot Root = ReadScene(Scene);
    // Case counts with false: Light1, LightA and LightApp match, while light1 and Lamp do not.
    // LightApp sits in the appearance field of a Shape, so the search covers more than the
    // children of grouping nodes.
    EXPECT_EQ(Root->RemoveChildrenWithMatchingName("Light*", false), 3);
    EXPECT_EQ(Root->TryFindNodeByName(TX3DNode::StaticClass(), "Light1", false), nullptr);
    EXPECT_EQ(Root->TryFindNodeByName(TX3DNode::StaticClass(), "LightA", false), nullptr);
    EXPECT_EQ(Root->TryFindNodeByName(TX3DNode::StaticClass(), "LightApp", false), nullptr);
    EXPECT_NE(Root->TryFindNodeByName(TX3DNode::StaticClass(), "light1", false), nullptr);
    EXPECT_NE(Root->TryFindNodeByName(TX3DNode::StaticClass(), "Lamp", false), nullptr);
  }
  {
    TRoot Root = ReadScene(Scene);
    // With true, case is ignored, and ? stands for exactly one character: Light1, LightA and
    // light1 match, but LightApp has three characters after "Light" and stays.
    EXPECT_EQ(Root->RemoveChildrenWithMatchingName("light?", true), 3);
    EXPECT_EQ(Root->TryFindNodeByName(TX3DNode::StaticClass(), "light1", false), nullptr);
    EXPECT_NE(Root->TryFindNodeByName(TX3DNode::StaticClass(), "LightApp", false), nullptr);
  }
}

TEST(ReplaceChildren, Vrml1Children)
{
  // ReadScene would prepend an X3D header, so the VRML 1.0 text is loaded directly.
  TRoot Root(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { DEF M1 Material { } DEF Keep Cube { } "
                                      "DEF M2 Material { } }",
                                      "file:///m/replace.wrl"));
  EXPECT_EQ(Root->RemoveChildrenWithMatchingName("M*", false), 2);
  TX3DNode *Separator = Root->FdChildren->Items(0);
  // Stops the test here on a wrong count, since the next line reads index 0.
  ASSERT_EQ(Separator->VRML1ChildrenCount(), 1);
  EXPECT_EQ(Separator->VRML1Children(0)->X3DName(), "Keep");
}

} // namespace replace_children_test
