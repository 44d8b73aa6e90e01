/*
 * Chooses the author-written shader node of a shape and feeds the declared fields of shader and
 * effect nodes to a linked GLSL program. Choose finds the node by trial links and keeps its answer
 * until the list of shader nodes changes. At drawing, the same interface declarations are walked
 * twice: SetEffectFieldUniforms writes the plain values, while TShaderFieldTextures::Bind gives
 * the textures of node fields their units and writes those unit numbers to the samplers. Both
 * write into the program they are given and share the uniformMissing policy of the node that
 * declares the field.
 */
#include "engine/render/renderer_custom_shaders.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"
#include "engine/render/renderer_cubemaps.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_matrix.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* The node's program when its parts compile and link; null (after one warning) else. */
std::unique_ptr<TX3DShaderProgram> LinkComposedShader(TComposedShaderNode &Node)
{
  auto Program = std::make_unique<TX3DShaderProgram>();
  Program->Name = Node.DescriptiveName();
  Program->UniformMissingMode = Node.UniformMissing();
  try {
    bool Any = false;
    // Entries that are not shader parts, and parts without code, are passed over. They do not fail
    // the node as long as one other part has code.
    for (Integer i = 0; i < Node.FdParts->Count(); ++i) {
      auto *Part = dynamic_cast<TShaderPartNode *>(Node.FdParts->Items(i));
      if (Part == nullptr || Part->Contents().empty())
        continue;
      Program->AttachShader(Part->Type(), Part->Contents());
      Any = true;
    }
    // Thrown inside the try, so that a node without code takes the same path as a compile or link
    // error: one warning and a null result.
    if (!Any)
      throw EGLSLError("No shader parts with code");
    Program->Link();
  } catch (const EGLSLError &E) {
    WriteWarning("Shader", Node.DescriptiveName() +
                               " cannot be used, falling back to the generated shader: " + E.what());
    return nullptr;
  }
  return Program;
}

// The result points into Field itself, so it is valid only while the field lives and keeps its
// value. The cast goes to the generic base, so a field class derived from it matches too; null
// means another type.
template <class TVec> const TVec *VectorValue(const TX3DField &Field)
{
  if (auto *F = dynamic_cast<const TSFGenericVector<TVec> *>(&Field))
    return &F->Value();
  return nullptr;
}

template <class TMat> const TMat *MatrixValue(const TX3DField &Field)
{
  if (auto *F = dynamic_cast<const TSFGenericMatrix<TMat> *>(&Field))
    return &F->Value();
  return nullptr;
}

// All three arguments must name the exact base class of the field. That is why
// SetUniformFromMultField asks twice for TVector4 lists: with TSFVec4f and with TSFRotation as the
// single type they are unrelated classes, although the list type is the same.
template <class TItem, class TSingle, class TList> const TList *ListValue(const TX3DField &Field)
{
  if (auto *F = dynamic_cast<const TX3DSimpleMultField<TItem, TSingle, TList> *>(&Field))
    return &F->Items();
  return nullptr;
}

/* A multiple-valued field as a uniform array (double precision converted to single). */
bool SetUniformFromMultField(const TGLSLUniform &U, const TX3DField &Field)
{
  if (auto *L = ListValue<bool, TSFBool, TBooleanList>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<std::int32_t, TSFLong, TInt32List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<Single, TSFFloat, TSingleList>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TVector2, TSFVec2f, TVector2List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TVector3, TSFVec3f, TVector3List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TVector4, TSFVec4f, TVector4List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TVector4, TSFRotation, TVector4List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TMatrix3, TSFMatrix3f, TMatrix3List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<TMatrix4, TSFMatrix4f, TMatrix4List>(Field))
    U.SetValue(*L);
  else if (auto *L = ListValue<Double, TSFDouble, TDoubleList>(Field))
    U.SetValue(*L->CreateSingleList());
  else if (auto *L = ListValue<TVector2Double, TSFVec2d, TVector2DoubleList>(Field))
    U.SetValue(*L->ToSingleList());
  else if (auto *L = ListValue<TVector3Double, TSFVec3d, TVector3DoubleList>(Field))
    U.SetValue(*L->ToSingleList());
  else if (auto *L = ListValue<TVector4Double, TSFVec4d, TVector4DoubleList>(Field))
    U.SetValue(*L->ToSingleList());
  else if (auto *L = ListValue<TMatrix3Double, TSFMatrix3d, TMatrix3DoubleList>(Field))
    U.SetValue(*L->ToSingleList());
  else if (auto *L = ListValue<TMatrix4Double, TSFMatrix4d, TMatrix4DoubleList>(Field))
    U.SetValue(*L->ToSingleList());
  else
    return false;
  return true;
}

