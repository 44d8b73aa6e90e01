// PNG through libpng opened at run time. libpng's headers give the types and
// constants only; every entry point is resolved from the opened library.
//
// libpng reports errors through a callback that must not return. Ours records
// the message and jumps back (png_longjmp) to a setjmp taken in one of the small
// "guarded" functions below, which own no destructible objects. A stream error
// inside a read or write callback is kept as an exception_ptr and raised after
// libpng has returned, so no C++ exception ever crosses libpng's frames.

#include "engine/images/png_image.h"

#include <csetjmp>
#include <cstring>
#include <exception>
#include <vector>

#include <png.h>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/dyn_lib.h"
#include "engine/images/image_budget.h"

namespace zelmar {

namespace {

// One list drives both the fields of TPngFunctions and their lookup in InitializePngLibrary, so a
// function added here is declared and resolved together. Each name listed is mandatory, because
// the lookup runs with seRaise.
#define ZELMAR_PNG_FUNCTIONS(X)                                                                              \
  X(png_access_version_number)                                                                               \
  X(png_create_read_struct)                                                                                  \
  X(png_create_write_struct)                                                                                 \
  X(png_create_info_struct)                                                                                  \
  X(png_set_read_fn)                                                                                         \
  X(png_set_write_fn)                                                                                        \
  X(png_get_io_ptr)                                                                                          \
  X(png_get_error_ptr)                                                                                       \
  X(png_set_longjmp_fn)                                                                                      \
  X(png_longjmp)                                                                                             \
  X(png_set_user_limits)                                                                                     \
  X(png_set_keep_unknown_chunks)                                                                             \
  X(png_read_info)                                                                                           \
  X(png_get_image_width)                                                                                     \
  X(png_get_image_height)                                                                                    \
  X(png_get_bit_depth)                                                                                       \
  X(png_get_color_type)                                                                                      \
  X(png_get_valid)                                                                                           \
  X(png_get_bKGD)                                                                                            \
  X(png_set_interlace_handling)                                                                              \
  X(png_set_palette_to_rgb)                                                                                  \
  X(png_set_rgb_to_gray_fixed)                                                                               \
  X(png_set_gray_to_rgb)                                                                                     \
  X(png_set_background)                                                                                      \
  X(png_set_strip_alpha)                                                                                     \
  X(png_set_tRNS_to_alpha)                                                                                   \
  X(png_set_filler)                                                                                          \
  X(png_read_update_info)                                                                                    \
  X(png_get_rowbytes)                                                                                        \
  X(png_read_image)                                                                                          \
  X(png_read_end)                                                                                            \
  X(png_destroy_read_struct)                                                                                 \
  X(png_set_IHDR)                                                                                            \
  X(png_write_info)                                                                                          \
  X(png_write_image)                                                                                         \
  X(png_write_end)                                                                                           \
  X(png_destroy_write_struct)

struct TPngFunctions {
// The type is taken from the declaration in png.h. The leading :: is needed because the field has
// the same name as the function.
#define ZELMAR_PNG_FIELD(Name) decltype(&::Name) Name = nullptr;
  ZELMAR_PNG_FUNCTIONS(ZELMAR_PNG_FIELD)
#undef ZELMAR_PNG_FIELD
  decltype(&::png_set_expand_gray_1_2_4_to_8) png_set_expand_gray_1_2_4_to_8 = nullptr;
};

// All module state lives here. The pointers in Fn are valid only while PngLibrary stays open, so
// the two must be cleared together.
struct TPngState {
  std::unique_ptr<TDynLib> PngLibrary, ZLibrary;
  TPngFunctions Fn;
  std::string Version;
  Cardinal Major = 0, Minor = 0, Release = 0;
  bool FailureLogged = false;
  // Zero means no override, and the number then comes from the library itself.
  Cardinal VersionOverride = 0;
};

TGlobalOwner<TPngState> PngState;

/* Made on first use, freed by FinalizePngLibrary. */
TPngState &Png()
{
  // Even a simple query such as PngLibraryAvailable creates the state. A call after
  // FinalizePngLibrary starts again from empty fields.
  if (!PngState)
    PngState = std::make_unique<TPngState>();
  return *PngState;
}

/* Per-call context: the io pointer and the error pointer of libpng. */
struct TPngContext {
  // Png and Info belong to libpng and are released by TPngStructs; Stream is borrowed from the
  // caller.
  png_structp Png;
  png_infop Info;
  TStream *Stream;
  std::exception_ptr Pending; // stream error raised in a callback
  char Message[512];
  bool Failed;
};

void PngErrorCallback(png_structp P, png_const_charp Message)
{
  // The context is fetched through the error pointer given to the create call, since libpng passes
  // nothing but its own struct.
  TPngContext *C = static_cast<TPngContext *>(Png().Fn.png_get_error_ptr(P));
  std::strncpy(C->Message, Message ? Message : "", sizeof(C->Message) - 1);
  // strncpy adds no terminator when the text fills the space, so the last byte is set by hand.
  // Longer messages are cut to 511 characters.
  C->Message[sizeof(C->Message) - 1] = 0;
  C->Failed = true;
  // Control goes to the setjmp of the guarded function now running, which then returns false. The
  // jump skips libpng's frames without unwinding them.
  Png().Fn.png_longjmp(P, 1);
}

void PngWarningCallback(png_structp, png_const_charp Message)
{
  // This one message is dropped by exact text; other warnings are logged and decoding goes on.
  if (std::strcmp(Message, "iCCP: known incorrect sRGB profile") == 0)
    return;
  try {
    WriteWarning("PNG", Message);
  } catch (...) {
    // A warning that cannot be logged is dropped: nothing may leave into libpng.
  }
}

[[noreturn]] void FailFromCallback(png_structp P, TPngContext *C)
{
  // The text is a placeholder: RaiseFailure prefers the stored exception, so the caller sees the
  // original stream error.
  std::strcpy(C->Message, "stream error");
  C->Failed = true;
  Png().Fn.png_longjmp(P, 1);
  // The jump is made through a function pointer, so the compiler is told explicitly that control
  // does not come back.
  __builtin_unreachable();
}

void PngReadCallback(png_structp P, png_bytep Data, png_size_t Length)
{
  TPngContext *C = static_cast<TPngContext *>(Png().Fn.png_get_io_ptr(P));
  bool Ok = true;
  try {
    C->Stream->ReadBuffer(Data, Int64(Length));
  } catch (...) {
    // The exception is only stored here, and the jump waits until the handler has ended. Jumping
    // from inside the catch block would leave the handler without finishing it.
    C->Pending = std::current_exception();
    Ok = false;
  }
  if (!Ok)
    FailFromCallback(P, C);
}

void PngWriteCallback(png_structp P, png_bytep Data, png_size_t Length)
{
  TPngContext *C = static_cast<TPngContext *>(Png().Fn.png_get_io_ptr(P));
  bool Ok = true;
  try {
    C->Stream->WriteBuffer(Data, Int64(Length));
  } catch (...) {
    C->Pending = std::current_exception();
    Ok = false;
  }
  if (!Ok)
    FailFromCallback(P, C);
}

// Deliberately empty, but still passed to libpng: given a null flush function, libpng would use
// its default, which treats the io pointer as a FILE.
void PngFlushCallback(png_structp) {}

// This has to be a macro, because setjmp is valid only while the function that called it is still
// active, and a helper function would already have returned. For the same reason each guarded
// function takes its own setjmp before its first libpng call that can fail.
#define ZELMAR_PNG_SETJMP(C)                                                                                 \
  setjmp(*Png().Fn.png_set_longjmp_fn((C)->Png, std::longjmp, sizeof(std::jmp_buf)))

bool GuardedReadInfo(TPngContext *C, png_uint_32 MaxWidth, png_uint_32 MaxHeight)
{
  if (ZELMAR_PNG_SETJMP(C))
    return false;
  const TPngFunctions &F = Png().Fn;
  // The limits must be set before png_read_info, which parses the header and fails there if either
  // side is too large.
  F.png_set_user_limits(C->Png, MaxWidth, MaxHeight);
  // Chunks whose whole data libpng buffers at the size their header claims (a few bytes
  // of file can ask for 2 GiB); the loader reads none of them, so libpng skips them.
  static const png_byte Skipped[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf";
  // Each entry is four letters and a zero byte, the last zero being the literal's own terminator.
  // Seven names take 35 bytes, and 35 / 5 gives the count of 7.
  F.png_set_keep_unknown_chunks(C->Png, PNG_HANDLE_CHUNK_NEVER, Skipped, int(sizeof(Skipped) / 5));
  F.png_set_read_fn(C->Png, C, PngReadCallback);
  F.png_read_info(C->Png, C->Info);
  return true;
}

/* Transformation requests, decided without libpng calls. */
enum : unsigned {
  // Single bits, so that several requests can be gathered in one Ops value and carried out
  // together by GuardedTransform.
  ptPaletteToRGB = 1,
  ptRGBToGray = 2,
  ptExpandGray = 4,
  ptGrayToRGB = 8,
  ptBackground = 16,
  ptStripAlpha = 32,
  ptTRNSToAlpha = 64,
  ptFiller8 = 128,
  ptFiller16 = 256,
};

bool GuardedTransform(TPngContext *C, unsigned Ops, png_color_16p Background, png_size_t *RowBytes)
{
  if (ZELMAR_PNG_SETJMP(C))
    return false;
  const TPngFunctions &F = Png().Fn;
  // Requested for every image, so that libpng combines the passes of an interlaced file into
  // complete rows.
  F.png_set_interlace_handling(C->Png);
  if (Ops & ptPaletteToRGB)
    F.png_set_palette_to_rgb(C->Png);
  // The 1 asks for a silent conversion even where colour is lost, and the negative weights select
  // libpng's default red and green coefficients.
  if (Ops & ptRGBToGray)
    F.png_set_rgb_to_gray_fixed(C->Png, 1, -1, -1);
  if (Ops & ptExpandGray)
    F.png_set_expand_gray_1_2_4_to_8(C->Png);
  if (Ops & ptGrayToRGB)
    F.png_set_gray_to_rgb(C->Png);
  // The fifth argument is 1 because the background colour is given in the file's own pixel format
  // and has to be expanded along with the pixels.
  if (Ops & ptBackground)
    F.png_set_background(C->Png, Background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  if (Ops & ptStripAlpha)
    F.png_set_strip_alpha(C->Png);
  if (Ops & ptTRNSToAlpha)
    F.png_set_tRNS_to_alpha(C->Png);
  // The filler goes after the colours and has all bits set, so it serves as fully opaque alpha.
  // The value has to match the sample size, one byte or two.
  if (Ops & (ptFiller8 | ptFiller16))
    F.png_set_filler(C->Png, (Ops & ptFiller8) ? 0xFF : 0xFFFF, PNG_FILLER_AFTER);
  // This must follow all the requests above: it recalculates the info struct for the transformed
  // output, so the row size read next describes what png_read_image will deliver.
  F.png_read_update_info(C->Png, C->Info);
  *RowBytes = F.png_get_rowbytes(C->Png, C->Info);
  return true;
}

bool GuardedReadImage(TPngContext *C, png_bytepp Rows)
{
  if (ZELMAR_PNG_SETJMP(C))
    return false;
  // Rows must hold one pointer per image row, each to at least the row size reported by
  // GuardedTransform.
  Png().Fn.png_read_image(C->Png, Rows);
  // Reads the rest of the file after the pixels. A file cut off at this point still fails,
  // although all rows have arrived.
  Png().Fn.png_read_end(C->Png, nullptr);
  return true;
}

bool GuardedWrite(TPngContext *C, png_uint_32 Width, png_uint_32 Height, int ColorType, int Interlace,
                  png_bytepp Rows)
{
  if (ZELMAR_PNG_SETJMP(C))
    return false;
  const TPngFunctions &F = Png().Fn;
  F.png_set_write_fn(C->Png, C, PngWriteCallback, PngFlushCallback);
  // The depth is fixed at 8 bits per sample, which is why the caller accepts just the four byte
  // formats.
  F.png_set_IHDR(C->Png, C->Info, Width, Height, 8, ColorType, Interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  F.png_write_info(C->Png, C->Info);
  F.png_write_image(C->Png, Rows);
  F.png_write_end(C->Png, nullptr);
  return true;
}

/* After a guarded function failed: the stream's error, or libpng's message. */
[[noreturn]] void RaiseFailure(TPngContext &C)
{
  // The stream error takes precedence, as the libpng failure is merely its consequence.
  if (C.Pending)
    std::rethrow_exception(C.Pending);
  throw EInvalidPNG(std::string("PNG error ") + C.Message);
}

/* The version number the checks use. */
Cardinal VersionNumber()
{
  return Png().VersionOverride ? Png().VersionOverride : Cardinal(Png().Fn.png_access_version_number());
}

// Transformation state of the reader.
struct TPngTransformState {
  int ColorType;
  int BitDepth;
  bool HasTRNS;
  unsigned Ops;
  bool UseBackground;
};

void ExpandPalette(TPngTransformState &S)
{
  if (!(S.ColorType & PNG_COLOR_MASK_PALETTE))
    return;
  S.Ops |= ptPaletteToRGB;
  if (S.HasTRNS) {
    // The palette's transparency is expanded together with its colours, so the result is already
    // RGB with alpha. Clearing HasTRNS keeps TRNSToAlpha from requesting it again.
    S.ColorType = 6;
    S.HasTRNS = false;
  } else
    S.ColorType = 2;
  // Palette entries are 8 bits per component, whatever the depth of the indexes.
  S.BitDepth = 8;
}

void ExpandGray(TPngTransformState &S)
{
  // Samples of 8 or 16 bits are already whole bytes; gray of 1, 2 or 4 bits needs expansion.
  if (S.BitDepth >= 8)
    return;
  // This function is optional when the library is opened, so its absence shows up here, and only
  // for images that need it.
  if (!Png().Fn.png_set_expand_gray_1_2_4_to_8)
    throw EPngTransformError(
        "Your png library doesn't have png_set_expand_gray_1_2_4_to_8, needed to handle this image");
  S.Ops |= ptExpandGray;
  S.BitDepth = 8;
}

void ToGrayscale(TPngTransformState &S)
{
  // The colour bit goes first, so that ExpandGray then works on a format described as gray.
  if (S.ColorType & PNG_COLOR_MASK_COLOR) {
    S.Ops |= ptRGBToGray;
    S.ColorType &= ~PNG_COLOR_MASK_COLOR;
  }
  ExpandGray(S);
}

void ToRGB(TPngTransformState &S)
{
  // A palette type also carries the colour bit and would return here unconverted, so ExpandPalette
  // has to run before this.
  if (S.ColorType & PNG_COLOR_MASK_COLOR)
    return;
  ExpandGray(S);
  S.Ops |= ptGrayToRGB;
  S.ColorType |= PNG_COLOR_MASK_COLOR;
}

void StripAlpha(TPngTransformState &S)
{
  if (!(S.ColorType & PNG_COLOR_MASK_ALPHA))
    return;
  // With a background colour in the file, translucent pixels are blended onto it; without one, the
  // alpha samples are simply discarded.
  S.Ops |= S.UseBackground ? ptBackground : ptStripAlpha;
  S.ColorType &= ~PNG_COLOR_MASK_ALPHA;
}

void TRNSToAlpha(TPngTransformState &S)
{
  if (S.HasTRNS && !(S.ColorType & PNG_COLOR_MASK_ALPHA)) {
    S.Ops |= ptTRNSToAlpha;
    S.HasTRNS = false;
  }
}

void AddAlpha(TPngTransformState &S)
{
  if (S.ColorType & PNG_COLOR_MASK_ALPHA)
    return;
  // The filler width follows the depth at this moment, so this must run after the steps that raise
  // BitDepth to 8.
  S.Ops |= S.BitDepth <= 8 ? ptFiller8 : ptFiller16;
  S.ColorType |= PNG_COLOR_MASK_ALPHA;
}

bool IsFloatClass(TImageClass C)
{
  // Compares for these exact classes. They are the ones filled from 16-bit samples, so the answer
  // decides how the loader reads its rows.
  return C == TGrayscaleFloatImage::StaticClass() || C == TGrayscaleAlphaFloatImage::StaticClass() ||
         C == TRGBFloatImage::StaticClass() || C == TRGBAlphaFloatImage::StaticClass();
}

/* Owns libpng's read or write structures for one call. */
class TPngStructs {
public:
  // C must outlive this object, as the destructor uses its pointers. The loader and the saver
  // declare the context first for that reason.
  TPngStructs(TPngContext &C, bool Write) : FC(C), FWrite(Write) {}
  ~TPngStructs()
  {
    // Runs on every way out, including the exceptions from RaiseFailure. Info may still be null if
    // its creation failed, and then just the main struct is passed.
    if (!FC.Png)
      return;
    if (FWrite)
      Png().Fn.png_destroy_write_struct(&FC.Png, FC.Info ? &FC.Info : nullptr);
    else
      Png().Fn.png_destroy_read_struct(&FC.Png, FC.Info ? &FC.Info : nullptr, nullptr);
  }

private:
  TPngContext &FC;
  bool FWrite;
};

} // namespace

bool PngLibraryAvailable()
{
  return Png().PngLibrary != nullptr;
}
bool ZlibLibraryAvailable()
{
  return Png().ZLibrary != nullptr;
}
const std::string &LibPngVersion()
{
  return Png().Version;
}
void SetPngVersionNumberOverride(Cardinal Value)
{
  // InitializePngLibrary checks this number, so an override has to be set earlier to affect that
  // check. Once DetectLibPngVersion has stored its text, later changes do not alter it.
  Png().VersionOverride = Value;
}

void InitializePngLibrary()
{
  TPngState &S = Png();
  // Each library is opened once; a repeated call retries just what is not loaded yet.
  if (!S.ZLibrary) {
    S.ZLibrary = TDynLib::Load("libz.so.1", false);
    if (S.ZLibrary) {
      auto ZlibVersion = reinterpret_cast<const char *(*)()>(S.ZLibrary->Symbol("zlibVersion"));
      WriteLogUncategorizedFormat("ZLib detected (version %s).", {std::string(ZlibVersion())});
    }
  }
  if (S.PngLibrary)
    return;
  // The first name that opens is taken. If its version is then rejected, the remaining names are
  // not tried.
  for (const char *Name : {"libpng16.so.16", "libpng14.so.14", "libpng14.so", "libpng12.so.0", "libpng.so"}) {
    S.PngLibrary = TDynLib::Load(Name, false);
    if (S.PngLibrary)
      break;
  }
  if (!S.PngLibrary)
    return;
  TDynLib &L = *S.PngLibrary;
  L.SetSymbolError(seRaise);
#define ZELMAR_PNG_RESOLVE(Name) S.Fn.Name = reinterpret_cast<decltype(S.Fn.Name)>(L.Symbol(#Name));
  ZELMAR_PNG_FUNCTIONS(ZELMAR_PNG_RESOLVE)
#undef ZELMAR_PNG_RESOLVE
  L.SetSymbolError(seReturnNil);
  // Resolved with errors switched off, so a library lacking it leaves a null pointer, which
  // ExpandGray tests.
  S.Fn.png_set_expand_gray_1_2_4_to_8 = reinterpret_cast<decltype(S.Fn.png_set_expand_gray_1_2_4_to_8)>(
      L.Symbol("png_set_expand_gray_1_2_4_to_8"));
  L.SetSymbolError(seRaise);
  Cardinal V = VersionNumber();
  // The number packs major, minor and release as major * 10000 + minor * 100 + release, so 10203
  // splits into 1, 2 and 3. Any release with major version 1 is accepted.
  if (V / 10000 != 1) {
    WriteWarningUncategorizedFormat("LibPng dynamic library exists, but has incompatible version: %d.%d.%d",
                                    {V / 10000, (V % 10000) / 100, V % 100});
    // Dropping the library makes PngLibraryAvailable answer false, so LoadPNG and SavePNG use the
    // other codec. The table is cleared too, as its pointers led into the closed library.
    S.PngLibrary.reset();
    S.Fn = TPngFunctions();
  }
}

void FinalizePngLibrary()
{
  if (!PngState)
    return;
  // The order is explicit because libpng depends on zlib. Plain destruction of the state would go
  // in reverse order of declaration and release ZLibrary first.
  PngState->PngLibrary.reset();
  PngState->ZLibrary.reset();
  PngState.reset();
}

void DetectLibPngVersion()
{
  TPngState &S = Png();
  // The stored text doubles as a mark that detection is done, so repeated calls neither recompute
  // nor log again.
  if (!PngLibraryAvailable() || !S.Version.empty())
    return;
  Cardinal V = VersionNumber();
  S.Major = V / 10000;
  S.Minor = (V % 10000) / 100;
  S.Release = V % 100;
  S.Version = Format("%d.%d.%d", {S.Major, S.Minor, S.Release});
  WriteLogUncategorizedFormat("LibPng detected (version %s).", {S.Version});
}

void LogPngLibraryFailure()
{
  TPngState &S = Png();
  if (S.FailureLogged)
    return;
  // Set before the test below, so the messages come at most once, and a first call with dynamic
  // libraries disabled silences later ones too.
  S.FailureLogged = true;
  if (DisableDynamicLibraries)
    return;
  if (!ZlibLibraryAvailable())
    WriteLogUncategorized(
        "Initializing dynamic Zlib library failed.\n  Note that it may also cause failures to "
        "initialize libraries that require Zlib, like LibPng.");
  if (!PngLibraryAvailable())
    WriteLogUncategorized(
        "Initializing dynamic LibPng library failed.\n  Loading PNG will use a slower approach.");
}

std::unique_ptr<TZelmarImage> LoadPNGWithLibPng(TStream &Stream, TImageClasses AllowedImageClasses)
{
  Check(PngLibraryAvailable(), "LibPng is not available");
  DetectLibPngVersion();
  const TPngFunctions &F = Png().Fn;
  TPngContext C{};
  C.Stream = &Stream;
  // libpng compares this text with its own version and refuses a mismatch, which is why
  // DetectLibPngVersion has to run first. &C becomes the error pointer used by PngErrorCallback.
  C.Png = F.png_create_read_struct(Png().Version.c_str(), &C, PngErrorCallback, PngWarningCallback);
  Check(C.Png != nullptr, "png_create_read_struct failed");
  TPngStructs Structs(C, false);
  C.Info = F.png_create_info_struct(C.Png);
  Check(C.Info != nullptr, "png_create_info_struct failed");

  // The pixel budget bounds each dimension before libpng allocates anything.
  QWord Budget = std::min<QWord>(Limits().MaxImagePixels, PNG_UINT_31_MAX);
  if (!GuardedReadInfo(&C, png_uint_32(Budget), png_uint_32(Budget)))
    RaiseFailure(C);
  Cardinal Width = F.png_get_image_width(C.Png, C.Info), Height = F.png_get_image_height(C.Png, C.Info);

  TPngTransformState S{};
  S.ColorType = F.png_get_color_type(C.Png, C.Info);
  S.BitDepth = F.png_get_bit_depth(C.Png, C.Info);
  S.HasTRNS = F.png_get_valid(C.Png, C.Info, PNG_INFO_tRNS) != 0;
  png_color_16p Background = nullptr;
  // Background points into data owned by libpng's info struct, so it stays usable only while
  // Structs is alive.
  S.UseBackground = F.png_get_bKGD(C.Png, C.Info, &Background) != 0 && Background;

  // These choices are made from the format in the file, before the helpers below start changing S.
  bool HasAlpha = (S.ColorType & PNG_COLOR_MASK_ALPHA) || S.HasTRNS;
  bool Grayscale = !(S.ColorType & PNG_COLOR_MASK_COLOR) && !(S.ColorType & PNG_COLOR_MASK_PALETTE);
  bool Wide = S.BitDepth > 8;
  TImageClass Ga = Wide ? TGrayscaleAlphaFloatImage::StaticClass() : TGrayscaleAlphaImage::StaticClass();
  TImageClass G = Wide ? TGrayscaleFloatImage::StaticClass() : TGrayscaleImage::StaticClass();
  TImageClass Rgba = Wide ? TRGBAlphaFloatImage::StaticClass() : TRGBAlphaImage::StaticClass();
  TImageClass Rgb = Wide ? TRGBFloatImage::StaticClass() : TRGBImage::StaticClass();
  // The order is by preference. A gray file with alpha tries to keep its alpha before staying
  // gray, while a colour file with alpha tries to keep colour before alpha. Without alpha in the
  // file, the same colour kind with an added alpha comes second. All four share the sample width
  // set by Wide.
  std::array<TImageClass, 4> Candidates =
      Grayscale ? (HasAlpha ? std::array{Ga, Rgba, G, Rgb} : std::array{G, Ga, Rgb, Rgba})
                : (HasAlpha ? std::array{Rgba, Rgb, Ga, G} : std::array{Rgb, Rgba, G, Ga});
  // If none of the four is allowed, the closest match is used anyway, so the result may have a
  // class outside AllowedImageClasses.
  TImageClass Class = Candidates[0];
  for (TImageClass Candidate : Candidates)
    if (IsImageClassAllowed(Candidate, AllowedImageClasses)) {
      Class = Candidate;
      break;
    }

  std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(Class, Width, Height, 1);
  ExpandPalette(S);
  if (Class == G || Class == Ga)
    ToGrayscale(S);
  else
    ToRGB(S);
  if (Class == G || Class == Rgb)
    StripAlpha(S);
  else {
    TRNSToAlpha(S);
    AddAlpha(S);
  }

  png_size_t RowBytes = 0;
  if (!GuardedTransform(&C, S.Ops, Background, &RowBytes))
    RaiseFailure(C);
  // The file delivers two bytes per sample where a float pixel takes four, so an RGBA float pixel
  // of 16 bytes corresponds to 8 bytes here.
  Cardinal BytesPerPixel = IsFloatClass(Class) ? Image->PixelSize() / 2 : Image->PixelSize();
  // Checked before any row is read: libpng writes RowBytes into each row, and a larger value than
  // expected would run past the row's memory.
  if (RowBytes != png_size_t(BytesPerPixel) * Width)
    throw EInternalError(
        Format("PNG transformations resulted in wrong row size. Our image class %s, width: %d, will "
               "be read using bytes per pixel: %d, row size: %d. PNG reported row size: %d",
               {Image->ClassName(), Width, BytesPerPixel, QWord(BytesPerPixel) * Width, QWord(RowBytes)}));

  std::vector<png_bytep> Rows(Height);
  if (!IsFloatClass(Class)) {
    for (Cardinal I = 0; I < Height; I++)
      Rows[I] = Image->RowPtr(Height - 1 - I);
    if (!GuardedReadImage(&C, Rows.data()))
      RaiseFailure(C);
    return Image;
  }
  // 16-bit samples are read into a temporary buffer first, at two bytes each; a row of 10 RGBA
  // pixels takes 80 bytes.
  std::size_t RowSize = std::size_t(Width) * Image->ColorComponentsCount() * 2;
  std::vector<Byte> Buffer(RowSize * Height);
  for (Cardinal I = 0; I < Height; I++)
    Rows[I] = Buffer.data() + RowSize * I;
  if (!GuardedReadImage(&C, Rows.data()))
    RaiseFailure(C);
  std::size_t Samples = std::size_t(Width) * Image->ColorComponentsCount();
  for (Cardinal I = 0; I < Height; I++) {
    const Byte *Src = Rows[I];
    float *Dest = reinterpret_cast<float *>(Image->RowPtr(Height - 1 - I));
    // PNG samples are big-endian, so the first byte is the high one: bytes 128 and 0 form 32768,
    // which becomes about 0.5. Dividing by 65535 maps the full range to 0..1.
    for (std::size_t K = 0; K < Samples; K++)
      Dest[K] = float((Src[2 * K] << 8) | Src[2 * K + 1]) / 65535.0f;
  }
  return Image;
}

void SavePNGWithLibPng(const TEncodedImage &Image, TStream &Stream, bool Interlaced)
{
  // Row access needs TZelmarImage, so other kinds of encoded image are refused before any libpng
  // structure exists.
  const TZelmarImage *Z = dynamic_cast<const TZelmarImage *>(&Image);
  if (!Z)
    throw EImageSaveError(Format("Saving to PNG image class %s not possible", {Image.ClassName()}));
  Check(PngLibraryAvailable(), "LibPng is not available");
  DetectLibPngVersion();
  const TPngFunctions &F = Png().Fn;
  TPngContext C{};
  C.Stream = &Stream;
  C.Png = F.png_create_write_struct(Png().Version.c_str(), &C, PngErrorCallback, PngWarningCallback);
  Check(C.Png != nullptr, "png_create_write_struct failed");
  TPngStructs Structs(C, true);
  C.Info = F.png_create_info_struct(C.Png);
  Check(C.Info != nullptr, "png_create_info_struct failed");
  int ColorType;
  // The class alone determines the colour type, with no conversion. Float images match none of
  // these and end in the exception, with Structs releasing the libpng data.
  if (Image.InheritsFrom(TRGBImage::StaticClass()))
    ColorType = PNG_COLOR_TYPE_RGB;
  else if (Image.InheritsFrom(TRGBAlphaImage::StaticClass()))
    ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
  else if (Image.InheritsFrom(TGrayscaleImage::StaticClass()))
    ColorType = PNG_COLOR_TYPE_GRAY;
  else if (Image.InheritsFrom(TGrayscaleAlphaImage::StaticClass()))
    ColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  else
    throw EImageSaveError(Format("Saving to PNG image class %s not possible", {Image.ClassName()}));
  std::vector<png_bytep> Rows(Image.Height());
  // The rows are flipped as in the loader. The const_cast is there because libpng declares the row
  // pointers as non-const, though writing only reads the pixels.
  for (Cardinal I = 0; I < Image.Height(); I++)
    Rows[I] = const_cast<png_bytep>(Z->RowPtr(Image.Height() - 1 - I));
  if (!GuardedWrite(&C, Image.Width(), Image.Height(), ColorType,
                    Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, Rows.data()))
    RaiseFailure(C);
}

std::unique_ptr<TEncodedImage> LoadPNG(TStream &Stream, TImageClasses AllowedImageClasses)
{
  if (PngLibraryAvailable()) {
    DetectLibPngVersion();
    return LoadPNGWithLibPng(Stream, AllowedImageClasses);
  }
  // The reason is logged before falling back, so the log explains why the slower path is in use.
  LogPngLibraryFailure();
  return CodecKitLoadImage(Stream, AllowedImageClasses);
}

void SavePNG(const TEncodedImage &Image, TStream &Stream)
{
  // Saving falls back to the other codec without calling LogPngLibraryFailure, so only loading
  // reports the absence of the library.
  if (PngLibraryAvailable()) {
    DetectLibPngVersion();
    SavePNGWithLibPng(Image, Stream, false);
    return;
  }
  CodecKitSaveImage(Image, Stream, "png");
}

} // namespace zelmar
