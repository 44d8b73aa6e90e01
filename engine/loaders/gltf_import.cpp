/*
 * Turns a parsed glTF 2.0 document into an X3D node graph and registers the binary and JSON
 * formats with the model loader. A load reads the stream into memory, parses it, and hands the
 * model to a single-use importer that returns the root node. Lights and materials are made first,
 * then the node tree, then animations, and skins come last because they rearrange the tree and
 * sample the finished animations. The stages communicate through member tables indexed like the
 * glTF arrays. Most bad input costs a warning and the affected element, while a broken tree or
 * excessive nesting throws.
 */
#include "engine/loaders/gltf_import.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/data_uri.h"
#include "engine/loaders/gltf_document.h"
#include "engine/loaders/gltf_export.h"
#include "engine/loaders/model_references.h"
#include "engine/math/boxes.h"
#include "engine/math/quaternions.h"
#include "engine/math/transformation.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

const char *const Category = "glTF";

/* The geometry's field of that name and type, or null: for the skin attributes, which
   have no accessor on the geometry base. */
template <class TField> TField *GeometryField(TAbstractGeometryNode *Geometry, const char *Name)
{
  return dynamic_cast<TField *>(Geometry->FieldByName(Name, false));
}

// ReadPrimitive tests the results of these small getters for null before it stores an attribute,
// so a geometry kind without the field passes over that attribute instead of failing.
TSFNode *CoordFieldOf(TAbstractGeometryNode *G)
{
  return G->CoordField();
}
TSFNode *TexCoordFieldOf(TAbstractGeometryNode *G)
{
  return G->TexCoordField();
}
TSFNode *NormalFieldOf(TAbstractGeometryNode *G)
{
  return G->NormalField();
}
TSFNode *ColorFieldOf(TAbstractGeometryNode *G)
{
  return G->ColorField();
}
TSFNode *TangentFieldOf(TAbstractGeometryNode *G)
{
  return G->TangentField();
}
TSFBool *SolidFieldOf(TAbstractGeometryNode *G)
{
  return G->SolidField();
}
TMFInt32 *IndexFieldOf(TAbstractGeometryNode *G)
{
  return G->CoordIndexField();
}

// Holds the state of one import. Run appends to the member lists without clearing them, so an
// object serves a single call, and the document given to the constructor must outlive it because
// Doc is a reference into it.
class TGltfImport {
public:
  TGltfImport(TGltfDocument &ADocument, const std::string &ABaseUrl, const TZelmarSceneLoadOptions *AOptions)
      : Doc(ADocument.Model()), BaseUrl(ABaseUrl), Options(AOptions)
  {
  }

  // Appearances and lights are made for the whole document before it is known which ones the scene
  // refers to. Those that found no place in the graph are released here, and the others belong to
  // the graph. DefaultAppearance is still null if Run stopped before making it.
  ~TGltfImport()
  {
    for (TX3DNode *Node : Appearances)
      if (Node)
        Node->FreeIfUnused();
    if (DefaultAppearance)
      DefaultAppearance->FreeIfUnused();
    for (TX3DNode *Light : PunctualLights)
      Light->FreeIfUnused();
  }

  // Builds the graph in a fixed order, since the later stages look up nodes that the earlier ones
  // stored by glTF index. The caller takes ownership of the returned root.
  TX3DRootNode *Run()
  {
    // The owner object holds the root until the release at the end, so an exception thrown on the
    // way, for example by CheckStrictTree, does not leak the partly built graph.
    TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", BaseUrl));
    // An unsupported required extension is reported but does not stop the import, so the result
    // can lack whatever that extension would have added.
    for (const std::string &Name : Doc.extensionsRequired)
      if (Name != "KHR_materials_pbrSpecularGlossiness" && Name != "KHR_texture_transform" &&
          Name != "KHR_lights_punctual" && Name != "KHR_materials_unlit" && Name != "KHR_node_visibility")
        WriteWarningUncategorizedFormat("Required extension \"%s\" not supported by glTF reader", {Name});
    // Must come before the node tree is read, because ReadNodeLight resolves light references
    // against this list.
    ReadPunctualLights();

    // Stands in for primitives that name no material or an invalid one. It is shared by all of
    // them.
    DefaultAppearance = TAppearanceNode::Create("", BaseUrl);
    DefaultAppearance->SetMaterial(TPhysicalMaterialNode::Create("", BaseUrl));
    // Appearances keeps the order of the glTF materials, so a primitive's material number is
    // directly its position here, and primitives with the same material share one node.
    for (const tinygltf::Material &M : Doc.materials)
      Appearances.push_back(ReadAppearance(M));
    DoubleSided.resize(Doc.materials.size());
    AppearanceUsed.assign(Doc.materials.size(), false);
    AppearanceUsedWithNormals.assign(Doc.materials.size(), false);
    for (size_t I = 0; I < Doc.materials.size(); I++)
      DoubleSided[I] = Doc.materials[I].doubleSided;

    SceneGroup = TGroupNode::Create("", BaseUrl);
    Root->FdChildren->Add(SceneGroup);
    // A negative value means the document names no default scene. Index 0 is then tried, and the
    // range test below still covers a document with no scenes at all, which yields a root holding
    // an empty group.
    int SceneIndex = Doc.defaultScene;
    if (SceneIndex < 0) {
      WriteWarningUncategorized(
          "glTF does not specify a default scene to render. We will import the 1st scene, if available.");
      SceneIndex = 0;
    }
    // Runs before a single Transform is made, so a refused document never gets as far as a
    // half-built tree.
    CheckStrictTree();
    // These tables are sized to the document, so an index that passed a range check can be used in
    // them directly. A null in Nodes later means that the node was not reached from the imported
    // scene.
    MeshGroups.assign(Doc.meshes.size(), nullptr);
    NodeState.assign(Doc.nodes.size(), nsUnseen);
    Nodes.assign(Doc.nodes.size(), nullptr);
    if (SceneIndex >= static_cast<int>(Doc.scenes.size()))
      WriteWarningFormat(Category, "Scene index invalid: %d", {SceneIndex});
    else {
      // The root indexes are kept beyond this loop because SampleJointMatrices starts from them
      // when a skin names no skeleton.
      SceneRoots = Doc.scenes[SceneIndex].nodes;
      for (int Index : SceneRoots)
        ReadNode(Index, SceneGroup, 1);
    }

    // Lines and points have no normals to light: they show their base colour.
    for (size_t I = 0; I < Appearances.size(); I++)
      if (AppearanceUsed[I] && !AppearanceUsedWithNormals[I])
        if (auto *Physical = dynamic_cast<TPhysicalMaterialNode *>(Appearances[I]->Material()))
          Physical->SetEmissiveColor(Physical->EmissiveColor() + Physical->BaseColor());

    // Channels look up their targets in Nodes, so the tree must be complete. The animations must
    // in turn precede the skins, whose bounding boxes are computed from the finished
    // interpolators.
    for (const tinygltf::Animation &A : Doc.animations)
      ReadAnimation(A, *Root);
    // Left until the tree is complete because a joint may be a node read later than the mesh that
    // uses it, and because this step moves shapes and replaces the skeleton in its parents.
    InitializeSkins(*Root);

    // Exported names: named nodes, in the order they were made, under the unique names
    // that name fixing gives them (two glTF nodes "A" are exported as "A" and "A_2").
    FixNames(Root.get());
    for (TX3DNode *Node : ExportNodes)
      if (!Node->X3DName().empty())
        Root->ExportNodeAs(Node, Node->X3DName());
    return Root.release();
  }

private:
  // States of the depth-first walk in ReadNode. A node in progress is an ancestor of the current
  // one, so meeting it again means a cycle, while meeting a finished one means it is referenced
  // from a second place.
  enum TNodeState { nsUnseen, nsInProgress, nsDone };

  /* A glTF skin met on a node, with the mesh groups it skins. */
  struct TSkinToInitialize {
    TSkinToInitialize *SameSkin = nullptr; // an equal entry that is initialised instead
    int Skin = -1;
    // One matrix per joint, in the order of the skin's joint list. InitializeSkin refuses the skin
    // when the two counts differ.
    std::vector<TMatrix4> InverseBindMatrices;
    // The mesh groups whose shapes InitializeSkin moves into the skin node. Groups registered for
    // an equal skin are collected here too.
    std::vector<TGroupNode *> Shapes;
  };
  // The entries are held by pointer because SameSkin points at other entries, and those addresses
  // must stay valid when the vector grows.
  std::vector<std::unique_ptr<TSkinToInitialize>> SkinsToInitialize;
  // Parent of the scene's root nodes. It also serves as the skeleton of a skin that names none.
  TGroupNode *SceneGroup = nullptr;
  std::vector<int> SceneRoots; // glTF node indexes of the imported scene

  /* A glTF animation as imported: its TimeSensor and, per channel, the interpolator and
     the Transform it drives (Path 0 translation, 1 rotation, 2 scale). */
  struct TAnimationChannel {
    // Its keys are in seconds while the channels are being read. At the end of ReadAnimation they
    // are divided by the longest time, so later readers see fractions of the cycle.
    TAbstractInterpolatorNode *Interpolator;
    TTransformNode *Target;
    int Path;
  };
  struct TAnimation {
    TTimeSensorNode *TimeSensor = nullptr;
    std::vector<TAnimationChannel> Channels;
  };
  std::vector<TAnimation> Animations;

  const tinygltf::Model &Doc;
  std::string BaseUrl;
  // May be null, which selects physical materials.
  const TZelmarSceneLoadOptions *Options;
  TAppearanceNode *DefaultAppearance = nullptr;
  std::vector<TAppearanceNode *> Appearances;
  std::vector<bool> DoubleSided;
  /* Per material: some primitive uses it; some primitive with normals (not points or lines) uses it. */
  std::vector<bool> AppearanceUsed, AppearanceUsedWithNormals;
  std::vector<TNodeState> NodeState;
  // The Transform made for each glTF node, by node index, and null for nodes outside the imported
  // scene. Animations and skins test for null before using an entry.
  std::vector<TTransformNode *> Nodes;
  // Nodes offered for export under their names, in order of creation. Run reads the names only
  // after FixNames has made them unique.
  std::vector<TX3DNode *> ExportNodes;
  /* The Group made for each mesh used without a skin or weights of its node; null
     until then. Owned by the graph. */
  std::vector<TGroupNode *> MeshGroups;
  std::vector<TAbstractLightNode *> PunctualLights;
  // Set once the document's extension holds a lights array, even an empty one. Without it a light
  // reference on a node is passed over silently.
  bool HasPunctualLights = false;
  /* The texture transform of the material being read: whether a texture was seen,
     and the node of the first one (null when it had none). */
  bool TransformSeen = false;
  TTextureTransformNode *CurrentTransform = nullptr;

  // Reads an optional number. A value that is not an object, a missing key, another type and a
  // non-finite number all give Default, so callers may pass an empty value for an absent object.
  static double JsonNumber(const tinygltf::Value &Object, const char *Key, double Default)
  {
    if (!Object.IsObject() || !Object.Has(Key))
      return Default;
    const tinygltf::Value &V = Object.Get(Key);
    if (!V.IsNumber() && !V.IsInt() && !V.IsReal())
      return Default;
    const double D = V.GetNumberAsDouble();
    return std::isfinite(D) ? D : Default;
  }

  static bool IsNumber(const tinygltf::Value &V) { return V.IsNumber() || V.IsInt() || V.IsReal(); }

  static const char *JsonClassName(const tinygltf::Value &V)
  {
    if (V.IsObject())
      return "object";
    if (V.IsArray())
      return "array";
    if (V.IsString())
      return "string";
    if (V.IsBool())
      return "boolean";
    if (IsNumber(V))
      return "number";
    if (V.IsBinary())
      return "binary";
    return "null";
  }

