#include "engine/x3d/nodes/x3d_nodes_hanim.h"

#include <cstddef>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace zelmar {

bool SkinPointsOnCpu(std::span<const TMatrix4> JointMatrices, std::span<const TVector4> Weights,
                     std::span<const std::int32_t> Joints, std::span<const TVector3> BindPose,
                     std::span<TVector3> Out, const std::string &GeometryName, bool &ZeroWeightsWarned)
{
  const std::size_t Count = BindPose.size();
  if (Weights.size() != Count || Joints.size() / 4 != Count || Joints.size() % 4 != 0 ||
      Out.size() != Count || (Count != 0 && JointMatrices.empty())) {
    WriteWarning(
        "", Format("Cannot animate using skin geometry %s, JOINTS_0 and WEIGHTS_0 information for the mesh "
                   "not provided or has invalid size",
                   {GeometryName}));
    return false;
  }
  // All indices first, so that a bad one leaves the whole geometry untouched.
  const auto JointCount = static_cast<std::int64_t>(JointMatrices.size());
  for (std::size_t I = 0; I < Joints.size(); ++I)
    if (Joints[I] < 0 || Joints[I] >= JointCount) {
      WriteWarning(
          "", Format("Cannot animate using skin geometry %s, joint index %d (of vertex %d) is outside the "
                     "%d joints",
                     {GeometryName, Joints[I], static_cast<Int64>(I / 4), JointCount}));
      return false;
    }
  for (std::size_t I = 0; I < Count; ++I) {
    const TVector4 &W = Weights[I];
    TMatrix4 M;
    if (W.X == 0 && W.Y == 0 && W.Z == 0 && W.W == 0) {
      M = JointMatrices[0];
      if (!ZeroWeightsWarned) {
        ZeroWeightsWarned = true;
        WriteWarning(
            "", "Encountered a vertex with zero weights, transforming it with weight 1 by the joint number "
                "0. This is workarounding known Blender < 3.2 bug. We recommend to upgrade to Blender 3.2 "
                "or newer and use \"Vertex Groups\" instead of \"Bone Envelopes\" at \"Armature\" modifier "
                "to avoid this issue.");
      }
    } else {
      const std::int32_t *J = &Joints[4 * I];
      M = JointMatrices[std::size_t(J[3])] * W.W + JointMatrices[std::size_t(J[2])] * W.Z +
          JointMatrices[std::size_t(J[1])] * W.Y + JointMatrices[std::size_t(J[0])] * W.X;
    }
    Out[I] = M.MultPoint(BindPose[I]);
  }
  return true;
}

} // namespace zelmar
