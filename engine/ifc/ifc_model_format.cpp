// IFC JSON as a model format of the registry: loading gives the X3D graph of the model.

#include <memory>
#include <string>

#include "engine/base/stream_utils.h"
#include "engine/files/mime_types.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_x3d.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

namespace {

TX3DRootNode *LoadIfcModel(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  const std::string Text = ReadStreamToString(Stream);
  std::unique_ptr<TIfcFile> File = ReadIfcJsonText(Text, BaseUrl);
  return IfcToX3D(*File, BaseUrl);
}

} // namespace

void RegisterIfcModelFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadIfcModel;
  Format->MimeTypes = {"application/x-ifc-json"};
  Format->FileFilters = "IFC (*.ifcjson)";
  Format->Extensions = {".ifcjson"};
  RegisterModelFormat(std::move(Format));
  UriMimeExtensions()[".ifcjson"] = "application/x-ifc-json";
}

} // namespace zelmar
