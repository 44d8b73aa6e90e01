// The Videoscape GEO reader on fixtures written here (the format has no public samples).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/loaders/geo_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

// Returns a copy of the coordIndex list, since Root owns the nodes the list lives in and goes away
// on return. The casts are unchecked: they rely on the loader putting a Shape with an
// IndexedFaceSet first under the root. Exceptions from LoadGeo pass through to the caller, which
// the invalid-file test depends on.
std::vector<std::int32_t> GeoCoordIndex(const std::string &Text)
{
  TStringStream Stream(Text);
  TX3DNodeOwner<TX3DRootNode> Root(LoadGeo(Stream, "", nullptr));
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  const TInt32List &Index =
      static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value())->FdCoordIndex->Items();
  return std::vector<std::int32_t>(Index.ItemsArray(), Index.ItemsArray() + Index.Count());
}

TEST(GeoLoader, HeadersFansAndWarnings)
{
  const std::string Square = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
  // Polygons come out as triangle fans, each closed by -1: "4 0 1 2 3" gives 0 1 2 and 0 2 3. With
  // the header "4 1 3" indexes count from 1, so "3 1 2 3" gives 0 1 2.
  const struct {
    const char *Name;
    std::string Text;
    std::vector<std::int32_t> Index;
    const char *Warning;
  } Cases[] = {
      {"lower-case 3DG1, fan, trailing colour",
       "3dg1\r\n4\r\n" + Square + "4 0 1 2 3 0x7f\n",
       {0, 1, 2, -1, 0, 2, 3, -1},
       ""},
      {"three-number header is 1-based", "4 1 3\n" + Square + "3 1 2 3\n", {0, 1, 2, -1}, ""},
      {"GOUR, LF CR line ends",
       "GOUR\n\r4\n\r0 0 0\n\r1 0 0\n\r1 1 0\n\r0 1 0\n\r3 0 1 2\n\r",
       {0, 1, 2, -1},
       ""},
      {"two-vertex polygon", "3DG1\n4\n" + Square + "2 0 1\n", {}, "less than 3 vertexes"},
      {"empty last line", "3DG1\n4\n" + Square + "3 0 1 2\n\n", {0, 1, 2, -1}, "Empty line"},
      {"too few indices", "3DG1\n4\n" + Square + "5 0 1 2\n", {}, "Not enough vertex indexes"},
      {"huge polygon count on a short line",
       "3DG1\n4\n" + Square + "2000000000000 0 1 2\n",
       {},
       "Not enough vertex indexes"},
      {"bad index dropped once",
       "3DG1\n4\n" + Square + "3 0 1 9\n3 -1 1 2\n3 1 2 3\n",
       {1, 2, 3, -1},
       "does not exist"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    EXPECT_EQ(GeoCoordIndex(Case.Text), Case.Index);
    if (*Case.Warning) {
      // The count is exact. In the last case two polygons have a bad index, 9 and -1, yet one line
      // is logged for both.
      EXPECT_EQ(Log.CountLines(Case.Warning), 1);
    }
  }
}

TEST(GeoLoader, InvalidFilesGiveClearErrors)
{
  // An empty Message is found in any text, so "bad vertex" asks just for an Exception, whatever it
  // says.
  const struct {
    const char *Name, *Text, *Message;
  } Cases[] = {
      {"two numbers", "4 1\n", "3 numbers"},
      {"bad vertex", "3DG1\n1\n0 zero 0\n", ""},
      {"huge vertex count, few lines", "3DG1\n2000000000\n0 0 0\n", "ends after"},
      {"missing polygons", "1 2 0\n0 0 0\n3 1 1 1\n", "ends after"},
      {"bad count", "3DG1\nmany\n", "not a valid integer"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    try {
      GeoCoordIndex(Case.Text);
      // Reached when the load succeeds. ADD_FAILURE records the failure without leaving the loop,
      // so the later cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

} // namespace
} // namespace zelmar
