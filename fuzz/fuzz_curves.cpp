// The curves XML file read into a curve list, every curve sampled and boxed, the
// list written back and read again. The file lives in memory (the "fuzz" URL
// protocol); http, https and file are unregistered.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/url_protocols.h"
#include "engine/x3d/extras/x3d_curves.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

TZelmarMemoryFileSystem *Files = nullptr;

bool Finite(const TVector3 &V)
{
  return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

void Check(TCurveList &List)
{
  for (Integer I = 0; I < List.Count(); ++I) {
    TCurve *Curve = List.Items(I);
    const TBox3D Box = Curve->BoundingBox();
    auto *Bezier = dynamic_cast<TPiecewiseCubicBezier *>(Curve);
    if (!Bezier)
      continue;
    ZELMAR_FUZZ_CHECK(
        Bezier->BezierCurves().size() ==
        (Bezier->ControlPoints().Count() > 2 ? std::size_t(Bezier->ControlPoints().Count() - 1) : 0));
    bool FiniteBox = Finite(Box.Data[0]) && Finite(Box.Data[1]);
    for (Cardinal K = 0; K <= 8; ++K)
      try {
        const TVector3 P = Curve->PointOfSegment(K, 8);
        // The box holds the control points and the inner points, so the whole curve.
        if (FiniteBox && Finite(P) && Bezier->ControlPoints().Count() > 2)
          ZELMAR_FUZZ_CHECK(Box.Enlarged(Box.MaxSize(true, 1) * 1e-3f + 1e-3f).Contains(P));
      } catch (const Exception &) {
      }
    // The hull is a quadratic gift wrap: only for small curves.
    if (Bezier->ControlPoints().Count() <= 256)
      ZELMAR_FUZZ_CHECK(Bezier->ConvexHull()->Count() <= Bezier->ConvexHullPoints().Count());
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().XmlMaxReadSize = 1 << 20;
  for (const char *Protocol : {"http", "https", "file"})
    if (IsRegisteredUrlProtocol(Protocol))
      UnregisterUrlProtocol(Protocol);
  Files = new TZelmarMemoryFileSystem(); // lives as long as the process
  Files->RegisterUrlProtocol("fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  TReadOnlyMemoryStream Stream(Data, static_cast<Int64>(Size));
  Files->StoreFile("curves.xml", Stream);
  TCurveList List;
  try {
    List.LoadFromFile("fuzz:/curves.xml");
  } catch (const Exception &) {
  }
  Check(List);
  List.SaveToFile("fuzz:/again.xml");
  TCurveList Again;
  Again.LoadFromFile("fuzz:/again.xml");
  ZELMAR_FUZZ_CHECK(Again.Count() == List.Count());
  return 0;
}
