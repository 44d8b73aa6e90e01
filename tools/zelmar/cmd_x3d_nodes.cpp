// zelmar x3d nodes: the registered node classes with their fields, events and
// defaults.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* The access type of a field in the X3D standard's words. */
const char *AccessName(const TX3DField &Field)
{
  return Field.Exposed() ? "inputOutput" : "initializeOnly";
}

/* The value of Field in the classic encoding of X3D 4.0, on one line. */
std::string DefaultText(TX3DField &Field)
{
  TStringStream S;
  TX3DWriter W(S, TX3DVersion{4, 0}, xeClassic);
  Field.SaveToStreamValue(W);
  std::string Text = S.DataString();
  std::string Line;
  for (const char C : Text) {
    const char Blank = (C == '\n' || C == '\t') ? ' ' : C;
    if (!(Blank == ' ' && !Line.empty() && Line.back() == ' '))
      Line += Blank;
  }
  return Line;
}

/* One registered class: its type name, class, base class and default container field,
   then its fields (with the value of a new node) and its events, in creation order. */
void PrintNodeClass(TX3DNodeClass Class)
{
  struct TFreeNode {
    TX3DNode *Node;
    ~TFreeNode() { Node->FreeIfUnused(); }
  } Free{CreateX3DNode(Class)};
  TX3DNode *Node = Free.Node;
  std::printf("%s %s < %s", X3DNodeClassType(Class).c_str(), Class->Name().c_str(),
              Class->Parent()->Name().c_str());
  if (!Node->DefaultContainerField().empty())
    std::printf(" containerField=%s", Node->DefaultContainerField().c_str());
  std::printf("\n");
  for (Integer I = 0; I < Node->FieldsCount(); ++I) {
    TX3DField &Field = *Node->Fields(I);
    std::printf("  field %s %s %s %s\n", Field.X3DType(), AccessName(Field), Field.Name().c_str(),
                DefaultText(Field).c_str());
  }
  for (Integer I = 0; I < Node->EventsCount(); ++I) {
    const TX3DEvent &Event = *Node->Events(I);
    std::printf("  event %s %s %s\n", X3DTypeOf(Event.FieldClass()),
                Event.InEvent() ? "inputOnly" : "outputOnly", Event.Name().c_str());
  }
}

/* Every registered node class (or those of the given type names) in registration order. */
int PrintNodeClasses(const TArgs &TypeNames)
{
  const TNodesManager &Manager = *NodesManager();
  for (const std::string &Name : TypeNames) {
    bool Found = false;
    for (Integer I = 0; I < Manager.RegisteredCount(); ++I)
      Found = Found || X3DNodeClassType(Manager.Registered(I)) == Name;
    if (!Found)
      return Fail("no node class is registered under the type name \"" + Name + "\"");
  }
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    const TX3DNodeClass Class = Manager.Registered(I);
    if (TypeNames.empty() ||
        std::find(TypeNames.begin(), TypeNames.end(), X3DNodeClassType(Class)) != TypeNames.end())
      PrintNodeClass(Class);
  }
  return 0;
}

} // namespace

int RunX3DNodes(const TArgs &TypeNames)
{
  return PrintNodeClasses(TypeNames);
}

} // namespace zelmar::tool
