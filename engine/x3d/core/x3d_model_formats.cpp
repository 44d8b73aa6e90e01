/*
 * Fills the model format registry: small adapters give the readers and writers the signatures the
 * registry calls, and each format is handed over as one record. Inventor, VRML and X3D classic
 * share a loader that passes on only the stream and base URL, so its arguments do not tell the
 * reader which format was chosen.
 */
#include "engine/x3d/core/x3d_model_formats.h"

#include <memory>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"

namespace zelmar {

namespace {

// The load options are accepted to match the callback type and are not used.
TX3DRootNode *LoadClassic(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  return LoadX3DClassicFromStream(Stream, BaseUrl);
}

TX3DRootNode *LoadXml(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  return LoadX3DXmlFromStream(Stream, BaseUrl);
}

void SaveVrml(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveVRMLClassic(Node, Stream, Options);
}

void SaveClassic(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveX3DClassic(Node, Stream, Options);
}

void SaveXml(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveX3DXml(Node, Stream, Options);
}

void Register(const char *MimeType, const char *Caption, std::initializer_list<const char *> Extensions,
              TModelFormat::TLoadFunction Load, TModelFormat::TSaveFunction Save, bool ForceMemoryStream)
{
  auto Format = std::make_unique<TModelFormat>();
  Format->MimeTypes.push_back(MimeType);
  Format->FileFilters = Caption;
  // The caption is stored as plain text and not parsed, so a new extension has to be added both
  // there and in this list.
  for (const char *E : Extensions)
    Format->Extensions.push_back(E);
  Format->OnLoad = Load;
  Format->OnSave = Save;
  Format->OnLoadForceMemoryStream = ForceMemoryStream;
  Format->RegisteredLast = true;
  // Ownership passes to the registry; Format is null afterwards.
  RegisterModelFormat(std::move(Format));
}

} // namespace

void RegisterX3DModelFormats()
{
  // The null save function leaves Inventor without a writer.
  Register("application/x-inventor", "Inventor (*.iv)", {".iv"}, &LoadClassic, nullptr, false);
  Register("model/vrml", "VRML (*.wrl, *.wrl.gz, *.wrz)", {".wrl", ".wrl.gz", ".wrz"}, &LoadClassic,
           &SaveVrml, false);
  Register("model/x3d+vrml", "X3D classic (*.x3dv, *.x3dvz, *.x3dv.gz)", {".x3dv", ".x3dvz", ".x3dv.gz"},
           &LoadClassic, &SaveClassic, false);
  Register("model/x3d+xml", "X3D XML (*.x3d, *.x3dz, *.x3d.gz)", {".x3d", ".x3dz", ".x3d.gz"}, &LoadXml,
           &SaveXml, true);
}

} // namespace zelmar