/* The declared (non-node) fields of Node as uniforms of Program (current). */
void SetDeclaredFieldUniforms(TGLSLProgram &Program, TX3DNode &Node, TUniformMissing UniformMissing)
{
  for (Integer i = 0; i < Node.InterfaceDeclarationsCount(); ++i) {
    const TX3DField *Field = Node.InterfaceDeclarations(i)->Field();
    // Node fields name textures, not values.
    if (Field == nullptr || dynamic_cast<const TSFNode *>(Field) != nullptr ||
        dynamic_cast<const TMFNode *>(Field) != nullptr)
      continue;
    // The result is ignored on purpose of going on: a field of an unsupported type gives its
    // warning and the fields after it are still written.
    SetUniformFromField(Program, Field->Name(), *Field, UniformMissing);
  }
}

} // namespace

bool SetUniformFromField(TGLSLProgram &Program, const std::string &UniformName, const TX3DField &Field,
                         TUniformMissing UniformMissing)
{
  // The uniform is looked up before the field type is examined, so the UniformMissing policy
  // applies to a field of any type.
  const TGLSLUniform U = Program.Uniform(UniformName, UniformMissing);
  // The first matching type wins. Double precision is narrowed on the way, so 16777217.0 arrives
  // as 16777216, the nearest value a single can hold. The last test, SetUniformFromMultField,
  // writes the uniform itself when it succeeds, hence its empty branch; only when it fails too is
  // the type unsupported.
  if (auto *F = dynamic_cast<const TSFBool *>(&Field))
    U.SetValue(F->Value());
  else if (auto *F = dynamic_cast<const TSFLong *>(&Field))
    U.SetValue(Integer(F->Value()));
  else if (auto *F = dynamic_cast<const TSFFloat *>(&Field))
    U.SetValue(Single(F->Value()));
  else if (auto *F = dynamic_cast<const TSFDouble *>(&Field))
    U.SetValue(Single(F->Value()));
  else if (auto *V = VectorValue<TVector2>(Field))
    U.SetValue(*V);
  else if (auto *V = VectorValue<TVector3>(Field))
    U.SetValue(*V);
  else if (auto *V = VectorValue<TVector4>(Field))
    U.SetValue(*V);
  else if (auto *V = VectorValue<TVector2Double>(Field))
    U.SetValue(TVector2(Single(V->X), Single(V->Y)));
  else if (auto *V = VectorValue<TVector3Double>(Field))
    U.SetValue(TVector3(Single(V->X), Single(V->Y), Single(V->Z)));
  else if (auto *V = VectorValue<TVector4Double>(Field))
    U.SetValue(TVector4(Single(V->X), Single(V->Y), Single(V->Z), Single(V->W)));
  else if (auto *R = dynamic_cast<const TSFRotation *>(&Field))
    U.SetValue(R->Value());
  else if (auto *M = MatrixValue<TMatrix3>(Field))
    U.SetValue(*M);
  else if (auto *M = MatrixValue<TMatrix4>(Field))
    U.SetValue(*M);
  else if (auto *M = MatrixValue<TMatrix3Double>(Field))
    U.SetValue(ConvertMatrix<TMatrix3>(*M));
  else if (auto *M = MatrixValue<TMatrix4Double>(Field))
    U.SetValue(ConvertMatrix<TMatrix4>(*M));
  else if (SetUniformFromMultField(U, Field))
    ;
  else {
    WriteWarning("Shader", "Setting uniform GLSL variable from X3D field type \"" +
                               std::string(Field.X3DType()) + "\" not supported");
    return false;
  }
  return true;
}