  /* The JSON text of V (nesting beyond 64 levels written as null). */
  static void JsonText(const tinygltf::Value &V, std::string &Out, int Depth = 0)
  {
    // The limit bounds the recursion, as the nesting depth comes from the file.
    if (Depth > 64) {
      Out += "null";
    } else if (V.IsString()) {
      Out += '"';
      for (const char C : V.Get<std::string>()) {
        if (C == '"' || C == '\\')
          Out += '\\';
        if (static_cast<unsigned char>(C) < 0x20) {
          static const char Hex[] = "0123456789abcdef";
          Out += "\\u00";
          Out += Hex[static_cast<unsigned char>(C) >> 4];
          Out += Hex[static_cast<unsigned char>(C) & 15];
        } else
          Out += C;
      }
      Out += '"';
    } else if (V.IsBool()) {
      // Integers are tested before the general number case, which would accept them too, so that
      // they are written as integers and not through the floating-point formatter.
      Out += V.Get<bool>() ? "true" : "false";
    } else if (V.IsInt()) {
      Out += std::to_string(V.Get<int>());
    } else if (IsNumber(V)) {
      const double D = V.GetNumberAsDouble();
      // JSON has no notation for infinity or NaN, so such a number becomes null.
      Out += std::isfinite(D) ? FloatToStrWithDot(D) : "null";
    } else if (V.IsArray()) {
      Out += '[';
      for (size_t I = 0; I < V.ArrayLen(); I++) {
        if (I > 0)
          Out += ',';
        JsonText(V.Get(int(I)), Out, Depth + 1);
      }
      Out += ']';
    } else if (V.IsObject()) {
      Out += '{';
      bool First = true;
      for (const std::string &Key : V.Keys()) {
        if (!First)
          Out += ',';
        First = false;
        // The key goes through the string case of this same method, which adds its quotes and
        // escapes.
        JsonText(tinygltf::Value(Key), Out, Depth + 1);
        Out += ':';
        JsonText(V.Get(Key), Out, Depth + 1);
      }
      Out += '}';
    } else
      Out += "null";
  }

  /* The "extras" object of a glTF element as metadata of Node: strings, booleans and
     numbers as single entries, arrays as lists of the first item's kind, objects as a
     MetadataSet named by the key. */
  void ReadMetadata(const tinygltf::Value &Extras, TAbstractNode *Node)
  {
    if (!Extras.IsObject() || !Node)
      return;
    for (const std::string &Key : Extras.Keys()) {
      const tinygltf::Value &V = Extras.Get(Key);
      if (V.IsString())
        Node->SetMetadataString(Key, V.Get<std::string>());
      else if (V.IsBool())
        Node->SetMetadataBoolean(Key, V.Get<bool>());
      else if (IsNumber(V))
        Node->SetMetadataDouble(Key, V.GetNumberAsDouble());
      else if (V.IsArray()) {
        // An empty array has no first item to fix the kind of the list, so the key is dropped
        // without a warning.
        if (V.ArrayLen() == 0)
          continue;
        const tinygltf::Value &First = V.Get(0);
        // The first item fixes the kind of the whole list: 0 strings, 1 booleans, 2 numbers, 3
        // anything else, which is stored as JSON text.
        const int Kind = First.IsString() ? 0 : (First.IsBool() ? 1 : (IsNumber(First) ? 2 : 3));
        for (size_t I = 0; I < V.ArrayLen(); I++) {
          const tinygltf::Value &Item = V.Get(int(I));
          const Cardinal Index = Cardinal(I);
          // An item of another kind is reported but still fills its place with an empty string,
          // false or 0, so the items after it keep their positions: [1, "a", 3] is stored as 1, 0,
          // 3.
          const bool Same = Kind == 3 || (Kind == 0 && Item.IsString()) || (Kind == 1 && Item.IsBool()) ||
                            (Kind == 2 && IsNumber(Item));
          if (!Same)
            WriteWarningUncategorizedFormat(
                "Cannot read glTF extra \"%s\" index %d, different type than 1st array item",
                {Key, Int64(I)});
          switch (Kind) {
          case 0:
            Node->SetMetadataString(Key, Index, Same ? Item.Get<std::string>() : std::string());
            break;
          case 1:
            Node->SetMetadataBoolean(Key, Index, Same && Item.Get<bool>());
            break;
          case 2:
            Node->SetMetadataDouble(Key, Index, Same ? Item.GetNumberAsDouble() : 0.0);
            break;
          default: {
            std::string Text;
            // Nested arrays and objects have no list form here. The array [[1,2],[3]] becomes the
            // two strings "[1,2]" and "[3]".
            JsonText(Item, Text);
            Node->SetMetadataString(Key, Index, Text);
          }
          }
        }
      } else if (V.IsObject()) {
        // Just one level of an object is turned into separate metadata nodes. A member that is
        // itself an array, an object or null is stored as a string holding its JSON text.
        auto *Set = TX3DNode::CreateNode<TMetadataSetNode>("", BaseUrl);
        Set->SetName(Key);
        for (const std::string &Member : V.Keys()) {
          const tinygltf::Value &M = V.Get(Member);
          if (M.IsBool()) {
            auto *B = TX3DNode::CreateNode<TMetadataBooleanNode>("", BaseUrl);
            B->SetName(Member);
            const bool Values[1] = {M.Get<bool>()};
            B->SetValue(Values);
            Set->FdValue->Add(B);
          } else if (IsNumber(M)) {
            auto *D = TX3DNode::CreateNode<TMetadataDoubleNode>("", BaseUrl);
            D->SetName(Member);
            const Double Values[1] = {M.GetNumberAsDouble()};
            D->SetValue(Values);
            Set->FdValue->Add(D);
          } else {
            std::string Text;
            if (M.IsString())
              Text = M.Get<std::string>();
            else
              JsonText(M, Text);
            auto *Str = TX3DNode::CreateNode<TMetadataStringNode>("", BaseUrl);
            Str->SetName(Member);
            const std::string Values[1] = {Text};
            Str->SetValue(Values);
            Set->FdValue->Add(Str);
          }
        }
        Node->AddMetadata(Set);
      } else
        WriteWarningUncategorizedFormat("Cannot read glTF extra \"%s\", unexpected type %s",
                                        {Key, std::string(JsonClassName(V))});
    }
  }

  /* The lights of KHR_lights_punctual (the document's extension), by light index. */
  void ReadPunctualLights()
  {
    const auto It = Doc.extensions.find("KHR_lights_punctual");
    if (It == Doc.extensions.end() || !It->second.IsObject() || !It->second.Has("lights") ||
        !It->second.Get("lights").IsArray())
      return;
    // From here on a node's bad light index is worth a warning, because the document does declare
    // lights.
    HasPunctualLights = true;
    const tinygltf::Value &Lights = It->second.Get("lights");
    for (size_t I = 0; I < Lights.ArrayLen(); I++) {
      const tinygltf::Value &L = Lights.Get(int(I));
      if (!L.IsObject())
        continue;
      const std::string Type =
          L.Has("type") && L.Get("type").IsString() ? L.Get("type").Get<std::string>() : "";
      const std::string Name =
          L.Has("name") && L.Get("name").IsString() ? L.Get("name").Get<std::string>() : "";
      TAbstractLightNode *Light = nullptr;
      TAbstractPositionalLightNode *Positional = nullptr;
      if (Type == "directional") {
        TDirectionalLightNode *D = TDirectionalLightNode::Create(Name, BaseUrl);
        // glTF lights shine along the negative Z axis of their node, and the Transform above the
        // light turns that direction.
        D->SetDirection(TVector3(0, 0, -1));
        Light = D;
      } else if (Type == "point") {
        Light = Positional = TPointLightNode::Create(Name, BaseUrl);
      } else if (Type == "spot") {
        TSpotLightNode *S = TSpotLightNode::Create(Name, BaseUrl);
        S->SetDirection(TVector3(0, 0, -1));
        // A named empty value lets Spot be a plain reference in both cases. When the light has no
        // spot object, JsonNumber finds nothing in it and returns the defaults.
        const tinygltf::Value Empty;
        const tinygltf::Value &Spot = L.Has("spot") ? L.Get("spot") : Empty;
        S->SetBeamWidth(float(JsonNumber(Spot, "innerConeAngle", 0)));
        // The default outer angle is a quarter of pi, or 45 degrees, measured from the axis of the
        // cone.
        S->SetCutOffAngle(float(JsonNumber(Spot, "outerConeAngle", 0.7853981633974483)));
        Light = Positional = S;
      } else {
        WriteWarningUncategorizedFormat("Invalid glTF light type \"%s\"", {Type});
        continue;
      }
      // An X3D light that is not global reaches just its own part of the scene, whereas a glTF
      // light is not limited to the node that holds it.
      Light->SetGlobal(true);
      Light->SetIntensity(float(JsonNumber(L, "intensity", 1)));
      TVector3 Color(1, 1, 1);
      if (L.Has("color") && L.Get("color").IsArray()) {
        const tinygltf::Value &C = L.Get("color");
        // Components start at 1 and are replaced one by one, so a short array or a non-numeric
        // item leaves the rest at full strength: [0.5, 0.2] gives 0.5, 0.2, 1.
        for (int K = 0; K < 3 && K < int(C.ArrayLen()); K++)
          if (C.Get(K).IsNumber() || C.Get(K).IsInt() || C.Get(K).IsReal())
            Color.Data[K] = float(C.Get(K).GetNumberAsDouble());
      }
      Light->SetColor(Color);
      if (Positional) {
        // A missing range means no limit in glTF, which is passed on as radius -1. A literal range
        // of 0 is treated the same way.
        const float Range = float(JsonNumber(L, "range", 0));
        Positional->SetRadius(Range == 0 ? -1 : Range);
        // The three numbers are the constant, linear and quadratic terms of X3D attenuation, so
        // this gives inverse-square falloff: at distance 2 the light has a quarter of its
        // intensity.
        Positional->SetAttenuation(TVector3(0, 0, 1));
      }
      PunctualLights.push_back(Light);
    }
  }

  /* The punctual light a node references (its KHR_lights_punctual extension). */
  void ReadNodeLight(const tinygltf::Node &N, TTransformNode *Transform)
  {
    const auto It = N.extensions.find("KHR_lights_punctual");
    if (!HasPunctualLights || It == N.extensions.end() || !It->second.IsObject())
      return;
    const double Index = JsonNumber(It->second, "light", -1);
    // The index arrives as a double, so it must be in range and whole before it is used. For the
    // warning it is clamped to plus or minus 2e9, because converting a double outside the range of
    // int is undefined. A missing index is reported as -1.
    if (Index >= 0 && Index < double(PunctualLights.size()) && Index == std::floor(Index))
      Transform->FdChildren->Add(PunctualLights[size_t(Index)]);
    else
      WriteWarningUncategorizedFormat("Invalid light index %d",
                                      {int(std::fmax(-2e9, std::fmin(2e9, Index)))});
  }

  static TVector3 Vec3(const std::vector<double> &V, const TVector3 &Default)
  {
    return V.size() == 3 ? TVector3(float(V[0]), float(V[1]), float(V[2])) : Default;
  }

  /* glTF 2.0 nodes form strict trees: a node that is a child twice (of one parent or
     of two) makes the file refused, before anything is built from it. */
  void CheckStrictTree() const
  {
    // Records the first parent seen for each child. If nodes 0 and 1 both list node 2, ParentOf[2]
    // becomes 0 and the visit to node 1 throws. A closed ring such as 0 to 1 to 0 passes, since
    // each node has one parent, and is left for ReadNode to stop.
    std::vector<int> ParentOf(Doc.nodes.size(), -1);
    for (size_t P = 0; P < Doc.nodes.size(); P++)
      for (int Child : Doc.nodes[P].children) {
        // A bad child index is no reason to refuse the file. ReadNode warns about it if the walk
        // reaches that parent.
        if (Child < 0 || Child >= static_cast<int>(Doc.nodes.size()))
          continue;
        if (ParentOf[Child] != -1)
          throw EInvalidGltf(FormatWithDot("glTF node %d is a child of node %d and again of node %d; "
                                           "glTF 2.0 allows one parent and one place per node",
                                           {Child, ParentOf[Child], static_cast<int>(P)}));
        ParentOf[Child] = static_cast<int>(P);
      }
  }

