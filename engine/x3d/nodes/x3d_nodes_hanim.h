#pragma once
// The nodes of the X3D H-Anim component and the VRML 97 H-Anim type names, generated
// from tables/hanim.txt; behaviour in x3d_nodes_hanim.cpp (joint transforms, CPU skin
// deformation of the humanoid) and the CPU skinning step of the Skin node in
// x3d_nodes_hanim_skin.cpp.

#include <cstdint>
#include <span>
#include <string>

#include "engine/math/vectors.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_hanim_generated.h"

namespace zelmar {

/* CPU skinning of one geometry, as the Skin node does it: point I of Out := M applied to
   BindPose[I], M = w0 * JointMatrices[j0] + ... + w3 * JointMatrices[j3] with the weights
   Weights[I] and the joint indices Joints[4I .. 4I+3] (weights not normalised). A vertex
   whose four weights are all 0 follows joint 0 (warning once, through ZeroWeightsWarned).
   False, with one warning naming GeometryName and Out left alone, when the counts do not
   fit (Weights and Out as many as BindPose, Joints four times that) or a joint index is
   negative or not below the number of joint matrices. */
bool SkinPointsOnCpu(std::span<const TMatrix4> JointMatrices, std::span<const TVector4> Weights,
                     std::span<const std::int32_t> Joints, std::span<const TVector3> BindPose,
                     std::span<TVector3> Out, const std::string &GeometryName, bool &ZeroWeightsWarned);

/* The vertex directions that go with the points, skinned by the same matrices: normal I
   := M applied to BindNormals[I] as a direction (the 3x3 part, not re-normalised);
   tangent I := (M applied to BindTangents[I]'s XYZ as a direction, its W kept). Either
   pair may be empty (not skinned); a non-empty pair has as many items as BindPose. */
struct TSkinnedDirections {
  std::span<const TVector3> BindNormals;
  std::span<TVector3> Normals;
  std::span<const TVector4> BindTangents;
  std::span<TVector4> Tangents;
};

/* As SkinPointsOnCpu, skinning Directions too (false, all left alone, also when a
   non-empty pair of Directions has another count than BindPose). */
bool SkinVerticesOnCpu(std::span<const TMatrix4> JointMatrices, std::span<const TVector4> Weights,
                       std::span<const std::int32_t> Joints, std::span<const TVector3> BindPose,
                       std::span<TVector3> Out, const TSkinnedDirections &Directions,
                       const std::string &GeometryName, bool &ZeroWeightsWarned);

} // namespace zelmar
