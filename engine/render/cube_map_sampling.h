#pragma once
// Cube-map sampling mathematics: the fixed orientation of the six faces, a coarse
// 16 x 16-per-face sampling of directions with their solid angles, the projection of
// such a cube map onto the first 25 real spherical-harmonic basis functions, sphere
// angles and random directions on a hemisphere around +Z.
//
// Main thread only (the basis map is unsynchronised process-wide state).

#include <array>
#include <span>

#include "engine/base/base_types.h"
#include "engine/images/composite_image.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* One cube face: the direction it looks along, the camera up used to render it, the
   direction of growing pixel columns, and its tile in a screen layout (in faces). */
struct TCubeMapInfo {
  TVector3 Dir, Up, Side;
  Integer ScreenX, ScreenY;
};

/* The six faces, indexed by TCubeMapSide (in GL face-target order). */
inline constexpr std::array<TCubeMapInfo, 6> CubeMapInfo = {{
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 3, 0},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 1, 0},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 2, -1},
    {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}, 2, 1},
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}, 2, 0},
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, 0, 0},
}};

/* Pixels per face side of the sampling cube map; a pixel index is row * 16 + column. */
inline constexpr Integer CubeMapSize = 16;
inline constexpr Integer CubeMapPixels = CubeMapSize * CubeMapSize;

using TCubeMapByte = std::array<std::array<Byte, CubeMapPixels>, 6>;
using TCubeMapSide4 = std::array<TCubeMapSide, 4>;
using TSHVectorSingle = std::array<Single, 25>;

/* Dir + u Side + v Up at the pixel's centre (u, v from -0.9375 to 0.9375); not normalised. */
TVector3 CubeMapDirection(TCubeMapSide Side, Integer Pixel);
/* The solid angle the pixel covers, seen from the cube's centre. */
Single CubeMapSolidAngle(TCubeMapSide Side, Integer Pixel);
/* The side and pixel Dir points at (the largest coordinate's axis; ties to the lower
   axis). Raises Exception for a zero direction. */
void DirectionToCubeMap(const TVector3 &Dir, TCubeMapSide &Side, Integer &Pixel);
/* The four pixels around Dir on its side, with bilinear weights. */
void DirectionToCubeMap(const TVector3 &Dir, TCubeMapSide4 &Side, std::array<Integer, 4> &Pixel,
                        TVector4 &Ratio);

/* The orthonormal real spherical harmonic LM (0..24; band 1 in the order x, z, y) at the
   direction (phi, theta); raises EInternalError "SHBasis LM out" for LM >= 25. */
Extended SHBasis(Integer LM, const TVector2 &PhiTheta);
/* Band L and order M (-L..L) of LM. */
void LMDecode(Integer LM, Integer &L, Integer &M);
/* Fills, once per process, the basis value times solid angle of every pixel. */
void InitializeSHBasisMap();
/* SHBasis(LM, direction of the pixel) times its solid angle (InitializeSHBasisMap first). */
Extended SHBasisMap(Integer LM, TCubeMapSide Side, Integer Pixel);
/* Projects CubeMap (values / 255) onto the first SHVector.size() (at most 25) basis
   functions, divided by 4 pi. Calls InitializeSHBasisMap. */
void SHVectorFromCubeMap(std::span<Single> SHVector, const TCubeMapByte &CubeMap);

/* Sphere angles: phi around Z from +X, theta from +Z. */
TVector3 PhiThetaToXYZ(const TVector2 &PhiTheta, Single Radius);
TVector2 XYZToPhiTheta(const TVector3 &V);
/* The unit direction of PhiTheta expressed around Normal as the Z axis. */
TVector3 PhiThetaToXYZ(const TVector2 &PhiTheta, const TVector3 &Normal);

/* Random directions on the hemisphere around +Z (angles as (phi, theta), or vectors),
   with the probability density where given; each draws its uniform numbers from
   Random() in order. */
TVector2 RandomHemisphereUniform();
TVector3 RandomHemisphereUniformXYZ();
TVector2 RandomHemisphereCosine(Single &PDF);
TVector3 RandomHemisphereCosineXYZ(Single &PDF);
TVector2 RandomHemisphereCosinePower(Single N, Single &PDF);
TVector3 RandomHemisphereCosinePowerXYZ(Single N, Single &PDF);

} // namespace zelmar
