#pragma once
// TShader: the generator of one shape's GLSL program. This part holds its source
// text and the plug mechanism: splicing fragments into the templates' plug
// points, inserting text at markers, defines, and the last rewrite of the
// geometry stage (varying passthrough). All of it is text; nothing touches GL.

#include <string>

#include "engine/base/base_types.h"
#include "engine/gl/rendering_types.h"
#include "engine/render/shader_source.h"

namespace zelmar {

class TShader {
public:
  TShader() = default;
  TShader(const TShader &) = delete;
  TShader &operator=(const TShader &) = delete;

  /* Empties the three source lists; plug counter 0, WarnMissingPlugs true,
     GeometryShaderMainDefined false. */
  void Clear();

  TShaderSource &Source() { return FSource; }
  const TShaderSource &Source() const { return FSource; }

  /* Warn about plugs and markers not found (off while a user program replaces the
     templates, and while skinning code is plugged). */
  bool WarnMissingPlugs() const { return FWarnMissingPlugs; }
  void SetWarnMissingPlugs(bool Value) { FWarnMissingPlugs = Value; }
  /* A geometry fragment with main() was plugged: the program keeps its geometry stage. */
  bool GeometryShaderMainDefined() const { return FGeometryShaderMainDefined; }
  /* Plugged functions so far; names them uniquely within the program. */
  Integer PlugCounter() const { return FPlugCounter; }

  /* Splices the fragment PlugValue into stage EffectPartType: every PLUG_<name> function
     is renamed plugged_<counter>_<name>, called before each "/ * PLUG: <name> ... * /" point
     of CompleteCode (the own Source when nullptr; then the own Source when CompleteCode has
     none) with a forward declaration in that unit (in the own main unit when
     ForwardDeclareInFinalShader and the point is in unit 0), and the fragment is appended
     as a unit of its own. Nothing happens when the own Source has no unit of that stage. */
  void Plug(TShaderType EffectPartType, std::string PlugValue, TShaderSource *CompleteCode = nullptr,
            bool ForwardDeclareInFinalShader = false);
  /* Inserts Value and a line feed before the first Marker in Code[CodeIndex], else (when
     InsertAtBeginIfNotFound) at the unit's start. False, with a warning while
     WarnMissingPlugs, when nothing was inserted. */
  bool PlugAtMarker(TZelmarStringList &Code, Integer CodeIndex, const std::string &Marker,
                    const std::string &Value, bool InsertAtBeginIfNotFound);
  /* "#define Name" into every unit of the stage, at the early or the normal declarations
     marker (at the unit's start without one). */
  void AddDefine(const std::string &Name, TShaderType ShaderType, bool Early = false);
  /* The last text step before linking: drops the geometry stage when no geometry main()
     was plugged; else passes the marked varyings through it, sizes its input arrays and
     joins its units into one, the marked default unit last. Raises EGLSLError for a
     malformed passthrough declaration. */
  void FinishGeometryShader();

private:
  bool InsertPlugCalls(TZelmarStringList &Code, TShaderType EffectPartType, const std::string &PlugName,
                       const std::string &ProcedureName, const std::string &ForwardDeclaration,
                       bool ForwardDeclareInFinalShader);
  void PassVaryingsThroughGeometry();

  TShaderSource FSource;
  Integer FPlugCounter = 0;
  bool FWarnMissingPlugs = true;
  bool FGeometryShaderMainDefined = false;
};

} // namespace zelmar
