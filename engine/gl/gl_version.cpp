/*
 * Turns the strings a driver reports into numbers, a vendor type and flags for driver bugs. The
 * TGenericGLVersion constructor reads the OpenGL version with a TVersionScanner and keeps the
 * remaining text as VendorVersion; TGLVersion then has ParseVendorVersion look there for Mesa and
 * the driver's own version. The Buggy flags come last because they combine these results. Text
 * that does not fit ends the reading early, and the values read so far are kept.
 */
#include "engine/gl/gl_version.h"

#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

bool IsWhite(char c)
{
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

/* Reads the text of a version string. Every reading step either succeeds or leaves
   the rest of the parse to the caller to abandon. */
class TVersionScanner {
public:
  explicit TVersionScanner(const std::string &AText, size_t APosition = 0) : FText(AText), FPos(APosition) {}

  void SkipWhite()
  {
    while (FPos < FText.size() && IsWhite(FText[FPos]))
      ++FPos;
  }
  /* A run of digits into Value; false when there is none or it does not fit. */
  bool ReadNumber(Integer &Value)
  {
    const size_t Start = FPos;
    Int64 n = 0;
    while (FPos < FText.size() && IsDigit(FText[FPos])) {
      n = n * 10 + (FText[FPos] - '0');
      // Checked after each digit, so n stays below about ten times the Integer maximum and cannot
      // overflow Int64. On failure Value is untouched.
      if (n > std::numeric_limits<Integer>::max())
        return false;
      ++FPos;
    }
    if (FPos == Start)
      return false;
    Value = static_cast<Integer>(n);
    return true;
  }
  bool At(char c) const { return FPos < FText.size() && FText[FPos] == c; }
  void Advance() { ++FPos; }
  /* From the position up to the next whitespace; empty when the position is on whitespace. */
  std::string ReadWord()
  {
    const size_t Start = FPos;
    while (FPos < FText.size() && !IsWhite(FText[FPos]))
      ++FPos;
    return FText.substr(Start, FPos - Start);
  }
  /* Moves over characters that are not digits while before the last character. */
  void SkipToDigits()
  {
    // Written as FPos + 1 because size() - 1 would wrap around for an empty text. With no digit
    // ahead the position stops on the last character, where ReadNumber then fails.
    while (FPos + 1 < FText.size() && !IsDigit(FText[FPos]))
      ++FPos;
  }
  std::string Rest() const { return FPos < FText.size() ? FText.substr(FPos) : ""; }

private:
  // A reference, not a copy: the text must outlive the scanner, so ParseVendorVersion holds its
  // substring in a named variable.
  const std::string &FText;
  size_t FPos;
};

bool StartsWithIgnoringCase(const std::string &S, const char *Prefix)
{
  return HasPrefix(Prefix, S, true);
}

} // namespace

// Example: "1.2.3 Mesa 4.5.6" gives Major 1, Minor 2, Release 3 and VendorVersion "Mesa 4.5.6".
// Text whose first non-blank character is not a digit stops at the first step, and VendorVersion
// is not filled.
TGenericGLVersion::TGenericGLVersion(const std::string &AVersionString) : VersionString(AVersionString)
{
  TVersionScanner s(VersionString);
  s.SkipWhite();
  if (!s.ReadNumber(Major))
    return;
  s.SkipWhite();
  if (!s.At('.'))
    return;
  s.Advance();
  s.SkipWhite();
  if (!s.ReadNumber(Minor))
    return;
  ReleaseExists = s.At('.');
  if (ReleaseExists) {
    s.Advance();
    if (!s.ReadNumber(Release))
      return;
  }
  s.SkipWhite();
  VendorVersion = s.Rest();
}

bool TGenericGLVersion::AtLeast(Integer AMajor, Integer AMinor) const
{
  // Minor counts only when the majors are equal: 3.1 is at least 2.5.
  return Major > AMajor || (Major == AMajor && Minor >= AMinor);
}

