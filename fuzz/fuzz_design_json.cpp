// Component designs (JSON) loaded from a string into the design test classes
// (published properties of every kind, sub-components, references, extras):
// the document parser and writer, the reader, the factory instantiating one
// parsed design twice, and the written form of a loaded design, which must
// load again and write the same text.
// Input: the design text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/serializable_components.h"
#include "fuzz/fuzz_support.h"
#include "tests/files/component_json_test_classes.h"

using namespace zelmar;

namespace {

/* The text of a loaded design, or empty when loading raised. */
std::string LoadAndWrite(const std::string &Text)
{
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  TComponent *Root;
  try {
    Root = ComponentLoadFromString(Text, Owner.get());
  } catch (const Exception &) {
    ZELMAR_FUZZ_CHECK(Owner->ComponentCount() == 0); // a failed load frees what it made
    return "";
  }
  ZELMAR_FUZZ_CHECK(Root != nullptr && Root->Owner() == Owner.get());
  return ComponentToJsonText(Root);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  // The test classes, except the one whose property loads designs by URL.
  RegisterSerializableComponent(test::TTestWidget::StaticClassInfo(), "Widget");
  RegisterSerializableComponent(test::TTestButton::StaticClassInfo(), "Button");
  RegisterSerializableComponent(test::TTestFailing::StaticClassInfo(), "Failing");
  RegisterSerializableComponent(test::TTestWithRecord::StaticClassInfo(), "With Record");
  Limits().DesignMaxComponents = 2000;
  Limits().DesignMaxObjectDepth = 100;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string Text(reinterpret_cast<const char *>(Data), Size);

  // The document alone: what it writes parses to the same text.
  try {
    TDesignJsonPtr Json = ParseDesignJson(Text);
    const std::string Written = DesignJsonToText(*Json);
    ZELMAR_FUZZ_CHECK(DesignJsonToText(*ParseDesignJson(Written)) == Written);
  } catch (const EInvalidComponentFile &) {
  }

  const std::string Written = LoadAndWrite(Text);
  if (!Written.empty()) {
    const std::string Again = LoadAndWrite(Written);
    if (Again != Written) {
      std::fprintf(stderr, "design written after loading:\n%s\nwritten after loading that:\n%s\n",
                   Written.c_str(), Again.c_str());
      ZELMAR_FUZZ_CHECK(false);
    }
  }

  // One parsed design instantiated twice through the factory.
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  auto *Factory = new TZelmarComponentFactory(Owner.get());
  try {
    Factory->LoadFromString(Text);
    for (int I = 0; I < 2; ++I)
      Factory->ComponentLoad(Owner.get());
  } catch (const Exception &) {
  }
  return 0;
}
