#pragma once
// Textures of Spine skeletons: the ".atlas" text format (pages of packed, named regions)
// and the fallback of one image per attachment ("images/<name>.png" beside the model).
// Both give, for an attachment's texture name, an ImageTexture node with the texture
// coordinates of the attachment image's corners (bottom-left, bottom-right, top-right,
// top-left) and the rectangle the trimmed image covers inside the full image.
//
//   TSpineAtlas Atlas;
//   Atlas.Parse("file:///game/hero.atlas");
//   Atlas.BuildNodes("file:///game/hero.json");
//   TSpineTextureInfo Info;
//   TImageTextureNode *Texture = Atlas.TextureNodeFor("head", Info);
//
// Page images and per-attachment images are resolved relative to the model and must stay
// under its folder (the model reference rule); a page that breaks it gets no texture.
// Errors raise ESpineReadError; warnings carry the category "Spine" or none. Main thread only.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/base_types.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

/* Spine or Dragon Bones data that cannot be used; the loader appends the model URL. */
ZELMAR_DECLARE_EXCEPTION(ESpineReadError, EDataError)

/* What a texture loader tells with a texture node. */
struct TSpineTextureInfo {
  /* Bottom-left, bottom-right, top-right, top-left corners of the upright image. */
  std::array<TVector2, 4> TexCoord;
  /* The trimmed image inside the full image, as fractions: lower and upper corner. */
  std::array<TVector2, 2> TexRect;
  bool TexRotated = false;
};

class TSpineTextureLoader {
public:
  virtual ~TSpineTextureLoader() = default;
  /* The texture for an attachment's texture name, or null (Info then unused). */
  virtual TImageTextureNode *TextureNodeFor(const std::string &Name, TSpineTextureInfo &Info) = 0;
};

/* TextureProperties on Texture: REPEAT or CLAMP_TO_EDGE edges, guiTexture TRUE. */
void AssignSpineTextureProperties(TImageTextureNode &Texture, bool Repeat);

struct TSpineAtlasRegion {
  std::string Name;
  bool Rotate = false;
  Integer XY[2] = {0, 0};
  Integer Size[2] = {0, 0};
  Integer Orig[2] = {0, 0};
  Integer Offset[2] = {0, 0};
  Integer Index = 0;
  TSpineTextureInfo Info;
  /* Fills Info for a page of W x H pixels (both above 0). A full image of zero width or
     height (Orig and Size both 0) warns and takes the whole 0..1 range as TexRect. */
  void CalculateTexCoord(Integer W, Integer H);
};

struct TSpineAtlasPage {
  std::string Name, Pma, Format, Filter;
  bool Repeat = false;
  Integer Width = 0, Height = 0;
  Single Scale = 1;
  std::vector<TSpineAtlasRegion> Regions;
  /* Null until BuildNodes, and when the model may not reach the page image. */
  TX3DNodeOwner<TImageTextureNode> Node;
  /* Node was handed out: the graph frees it, the page lets go of it. */
  bool NodeUsed = false;
  ~TSpineAtlasPage();
};

class TSpineAtlas : public TSpineTextureLoader {
public:
  /* Reads the atlas text at Url. */
  void Parse(const std::string &Url);
  /* Reads the atlas text itself (Parse's work after the download). */
  void ParseText(const std::string &Text);
  /* One texture per page, relative to BaseUrl (the model URL); region coordinates from
     the page's "size", else from the image's own size. */
  void BuildNodes(const std::string &BaseUrl);
  /* The first region of that exact name, by page then region order. */
  bool Find(const std::string &Name, TSpineAtlasPage *&Page, TSpineAtlasRegion *&Region);
  TImageTextureNode *TextureNodeFor(const std::string &Name, TSpineTextureInfo &Info) override;
  std::vector<std::unique_ptr<TSpineAtlasPage>> Pages;
};

/* One image per name: "images/<name>.png" beside the model, the whole image used. */
class TSpineSimpleTextureLoader : public TSpineTextureLoader {
public:
  explicit TSpineSimpleTextureLoader(const std::string &ABaseUrl) : BaseUrl(ABaseUrl) {}
  /* Null (with a warning) when model_references.h refuses the name. */
  TImageTextureNode *TextureNodeFor(const std::string &Name, TSpineTextureInfo &Info) override;

  /* Lets go of every texture it made: they were all handed out, the graph frees them. */
  ~TSpineSimpleTextureLoader() override;

private:
  std::string BaseUrl;
  std::map<std::string, TX3DNodeOwner<TImageTextureNode>> Nodes;
};

} // namespace zelmar
