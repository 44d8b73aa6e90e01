/*
 * Maps file extensions to MIME types and answers the MIME type of a URL. The shared map is built
 * from a constant table when first asked for, and modules then add or replace entries through the
 * reference they get. Lookups and changes go through a registry that compares extensions ignoring
 * case and holds one entry for each. The URL queries do not read the map themselves but pass the
 * question to the URL's protocol.
 */
#include "engine/files/mime_types.h"

#include <iterator>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

namespace {

// A row says nothing about compression: ".x3d" and ".x3dz" both give "model/x3d+xml", and whether
// content is gzipped is answered separately by UriMimeTypeWithGzip.
struct TMimeRow {
  const char *Extension;
  const char *MimeType;
};

// The built-in table. Image formats are added by the image module.
const TMimeRow BuiltInMimeTypes[] = {
    {".wrl", "model/vrml"},
    {".wrz", "model/vrml"},
    {".x3dv", "model/x3d+vrml"},
    {".x3dvz", "model/x3d+vrml"},
    {".x3d", "model/x3d+xml"},
    {".x3dz", "model/x3d+xml"},
    {".x3db", "model/x3d+binary"},
    {".dae", "model/vnd.collada+xml"},
    {".3ds", "image/x-3ds"},
    {".max", "image/x-3ds"},
    {".iv", "application/x-inventor"},
    {".md3", "application/x-md3"},
    {".obj", "application/x-wavefront-obj"},
    {".geo", "application/x-geo"},
    {".banim", "application/x-zelmar-anim-frames"},
    {".zelmar-anim-frames", "application/x-zelmar-anim-frames"},
    {".json", "application/json"},
    {".ply", "model/ply"},
    {".stl", "model/stl"},
    {".glb", "model/gltf-binary"},
    {".gltf", "model/gltf+json"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".icns", "image/icns"},
    {".zelmar-sprite-sheet", "application/x-zelmar-sprite-sheet"},
    {".starling-xml", "application/x-starling-sprite-sheet"},
    {".cocos2d-plist", "application/x-cocos2d-sprite-sheet"},
    {".plist", "application/x-plist"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".shtml", "text/html"},
    {".css", "text/css"},
    {".php", "text/php"},
    {".txt", "text/plain"},
    {".pas", "text/plain"},
    {".pp", "text/plain"},
    {".inc", "text/plain"},
    {".c", "text/plain"},
    {".cpp", "text/plain"},
    {".java", "text/plain"},
    {".log", "text/plain"},
    {".md", "text/plain"},
    {".mp4", "video/mp4"},
    {".avi", "video/x-msvideo"},
    {".mpeg", "video/mpeg"},
    {".mpg", "video/mpeg"},
    {".mpe", "video/mpeg"},
    {".ogv", "video/ogg"},
    {".mov", "video/quicktime"},
    {".flv", "video/x-flv"},
    {".swf", "application/x-shockwave-flash"},
    {".swfl", "application/x-shockwave-flash"},
    {".mp3", "audio/mpeg"},
    {".mp2", "audio/mpeg"},
    {".ogg", "audio/ogg"},
    {".oga", "audio/ogg"},
    {".wav", "audio/wav"},
    {".mid", "audio/midi"},
    {".midi", "audio/midi"},
    {".au", "audio/basic"},
    {".snd", "audio/basic"},
    {".flac", "audio/flac"},
    {".rtf", "text/rtf"},
    {".eps", "application/postscript"},
    {".ps", "application/postscript"},
    {".pdf", "application/pdf"},
    {".csv", "application/csv"},
    {".xls", "application/vnd.ms-excel"},
    {".doc", "application/msword"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {".odp", "application/vnd.oasis.opendocument.presentation"},
    {".odg", "application/vnd.oasis.opendocument.graphics"},
    {".odc", "application/vnd.oasis.opendocument.chart"},
    {".odf", "application/vnd.oasis.opendocument.formula"},
    {".odi", "application/vnd.oasis.opendocument.image"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".zip", "application/zip"},
    {".tar", "application/x-tar"},
    {".rar", "application/x-rar-compressed"},
    {".gz", "application/gzip"},
    {".xml", "application/xml"},
    {".zelmarscript", "text/x-zelmarscript"},
    {".bscript", "text/x-zelmarscript"},
    {".js", "application/javascript"},
    {".zelmar-user-interface", "text/x-zelmar-user-interface"},
    {".zelmar-transform", "text/x-zelmar-transform"},
    {".zelmar-component", "text/x-zelmar-component"},
    {".tmx", "application/x-tiled-map"},
};

// Empty until UriMimeExtensions is first called, and again after FinalizeUriMimeExtensions.
TGlobalOwner<TMimeExtensionMap> MimeExtensions;

} // namespace

// TMimeExtensionMap ----------------------------------------------------------

std::string &TMimeExtensionMap::operator[](const std::string &Extension)
{
  // Since case is ignored, ".PNG" finds an entry added as ".png", and that entry keeps its first
  // spelling.
  if (TMimeExtension *E = FEntries.FindExtension(Extension))
    return E->MimeType;
  auto E = std::make_unique<TMimeExtension>();
  // Set before Add, because the entry's registry key is made from this field. The MIME type is
  // still empty here; in Map[".png"] = "image/png" the assignment fills it through the returned
  // reference. Merely reading an absent extension this way leaves an empty entry behind, so
  // queries should use Find.
  E->Extension = Extension;
  return FEntries.Add(std::move(E)).MimeType;
}

std::size_t TMimeExtensionMap::erase(const std::string &Extension)
{
  // Remove takes the entry and not its extension, hence the lookup first.
  return FEntries.Remove(FEntries.FindExtension(Extension)) ? 1 : 0;
}

void TMimeExtensionMap::Add(const std::string &Extension, const std::string &MimeType)
{
  // Unlike operator[], this refuses to overwrite, and a spelling that differs just in case counts
  // as present too.
  if (FEntries.FindExtension(Extension))
    throw EListError("Duplicates not allowed in dictionary");
  auto E = std::make_unique<TMimeExtension>();
  E->Extension = Extension;
  E->MimeType = MimeType;
  FEntries.Add(std::move(E));
}

const std::string *TMimeExtensionMap::Find(std::string_view Extension) const
{
  const TMimeExtension *E = FEntries.FindExtension(Extension);
  // Points into the entry, so it must not be kept past the entry's removal. An entry with an empty
  // MIME type gives a pointer to an empty string, not null.
  return E ? &E->MimeType : nullptr;
}

// The built-in table ---------------------------------------------------------

void InitializeUriMimeExtensions(TMimeExtensionMap &Map)
{
  // Add raises at the first extension already present, and the rows added before it stay in the
  // map. For the same reason the table itself must not list an extension twice, in whatever case.
  for (const TMimeRow &r : BuiltInMimeTypes)
    Map.Add(r.Extension, r.MimeType);
}

int BuiltInMimeExtensionCount()
{
  // Counts the table's rows without creating the map, so entries added by modules are not
  // included.
  return static_cast<int>(std::size(BuiltInMimeTypes));
}

TMimeExtensionMap &UriMimeExtensions()
{
  if (!MimeExtensions) {
    // Filled as a local first: if a row raised, the shared map would stay unset and not be left
    // half filled.
    auto map = std::make_unique<TMimeExtensionMap>();
    InitializeUriMimeExtensions(*map);
    MimeExtensions = std::move(map);
  }
  return *MimeExtensions;
}

std::string UriMimeTypeWithGzip(const std::string &Url, bool &Gzipped)
{
  return ProtocolMimeType(Url, Gzipped);
}

std::string UriMimeType(const std::string &Url)
{
  // Needed only to receive the output, which is dropped; callers that have to unpack the content
  // use UriMimeTypeWithGzip.
  bool gzipped;
  return ProtocolMimeType(Url, gzipped);
}

void FinalizeUriMimeExtensions()
{
  // References got from UriMimeExtensions dangle after this. A later call would build a fresh map
  // from the table, without what modules had added.
  MimeExtensions.reset();
}

} // namespace zelmar