  // Makes the Transform of one glTF node under Parent, hangs its mesh, camera and light on it,
  // then recurses into the children. Indexes come straight from the file and are checked here, so
  // callers need not do it.
  void ReadNode(int Index, TAbstractGroupingNode *Parent, Integer Depth)
  {
    if (Index < 0 || Index >= static_cast<int>(Doc.nodes.size())) {
      WriteWarningFormat(Category, "Node index invalid: %d", {Index});
      return;
    }
    // Recursion follows the nesting of the file, so the limit keeps a very deep chain of nodes
    // from exhausting the stack.
    if (Depth > Limits().X3DMaxNestingDepth)
      throw EInvalidGltf(
          FormatWithDot("glTF nodes nested deeper than %d levels (Limits().X3DMaxNestingDepth)",
                        {Limits().X3DMaxNestingDepth}));
    if (NodeState[Index] == nsInProgress) {
      WriteWarningFormat(Category, "Node %d is its own ancestor (a cycle in the node tree), refused",
                         {Index});
      return;
    }
    // CheckStrictTree looks at child lists alone, so this still happens when the scene lists a
    // root twice or lists a node that is also a child of another.
    if (NodeState[Index] == nsDone) {
      // A DAG: share the Transform already made, never read the subtree again.
      WriteWarningFormat(Category, "Node %d read multiple times (impossible if glTF is a strict tree)",
                         {Index});
      Parent->FdChildren->Add(Nodes[Index]);
      return;
    }
    // Must be set before the children are read, or a ring of nodes would recurse without being
    // noticed.
    NodeState[Index] = nsInProgress;
    const tinygltf::Node &N = Doc.nodes[Index];

    TVector3 Translation(0, 0, 0), Scale(1, 1, 1);
    // Axis Z with angle 0, meaning no rotation. The defaults stay in force for a part that is
    // missing or has the wrong number of values.
    TVector4 Rotation(0, 0, 1, 0);
    // A full matrix takes precedence over the separate parts. glTF stores it column by column, so
    // items 12, 13 and 14, the translation, land in Data[3][0] to Data[3][2]. It is then split up,
    // because the Transform is set through three separate fields.
    if (N.matrix.size() == 16) {
      TMatrix4 M;
      for (int C = 0; C < 4; C++)
        for (int R = 0; R < 4; R++)
          M.Data[C][R] = float(N.matrix[C * 4 + R]);
      MatrixDecompose(M, Translation, Rotation, Scale);
    } else {
      Translation = Vec3(N.translation, Translation);
      Scale = Vec3(N.scale, Scale);
      if (N.rotation.size() == 4) {
        // glTF stores the quaternion as x, y, z, w, while the Transform field takes an axis and an
        // angle.
        TQuaternion Q(float(N.rotation[0]), float(N.rotation[1]), float(N.rotation[2]), float(N.rotation[3]));
        Rotation = Q.ToAxisAngle();
      }
    }
    // An unnamed node is called after its index, so node 7 becomes "Node7". Clashes with real
    // names are settled by FixNames at the end of Run.
    TTransformNode *Transform =
        TTransformNode::Create(N.name.empty() ? "Node" + std::to_string(Index) : N.name, BaseUrl);
    Transform->SetTranslation(Translation);
    Transform->SetRotation(Rotation);
    Transform->SetScale(Scale);
    // Joining the graph at once gives the Transform an owner before something deeper in the tree
    // can throw.
    Parent->FdChildren->Add(Transform);
    Nodes[Index] = Transform;
    ReadMetadata(N.extras, Transform);

    // A Group is shared between nodes just when neither skin nor weights are given. A skinned mesh
    // needs its own, because InitializeSkin later moves the shapes out of the Group, and sharing
    // would strip them from the unskinned users too.
    if (N.mesh != -1) {
      if (N.mesh < 0 || N.mesh >= static_cast<int>(Doc.meshes.size()))
        WriteWarningFormat(Category, "Mesh index invalid: %d", {N.mesh});
      else if (N.skin == -1 && N.weights.empty() && MeshGroups[N.mesh])
        // The mesh of another node, unskinned: the same Group is used again.
        Transform->FdChildren->Add(MeshGroups[N.mesh]);
      else {
        // ReadMesh appends its Group as the last child of Transform. The lookups of the last child
        // below depend on that, so nothing may be added in between.
        ReadMesh(Doc.meshes[N.mesh], Transform);
        if (N.skin == -1 && N.weights.empty())
          MeshGroups[N.mesh] =
              static_cast<TGroupNode *>(Transform->FdChildren->Items(Transform->FdChildren->Count() - 1));
        // The skin is just recorded at this point, since its joints may be nodes that have not
        // been read yet.
        if (N.skin != -1) {
          if (N.skin < 0 || N.skin >= static_cast<int>(Doc.skins.size()))
            WriteWarningFormat(Category, "Skin index invalid: %d", {N.skin});
          else
            RegisterSkin(N.skin, static_cast<TGroupNode *>(
                                     Transform->FdChildren->Items(Transform->FdChildren->Count() - 1)));
        }
      }
    }
    if (N.camera != -1) {
      if (N.camera < 0 || N.camera >= static_cast<int>(Doc.cameras.size()))
        WriteWarningFormat(Category, "Camera index invalid: %d", {N.camera});
      else
        ReadCamera(Doc.cameras[N.camera], Transform);
    }
    ReadNodeLight(N, Transform);
    const auto Visibility = N.extensions.find("KHR_node_visibility");
    if (Visibility != N.extensions.end() && Visibility->second.IsObject() &&
        Visibility->second.Has("visible") && Visibility->second.Get("visible").IsBool())
      Transform->SetVisible(Visibility->second.Get("visible").Get<bool>());
    // The children are read after the node's own content, one level deeper, and this node stays in
    // progress until the last of them returns.
    for (int Child : N.children)
      ReadNode(Child, Transform, Depth + 1);
    NodeState[Index] = nsDone;
    // Added after the subtree, so children come before their parents in the export list. Revisited
    // nodes return earlier and are not listed twice.
    ExportNodes.push_back(Transform);
  }

  // Adds a viewpoint under the node's Transform, which supplies its position and direction. A
  // camera type other than orthographic is read as perspective.
  void ReadCamera(const tinygltf::Camera &Camera, TTransformNode *Parent)
  {
    if (Camera.type == "orthographic") {
      TOrthoViewpointNode *V = TOrthoViewpointNode::Create(Camera.name, BaseUrl);
      V->SetAutoCenterOfRotation(true);
      V->SetGravityTransform(false);
      ReadMetadata(Camera.extras, V);
      Parent->FdChildren->Add(V);
      ExportNodes.push_back(V);
    } else {
      TViewpointNode *V = TViewpointNode::Create(Camera.name, BaseUrl);
      // Set explicitly because an X3D viewpoint stands at 0 0 10 by default, while a glTF camera
      // sits at the origin of its node.
      V->SetPosition(TVector3(0, 0, 0));
      // A zero or non-finite angle is ignored, which leaves the viewpoint's default field of view.
      if (Camera.perspective.yfov != 0 && std::isfinite(Camera.perspective.yfov))
        V->SetFieldOfView(float(Camera.perspective.yfov));
      V->SetAutoCenterOfRotation(true);
      V->SetGravityTransform(false);
      ReadMetadata(Camera.extras, V);
      Parent->FdChildren->Add(V);
      ExportNodes.push_back(V);
    }
  }

  /* The node of a texture slot's KHR_texture_transform (null when it has none); TexCoord
     is replaced by the extension's own "texCoord" when given. */
  TTextureTransformNode *ReadTextureTransform(const tinygltf::ExtensionMap &Extensions, int &TexCoord)
  {
    const auto It = Extensions.find("KHR_texture_transform");
    if (It == Extensions.end() || !It->second.IsObject())
      return nullptr;
    const tinygltf::Value &T = It->second;
    // The upper bound keeps the conversion to int defined for absurd values, and -1 marks a
    // missing entry.
    const double NewTexCoord = JsonNumber(T, "texCoord", -1);
    if (NewTexCoord >= 0 && NewTexCoord < 1e6)
      TexCoord = int(NewTexCoord);
    TTextureTransformNode *Node = TTextureTransformNode::Create("", BaseUrl);
    // Falls back in two steps: without an array of exactly 2 items the whole default is used, and
    // within a proper array a bad item keeps the default for its own component.
    const auto Pair = [&T](const char *Key, TVector2 Value) {
      if (T.Has(Key) && T.Get(Key).IsArray() && T.Get(Key).ArrayLen() == 2)
        for (int K = 0; K < 2; K++) {
          const tinygltf::Value &Item = T.Get(Key).Get(K);
          if ((Item.IsNumber() || Item.IsInt() || Item.IsReal()) && std::isfinite(Item.GetNumberAsDouble()))
            Value.Data[K] = float(Item.GetNumberAsDouble());
        }
      return Value;
    };
    Node->SetTranslation(Pair("offset", TVector2(0, 0)));
    // The sign is flipped because the node turns texture coordinates the opposite way from the
    // extension: a rotation of 0.5 is stored as -0.5.
    Node->SetRotation(-float(JsonNumber(T, "rotation", 0)));
    Node->SetScale(Pair("scale", TVector2(1, 1)));
    return Node;
  }

  // Null stands for a slot without a transform and equals just another null, so it differs even
  // from a node that holds identity values. Numbers are compared exactly, with no tolerance.
  static bool SameTransform(const TTextureTransformNode *A, const TTextureTransformNode *B)
  {
    if (A == B)
      return true;
    if (!A || !B)
      return false;
    const auto Same = [](const TVector2 &P, const TVector2 &Q) { return P.X == Q.X && P.Y == Q.Y; };
    return Same(A->FdTranslation->Value(), B->FdTranslation->Value()) &&
           Same(A->FdScale->Value(), B->FdScale->Value()) && A->FdRotation->Value() == B->FdRotation->Value();
  }

  /* One texture transform per material: the first texture's is kept; a different
     later one replaces it with a warning. */
  void StoreTextureTransform(TTextureTransformNode *Node)
  {
    if (!TransformSeen) {
      TransformSeen = true;
      CurrentTransform = Node;
      return;
    }
    if (SameTransform(Node, CurrentTransform)) {
      if (Node && Node != CurrentTransform)
        Node->FreeIfUnused();
      return;
    }
    WriteWarningUncategorized(
        "TODO: Textures within material have different texture transformation, not supported now");
    if (CurrentTransform)
      CurrentTransform->FreeIfUnused();
    CurrentTransform = Node;
  }

  // Reads one texture slot of a material. The transform comes first because it can change the
  // coordinate set from which the mapping name is built. If the texture is unusable the transform
  // is dropped, so an empty slot has no say in the material's shared transform.
  template <class TInfo> TAbstractSingleTextureNode *ReadTexture(const TInfo &Info, std::string &Mapping)
  {
    int TexCoord = Info.texCoord;
    TTextureTransformNode *Transform = ReadTextureTransform(Info.extensions, TexCoord);
    TAbstractSingleTextureNode *Texture = ReadTexture(Info.index, TexCoord, Mapping);
    if (!Texture) {
      if (Transform)
        Transform->FreeIfUnused();
      return nullptr;
    }
    StoreTextureTransform(Transform);
    return Texture;
  }

  // Returns null for an absent or invalid texture or image and then leaves Mapping alone, so
  // callers use Mapping just when they got a node.
  TAbstractSingleTextureNode *ReadTexture(int Index, int TexCoord, std::string &Mapping)
  {
    if (Index < 0 || Index >= static_cast<int>(Doc.textures.size()))
      return nullptr;
    const tinygltf::Texture &T = Doc.textures[Index];
    if (T.source < 0 || T.source >= static_cast<int>(Doc.images.size()))
      return nullptr;
    const tinygltf::Image &Image = Doc.images[T.source];
    TImageTextureNode *Texture = TImageTextureNode::Create(Image.name, BaseUrl);
    std::string Url;
    // An image is either a reference to another resource or embedded data. Data URIs are left to
    // the second branch, which works from the bytes already held in the image.
    if (!Image.uri.empty() && Image.uri.compare(0, 5, "data:") != 0) {
      std::string Uri = Image.uri;
      // The slashes are corrected before the reference is checked, so that the check sees the same
      // text that becomes the URL.
      if (Uri.find('\\') != std::string::npos) {
        WriteWarningUncategorizedFormat(
            "URL in glTF contains a backslash \"\\\", assuming that slash was meant \"/\": \"%s\"", {Uri});
        for (char &C : Uri)
          if (C == '\\')
            C = '/';
      }
      // An empty answer means the reference is accepted. A refused one gives a warning, and the
      // texture node is still made, without a URL, so the slot keeps its mapping and properties.
      if (const std::string Refusal = ModelReferenceRefusal(BaseUrl, Uri); Refusal.empty())
        Url = Uri;
      else
        WriteWarningFormat(Category, "Image URI \"%s\" refused (%s)", {Uri, Refusal});
    } else if (!Image.image.empty()) {
      // Embedded bytes (data: URI or buffer view): decoded by the engine's image layer.
      const std::string Mime = Image.mimeType.empty() ? "image/png" : Image.mimeType;
      // The bytes are packed into a data URI again, so that embedded and external images both
      // reach the texture node through its URL. The type falls back to image/png when none is
      // recorded.
      Url = "data:" + Mime + ";base64," + Base64Encode(Image.image.data(), Image.image.size());
    }
    if (!Url.empty()) {
      const std::string Urls[1] = {Url};
      Texture->SetUrl(Urls);
    }
    // glTF puts the origin of texture coordinates at the top left of the image and X3D at the
    // bottom left.
    Texture->SetFlipVertically(true);
    // Must match the name that ReadPrimitive gives the coordinate node, which is the attribute
    // name itself: set 1 becomes "TEXCOORD_1". This text is what ties a texture to its
    // coordinates.
    Mapping = "TEXCOORD_" + std::to_string(TexCoord);

    if (T.sampler >= 0 && T.sampler < static_cast<int>(Doc.samplers.size())) {
      const tinygltf::Sampler &S = Doc.samplers[T.sampler];
      // A sampler that repeats both ways and sets no filter matches the defaults, so no properties
      // node is made for it.
      if (S.wrapS != 10497 || S.wrapT != 10497 || S.minFilter > 0 || S.magFilter > 0) {
        TTexturePropertiesNode *P = TTexturePropertiesNode::Create("", BaseUrl);
        P->FdMinificationFilter->SetValue(MinFilter(S.minFilter));
        P->FdMagnificationFilter->SetValue(MagFilter(S.magFilter));
        P->SetBoundaryModeS(Wrap(S.wrapS));
        P->SetBoundaryModeT(Wrap(S.wrapT));
        Texture->SetTextureProperties(P);
      }
    }
    return Texture;
  }