TComposedShaderNode *TShapeCustomShader::Choose(TAppearanceNode *Appearance)
{
  // Without an appearance the list stays empty, the loop below has nothing to try and the result
  // is null.
  std::vector<TX3DNode *> Shaders;
  if (Appearance != nullptr)
    for (Integer i = 0; i < Appearance->FdShaders->Count(); ++i)
      Shaders.push_back(Appearance->FdShaders->Items(i));
  // The node pointers are compared in order, so swapping two shaders starts a new trial. Only the
  // latest list is remembered: going from one list to another and back tries the first one again.
  if (FTried && Shaders == FShaders)
    return FNode;
  // The list is stored whatever the outcome, so a null result is kept as well and failing shaders
  // are not compiled again at each call.
  FShaders = Shaders;
  FTried = true;
  FNode = nullptr;
  // The shader nodes tried tell it: isSelected FALSE for those passed over, TRUE for the one
  // used; isValid FALSE for one that does not link (the used one gets isValid when its
  // program is linked).
  const auto Send = [](TSFBoolEvent *Event, TX3DNode &Node, bool Value) {
    // The event needs a time stamp from the scene, so a node that belongs to no scene sends
    // nothing.
    if (Event != nullptr && Node.Scene() != nullptr)
      Event->Send(Value, Node.Scene()->NextEventTime());
  };
  for (TX3DNode *Shader : Shaders) {
    auto *ShaderNode = dynamic_cast<TAbstractShaderNode *>(Shader);
    // Null entries and nodes that are not shaders end here too, without any event.
    if (ShaderNode == nullptr)
      continue;
    auto *Composed = dynamic_cast<TComposedShaderNode *>(Shader);
    if (Composed == nullptr || (Composed->Language() != slDefault && Composed->Language() != slGLSL)) {
      Send(ShaderNode->EventIsSelected, *ShaderNode, false);
      continue;
    }
    // The linked program is dropped at once; only whether it links matters here. For a list of a
    // shader in another language, a GLSL one that fails and a GLSL one that links, the events are:
    // isSelected FALSE for the first, isValid FALSE and isSelected FALSE for the second,
    // isSelected TRUE for the third. Shaders after the chosen one are not tried and send nothing.
    const bool Links = LinkComposedShader(*Composed) != nullptr;
    if (!Links)
      Send(Composed->EventIsValid, *Composed, false);
    Send(Composed->EventIsSelected, *Composed, Links);
    if (Links) {
      FNode = Composed;
      break;
    }
  }
  return FNode;
}

namespace {

// The two node classes are asked separately for their policy. Bind lets only these two kinds
// through, so the final default does not come up there.
TUniformMissing NodeUniformMissing(TX3DNode &Node)
{
  if (auto *Effect = dynamic_cast<TEffectNode *>(&Node))
    return Effect->UniformMissing();
  if (auto *Composed = dynamic_cast<TComposedShaderNode *>(&Node))
    return Composed->UniformMissing();
  return umWarning;
}

} // namespace

void TShaderFieldTextures::WarnOnce(const std::string &Message)
{
  // The insertion succeeds only for a text not seen before, so a problem met again at each draw is
  // logged once, while another field or node, having another text, gets its own warning.
  if (FWarned.insert(Message).second)
    WriteWarning("Renderer", Message);
}

