#pragma once
// The enumerations of X3D text (FontStyle family and justification), apart from the
// generated classes so that their hand-written members can use them.

#include <memory>
#include <span>
#include <string>

#include "engine/base/free_notification.h"

namespace zelmar {

class TZelmarFont;
class TInternalReusedPixelTextureNode;

/* FontStyle family. */
enum TX3DFontFamily { ffSerif, ffSans, ffTypeWriter };
extern const char *const FontFamilyNames[3];
/* FontStyle justification, major (horizontal) or minor (vertical). */
enum TX3DFontJustify { fjFirst, fjBegin, fjMiddle, fjEnd };
extern const char *const FontJustifyNames[4];

/* A font texture taken from the process-wide font-textures cache, given back by Release
   and on destruction (nothing when the cache is already gone). */
class TX3DFontTextureReference {
public:
  TX3DFontTextureReference() = default;
  TX3DFontTextureReference(const TX3DFontTextureReference &) = delete;
  TX3DFontTextureReference &operator=(const TX3DFontTextureReference &) = delete;
  ~TX3DFontTextureReference() { Release(); }
  void Release();
  TInternalReusedPixelTextureNode *Texture = nullptr;
};

} // namespace zelmar