  // Translates the OpenGL filter constants that glTF uses. Both -1 and 0 count as not given, and
  // an unknown number costs a warning rather than the texture.
  static std::string MinFilter(int Value)
  {
    switch (Value) {
    case -1:
    case 0:
      return "DEFAULT";
    case 9728:
      return "NEAREST_PIXEL";
    case 9729:
      return "AVG_PIXEL";
    case 9984:
      return "NEAREST_PIXEL_NEAREST_MIPMAP";
    case 9985:
      return "AVG_PIXEL_NEAREST_MIPMAP";
    case 9986:
      return "NEAREST_PIXEL_AVG_MIPMAP";
    case 9987:
      return "AVG_PIXEL_AVG_MIPMAP";
    default:
      WriteWarningFormat(Category, "Unexpected glTF minification filter %d, using the default", {Value});
      return "DEFAULT";
    }
  }

  // Magnification has no mipmap variants, so a mipmap constant that MinFilter accepts, such as
  // 9987, ends in the warning here.
  static std::string MagFilter(int Value)
  {
    switch (Value) {
    case -1:
    case 0:
      return "DEFAULT";
    case 9728:
      return "NEAREST_PIXEL";
    case 9729:
      return "AVG_PIXEL";
    default:
      WriteWarningFormat(Category, "Unexpected glTF magnification filter %d, using the default", {Value});
      return "DEFAULT";
    }
  }

  static TBoundaryMode Wrap(int Value)
  {
    switch (Value) {
    case 10497:
      return bmRepeat;
    case 33071:
      return bmClampToEdge;
    case 33648:
      return bmMirroredRepeat;
    default:
      WriteWarningFormat(Category, "Unexpected glTF wrap %d, using REPEAT", {Value});
      return bmRepeat;
    }
  }

  /* Metallic-roughness values of a material, from pbrMetallicRoughness or converted
     from KHR_materials_pbrSpecularGlossiness. */
  struct TMetallicRoughness {
    // The initial values are the glTF defaults: white, opaque, fully metallic and fully rough.
    // Fields that a source does not supply keep them.
    TVector3 BaseRgb{1, 1, 1};
    float Alpha = 1;
    tinygltf::TextureInfo BaseTexture;
    float Metallic = 1, Roughness = 1;
    tinygltf::TextureInfo MetallicRoughnessTexture;
  };

  // Textures named inside an extension arrive as raw JSON. This builds the same structure that the
  // core slots have, so that ReadTexture serves both. An index of -1 means no texture.
  static tinygltf::TextureInfo JsonTextureInfo(const tinygltf::Value &Object, const char *Key)
  {
    tinygltf::TextureInfo Info;
    Info.index = -1;
    Info.texCoord = 0;
    if (!Object.IsObject() || !Object.Has(Key) || !Object.Get(Key).IsObject())
      return Info;
    const tinygltf::Value &T = Object.Get(Key);
    const double Index = JsonNumber(T, "index", -1), TexCoord = JsonNumber(T, "texCoord", 0);
    // The bounds come before the conversion because a double too large for int has no defined
    // result.
    Info.index = Index >= 0 && Index < 1e9 ? int(Index) : -1;
    Info.texCoord = TexCoord >= 0 && TexCoord < 1e6 ? int(TexCoord) : 0;
    // Copied so that ReadTextureTransform finds the transform in the usual place. Other extensions
    // on the slot are not carried over.
    if (T.Has("extensions") && T.Get("extensions").IsObject() &&
        T.Get("extensions").Has("KHR_texture_transform"))
      Info.extensions["KHR_texture_transform"] = T.Get("extensions").Get("KHR_texture_transform");
    return Info;
  }

  // All or nothing: the items are checked in a first pass and written in a second, so Out is
  // untouched when false is returned. Out must have room for Count floats.
  static bool JsonNumbers(const tinygltf::Value &Object, const char *Key, size_t Count, float *Out)
  {
    if (!Object.Has(Key) || !Object.Get(Key).IsArray() || Object.Get(Key).ArrayLen() != Count)
      return false;
    for (size_t I = 0; I < Count; I++) {
      const tinygltf::Value &V = Object.Get(Key).Get(int(I));
      if (!IsNumber(V) || !std::isfinite(V.GetNumberAsDouble()))
        return false;
    }
    for (size_t I = 0; I < Count; I++)
      Out[I] = float(Object.Get(Key).Get(int(I)).GetNumberAsDouble());
    return true;
  }

  // Gives the lit material kinds one common form. The specular-glossiness extension is consulted
  // just when the core block is entirely at its defaults, so a document that fills in both is read
  // from the core values.
  TMetallicRoughness ReadMetallicRoughness(const tinygltf::Material &M)
  {
    TMetallicRoughness R;
    const auto &Pbr = M.pbrMetallicRoughness;
    const auto SpecGloss = M.extensions.find("KHR_materials_pbrSpecularGlossiness");
    if (Pbr == tinygltf::PbrMetallicRoughness() && SpecGloss != M.extensions.end() &&
        SpecGloss->second.IsObject()) {
      WriteWarningUncategorizedFormat(
          "Material \"%s\" has only PBR specular-glossiness parameters. We support it only partially (in "
          "particular specularGlossinessTexture is ignored). Better use metallic-roughness model.",
          {M.name});
      const tinygltf::Value &E = SpecGloss->second;
      float Diffuse[4] = {1, 1, 1, 1}, Specular[3] = {1, 1, 1};
      if (!JsonNumbers(E, "diffuseFactor", 4, Diffuse))
        std::fill(Diffuse, Diffuse + 4, 1.0f);
      if (!JsonNumbers(E, "specularFactor", 3, Specular))
        std::fill(Specular, Specular + 3, 1.0f);
      const float Glossiness = float(JsonNumber(E, "glossinessFactor", 1));
      const bool HasSpecGlossTexture = JsonTextureInfo(E, "specularGlossinessTexture").index >= 0;
      // The weights add up to 1, so a grey colour has its own value as brightness: 0.5, 0.5, 0.5
      // gives 0.5.
      const auto Brightness = [](float Rr, float G, float B) {
        return std::sqrt(0.299f * Rr * Rr + 0.587f * G * G + 0.114f * B * B);
      };
      const float SpecularBrightness = Brightness(Specular[0], Specular[1], Specular[2]);
      const float OneMinusSpecularStrength = 1 - std::max({Specular[0], Specular[1], Specular[2]});
      float Metallic = 0;
      // Solves 0.04 m² + B m + (0.04 - specular brightness) = 0 for the metalness m, where 0.04 is
      // the reflectance of a non-metal. White specular gives B = 0.92 and D = 1, so m = (1 - 0.92)
      // / 0.08 = 1, a pure metal. Below 0.04 the material cannot be metallic and stays at 0.
      if (SpecularBrightness >= 0.04f) {
        const float B = SpecularBrightness +
                        Brightness(Diffuse[0], Diffuse[1], Diffuse[2]) * OneMinusSpecularStrength / 0.96f -
                        0.08f;
        // Rounding could push the value slightly below zero, and the square root would then be
        // NaN.
        const float D = std::max(0.0f, B * B - 0.16f * (0.04f - SpecularBrightness));
        Metallic = std::clamp((std::sqrt(D) - B) / 0.08f, 0.0f, 1.0f);
      }
      // The small floor avoids a division by zero for a pure metal here and for a pure non-metal
      // on the next line.
      const float DiffuseScale = OneMinusSpecularStrength / 0.96f / std::max(1 - Metallic, 0.0001f);
      const float SpecularScale = 1 / std::max(Metallic, 0.0001f);
      for (int C = 0; C < 3; C++) {
        const float FromDiffuse = Diffuse[C] * DiffuseScale;
        const float FromSpecular = (Specular[C] - 0.04f * (1 - Metallic)) * SpecularScale;
        // The blend weight is the square of the metalness. At 0 the base colour comes from the
        // diffuse part alone, so the large SpecularScale has no effect, and at 1 it comes from the
        // specular part alone.
        R.BaseRgb.Data[C] = FromDiffuse + (FromSpecular - FromDiffuse) * Metallic * Metallic;
      }
      R.Alpha = Diffuse[3];
      R.Metallic = Metallic;
      R.Roughness = 1 - Glossiness;
      // The texture itself is not evaluated, so the surface is kept from looking too glossy: a
      // glossiness of 0.9 would give a roughness of about 0.1 and is raised to 0.5.
      if (HasSpecGlossTexture)
        R.Roughness = std::max(R.Roughness, 0.5f);
      R.BaseTexture = JsonTextureInfo(E, "diffuseTexture");
      return R;
    }
    if (Pbr.baseColorFactor.size() == 4) {
      R.BaseRgb = TVector3(float(Pbr.baseColorFactor[0]), float(Pbr.baseColorFactor[1]),
                           float(Pbr.baseColorFactor[2]));
      R.Alpha = float(Pbr.baseColorFactor[3]);
    }
    R.BaseTexture = Pbr.baseColorTexture;
    R.Metallic = float(Pbr.metallicFactor);
    R.Roughness = float(Pbr.roughnessFactor);
    R.MetallicRoughnessTexture = Pbr.metallicRoughnessTexture;
    return R;
  }

