/*
 * Checks how the version, vendor and renderer texts of a driver are taken apart into numbers, a
 * vendor type and flags for driver bugs. The strings are passed in by hand, so no context is
 * needed. A table runs whole version strings through the parser, and the smaller tests cover text
 * that does not parse, version comparison, vendor names and the limits of one depth-buffer flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_version.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// One row holds the two input strings followed by the expected results. Rows are filled by
// position, so a new field needs a value at the same place in each of them.
struct TVersionCase {
  const char *Version;
  const char *Vendor;
  Integer Major, Minor;
  // Tells 4.6.0, which has a release of 0, from 4.6, which has none; Release is 0 for both.
  bool ReleaseExists;
  Integer Release;
  // What follows the version number, without the spaces in between.
  const char *VendorVersion;
  bool Mesa;
  // Taken from the vendor text, so "(2.1 Mesa 7.0.4)" gives 7, 0, 4 and not the repeated 2.1.
  Integer VendorMajor, VendorMinor, VendorRelease;
  TGLVendorType VendorType;
  bool BuggyGLSLFrontFacing;
};

// Some rows are there for odd spacing. "4 . 1" still gives 4 and 1, but in "4.1 . 2" the second
// dot starts the vendor text, so there is no release and the 2 becomes the vendor's major number.
const TVersionCase VersionCases[] = {
    {"4.6.0 NVIDIA 535.54.03", "NVIDIA Corporation", 4, 6, true, 0, "NVIDIA 535.54.03", false, 535, 54, 3,
     gvNvidia, false},
    {"4.6 (Compatibility Profile) Mesa 23.0.4", "Mesa", 4, 6, false, 0, "(Compatibility Profile) Mesa 23.0.4",
     true, 23, 0, 4, gvOther, false},
    {"2.1 (2.1 Mesa 7.0.4)", "Tungsten Graphics, Inc", 2, 1, false, 0, "(2.1 Mesa 7.0.4)", true, 7, 0, 4,
     gvOther, false},
    {"3.0 Mesa 10.1.3", "Intel Open Source Technology Center", 3, 0, false, 0, "Mesa 10.1.3", true, 10, 1, 3,
     gvIntel, true},
    {"3.3 Mesa 10.0", "X.Org", 3, 3, false, 0, "Mesa 10.0", true, 10, 0, 0, gvOther, true},
    {"4.5 Mesa 10.1", "X.Org", 4, 5, false, 0, "Mesa 10.1", true, 10, 1, 0, gvOther, false},
    {"4.1 . 2", "ATI Technologies Inc.", 4, 1, false, 0, ". 2", false, 2, 0, 0, gvATI, false},
    {"4 . 1", "Intel", 4, 1, false, 0, "", false, 0, 0, 0, gvIntel, false},
    {"abc", "ARM", 0, 0, false, 0, "", false, 0, 0, 0, gvArm, false},
    {"4.5 (Core Profile) Mesa 22.3.6", "Mesa/X.org", 4, 5, false, 0, "(Core Profile) Mesa 22.3.6", false, 22,
     3, 6, gvOther, false},
    {" \t4.0.12 ", "Qualcomm", 4, 0, true, 12, "", false, 0, 0, 0, gvQualcomm, false},
};

} // namespace

TEST(GLVersion, ParsesEveryListedVersionString)
{
  for (const TVersionCase &c : VersionCases) {
    SCOPED_TRACE(c.Version);
    const TGLVersion v(c.Version, c.Vendor, "renderer");
    EXPECT_EQ(v.VersionString, c.Version);
    EXPECT_EQ(v.Major, c.Major);
    EXPECT_EQ(v.Minor, c.Minor);
    EXPECT_EQ(v.ReleaseExists, c.ReleaseExists);
    EXPECT_EQ(v.Release, c.Release);
    EXPECT_EQ(v.VendorVersion, c.VendorVersion);
    EXPECT_EQ(v.Mesa, c.Mesa);
    EXPECT_EQ(v.VendorMajor, c.VendorMajor);
    EXPECT_EQ(v.VendorMinor, c.VendorMinor);
    EXPECT_EQ(v.VendorRelease, c.VendorRelease);
    EXPECT_EQ(v.VendorType, c.VendorType);
    EXPECT_EQ(v.BuggyGLSLFrontFacing, c.BuggyGLSLFrontFacing);
    // These two flags follow from the vendor type alone, so the table has no column for them.
    EXPECT_EQ(v.Fglrx, c.VendorType == gvATI);
    EXPECT_EQ(v.BuggySwapNonStandardViewport, c.VendorType == gvATI);
  }
}

TEST(GLVersion, UnparsableTextIsNoError)
{
  const TGenericGLVersion v("abc");
  EXPECT_EQ(v.Major, 0);
  // Text without a number counts as 0.0, so it fails a check for any real version.
  EXPECT_FALSE(v.AtLeast(1, 2));
  EXPECT_TRUE(v.AtLeast(0, 0));
  // A number too large for 32 bits stops the parse where it stands.
  const TGenericGLVersion big("4.99999999999 rest");
  EXPECT_EQ(big.Major, 4);
  // The major number read before the overflow is kept, while the minor stays 0 and the rest of the
  // text is not taken as vendor text.
  EXPECT_EQ(big.Minor, 0);
  EXPECT_EQ(big.VendorVersion, "");
  // A release dot without digits.
  const TGenericGLVersion dot("2.1. x");
  EXPECT_TRUE(dot.ReleaseExists);
  EXPECT_EQ(dot.Release, 0);
  EXPECT_EQ(dot.VendorVersion, "");
}

TEST(GLVersion, EmptyVersionRaises)
{
  // Only empty text raises, because it means that no context has supplied a version yet;
  // unreadable text such as "abc" does not.
  EXPECT_EQ(MessageOf<Exception>([] { TGLVersion("", "v", "r"); }),
            "Cannot initialize TGLVersion before OpenGL context is open");
}

TEST(GLVersion, AtLeastComparesMajorThenMinor)
{
  const TGenericGLVersion v("3.3.9");
  EXPECT_TRUE(v.AtLeast(3, 3));
  // The minor number counts only when the major ones are equal, so 3.3 passes for 2.9 although 3
  // is less than 9.
  EXPECT_TRUE(v.AtLeast(2, 9));
  EXPECT_FALSE(v.AtLeast(3, 4));
  EXPECT_FALSE(v.AtLeast(4, 0));
}

TEST(GLVersion, VendorTypes)
{
  // Matching differs by vendor: "ati" in lower case is not recognised but "nvidia corp" is, and
  // ARM is accepted in either case only as the whole name, so "Arm Ltd" is not.
  const std::pair<const char *, TGLVendorType> Cases[] = {
      {"ati", gvOther},
      {"ATI", gvATI},
      {"ATI Technologies Inc.", gvATI},
      {"nvidia corp", gvNvidia},
      {"ARM", gvArm},
      {"arm", gvArm},
      {"Arm Ltd", gvOther},
      {"Intel Inc.", gvIntel},
      {"Imagination Technologies", gvImaginationTechnologies},
      {"imagination technologies", gvOther},
      {"Qualcomm", gvQualcomm},
      {"VMware, Inc.", gvOther},
  };
  for (const auto &[Vendor, Type] : Cases) {
    SCOPED_TRACE(Vendor);
    EXPECT_EQ(TGLVersion("1.0", Vendor, "").VendorType, Type);
  }
  EXPECT_EQ(VendorTypeToStr(gvImaginationTechnologies), "Imagination Technologies");
  EXPECT_EQ(VendorTypeToStr(gvOther), "Other");
  EXPECT_EQ(VendorTypeToStr(gvNvidia), "Nvidia");
}

TEST(GLVersion, BuggyDepth32OnlyOnOldLlvmpipe)
{
  // The flag needs three things at once: Mesa older than 8.1, the exact vendor "VMware, Inc." and
  // llvmpipe, in any case, in the renderer. The last three checks each break one of them.
  EXPECT_TRUE(
      TGLVersion("2.1 Mesa 8.0.4", "VMware, Inc.", "Gallium 0.4 on llvmpipe (LLVM 0x300)").BuggyDepth32);
  EXPECT_TRUE(TGLVersion("2.1 Mesa 8.0", "VMware, Inc.", "gallium 0.4 ON LLVMPIPE").BuggyDepth32);
  EXPECT_FALSE(TGLVersion("2.1 Mesa 8.1", "VMware, Inc.", "Gallium 0.4 on llvmpipe").BuggyDepth32);
  EXPECT_FALSE(TGLVersion("2.1 Mesa 8.0", "VMware", "Gallium 0.4 on llvmpipe").BuggyDepth32);
  EXPECT_FALSE(TGLVersion("2.1 Mesa 8.0", "VMware, Inc.", "Gallium 0.4 on softpipe").BuggyDepth32);
}