std::string VendorTypeToStr(TGLVendorType VendorType)
{
  switch (VendorType) {
  case gvOther:
    return "Other";
  case gvATI:
    return "ATI";
  case gvNvidia:
    return "Nvidia";
  case gvIntel:
    return "Intel";
  case gvImaginationTechnologies:
    return "Imagination Technologies";
  case gvQualcomm:
    return "Qualcomm";
  case gvArm:
    return "Arm";
  }
  throw EInternalError("VendorTypeToStr: VendorType?");
}

TGLVersion::TGLVersion(const std::string &AVersionString, const std::string &AVendor,
                       const std::string &ARenderer)
    : TGenericGLVersion(AVersionString)
{
  if (VersionString.empty())
    throw Exception("Cannot initialize TGLVersion before OpenGL context is open");
  // Has to run before the flags below, which read Mesa, VendorMajor and VendorMinor.
  ParseVendorVersion();
  Vendor = AVendor;
  Renderer = ARenderer;

  if (StartsWithIgnoringCase(Vendor, "NVIDIA"))
    VendorType = gvNvidia;
  else if (Vendor == "ATI Technologies Inc." || Vendor == "ATI")
    VendorType = gvATI;
  else if (StartsWithIgnoringCase(Vendor, "Intel"))
    VendorType = gvIntel;
  else if (Vendor == "Imagination Technologies")
    VendorType = gvImaginationTechnologies;
  else if (Vendor == "Qualcomm")
    VendorType = gvQualcomm;
  else if (SameTexts(Vendor, "Arm", true))
    VendorType = gvArm;
  else
    VendorType = gvOther;

  Fglrx = VendorType == gvATI;
  BuggySwapNonStandardViewport = Fglrx;
  // VendorRelease is not tested, so each 8.0 release of Mesa matches.
  BuggyDepth32 = Mesa && VendorMajor == 8 && VendorMinor == 0 && Vendor == "VMware, Inc." &&
                 StartsWithIgnoringCase(Renderer, "Gallium 0.4 on llvmpipe");
  // VendorMajor is Mesa's version, Major that of OpenGL: GL 3.x on Mesa 10.x.
  BuggyGLSLFrontFacing = Mesa && VendorMajor == 10 && Major == 3;
}

// Handles two layouts. In text wholly in parentheses, such as "(1.2 Mesa 4.5)", the first word is
// dropped, the second must be Mesa, and 4 and 5 are read. Otherwise an optional profile prefix is
// skipped, the first word is compared with Mesa, and the next digits are taken as the driver
// version for any vendor: "NVIDIA 45.6" gives 45, 6 and release 0.
void TGLVersion::ParseVendorVersion()
{
  const std::string &V = VendorVersion;
  // Stops at the first missing major or minor part, leaving the later fields as they were.
  auto ReadVendorNumbers = [this](TVersionScanner &s) {
    s.SkipWhite();
    if (!s.ReadNumber(VendorMajor))
      return;
    s.SkipWhite();
    if (!s.At('.'))
      return;
    s.Advance();
    s.SkipWhite();
    if (!s.ReadNumber(VendorMinor))
      return;
    s.SkipWhite();
    if (s.At('.')) {
      s.Advance();
      s.SkipWhite();
      s.ReadNumber(VendorRelease);
    } else
      VendorRelease = 0;
  };

  if (V.size() >= 2 && V.front() == '(' && V.back() == ')') {
    const std::string Inner = V.substr(1, V.size() - 2);
    TVersionScanner s(Inner);
    s.ReadWord();
    s.SkipWhite();
    Mesa = SameTexts(s.ReadWord(), "Mesa", true);
    if (Mesa)
      ReadVendorNumbers(s);
    return;
  }

  const char *Compatibility = "(Compatibility Profile)";
  const bool HasCompatibility = StartsWithIgnoringCase(V, Compatibility);
  TVersionScanner s(V, HasCompatibility ? std::char_traits<char>::length(Compatibility) : 0);
  if (HasCompatibility)
    s.SkipWhite();
  Mesa = SameTexts(s.ReadWord(), "Mesa", true);
  s.SkipToDigits();
  ReadVendorNumbers(s);
}

} // namespace zelmar