  // Makes one of three material kinds. The unlit extension wins over everything else, then the
  // option for Phong materials, and the physical material is the usual case. Extras, alpha mode
  // and texture transform are handled alike for all three.
  TAppearanceNode *ReadAppearance(const tinygltf::Material &M)
  {
    TAppearanceNode *Appearance = TAppearanceNode::Create(M.name, BaseUrl);
    const auto &Pbr = M.pbrMetallicRoughness;
    const TVector3 BaseRgb = Pbr.baseColorFactor.size() == 4
                                 ? TVector3(float(Pbr.baseColorFactor[0]), float(Pbr.baseColorFactor[1]),
                                            float(Pbr.baseColorFactor[2]))
                                 : TVector3(1, 1, 1);
    const float Alpha = Pbr.baseColorFactor.size() == 4 ? float(Pbr.baseColorFactor[3]) : 1.0f;
    const TVector3 Emissive = Vec3(M.emissiveFactor, TVector3(0, 0, 0));
    std::string Mapping;
    // Reset for every material, because StoreTextureTransform collects the transform of one
    // material at a time in these members.
    TransformSeen = false;
    CurrentTransform = nullptr;
    if (M.extensions.count("KHR_materials_unlit")) {
      TUnlitMaterialNode *Mat = TUnlitMaterialNode::Create("", BaseUrl);
      // The base colour becomes the emissive colour, which is shown without regard to lights.
      // Transparency is the complement of alpha, so alpha 0.25 gives 0.75.
      Mat->SetEmissiveColor(BaseRgb);
      Mat->SetTransparency(1 - Alpha);
      if (auto *T = ReadTexture(Pbr.baseColorTexture, Mapping)) {
        Mat->SetEmissiveTexture(T);
        Mat->SetEmissiveTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(M.normalTexture, Mapping)) {
        Mat->SetNormalTexture(dynamic_cast<TAbstractTexture2DNode *>(T));
        Mat->SetNormalTextureMapping(Mapping);
      }
      Appearance->SetMaterial(Mat);
    } else if (Options && Options->GltfPhongMaterials) {
      // The Phong material takes the converted base colour, the normal map and the emission.
      // Metalness, roughness and occlusion are not passed on.
      const TMetallicRoughness Mr = ReadMetallicRoughness(M);
      TMaterialNode *Mat = TMaterialNode::Create("", BaseUrl);
      Mat->SetDiffuseColor(Mr.BaseRgb);
      Mat->SetTransparency(1 - Mr.Alpha);
      Mat->SetEmissiveColor(Emissive);
      if (auto *T = ReadTexture(Mr.BaseTexture, Mapping)) {
        Mat->SetDiffuseTexture(T);
        Mat->SetDiffuseTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(M.normalTexture, Mapping)) {
        Mat->SetNormalTexture(dynamic_cast<TAbstractTexture2DNode *>(T));
        Mat->SetNormalTextureMapping(Mapping);
        Mat->SetNormalScale(float(M.normalTexture.scale));
      }
      if (auto *T = ReadTexture(M.emissiveTexture, Mapping)) {
        Mat->SetEmissiveTexture(T);
        Mat->SetEmissiveTextureMapping(Mapping);
      }
      Appearance->SetMaterial(Mat);
    } else {
      const TMetallicRoughness Mr = ReadMetallicRoughness(M);
      TPhysicalMaterialNode *Mat = TPhysicalMaterialNode::Create("", BaseUrl);
      Mat->SetBaseColor(Mr.BaseRgb);
      Mat->SetTransparency(1 - Mr.Alpha);
      Mat->SetMetallic(Mr.Metallic);
      Mat->SetRoughness(Mr.Roughness);
      Mat->SetEmissiveColor(Emissive);
      // The order of these reads decides the texture transform: when slots differ, the last
      // differing one wins, even if that slot has none. A new slot therefore belongs in a
      // deliberate place in this sequence.
      if (auto *T = ReadTexture(Mr.BaseTexture, Mapping)) {
        Mat->SetBaseTexture(T);
        Mat->SetBaseTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(M.normalTexture, Mapping)) {
        Mat->SetNormalTexture(dynamic_cast<TAbstractTexture2DNode *>(T));
        Mat->SetNormalTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(M.emissiveTexture, Mapping)) {
        Mat->SetEmissiveTexture(T);
        Mat->SetEmissiveTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(Mr.MetallicRoughnessTexture, Mapping)) {
        Mat->SetMetallicRoughnessTexture(T);
        Mat->SetMetallicRoughnessTextureMapping(Mapping);
      }
      if (auto *T = ReadTexture(M.occlusionTexture, Mapping)) {
        Mat->SetOcclusionTexture(T);
        Mat->SetOcclusionTextureMapping(Mapping);
        // The strength scales the effect of the occlusion texture, so it is set together with the
        // texture.
        Mat->SetOcclusionStrength(float(M.occlusionTexture.strength));
      }
      Appearance->SetMaterial(Mat);
    }
    if (M.alphaMode == "OPAQUE" || M.alphaMode.empty())
      Appearance->SetAlphaMode(amOpaque);
    else if (M.alphaMode == "MASK")
      Appearance->SetAlphaMode(amMask);
    else if (M.alphaMode == "BLEND")
      Appearance->SetAlphaMode(amBlend);
    else {
      WriteWarningFormat(Category, "Unexpected glTF alphaMode \"%s\", using OPAQUE", {M.alphaMode});
      Appearance->SetAlphaMode(amOpaque);
    }
    Appearance->SetAlphaCutoff(float(M.alphaCutoff));
    // The extras are attached to the material and not to the appearance around it.
    if (TAbstractNode *Material = Appearance->Material())
      ReadMetadata(M.extras, Material);
    // Attached last, since the choice is final only after the texture slots have been read. This
    // also gives the transform node its owner.
    if (CurrentTransform)
      Appearance->SetTextureTransform(CurrentTransform);
    return Appearance;
  }

  /* The accessor's vectors straight into List (left empty when the accessor is refused). */
  template <class TList, class TItem, int N> bool ReadVectors(int Accessor, TList &List, bool = false)
  {
    // The reader writes bare floats into the list's memory, so the item type must be exactly N
    // floats without padding.
    static_assert(sizeof(TItem) == N * sizeof(float), "vectors of N floats, nothing between");
    List.Clear();
    // The callback receives the total number of floats and returns the memory to fill: for N = 3
    // and 12 values the list gets 4 items. This avoids a temporary copy of the vertex data.
    const bool Ok = GltfReadAccessorFloatsTo(Doc, Accessor, N, [&](size_t Values) -> void * {
      List.SetCount(static_cast<Int64>(Values / N));
      return List.L();
    });
    // The list may already have been sized when the read fails, and its items would then not be
    // real data.
    if (!Ok)
      List.Clear();
    return Ok;
  }

  // Makes a Group with one shape per usable primitive. The Group is appended to Transform as its
  // last child, where ReadNode picks it up.
  void ReadMesh(const tinygltf::Mesh &Mesh, TTransformNode *Transform)
  {
    TGroupNode *Group = TGroupNode::Create(
        Mesh.name.empty() ? "Mesh" + std::to_string(Transform->FdChildren->Count()) : Mesh.name, BaseUrl);
    Transform->FdChildren->Add(Group);
    ExportNodes.push_back(Group);
    // The metadata must be in place before the primitives are read, because ReadPrimitive asks the
    // Group for its collision setting.
    ReadMetadata(Mesh.extras, Group);
    for (const tinygltf::Primitive &P : Mesh.primitives)
      ReadPrimitive(P, Group);
  }

  /* The accessor's min and max when both have 3 finite items, else the box of the points. */
  static TBox3D PositionBox(const tinygltf::Accessor &A, const TVector3List &Points)
  {
    // A wrong length is reported and then treated as missing, so the box is computed from the
    // points instead.
    if (A.minValues.size() != 0 && A.minValues.size() != 3)
      WriteWarningFormat(Category, "Accessor.MinArray has unexpected length %d, expected 0 or 3",
                         {Int64(A.minValues.size())});
    if (A.maxValues.size() != 0 && A.maxValues.size() != 3)
      WriteWarningFormat(Category, "Accessor.MaxArray has unexpected length %d, expected 0 or 3",
                         {Int64(A.maxValues.size())});
    if (A.minValues.size() == 3 && A.maxValues.size() == 3) {
      const TVector3 Min = Vec3(A.minValues, TVector3(0, 0, 0)), Max = Vec3(A.maxValues, TVector3(0, 0, 0));
      bool Finite = true;
      // Bounds that are reversed or not finite are rejected as well, since they would make a
      // meaningless box.
      for (int C = 0; C < 3; C++)
        Finite = Finite && std::isfinite(Min[C]) && std::isfinite(Max[C]) && Min[C] <= Max[C];
      if (Finite)
        return TBox3D{{Min, Max}};
    }
    TBox3D Box = TBox3D::Empty();
    // Points with a non-finite coordinate are left out, as one of them would spoil the whole box.
    // If none remain the box stays empty.
    for (Integer I = 0; I < Points.Count(); I++)
      if (std::isfinite(Points.Items(I)[0]) && std::isfinite(Points.Items(I)[1]) &&
          std::isfinite(Points.Items(I)[2]))
        Box.Include(Points.Items(I));
    return Box;
  }

  /* Indices must name a vertex: for triangle lists and line pairs the faces (lines)
     that use a bad index are skipped, for strips, fans and loops the whole list. */
  static void DropIndicesOutOfRange(std::vector<std::uint32_t> &Indices, std::uint32_t VertexCount, int Mode,
                                    const std::string &ShapeName)
  {
    size_t Bad = 0;
    for (std::uint32_t I : Indices)
      if (I >= VertexCount)
        Bad++;
    if (Bad == 0)
      return;
    // The number of indices that form one independent piece. It is 0 for strips, fans and loops,
    // where neighbours share vertices, so that taking out one index would change the pieces around
    // it.
    const size_t Group = (Mode == 4 || Mode == -1) ? 3 : (Mode == 1 ? 2 : 0);
    if (Group == 0) {
      WriteWarningFormat(Category, "%s: %d indices out of range (%d vertices), primitive skipped",
                         {ShapeName, Int64(Bad), Int64(VertexCount)});
      Indices.clear();
      return;
    }
    std::vector<std::uint32_t> Kept;
    // Copies the complete pieces with valid indices. With 4 vertices, the list 0 1 2 2 3 9 keeps 0
    // 1 2 and reports 1 bad index and 1 skipped face. The bound also leaves out an incomplete
    // piece at the end.
    for (size_t F = 0; F + Group <= Indices.size(); F += Group) {
      bool Ok = true;
      for (size_t C = 0; C < Group; C++)
        Ok = Ok && Indices[F + C] < VertexCount;
      if (Ok)
        Kept.insert(Kept.end(), Indices.begin() + F, Indices.begin() + F + Group);
    }
    WriteWarningFormat(
        Category, "%s: %d indices out of range (%d vertices), %d faces skipped",
        {ShapeName, Int64(Bad), Int64(VertexCount), Int64((Indices.size() - Kept.size()) / Group)});
    Indices = std::move(Kept);
  }

