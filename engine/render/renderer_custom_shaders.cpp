#include "engine/render/renderer_custom_shaders.h"

#include <span>
#include <string>

#include "engine/base/log.h"
#include "engine/gl/glsl_program.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_matrix.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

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
    for (Integer i = 0; i < Node.FdParts->Count(); ++i) {
      auto *Part = dynamic_cast<TShaderPartNode *>(Node.FdParts->Items(i));
      if (Part == nullptr || Part->Contents().empty())
        continue;
      Program->AttachShader(Part->Type(), Part->Contents());
      Any = true;
    }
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

} // namespace

bool SetUniformFromField(TGLSLProgram &Program, const std::string &UniformName, const TX3DField &Field,
                         TUniformMissing UniformMissing)
{
  const TGLSLUniform U = Program.Uniform(UniformName, UniformMissing);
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
  else {
    WriteWarning("Shader", "Setting uniform GLSL variable from X3D field type \"" +
                               std::string(Field.X3DType()) + "\" not supported");
    return false;
  }
  return true;
}

TX3DShaderProgram *TShapeCustomShader::Program(TAppearanceNode *Appearance)
{
  std::vector<TX3DNode *> Shaders;
  if (Appearance != nullptr)
    for (Integer i = 0; i < Appearance->FdShaders->Count(); ++i)
      Shaders.push_back(Appearance->FdShaders->Items(i));
  if (FTried && Shaders == FShaders)
    return FProgram.get();
  FShaders = Shaders;
  FTried = true;
  FNode = nullptr;
  FProgram.reset();
  // The shader nodes tried tell it: isSelected FALSE for those passed over, TRUE for the one
  // used; isValid after each link (the scene's event time stamps them).
  const auto Send = [](TSFBoolEvent *Event, TX3DNode &Node, bool Value) {
    if (Event != nullptr && Node.Scene() != nullptr)
      Event->Send(Value, Node.Scene()->NextEventTime());
  };
  for (TX3DNode *Shader : Shaders) {
    auto *ShaderNode = dynamic_cast<TAbstractShaderNode *>(Shader);
    if (ShaderNode == nullptr)
      continue;
    auto *Composed = dynamic_cast<TComposedShaderNode *>(Shader);
    if (Composed == nullptr || (Composed->Language() != slDefault && Composed->Language() != slGLSL)) {
      Send(ShaderNode->EventIsSelected, *ShaderNode, false);
      continue;
    }
    FProgram = LinkComposedShader(*Composed);
    Send(Composed->EventIsValid, *Composed, FProgram != nullptr);
    Send(Composed->EventIsSelected, *Composed, FProgram != nullptr);
    if (FProgram != nullptr) {
      FNode = Composed;
      break;
    }
  }
  return FProgram.get();
}

void TShapeCustomShader::SetFieldUniforms()
{
  if (FNode == nullptr || FProgram == nullptr)
    return;
  const TUniformMissing Missing = FNode->UniformMissing();
  for (Integer i = 0; i < FNode->InterfaceDeclarationsCount(); ++i) {
    const TX3DField *Field = FNode->InterfaceDeclarations(i)->Field();
    // Node fields name textures, bound by the texture code; not uniforms here.
    if (Field == nullptr || dynamic_cast<const TSFNode *>(Field) != nullptr ||
        dynamic_cast<const TMFNode *>(Field) != nullptr)
      continue;
    SetUniformFromField(*FProgram, Field->Name(), *Field, Missing);
  }
}

void SetEffectFieldUniforms(TGLSLProgram &Program, std::span<TX3DNode *const> Effects)
{
  for (TX3DNode *Node : Effects) {
    auto *Effect = dynamic_cast<TEffectNode *>(Node);
    if (Effect == nullptr)
      continue;
    for (Integer i = 0; i < Effect->InterfaceDeclarationsCount(); ++i) {
      const TX3DField *Field = Effect->InterfaceDeclarations(i)->Field();
      if (Field == nullptr || dynamic_cast<const TSFNode *>(Field) != nullptr ||
          dynamic_cast<const TMFNode *>(Field) != nullptr)
        continue;
      SetUniformFromField(Program, Field->Name(), *Field, Effect->UniformMissing());
    }
  }
}

} // namespace zelmar
