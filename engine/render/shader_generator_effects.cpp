// TShader: X3D Effect nodes. Each enabled Effect whose language is GLSL (or not given)
// plugs the code of its EffectParts into the program's plug points; the code itself
// (not the node's address, which is reused after a free) enters the program hash.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/shader.h"
#include "engine/render/shader_generator.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"

namespace zelmar {

namespace {

// Handles the GLSL that scene nodes supply. AddEffectsToHash and its callers run while the shape's
// features are recorded: they put the code of enabled Effects into FHash, so that a cached program
// can be found without generating. EnableEffects later walks such a list again and hands the same
// parts to Plug. EnableCustomShaderCode picks a ComposedShader whose parts take the place of the
// source's own text. These paths share FEffectNodes, which holds a node at most once.
const char *const EyeWorldSpaceLibraryUrl = "zelmar-shader:/EyeWorldSpace.glsl";

/* The Effect, when Node is one whose enabled is TRUE; else null. */
TEffectNode *EnabledEffect(TX3DNode *Node)
{
  // The cast gives null for a null entry as well as for another kind of node, so callers can pass
  // unfiltered lists.
  auto *Effect = dynamic_cast<TEffectNode *>(Node);
  return Effect != nullptr && Effect->Enabled() ? Effect : nullptr;
}

bool GlslEffect(const TEffectNode &Effect)
{
  return Effect.Language() == slDefault || Effect.Language() == slGLSL;
}

std::vector<TX3DNode *> NodesOf(const TMFNode &Field)
{
  const auto &Items = Field.ItemsList().Vector();
  return {Items.begin(), Items.end()};
}

} // namespace

// Must accept the same Effects as EnableEffects: code plugged there but not recorded here would
// let two different programs share one record.
void TShader::AddEffectsToHash(std::span<TX3DNode *const> Effects)
{
  for (TX3DNode *Node : Effects) {
    TEffectNode *Effect = EnabledEffect(Node);
    if (Effect == nullptr)
      continue;
    FShapeRequiresShaders = true;
    for (Integer I = 0; I < Effect->FdShaderLibraries->Items().Count(); ++I) {
      const std::string &Url = Effect->FdShaderLibraries->Items()[I];
      if (Url == EyeWorldSpaceLibraryUrl)
        EnableShaderLibrary(slEyeWorldSpace);
      else
        WriteWarningUncategorizedFormat(
            "Unknown shader library \"%s\" for Effect node. Only \"%s\" is supported now.",
            {Url, std::string(EyeWorldSpaceLibraryUrl)});
    }
    // Recorded before the language test, so an Effect in another language leaves this entry but no
    // part entries. The count covers every item of the parts list, even those the cast below
    // drops.
    FHash.AddFeature(hfEffect, {Int64(Effect->Language()), Int64(Effect->FdParts->Count())});
    if (!GlslEffect(*Effect))
      continue;
    // Known before generating: a program taken from the cache still needs its uniforms.
    if (std::find(FEffectNodes.begin(), FEffectNodes.end(), Effect) == FEffectNodes.end())
      FEffectNodes.push_back(Effect);
    for (Integer I = 0; I < Effect->FdParts->Count(); ++I)
      if (auto *Part = dynamic_cast<TEffectPartNode *>(Effect->FdParts->Items(I))) {
        // The part's type is recorded beside its text, because the same code plugged into another
        // stage makes another program.
        FHash.AddFeature(hfEffectPart, {Int64(Part->Type())});
        FHash.AddText(Part->Contents());
      }
  }
}

void TShader::AddOwnedEffectsToHash(std::span<TX3DNode *const> Effects, Integer Owner)
{
  // With no enabled Effect the owner entry is left out too, so the record equals that of an owner
  // without effects and the program can be shared.
  if (std::none_of(Effects.begin(), Effects.end(),
                   [](TX3DNode *Node) { return EnabledEffect(Node) != nullptr; }))
    return;
  // Tells apart equal Effects on different owners: the same code on owner 0 and on owner 1 is
  // plugged into different sources.
  FHash.AddFeature(hfEffectsOwner, {Int64(Owner)});
  AddEffectsToHash(Effects);
}

void TShader::EnableAppearanceEffects(const TMFNode &Effects)
{
  FAppearanceEffects = NodesOf(Effects);
  AddEffectsToHash(FAppearanceEffects);
}

void TShader::EnableGroupEffects(const TX3DNodeList *Effects)
{
  // Cleared first, so a null list drops the effects of an earlier call.
  FGroupEffects.clear();
  if (Effects != nullptr)
    FGroupEffects.assign(Effects->Vector().begin(), Effects->Vector().end());
  AddEffectsToHash(FGroupEffects);
}

void TShader::EnableEffects(std::span<TX3DNode *const> Effects, TShaderSource *CompleteCode,
                            bool ForwardDeclareInFinalShader)
{
  for (TX3DNode *Node : Effects) {
    TEffectNode *Effect = EnabledEffect(Node);
    if (Effect == nullptr)
      continue;
    if (!GlslEffect(*Effect)) {
      WriteWarningFormat("Shader", "Unknown shading language \"%s\" for Effect node",
                         {Effect->FdLanguage->Value()});
      continue;
    }
    for (Integer I = 0; I < Effect->FdParts->Count(); ++I) {
      auto *Part = dynamic_cast<TEffectPartNode *>(Effect->FdParts->Items(I));
      // A part with empty contents is recorded in the hash but plugs nothing.
      if (Part != nullptr && !Part->Contents().empty())
        Plug(Part->Type(), Part->Contents(), CompleteCode, ForwardDeclareInFinalShader);
    }
    if (std::find(FEffectNodes.begin(), FEffectNodes.end(), Effect) == FEffectNodes.end())
      FEffectNodes.push_back(Effect);
  }
}

namespace {

void SendBool(TSFBoolEvent *Event, TX3DNode &Node, bool Value)
{
  // The event's time comes from the scene, so a node outside a scene sends nothing.
  if (Event != nullptr && Node.Scene() != nullptr)
    Event->Send(Value, Node.Scene()->NextEventTime());
}

bool GlslShader(const TComposedShaderNode &Node)
{
  return Node.Language() == slDefault || Node.Language() == slGLSL;
}

} // namespace

void TShader::EnableCustomShader(TComposedShaderNode &Node)
{
  // The three stages are emptied first, so that the node's parts replace the seeded text instead
  // of following it.
  for (TShaderType T : {stVertex, stGeometry, stFragment})
    SeededSource()[T].Clear();
  FHash.AddFeature(hfCustomShader, {Int64(Node.FdParts->Count())});
  for (Integer I = 0; I < Node.FdParts->Count(); ++I) {
    auto *Part = dynamic_cast<TShaderPartNode *>(Node.FdParts->Items(I));
    if (Part == nullptr || Part->Contents().empty())
      continue;
    // Parts of one type are added in list order: two vertex parts both end up in the vertex stage.
    SeededSource()[Part->Type()].Add(Part->Contents());
    if (Part->Type() == stGeometry)
      FGeometryShaderMainDefined = true;
    FHash.AddFeature(hfCustomShaderPart, {Int64(Part->Type())});
    FHash.AddText(Part->Contents());
  }
  if (std::find(FEffectNodes.begin(), FEffectNodes.end(), &Node) == FEffectNodes.end())
    FEffectNodes.push_back(&Node);
  FCustomShader = &Node;
  // A shader written in the scene need not contain the plug points that other features look for.
  FWarnMissingPlugs = false;
  FShapeRequiresShaders = true;
}

// Takes the first ComposedShader in GLSL. For a list of one unsuitable shader and two suitable
// ones, the first is sent isSelected FALSE, the second TRUE, and the third gets no event. Without
// a suitable one it returns null and sends nothing.
TComposedShaderNode *TShader::EnableCustomShaderCode(const TMFNode &Shaders)
{
  const auto &Items = Shaders.ItemsList().Vector();
  const auto First = std::find_if(Items.begin(), Items.end(), [](TX3DNode *Node) {
    auto *Composed = dynamic_cast<TComposedShaderNode *>(Node);
    return Composed != nullptr && GlslShader(*Composed);
  });
  if (First == Items.end())
    return nullptr;
  for (auto It = Items.begin(); It != First; ++It)
    if (auto *Shader = dynamic_cast<TAbstractShaderNode *>(*It))
      SendBool(Shader->EventIsSelected, *Shader, false);
  auto &Node = dynamic_cast<TComposedShaderNode &>(**First);
  EnableCustomShader(Node);
  SendBool(Node.EventIsSelected, Node, true);
  return &Node;
}

void TShader::SendCustomShaderIsValid(bool Valid)
{
  if (FCustomShader != nullptr)
    SendBool(FCustomShader->EventIsValid, *FCustomShader, Valid);
}

} // namespace zelmar