  // Makes one shape: the geometry kind follows from the mode, the attributes fill its fields, the
  // indices are checked against the points, and the material, sidedness and collision are set at
  // the end. An unknown mode returns before a shape exists.
  void ReadPrimitive(const tinygltf::Primitive &P, TGroupNode *Group)
  {
    const bool Indexed = P.indices >= 0;
    TAbstractGeometryNode *Geometry = nullptr;
    switch (P.mode) {
    case 0:
      Geometry = TPointSetNode::Create("", BaseUrl);
      break;
    case 1:
    case 2:
    case 3: {
      // Modes 1, 2 and 3 are separate pairs, a closed loop and an open strip.
      const TLineMode Mode = P.mode == 1 ? lmPair : (P.mode == 2 ? lmLoop : lmStrip);
      if (Indexed) {
        auto *G = TIndexedLineSetNode::Create("", BaseUrl);
        G->SetMode(Mode);
        Geometry = G;
      } else {
        auto *G = TLineSetNode::Create("", BaseUrl);
        G->SetMode(Mode);
        Geometry = G;
      }
      break;
    }
    // A mode of -1 means that none was given, and triangles are the glTF default.
    case -1:
    case 4:
      Geometry = Indexed ? static_cast<TAbstractGeometryNode *>(TIndexedTriangleSetNode::Create("", BaseUrl))
                         : TTriangleSetNode::Create("", BaseUrl);
      break;
    case 5:
      Geometry = Indexed
                     ? static_cast<TAbstractGeometryNode *>(TIndexedTriangleStripSetNode::Create("", BaseUrl))
                     : TTriangleStripSetNode::Create("", BaseUrl);
      break;
    case 6:
      Geometry = Indexed
                     ? static_cast<TAbstractGeometryNode *>(TIndexedTriangleFanSetNode::Create("", BaseUrl))
                     : TTriangleFanSetNode::Create("", BaseUrl);
      break;
    default:
      WriteWarningFormat(Category, "Primitive mode not implemented: %d", {P.mode});
      return;
    }
    // The name joins the mesh name and the number of shapes already in the group, so the second
    // primitive of "Box" is "Box_Primitive1".
    TShapeNode *Shape = TShapeNode::Create(
        Group->X3DName() + "_Primitive" + std::to_string(Group->FdChildren->Count()), BaseUrl);
    Shape->SetGeometry(Geometry);

    std::vector<std::uint32_t> Indices;
    // The indices are read here but checked only after the attributes, because the number of
    // points is not known before POSITION has been handled.
    const bool HasIndices =
        Indexed && IndexFieldOf(Geometry) && P.mode != 0 && GltfReadAccessorUInts(Doc, P.indices, 1, Indices);

    // Stays at -1 when no positions could be read. The index check and the vertex counts below are
    // then left out.
    Integer PointCount = -1;
    // The attributes come in alphabetical order of their names, not in file order, so no branch
    // may rely on another having run first.
    for (const auto &[Name, Accessor] : P.attributes) {
      if (Accessor < 0)
        continue;
      if (Name == "POSITION" && CoordFieldOf(Geometry)) {
        TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl);
        TVector3List &Points = Coord->FdPoint->Items();
        if (ReadVectors<TVector3List, TVector3, 3>(Accessor, Points, true)) {
          PointCount = static_cast<Integer>(Points.Count());
          Shape->SetBBox(PositionBox(Doc.accessors[Accessor], Points));
        }
        CoordFieldOf(Geometry)->Send(Coord);
      } else if (Name.rfind("TEXCOORD_", 0) == 0 && TexCoordFieldOf(Geometry)) {
        TTextureCoordinateNode *Tc = TTextureCoordinateNode::Create("", BaseUrl);
        // The attribute name is the key under which a texture finds its coordinates, so the order
        // of the sets inside the multi-coordinate node does not matter.
        Tc->SetMapping(Name);
        ReadVectors<TVector2List, TVector2, 2>(Accessor, Tc->FdPoint->Items());
        // The container is made at the first coordinate set and found again for the later ones.
        auto *Multi = dynamic_cast<TMultiTextureCoordinateNode *>(TexCoordFieldOf(Geometry)->Value());
        if (!Multi) {
          Multi = TMultiTextureCoordinateNode::Create("", BaseUrl);
          TexCoordFieldOf(Geometry)->Send(Multi);
        }
        Multi->FdTexCoord->Add(Tc);
      } else if (Name == "NORMAL" && NormalFieldOf(Geometry) && P.mode >= 4) {
        TNormalNode *Normal = TNormalNode::Create("", BaseUrl);
        ReadVectors<TVector3List, TVector3, 3>(Accessor, Normal->FdVector->Items());
        NormalFieldOf(Geometry)->Send(Normal);
      } else if (Name == "COLOR_0" && ColorFieldOf(Geometry)) {
        // The index is tested before the accessor is looked at, because the component count has to
        // be known before the reader is called. Colours with 4 components carry alpha, the others
        // are read as 3.
        const bool Rgba = Accessor < static_cast<int>(Doc.accessors.size()) &&
                          Doc.accessors[Accessor].type == TINYGLTF_TYPE_VEC4;
        if (Rgba) {
          TColorRGBANode *Color = TColorRGBANode::Create("", BaseUrl);
          // Vertex colours multiply the material's colour instead of replacing it.
          Color->SetMode(cmModulate);
          ReadVectors<TVector4List, TVector4, 4>(Accessor, Color->FdColor->Items());
          ColorFieldOf(Geometry)->Send(Color);
        } else {
          TColorNode *Color = TColorNode::Create("", BaseUrl);
          Color->SetMode(cmModulate);
          ReadVectors<TVector3List, TVector3, 3>(Accessor, Color->FdColor->Items());
          ColorFieldOf(Geometry)->Send(Color);
        }
      } else if (Name == "TANGENT" && TangentFieldOf(Geometry) && P.mode >= 4) {
        TTangentNode *Tangent = TTangentNode::Create("", BaseUrl);
        ReadVectors<TVector4List, TVector4, 4>(Accessor, Tangent->FdVector->Items());
        TangentFieldOf(Geometry)->Send(Tangent);
      } else if (Name == "JOINTS_0") {
        auto *Joints = GeometryField<TMFInt32>(Geometry, "skinJoints0");
        std::vector<std::uint32_t> Values;
        // The skin fields are looked up by name because not every geometry kind has them. Without
        // them the joints are dropped with a warning and the shape stays static.
        if (!Joints)
          WriteWarningUncategorizedFormat(
              "glTF provided joints information, but skinned animation not possible on node %s",
              {Geometry->DescriptiveName()});
        else if (GltfReadAccessorUInts(Doc, Accessor, 4, Values)) {
          TInt32List List;
          List.SetCount(static_cast<Integer>(Values.size()));
          // The field holds signed numbers, so values above 0x7fffffff are capped instead of
          // turning negative.
          for (size_t I = 0; I < Values.size(); I++)
            List.Items(static_cast<Integer>(I)) =
                static_cast<std::int32_t>(std::min<std::uint32_t>(Values[I], 0x7fffffff));
          Joints->SendList(List);
        }
      } else if (Name == "WEIGHTS_0") {
        auto *Weights = GeometryField<TMFVec4f>(Geometry, "skinWeights0");
        TVector4List Values;
        if (!Weights)
          WriteWarningUncategorizedFormat(
              "glTF provided weights information, but skinned animation not possible on node %s",
              {Geometry->DescriptiveName()});
        else if (ReadVectors<TVector4List, TVector4, 4>(Accessor, Values))
          Weights->SendList(Values);
      } else
        WriteLog(Category,
                 "Ignoring vertex attribute " + Name + ", not implemented (for this primitive mode)");
    }
    if (HasIndices) {
      // Checked against the points just read, so that the geometry never refers to a vertex that
      // does not exist.
      if (PointCount >= 0)
        DropIndicesOutOfRange(Indices, static_cast<std::uint32_t>(PointCount), P.mode, Shape->X3DName());
      TInt32List List;
      List.SetCount(static_cast<Integer>(Indices.size()));
      for (size_t I = 0; I < Indices.size(); I++)
        List.Items(static_cast<Integer>(I)) = static_cast<std::int32_t>(Indices[I]);
      if (auto *Ils = dynamic_cast<TIndexedLineSetNode *>(Geometry))
        Ils->SetCoordIndex(List);
      else
        IndexFieldOf(Geometry)->SendList(List);
    }
    // Without indices a strip, fan or line strip runs through all the points.
    if (PointCount >= 0) {
      const std::int32_t Counts[1] = {PointCount};
      if (auto *Lines = dynamic_cast<TLineSetNode *>(Geometry)) {
        // Separate pairs need no count, as two points always make one line.
        if (Lines->Mode() != lmPair)
          Lines->SetVertexCount(Counts);
      } else if (auto *Strips = dynamic_cast<TTriangleStripSetNode *>(Geometry))
        Strips->SetStripCount(Counts);
      else if (auto *Fans = dynamic_cast<TTriangleFanSetNode *>(Geometry))
        Fans->SetFanCount(Counts);
    }

