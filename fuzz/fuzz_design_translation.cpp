// Design translation: a .mo catalogue applied to a design loaded into the
// design test classes, the PO entries generated from it, and the characters
// of every translation.
// Input: the catalogue's length (2 bytes, little-endian), the catalogue, then
// the design text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/files/component_json.h"
#include "engine/files/design_translation.h"
#include "engine/files/serializable_components.h"
#include "fuzz/fuzz_support.h"
#include "tests/files/component_json_test_classes.h"

using namespace zelmar;

namespace {

// Packs each three bytes into the 24-bit N and emits four 6-bit digits. Missing bytes count as
// zero and their digits become '=': "M" (0x4D) gives N = 0x4D0000, digits 19 and 16, hence "TQ==".
std::string Base64(const std::string &S)
{
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string R;
  for (std::size_t I = 0; I < S.size(); I += 3) {
    // The cast to unsigned char keeps bytes from 0x80 up from sign-extending over the other bits
    // of N.
    const std::uint32_t N =
        (std::uint32_t(static_cast<unsigned char>(S[I])) << 16) |
        (I + 1 < S.size() ? std::uint32_t(static_cast<unsigned char>(S[I + 1])) << 8 : 0) |
        (I + 2 < S.size() ? std::uint32_t(static_cast<unsigned char>(S[I + 2])) : 0);
    R += Alphabet[(N >> 18) & 63];
    R += Alphabet[(N >> 12) & 63];
    R += I + 1 < S.size() ? Alphabet[(N >> 6) & 63] : '=';
    R += I + 2 < S.size() ? Alphabet[N & 63] : '=';
  }
  return R;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  RegisterSerializableComponent(test::TTestWidget::StaticClassInfo(), "Widget");
  RegisterSerializableComponent(test::TTestButton::StaticClassInfo(), "Button");
  Limits().DesignMaxComponents = 2000;
  Limits().DesignMaxObjectDepth = 100;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  std::size_t Length = In.Byte();
  // Low byte first: 0x02 then 0x01 gives 258. Separate statements fix the order of the two reads.
  Length |= std::size_t(In.Byte()) << 8;
  std::string Mo;
  // A Length beyond the input takes all that is left, and the design text is then empty.
  while (Mo.size() < Length && !In.Empty())
    Mo += char(In.Byte());
  const std::string Design = In.Rest();

  // Stays null when opening raises; the design is still loaded and its PO entries generated, only
  // the translation is skipped.
  std::unique_ptr<TZelmarMOFile> Catalogue;
  try {
    Catalogue = OpenMoFile("data:application/x-gettext-translation;base64," + Base64(Mo));
  } catch (const Exception &) {
  }
  if (Catalogue) {
    std::size_t Characters = 0;
    Catalogue->AddAllTranslatedCharacters([&Characters](Cardinal CodePoint) {
      ZELMAR_FUZZ_CHECK(CodePoint <= 0x1FFFFF);
      ++Characters;
    });
    // Every character takes at least one byte of the file.
    ZELMAR_FUZZ_CHECK(Characters <= Mo.size());
    Catalogue->ContainsKey("zelmar-components", "main.Title.Caption");
  }

  // Owns the loaded components, and is destroyed before Catalogue because it is declared later.
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  TComponent *Root = nullptr;
  try {
    Root = ComponentLoadFromString(Design, Owner.get());
  } catch (const Exception &) {
    return 0;
  }
  // Runs before the translation, so the entries come from the untranslated texts. An exception
  // here does not stop the translation below.
  try {
    GenerateGetTextPo(Root, "main");
  } catch (const Exception &) {
  }
  // Outside any try block: an exception from translating escapes and ends the run as a failure.
  if (Catalogue)
    TranslateDesignProperties(Root, "main", *Catalogue);
  return 0;
}