// Works in two phases: first every texture is prepared and given a unit, then all of them are
// bound. With FirstUnit 3 and fields holding textures A, B and A again, A gets unit 3, B gets 4,
// the second A shares 3, and the result is 5, the next free unit.
Integer TShaderFieldTextures::Bind(TGLSLProgram &Program, std::span<TX3DNode *const> Effects,
                                   TRendererCache &Cache, const TShapeTextureOptions &Options,
                                   Integer FirstUnit)
{
  // The constant serves until the context reports a positive limit of its own.
  Integer MaxUnits = MaxShapeTextureUnits;
  if (GLFeatures() != nullptr && GLFeatures()->MaxTextureUnits() > 0)
    MaxUnits = GLFeatures()->MaxTextureUnits();
  struct TBinding {
    Integer Unit;
    TTextureType Type;
    Cardinal GLName;
  };
  std::vector<TBinding> Bindings;
  Integer Unit = FirstUnit;
  // A texture made here is uploaded through the active unit: one past everything the
  // caller bound, so that none of its textures is replaced.
  if (FirstUnit < MaxUnits)
    glActiveTexture(GL_TEXTURE0 + Cardinal(FirstUnit));
  // The unit of one texture node, -1 when it gets none.
  const auto Take = [&](TX3DNode *Item, const TX3DNode &Owner, const TX3DField &Field) -> Integer {
    if (Item == nullptr)
      return -1;
    auto *Texture = dynamic_cast<TAbstractTextureNode *>(Item);
    if (Texture == nullptr) {
      WarnOnce(Format("Field \"%s\" of %s holds %s, not a texture node: its GLSL sampler is not bound",
                      {Field.Name(), Owner.DescriptiveName(), Item->DescriptiveName()}));
      return -1;
    }
    TTextureType Type = tt2D;
    const Cardinal GLName = PrepareShapeTexture(Cache, *Texture, Options, Type);
    if (GLName == 0)
      return -1;
    // Looked up before the limit is checked, so a texture that already has a unit can still be
    // shared when no unit is left.
    for (const TBinding &B : Bindings)
      if (B.GLName == GLName && B.Type == Type)
        return B.Unit;
    if (Unit >= MaxUnits) {
      WarnOnce("Not enough free texture units to bind all textures for this GLSL shader");
      return -1;
    }
    Bindings.push_back({Unit, Type, GLName});
    return Unit++;
  };
  for (TX3DNode *Node : Effects) {
    if (Node == nullptr || (dynamic_cast<TEffectNode *>(Node) == nullptr &&
                            dynamic_cast<TComposedShaderNode *>(Node) == nullptr))
      continue;
    const TUniformMissing UniformMissing = NodeUniformMissing(*Node);
    for (Integer i = 0; i < Node->InterfaceDeclarationsCount(); ++i) {
      const TX3DField *Field = Node->InterfaceDeclarations(i)->Field();
      // A declaration without a field gives null in both casts and is passed over. Fields holding
      // plain values match neither and are left to SetEffectFieldUniforms.
      if (auto *Single = dynamic_cast<const TSFNode *>(Field)) {
        const Integer U = Take(Single->Value(), *Node, *Field);
        // Without a unit the sampler uniform is not written at all.
        if (U >= 0)
          Program.Uniform(Field->Name(), UniformMissing).SetValue(U);
      } else if (auto *Multiple = dynamic_cast<const TMFNode *>(Field)) {
        if (Multiple->Count() == 0)
          continue;
        TInt32List Units;
        // An item without a unit is written as 0 instead of being left out, so that element i of
        // the sampler array still belongs to item i of the field: texture, null, texture with
        // units 3 and 4 gives 3, 0, 4.
        for (Integer Item = 0; Item < Multiple->Count(); ++Item)
          Units.Add(std::max<Integer>(Take(Multiple->Items(Item), *Node, *Field), 0));
        Program.Uniform(Field->Name(), UniformMissing).SetValue(Units);
      }
    }
  }
  // Bound only now: making a texture may change the binding of the active unit.
  for (const TBinding &B : Bindings) {
    glActiveTexture(GLenum(GL_TEXTURE0 + B.Unit));
    glBindTexture(GLenum(TextureTypeTarget(B.Type)), B.GLName);
  }
  // Leaves unit 0 active, whichever units were used above.
  glActiveTexture(GL_TEXTURE0);
  return Unit;
}

void SetEffectFieldUniforms(TGLSLProgram &Program, std::span<TX3DNode *const> Effects)
{
  // Null entries and nodes of other kinds fail both casts and are skipped.
  for (TX3DNode *Node : Effects) {
    if (auto *Effect = dynamic_cast<TEffectNode *>(Node))
      SetDeclaredFieldUniforms(Program, *Effect, Effect->UniformMissing());
    else if (auto *Composed = dynamic_cast<TComposedShaderNode *>(Node))
      SetDeclaredFieldUniforms(Program, *Composed, Composed->UniformMissing());
  }
}

} // namespace zelmar