    TAppearanceNode *Appearance = DefaultAppearance;
    // Solid means that back faces need not be drawn, so it is the opposite of the glTF
    // double-sided flag. Without a material the surface is single-sided, as glTF prescribes.
    bool Solid = true;
    if (P.material >= 0 && P.material < static_cast<int>(Appearances.size())) {
      Appearance = Appearances[P.material];
      Solid = !DoubleSided[P.material];
      // These two flags let Run find the materials that are used by points and lines alone, whose
      // base colour it then adds to the emission.
      AppearanceUsed[P.material] = true;
      if (!dynamic_cast<TPointSetNode *>(Geometry) && !dynamic_cast<TLineSetNode *>(Geometry) &&
          !dynamic_cast<TIndexedLineSetNode *>(Geometry))
        AppearanceUsedWithNormals[P.material] = true;
    } else if (P.material != -1)
      WriteWarningFormat(Category, "Primitive specifies invalid material index %d", {P.material});
    Shape->SetAppearance(Appearance);
    if (SolidFieldOf(Geometry))
      SolidFieldOf(Geometry)->Send(Solid);
    // The setting comes from the extras of the mesh and so applies to all its primitives. An
    // absent value and "default" leave the shape as it is.
    const std::string Collision = Group->MetadataString("ZelmarCollision");
    if (Collision == "none")
      Shape->SetCollision(scNone);
    else if (Collision == "box")
      Shape->SetCollision(scBox);
    else if (!Collision.empty() && Collision != "default")
      WriteWarningUncategorizedFormat("Invalid value for \"ZelmarCollision\" custom property, ignoring: %s",
                                      {Collision});
    Group->FdChildren->Add(Shape);
    ReadMetadata(P.extras, Shape);
  }

  // Goes from the cheap tests to the costly one: same index, same skeleton and joints, same matrix
  // accessor, and finally the matrices themselves. The last comparison is bitwise, so 0 and -0
  // count as different.
  bool SameSkins(const TSkinToInitialize &A, const TSkinToInitialize &B) const
  {
    if (A.Skin == B.Skin)
      return true;
    const tinygltf::Skin &SA = Doc.skins[A.Skin], &SB = Doc.skins[B.Skin];
    if (SA.skeleton != SB.skeleton || SA.joints != SB.joints)
      return false;
    if (SA.inverseBindMatrices == SB.inverseBindMatrices)
      return true;
    return A.InverseBindMatrices.size() == B.InverseBindMatrices.size() &&
           (A.InverseBindMatrices.empty() ||
            std::memcmp(A.InverseBindMatrices.data(), B.InverseBindMatrices.data(),
                        A.InverseBindMatrices.size() * sizeof(TMatrix4)) == 0);
  }

  /* Remembers MeshGroup to be skinned by glTF skin Index; equal skins share one entry,
     chains of equal entries followed to the one that is initialised. */
  void RegisterSkin(int Index, TGroupNode *MeshGroup)
  {
    TSkinToInitialize *Entry = nullptr;
    for (auto &E : SkinsToInitialize)
      if (E->Skin == Index)
        Entry = E.get();
    if (!Entry) {
      auto New = std::make_unique<TSkinToInitialize>();
      New->Skin = Index;
      std::vector<float> Values;
      // If the matrices are missing or refused the list stays empty, and InitializeSkin later
      // rejects a skin with joints because the counts differ.
      if (GltfReadAccessorFloats(Doc, Doc.skins[Index].inverseBindMatrices, 16, Values))
        for (size_t M = 0; M + 16 <= Values.size(); M += 16) {
          TMatrix4 Matrix;
          for (int C = 0; C < 4; C++)
            for (int R = 0; R < 4; R++)
              Matrix.Data[C][R] = Values[M + C * 4 + R];
          New->InverseBindMatrices.push_back(Matrix);
        }
      // The new entry is not in the list yet, so it cannot be found equal to itself.
      for (auto &E : SkinsToInitialize)
        if (SameSkins(*E, *New)) {
          New->SameSkin = E.get();
          break;
        }
      Entry = New.get();
      SkinsToInitialize.push_back(std::move(New));
    }
    TSkinToInitialize *Target = Entry;
    // Each entry's SameSkin is set once, to an earlier entry: the chain ends.
    while (Target->SameSkin)
      Target = Target->SameSkin;
    Target->Shapes.push_back(MeshGroup);
  }

  // Entries that defer to an equal one are passed over, as their groups were already added to that
  // one.
  void InitializeSkins(TX3DRootNode &Root)
  {
    for (auto &E : SkinsToInitialize)
      if (!E->SameSkin)
        InitializeSkin(*E, Root);
  }

  // Replaces the skeleton in the graph by a skin node that holds the skeleton, the joints and the
  // skinned shapes. The checks come first and each returns early, leaving the meshes unskinned
  // where they are.
  void InitializeSkin(TSkinToInitialize &Entry, TX3DRootNode &Root)
  {
    const tinygltf::Skin &GltfSkin = Doc.skins[Entry.Skin];
    TAbstractGroupingNode *Skeleton = SceneGroup;
    if (GltfSkin.skeleton != -1) {
      // A null entry is a node that exists in the document but lies outside the imported scene.
      if (GltfSkin.skeleton < 0 || GltfSkin.skeleton >= static_cast<int>(Nodes.size()) ||
          !Nodes[GltfSkin.skeleton]) {
        WriteWarningUncategorizedFormat("Skin \"%s\" specifies invalid skeleton root node index %d",
                                        {GltfSkin.name, GltfSkin.skeleton});
        return;
      }
      Skeleton = Nodes[GltfSkin.skeleton];
    }
    // A skeleton already held by a skin cannot take another, since the second would wrap the first
    // one's skeleton. The earlier skin stays in force.
    for (Integer I = 0; I < Skeleton->ParentFieldsCount(); I++)
      if (auto *Existing = dynamic_cast<TSkinNode *>(Skeleton->ParentFieldsNode(I))) {
        WriteWarningFormat(
            Category,
            "Skeleton \"%s\" is a root of more than one skin (named: \"%s\" and \"%s\"). This is "
            "not supported (see KHR_skin_strict discussion).",
            {Skeleton->DescriptiveName(), Existing->X3DName(), GltfSkin.name});
        return;
      }
    // Every joint is checked before the hierarchy changes: a bad one leaves it untouched.
    std::vector<TX3DNode *> Joints;
    for (int Joint : GltfSkin.joints) {
      if (Joint < 0 || Joint >= static_cast<int>(Nodes.size()) || !Nodes[Joint]) {
        WriteWarningUncategorizedFormat("Skin \"%s\" specifies invalid joint index %d",
                                        {GltfSkin.name, Joint});
        return;
      }
      Joints.push_back(Nodes[Joint]);
    }
    // Joints and matrices are paired by position, so unequal counts leave no usable pairing. Later
    // code indexes both lists with the same number and relies on this check.
    if (Joints.size() != Entry.InverseBindMatrices.size()) {
      WriteWarningUncategorizedFormat(
          "Joints and InverseBindMatrices counts differ for skin \"%s\": %d and %d",
          {GltfSkin.name, Int64(Joints.size()), Int64(Entry.InverseBindMatrices.size())});
      return;
    }
    TSkinNode *Skin = TSkinNode::Create(GltfSkin.name, BaseUrl);
    Skin->FdSkeleton->Send(Skeleton); // holds the skeleton while its parents let go
    AddSkinToHierarchy(Skin, Skeleton);
    Skin->SetJoints(std::span<TX3DNode *const>(Joints.data(), Joints.size()));
    Skin->SetInverseBindMatrices(
        std::span<const TMatrix4>(Entry.InverseBindMatrices.data(), Entry.InverseBindMatrices.size()));
    for (TGroupNode *Group : Entry.Shapes) {
      // The shapes are gathered in a list of their own first, because removing children while
      // walking over them would shift the rest and skip some.
      std::vector<TShapeNode *> Shapes;
      for (Integer I = 0; I < Group->FdChildren->Count(); I++)
        if (auto *Shape = dynamic_cast<TShapeNode *>(Group->FdChildren->Items(I)))
          Shapes.push_back(Shape);
      for (TShapeNode *Shape : Shapes) {
        Shape->SetCollision(scBox);
        // Added to the skin before it leaves the group, so the shape has an owner throughout.
        Skin->FdShapes->Add(Shape);
        Group->FdChildren->Remove(Shape);
      }
    }
    // Needs the shapes to be in the skin already, since it walks over the skin's own list.
    CalculateAnimationBoxes(*Skin, GltfSkin, Entry.InverseBindMatrices, Root);
  }

  // Bounding boxes of skinned shapes over each animation --------------------------------------

  /* Joint matrices of Skin's joints (JointNodes, glTF indexes) with the animation posed at
     key fraction Fraction: rest-pose fields of every Transform, the animation's channels
     evaluated over them, global transformations from the skeleton (or from the scene roots
     when Skeleton is -1) down. */
  void SampleJointMatrices(const TAnimation &Animation, Single Fraction, int Skeleton,
                           const std::vector<int> &JointNodes, const std::vector<TMatrix4> &InverseBind,
                           std::vector<TMatrix4> &JointMatrices) const
  {
    const size_t Count = Nodes.size();
    std::vector<TVector3> Translation(Count), Scale(Count, TVector3(1, 1, 1));
    std::vector<TVector4> Rotation(Count, TVector4(0, 0, 1, 0));
    for (size_t I = 0; I < Count; I++)
      if (Nodes[I]) {
        Translation[I] = Nodes[I]->FdTranslation->Value();
        Rotation[I] = Nodes[I]->FdRotation->Value();
        Scale[I] = Nodes[I]->FdScale->Value();
      }
    for (const TAnimationChannel &C : Animation.Channels) {
      // Finds the node's index from its pointer. ReadAnimation takes its targets from Nodes, so a
      // miss is an internal error and not bad input.
      const auto It = std::find(Nodes.begin(), Nodes.end(), C.Target);
      if (It == Nodes.end())
        throw EInternalError("Interpolator.Target not on Nodes list");
      const size_t Index = static_cast<size_t>(It - Nodes.begin());
      // The key count is compared with the value count before interpolating. A refused output
      // accessor leaves the values empty and is caught here.
      const Integer Keys = C.Interpolator->FdKey->Items().Count();
      if (C.Path == 0 || C.Path == 2) {
        auto *I = static_cast<TPositionInterpolatorNode *>(C.Interpolator);
        // Interpolate reads a value per key: a channel with other counts keeps the rest pose.
        if (Keys == 0 || I->FdKeyValue->Items().Count() != Keys)
          continue;
        (C.Path == 0 ? Translation : Scale)[Index] = I->Interpolate(Fraction);
      } else if (C.Path == 1) {
        auto *I = static_cast<TOrientationInterpolatorNode *>(C.Interpolator);
        if (Keys == 0 || I->FdKeyValue->Items().Count() != Keys)
          continue;
        Rotation[Index] = I->Interpolate(Fraction);
      } else
        throw EInternalError("Unexpected glTF Interpolator.Path value");
    }

    // Global transformations, parents before children; a node is expanded once (cycles
    // and shared children of a malformed document neither loop nor multiply).
    std::vector<TMatrix4> Global(Count, TMatrix4::Identity());
    std::vector<bool> Done(Count, false);
    std::vector<std::pair<int, TMatrix4>> Stack;
    auto Push = [&](int Index, const TMatrix4 &Parent) {
      if (Index >= 0 && static_cast<size_t>(Index) < Count && !Done[static_cast<size_t>(Index)])
        Stack.emplace_back(Index, Parent);
    };
    // With a skeleton the matrices are relative to the skeleton's parent, which is the space of
    // the skin node that took its place. Otherwise they are relative to the scene group.
    if (Skeleton == -1) {
      // Pushed in reverse, so that the stack returns the nodes in document order.
      for (auto It = SceneRoots.rbegin(); It != SceneRoots.rend(); ++It)
        Push(*It, TMatrix4::Identity());
    } else
      Push(Skeleton, TMatrix4::Identity());
    while (!Stack.empty()) {
      const auto [Index, Parent] = Stack.back();
      Stack.pop_back();
      const size_t I = static_cast<size_t>(Index);
      // A node can be on the stack twice if it was pushed from two places before being expanded.
      if (Done[I])
        continue;
      Done[I] = true;
      TMatrix4 M = Parent;
      // Applies this node's scale, rotation and translation inside the parent's space. Centre and
      // scale orientation are zero because a glTF node has neither.
      MultiplyTransformMatrix(M, TVector3(), Rotation[I], Scale[I], TVector4(0, 0, 1, 0), Translation[I]);
      Global[I] = M;
      const std::vector<int> &Children = Doc.nodes[I].children;
      for (auto It = Children.rbegin(); It != Children.rend(); ++It)
        Push(*It, M);
    }

    JointMatrices.resize(JointNodes.size());
    // The inverse bind matrix takes a vertex from the mesh into the joint's own space, and the
    // global matrix carries it to the posed position. A joint that the walk did not reach keeps an
    // identity matrix.
    for (size_t J = 0; J < JointNodes.size(); J++)
      JointMatrices[J] = Global[static_cast<size_t>(JointNodes[J])] * InverseBind[J];
  }

  /* The box of the vertices of Geometry's Points skinned by JointMatrices, included in Box. */
  static void IncludeSkinned(const TVector3List &Points, const TMFVec4f &Weights, const TMFInt32 &Joints,
                             const std::vector<TMatrix4> &JointMatrices, TBox3D &Box)
  {
    // Uses as many vertices as all three lists cover, with four joint numbers to a vertex, so
    // lists of different length cannot be read past their end.
    const Integer Count = std::min({Points.Count(), Weights.Items().Count(), Joints.Items().Count() / 4});
    const auto JointCount = static_cast<Int64>(JointMatrices.size());
    for (Integer V = 0; V < Count; V++) {
      const TVector4 &W = Weights.Items().Items(V);
      TMatrix4 M{};
      // A vertex with no weight at all follows the first joint, as otherwise its summed matrix
      // would be zero.
      if (W.X == 0 && W.Y == 0 && W.Z == 0 && W.W == 0) {
        if (JointMatrices.empty())
          continue;
        M = JointMatrices[0];
      } else {
        const Single Ws[4] = {W.X, W.Y, W.Z, W.W};
        for (int K = 0; K < 4; K++) {
          // Vertex V owns the items 4V to 4V + 3, so vertex 2 uses 8 to 11. Numbers outside the
          // joint list contribute nothing.
          const Int64 J = Joints.Items().Items(4 * V + K);
          if (J >= 0 && J < JointCount)
            M = M + JointMatrices[static_cast<size_t>(J)] * Ws[K];
        }
      }
      // As a point; a vertex the weights leave without a valid W (no valid joint) is skipped.
      const TVector3 &P = Points.Items(V);
      const TVector4 R = M * TVector4(P.X, P.Y, P.Z, 1);
      if (R.W == 0 || !std::isfinite(R.W))
        continue;
      // Dividing by W makes up for weights that do not add to 1. With 0.5 on a valid joint and 0.5
      // on an invalid one, W is 0.5, and the division puts the point where the valid joint alone
      // would have it.
      const TVector3 Skinned = R.W == 1 ? TVector3(R.X, R.Y, R.Z) : TVector3(R.X, R.Y, R.Z) * (1 / R.W);
      if (std::isfinite(Skinned.X) && std::isfinite(Skinned.Y) && std::isfinite(Skinned.Z))
        Box.Include(Skinned);
    }
  }

  // Joints can carry skinned vertices outside the box of the resting mesh. For each shape and
  // animation this joins the boxes of sampled poses and installs the result to be applied when
  // that animation starts.
  void CalculateAnimationBoxes(TSkinNode &Skin, const tinygltf::Skin &GltfSkin,
                               const std::vector<TMatrix4> &InverseBind, TX3DRootNode &Root)
  {
    const auto Start = std::chrono::steady_clock::now();
    const int Skeleton = GltfSkin.skeleton;
    const std::vector<int> &JointNodes = GltfSkin.joints;
    Int64 TotalFrames = 0, SampledFrames = 0;
    /* Per animation, the joint matrices of each sampled time; made once for all shapes. */
    std::vector<std::vector<std::vector<TMatrix4>>> Poses(Animations.size());
    std::vector<size_t> TimesCount(Animations.size());
    bool PosesReady = false;
    for (Integer S = 0; S < Skin.FdShapes->Count(); S++) {
      auto *Shape = dynamic_cast<TAbstractShapeNode *>(Skin.FdShapes->Items(S));
      if (!Shape || !Shape->Geometry())
        continue;
      TAbstractGeometryNode *Geometry = Shape->Geometry();
      TSFNode *CoordField = Geometry->CoordField();
      TMFVec4f *Weights = nullptr;
      TMFInt32 *Joints = nullptr;
      if (!CoordField || !CoordField->Value()) {
        WriteWarningUncategorizedFormat("Cannot animate using skin geometry %s, it does not have coordinates",
                                        {Geometry->DescriptiveName()});
        continue;
      }
      auto *Coord = dynamic_cast<TCoordinateNode *>(CoordField->Value());
      if (!Coord) {
        WriteWarningUncategorizedFormat(
            "Cannot animate using skin geometry %s, the coordinates are not expressed as Coordinate node",
            {Geometry->DescriptiveName()});
        continue;
      }
      if (!Geometry->SkinWeightsJoints(Weights, Joints) || !Weights || !Joints ||
          Weights->Items().Count() == 0 || Joints->Items().Count() == 0) {
        WriteWarningUncategorizedFormat(
            "Cannot animate using skin geometry %s, no JOINTS_0 and WEIGHTS_0 information in the mesh",
            {Geometry->DescriptiveName()});
        continue;
      }
      // The poses depend on the skin and not on the shape, so they are computed once, and only
      // when a shape with usable skin data turns up.
      if (!PosesReady) {
        PosesReady = true;
        for (size_t A = 0; A < Animations.size(); A++) {
          const std::vector<Single> Times = AnimationTimes(Animations[A]);
          TimesCount[A] = Times.size();
          std::vector<size_t> Samples;
          // Posing every key time would be slow on long animations. With 65 times the samples are
          // 0, 30, 60 and the last, 64. If the last one is also on a step it is taken twice, which
          // does not change the box.
          for (size_t T = 0; T < Times.size(); T += SampleStep)
            Samples.push_back(T);
          if (!Times.empty())
            Samples.push_back(Times.size() - 1);
          for (size_t T : Samples) {
            Poses[A].emplace_back();
            SampleJointMatrices(Animations[A], Times[T], Skeleton, JointNodes, InverseBind, Poses[A].back());
          }
        }
      }
      for (size_t A = 0; A < Animations.size(); A++) {
        TBox3D Box = TBox3D::Empty();
        TotalFrames += static_cast<Int64>(TimesCount[A]);
        SampledFrames += static_cast<Int64>(Poses[A].size());
        for (const std::vector<TMatrix4> &Pose : Poses[A])
          IncludeSkinned(Coord->FdPoint->Items(), *Weights, *Joints, Pose, Box);
        AddBoxTrigger(Animations[A], *Shape, Box, Root);
      }
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    // Short calculations are not logged, to keep the log free of noise.
    if (Seconds > 0.01)
      WriteLogUncategorizedFormat(
          "Calculated skinned animation bounding box in %f secs, sampling %d animation "
          "frames from total %d frames. Shapes count: %d",
          {Seconds, SampledFrames, TotalFrames, Skin.FdShapes->Count()});
  }

  /* Every SampleStep-th key time of an animation is sampled, and its last one. */
  static constexpr size_t SampleStep = 30;

  /* The key times of all the channels of Animation, ascending, without repetitions. */
  static std::vector<Single> AnimationTimes(const TAnimation &Animation)
  {
    std::vector<Single> Times;
    for (const TAnimationChannel &C : Animation.Channels)
      for (Integer K = 0; K < C.Interpolator->FdKey->Items().Count(); K++)
        Times.push_back(C.Interpolator->FdKey->Items().Items(K));
    // Sorting has to come first, because std::unique removes just neighbouring duplicates. It also
    // relies on ReadAnimation having refused non-finite keys, which have no proper order.
    std::sort(Times.begin(), Times.end());
    Times.erase(std::unique(Times.begin(), Times.end()), Times.end());
    return Times;
  }

  /* When Animation starts, Shape's bounding box becomes Box. */
  void AddBoxTrigger(const TAnimation &Animation, TAbstractShapeNode &Shape, const TBox3D &Box,
                     TX3DRootNode &Root)
  {
    TValueTriggerNode *Trigger = TValueTriggerNode::Create(
        "ValueTrigger_setBBox_" + Animation.TimeSensor->X3DName() + "_" + Shape.X3DName(), BaseUrl);
    Root.FdChildren->Add(Trigger);
    Root.AddRouteBetween(Animation.TimeSensor->EventIsActive, Trigger->EventTrigger);
    TVector3 Center, Size;
    Box.ToCenterSize(Center, Size);
    // The fields must belong to the trigger before the routes below can connect them.
    auto *CenterField = new TSFVec3f(Trigger, true, "bboxCenter", Center);
    Trigger->AddCustomField(CenterField);
    auto *SizeField = new TSFVec3f(Trigger, true, "bboxSize", Size);
    Trigger->AddCustomField(SizeField);
    Root.AddRouteBetween(CenterField, Shape.FdBboxCenter);
    Root.AddRouteBetween(SizeField, Shape.FdBboxSize);
  }

  /* The Skin takes the skeleton's place in each grouping node that holds it. */
  void AddSkinToHierarchy(TSkinNode *Skin, TAbstractGroupingNode *Skeleton)
  {
    // The parents are copied first, because each replacement below changes the skeleton's own list
    // of parents. The new skin is among them by now and is passed over.
    std::vector<TX3DNode *> Parents;
    for (Integer I = 0; I < Skeleton->ParentFieldsCount(); I++)
      Parents.push_back(Skeleton->ParentFieldsNode(I));
    for (TX3DNode *Parent : Parents) {
      if (!Parent)
        WriteWarningUncategorized("AddSkinToHierarchy found unexpected state, Skin.Skeleton has no parent. "
                                  "Submit a bug with glTF testcase.");
      else if (Parent == Skin)
        continue;
      else if (auto *Grouping = dynamic_cast<TAbstractGroupingNode *>(Parent)) {
        // The skin goes into the same position, so the order of the siblings is unchanged.
        const Integer At = Grouping->FdChildren->IndexOf(Skeleton);
        if (At < 0)
          WriteWarningUncategorizedFormat(
              "AddSkinToHierarchy found unexpected state, Skin.Skeleton is not a child "
              "of its parent (%s). Submit a bug with glTF testcase.",
              {Grouping->DescriptiveName()});
        else
          Grouping->FdChildren->Replace(At, Skin);
      } else
        WriteWarningUncategorized(
            "AddSkinToHierarchy found unexpected state, Skin.Skeleton has a parent that is "
            "not TAbstractGroupingNode. Submit a bug with glTF testcase.");
    }
  }

  // Makes a time sensor and one interpolator per usable channel, wired from sensor to interpolator
  // to Transform field. A bad channel is skipped and the rest still play. The key times are
  // rescaled at the end, once the longest one is known.
  void ReadAnimation(const tinygltf::Animation &A, TX3DRootNode &Root)
  {
    TTimeSensorNode *Sensor = TTimeSensorNode::Create(A.name.empty() ? "unnamed" : A.name, BaseUrl);
    Root.FdChildren->Add(Sensor);
    // Added before the channels are read, because they are stored through the last entry of the
    // list.
    Animations.push_back(TAnimation{Sensor, {}});
    std::vector<TAbstractInterpolatorNode *> Interpolators;
    float MaxTime = 0;
    for (const tinygltf::AnimationChannel &C : A.channels) {
      // A channel without a target node is allowed in glTF and is ignored without a warning.
      if (C.target_node == -1)
        continue;
      if (C.target_node < 0 || C.target_node >= static_cast<int>(Nodes.size()) || !Nodes[C.target_node]) {
        WriteWarningUncategorizedFormat("Node index %d indicated by animation %s was not imported",
                                        {C.target_node, Sensor->X3DName()});
        continue;
      }
      if (C.sampler < 0 || C.sampler >= static_cast<int>(A.samplers.size())) {
        WriteWarningUncategorizedFormat("Invalid animation \"%s\" sampler index %d",
                                        {Sensor->X3DName(), C.sampler});
        continue;
      }
      TTransformNode *Target = Nodes[C.target_node];
      const tinygltf::AnimationSampler &S = A.samplers[C.sampler];
      std::vector<float> Keys;
      if (!GltfReadAccessorFloats(Doc, S.input, 1, Keys))
        continue;
      // One infinite or NaN time would spread through the rescaling below and upset the sorting in
      // AnimationTimes.
      bool Finite = true;
      for (float K : Keys)
        Finite = Finite && std::isfinite(K);
      if (!Finite) {
        WriteWarningFormat(Category, "Animation \"%s\" has non-finite key times, channel skipped",
                           {Sensor->X3DName()});
        continue;
      }
      TAbstractInterpolatorNode *Interpolator;
      TX3DFieldOrEvent *TargetField;
      TX3DFieldOrEvent *ValueChanged;
      if (C.target_path == "translation" || C.target_path == "scale") {
        auto *I = TPositionInterpolatorNode::Create("", BaseUrl);
        TVector3List Values;
        ReadVectors<TVector3List, TVector3, 3>(S.output, Values);
        I->SetKeyValue(Values);
        Interpolator = I;
        ValueChanged = I->EventValue_changed;
        TargetField = C.target_path == "translation" ? static_cast<TX3DFieldOrEvent *>(Target->FdTranslation)
                                                     : Target->FdScale;
        // A cubic spline stores three items per key: incoming tangent, value and outgoing tangent.
        // Item 3K + 1 is the value, so two keys use items 1 and 4. The tangents are dropped and
        // the curve is played as straight segments.
        if (S.interpolation == "CUBICSPLINE" && Values.Count() == 3 * static_cast<Integer>(Keys.size())) {
          TVector3List Middle;
          for (size_t K = 0; K < Keys.size(); K++)
            Middle.Add(Values.Items(static_cast<Integer>(3 * K + 1)));
          I->SetKeyValue(Middle);
        }
      } else if (C.target_path == "rotation") {
        auto *I = TOrientationInterpolatorNode::Create("", BaseUrl);
        TVector4List Values;
        ReadVectors<TVector4List, TVector4, 4>(S.output, Values);
        // As for positions, the middle item of each group of three is the rotation itself.
        if (S.interpolation == "CUBICSPLINE" && Values.Count() == 3 * static_cast<Integer>(Keys.size())) {
          TVector4List Middle;
          for (size_t K = 0; K < Keys.size(); K++)
            Middle.Add(Values.Items(static_cast<Integer>(3 * K + 1)));
          Values = Middle;
        }
        I->SetKeyValue(Values);
        // glTF gives rotations as quaternions, while X3D orientation values are normally an axis
        // and an angle, so the node has to be told how to read them.
        I->SetKeyValueQuaternions(true);
        Interpolator = I;
        ValueChanged = I->EventValue_changed;
        TargetField = Target->FdRotation;
      } else {
        WriteWarningUncategorizedFormat("Animating \"%s\" not supported", {C.target_path});
        // Morph target weights end here. No interpolator has been made yet, so there is nothing to
        // release.
        continue;
      }
      Interpolator->SetX3DName("Animate_" + Sensor->X3DName() + "_" + Target->X3DName() + "_" +
                               C.target_path);
      // Still in seconds at this point, because another channel may turn out to last longer.
      Interpolator->SetKey(std::span<const Single>(Keys.data(), Keys.size()));
      // Linear is the glTF default, so an empty name is accepted. A cubic spline passes without a
      // warning as well, since it was reduced to its key values above.
      if (S.interpolation == "STEP")
        Interpolator->SetInterpolation(inStep);
      else if (S.interpolation != "LINEAR" && S.interpolation != "CUBICSPLINE" && !S.interpolation.empty())
        WriteWarningUncategorized("Given animation interpolation is not supported");
      Root.FdChildren->Add(Interpolator);
      // The sensor's fraction drives the interpolator, and the interpolated value is sent on to
      // the field of the target Transform.
      Root.AddRouteBetween(Sensor->EventFraction_changed, Interpolator->EventSet_fraction);
      Root.AddRouteBetween(ValueChanged, TargetField);
      Interpolators.push_back(Interpolator);
      Animations.back().Channels.push_back(TAnimationChannel{Interpolator, Target,
                                                             C.target_path == "translation" ? 0
                                                             : C.target_path == "rotation"  ? 1
                                                                                            : 2});
      // glTF key times ascend, so the last key is the end of the channel.
      if (!Keys.empty())
        MaxTime = std::max(MaxTime, Keys.back());
    }
    // X3D interpolators expect fractions of a cycle. With channels ending at 2 and 4 seconds the
    // cycle lasts 4 seconds and the first channel ends at fraction 0.5. If the longest time is 0,
    // the keys and the default cycle are left alone, which also avoids dividing by zero.
    if (MaxTime > 0) {
      Sensor->SetCycleInterval(MaxTime);
      for (TAbstractInterpolatorNode *I : Interpolators) {
        std::vector<Single> Keys;
        for (Integer K = 0; K < I->FdKey->Items().Count(); K++)
          Keys.push_back(I->FdKey->Items().Items(K));
        for (Single &K : Keys)
          K *= 1 / MaxTime;
        I->SetKey(std::span<const Single>(Keys.data(), Keys.size()));
      }
    }
    ExportNodes.push_back(Sensor);
  }
};

} // namespace

