// zelmar physics FILE [--seconds N]: loads a transform design with rigid
// bodies into a world, steps its physics headless for N seconds (default 1)
// in frames of 1/60 s, and prints where every body ended up.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/timers.h"
#include "engine/files/component_json_factory.h"
#include "engine/transform/physics_rigid_body.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

class TPhysicsToolRoot : public TZelmarAbstractRootTransform {
public:
  using TZelmarAbstractRootTransform::TZelmarAbstractRootTransform;
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

/* Longest simulated time: an hour of steps stays within a few seconds of work per body. */
constexpr double MaxSeconds = 3600;
constexpr Single FrameSeconds = 1.0f / 60.0f;

void Out(const std::string &S)
{
  std::fwrite(S.data(), 1, S.size(), stdout);
}

std::string Fixed(Single V)
{
  return Format("%.3f", {static_cast<double>(V)});
}

void ShowBodies(const TZelmarTransform &T)
{
  if (TZelmarRigidBody *Body = T.RigidBody()) {
    const TVector3 P = T.Translation();
    const TVector3 V = Body->LinearVelocity();
    Out((T.Name().empty() ? std::string("(unnamed)") : T.Name()) + ": position " + Fixed(P.X) + " " +
        Fixed(P.Y) + " " + Fixed(P.Z) + ", velocity " + Fixed(V.X) + " " + Fixed(V.Y) + " " + Fixed(V.Z) +
        (Body->Dynamic() ? "" : " (not dynamic)") + "\n");
  }
  for (const TZelmarTransform *C : T.Children())
    ShowBodies(*C);
}

} // namespace

int RunPhysics(const TArgs &Args)
{
  const char *Usage = "usage: zelmar physics FILE [--seconds N]";
  std::string FileName;
  double Seconds = 1;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string &A = Args[i];
    if (A == "--seconds" && i + 1 < Args.size()) {
      const std::string &Value = Args[++i];
      char *End = nullptr;
      Seconds = std::strtod(Value.c_str(), &End);
      if (Value.empty() || *End != '\0' || !(Seconds >= 0 && Seconds <= MaxSeconds)) {
        Fail("invalid --seconds \"" + Value + "\" (0 to 3600)");
        return 2;
      }
    } else if (FileName.empty() && !A.empty() && A[0] != '-')
      FileName = A;
    else {
      Fail(Usage);
      return 2;
    }
  }
  if (FileName.empty()) {
    Fail(Usage);
    return 2;
  }
  TComponent Owner(nullptr);
  TComponent *Loaded = ComponentLoad(FileName, &Owner);
  auto *Design = dynamic_cast<TZelmarTransform *>(Loaded);
  if (!Design || dynamic_cast<TZelmarAbstractRootTransform *>(Design)) {
    return Fail(FileName + " is no transform design");
  }
  auto *World = new TPhysicsToolRoot(&Owner);
  World->Add(Design);
  TFramesPerSecond Fps;
  const auto Frames = static_cast<long>(std::lround(Seconds / FrameSeconds));
  // One more frame than the time: the first one starts the simulation without a step.
  for (long i = 0; i <= Frames; ++i) {
    Fps.UpdateStep();
    TRemoveType RemoveMe = rtNone;
    World->Update(i == 0 ? 0 : FrameSeconds, RemoveMe);
  }
  Out("after " + Format("%.3f", {static_cast<double>(Frames) * FrameSeconds}) + " s:\n");
  ShowBodies(*Design);
  return 0;
}

} // namespace zelmar::tool
