/*
 * Sets up the shader nodes after creation and turns their url lists into source text. The nodes
 * that declare their own interface fields accept all four access types, and those with a url field
 * also take it from CDATA. A shader part loads its source on the first request and keeps it until
 * a change of url marks the copy stale.
 */
#include "engine/x3d/nodes/x3d_nodes_shaders.h"

#include <memory>
#include <string>

#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"

namespace zelmar {

const char *const ShaderTypeNames[3] = {"VERTEX", "GEOMETRY", "FRAGMENT"};
const char *const UniformMissingNames[2] = {"WARNING", "IGNORE"};

namespace {
const TX3DAccessTypes AllAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};
} // namespace

void TComposedShaderNode::AfterCreate()
{
  TAbstractShaderNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
}

void TPackagedShaderNode::AfterCreate()
{
  TAbstractShaderNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  SetCDataField(FdUrl);
}

void TShaderPartNode::AfterCreate()
{
  TAbstractNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  // Without this notification, Contents would go on returning the text of the old url.
  FdUrl->EventOut()->AddNotification(TX3DEventReceive::Method<&TShaderPartNode::UrlChanged>(this));
  SetCDataField(FdUrl);
}

void TShaderPartNode::UrlChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  FContentsCached = false;
}

const std::string &TShaderPartNode::Contents()
{
  if (!FContentsCached) {
    FContents = LoadShaderSource(*this, FdUrl->Items());
    FContentsCached = true;
  }
  return FContents;
}

void TShaderPartNode::SetContents(const std::string &Value)
{
  const std::string Items[] = {"data:text/plain," + Value};
  // Sending the field fires UrlChanged, which drops the cache. The text must therefore be stored
  // afterwards; in the reverse order the next Contents call would load it again from the url.
  FdUrl->SendArray(Items);
  FContents = Value;
  FContentsCached = true;
}

std::string LoadShaderSource(const TX3DNode &Node, const TStringList &Urls)
{
  for (Integer I = 0; I < Urls.Count(); ++I) {
    const std::string &Item = Urls[I];
    // Both conditions matter: a data URL may contain line breaks but has a scheme, so it goes on
    // to be read, and a one-line item is taken as a URL even if it is source text.
    if (Item.find_first_of("\n\r") != std::string::npos && UriProtocol(Item).empty())
      return Item;
    const std::string Url = Node.ResolveRelativeUrl(Item);
    // A refused URL is passed over here without a warning, unlike one that fails to load.
    if (Node.UrlRefused(Url))
      continue;
    try {
      std::string MimeType;
      std::string Result = ReadUrlToString(Url, MimeType);
      if (!MimeType.empty() && MimeType != "text/plain")
        WriteWarningFormat(
            "VRML/X3D",
            "MIME type \"%s\" not recognized as shader source. Using anyway. If this is a valid "
            "shader source mime type that should be recognized, please submit a feature request.",
            {MimeType});
      return Result;
    } catch (const Exception &E) {
      WriteWarningFormat("VRML/X3D", "Error %s when loading %s from URL \"%s\": %s",
                         {E.ClassName(), std::string("shader source"), UriDisplay(Url), E.Message()});
    }
  }
  return "";
}

void TShaderProgramNode::AfterCreate()
{
  TAbstractNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  SetCDataField(FdUrl);
}

} // namespace zelmar