// Loads both the binary and the JSON form and gives the new root to the caller. The document is
// declared before the importer, so it is destroyed after it, as the importer's reference requires.
TX3DRootNode *LoadGltf(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options)
{
  const std::string Data = ReadStreamToString(Stream);
  TGltfDocument Document(std::span<const Byte>(reinterpret_cast<const Byte *>(Data.data()), Data.size()),
                         BaseUrl);
  TGltfImport Import(Document, BaseUrl, Options);
  return Import.Run();
}

namespace {

// The save callback has no argument for the container form, so each form gets a small function of
// its own that fixes the flag.
void SaveGlb(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveGltf(Node, Stream, Options, true);
}

void SaveGltfJson(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveGltf(Node, Stream, Options, false);
}

} // namespace

// Both formats share one loader and differ in their saver, type and extension. Each description is
// moved into the registry, so the local pointer is empty afterwards.
void RegisterGltfModelFormats()
{
  auto Binary = std::make_unique<TModelFormat>();
  Binary->OnLoad = &LoadGltf;
  Binary->OnLoadForceMemoryStream = true;
  Binary->OnSave = &SaveGlb;
  Binary->MimeTypes = {"model/gltf-binary"};
  Binary->FileFilters = "glTF Binary (*.glb)";
  Binary->Extensions = {".glb"};
  RegisterModelFormat(std::move(Binary));
  auto Json = std::make_unique<TModelFormat>();
  Json->OnLoad = &LoadGltf;
  Json->OnLoadForceMemoryStream = true;
  Json->OnSave = &SaveGltfJson;
  Json->MimeTypes = {"model/gltf+json"};
  Json->FileFilters = "glTF JSON (*.gltf)";
  Json->Extensions = {".gltf"};
  RegisterModelFormat(std::move(Json));
}

} // namespace zelmar
