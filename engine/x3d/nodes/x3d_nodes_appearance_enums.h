#pragma once
// Enumerated views of the word fields of the lighting, environmental-effect,
// texturing and text nodes, with the word lists their fields are created with
// (the order of a word list is the order of its enumeration).

namespace zelmar {

/* Fog and LocalFog fogType. */
enum TFogType { ftLinear, ftExponential };
extern const char *const FogTypeNames[2];

/* TextureProperties boundaryModeS, boundaryModeT and boundaryModeR. */
enum TBoundaryMode { bmClamp, bmClampToEdge, bmClampToBoundaryUnsupported, bmMirroredRepeat, bmRepeat };
extern const char *const BoundaryModeNames[5];

/* GeneratedCubeMapTexture update. */
enum TTextureUpdate { upNone, upNextFrameOnly, upAlways };
extern const char *const TextureUpdateNames[3];

/* ArcClose2D closureType. */
enum TArcClosureType { acPie, acChord };
extern const char *const ArcClosureTypeNames[2];

/* FontStyle style. */
enum TX3DFontStyle { fsPlain, fsBold, fsItalic, fsBoldItalic };
extern const char *const FontStyleNames[4];

} // namespace zelmar
