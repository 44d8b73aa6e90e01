// Loading a 40 KB component design, beside a bare parse of the same text by
// the JSON library (ordered and plain) and the engine's parse alone, and saving it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"

using namespace zelmar;

namespace {

// Measures how fast a tree of components is turned into JSON text and back, with parses of the
// text alone for comparison. TBenchControl publishes its properties and hands its children to the
// serialiser through callbacks, so one class serves as root, panel and row. DesignText builds such
// a tree once, grows it until the text is long enough and keeps only the text, which every
// benchmark shares. It also registers the class, so it has to be called before a design is loaded;
// the load and save benchmarks both do so first.
enum TBenchAnchor { baLeft, baMiddle, baRight };
// Listed in the order of the enumerators: baMiddle has the value 1 and its name is at index 1. A
// new enumerator needs its name at the same position.
inline constexpr const char *BenchAnchorNames[] = {"baLeft", "baMiddle", "baRight"};
constexpr TEnumTypeInfo EnumTypeInfo(TBenchAnchor)
{
  return {"TBenchAnchor", BenchAnchorNames};
}

/* A control with the property mix of a UI design: texts, floats, Booleans,
   an enumeration, a colour, a vector, a border and a list of children. */
class TBenchControl : public TZelmarComponent {
  ZELMAR_PUBLISHED(TBenchControl, TZelmarComponent)
public:
  // The colour and translation objects hold no value of their own here: their callbacks read and
  // write FColorValue and FTranslationValue through this control. The callbacks keep the address
  // of this object, so they are valid only while it lives.
  explicit TBenchControl(TComponent *AOwner) : TZelmarComponent(AOwner)
  {
    FColor = new TZelmarColorPersistent(this);
    FColor->SetGetValueCallback(TZelmarColorPersistent::TGetEvent::Method<&TBenchControl::Color>(this));
    FColor->SetSetValueCallback(TZelmarColorPersistent::TSetEvent::Method<&TBenchControl::SetColor>(this));
    // The same white that FColorValue starts with; change both together.
    FColor->SetDefaultValue(Vector4(1, 1, 1, 1));
    FTranslation = new TZelmarVector2Persistent(this);
    FTranslation->SetGetValueCallback(
        TZelmarVector2Persistent::TGetEvent::Method<&TBenchControl::Translation>(this));
    FTranslation->SetSetValueCallback(
        TZelmarVector2Persistent::TSetEvent::Method<&TBenchControl::SetTranslation>(this));
    FBorder = new TBorder(this);
    FBorder->SetSubComponent(true);
  }
  ~TBenchControl() override { FChildren.reset(); }
  // The defaults repeat the field initialisers (100, 100, true, baLeft). If the two differed, a
  // value left out of a text because it equals its default would come back as another one. The
  // last three entries have no setter, since their objects are made in the constructor and stay
  // the same.
  static void PublishProperties(TPropertyBuilder<TBenchControl> &P)
  {
    P.Property("Caption", &TBenchControl::Caption, &TBenchControl::SetCaption);
    P.Property("Width", &TBenchControl::Width, &TBenchControl::SetWidth).Default(100.0f);
    P.Property("Height", &TBenchControl::Height, &TBenchControl::SetHeight).Default(100.0f);
    P.Property("Exists", &TBenchControl::Exists, &TBenchControl::SetExists).Default(true);
    P.Property("Anchor", &TBenchControl::Anchor, &TBenchControl::SetAnchor).Default(baLeft);
    P.Property("ColorPersistent", &TBenchControl::ColorPersistent);
    P.Property("TranslationPersistent", &TBenchControl::TranslationPersistent);
    P.Property("Border", &TBenchControl::Border);
  }
  void SerializeExtras(TSerializationProcess &Process) override
  {
    TZelmarComponent::SerializeExtras(Process);
    Process.SerializeList("Children",
                          TSerializationProcess::TListEnumerateEvent::Method<&TBenchControl::Enum>(this),
                          TSerializationProcess::TListAddEvent::Method<&TBenchControl::Add>(this),
                          TSerializationProcess::TListClearEvent::Method<&TBenchControl::Clear>(this));
  }
  // Adds to the child list without changing the component's owner. The list is made at the first
  // child, so a row without children keeps a null FChildren, which Enum and Clear test for.
  void Add(TComponent *C)
  {
    if (!FChildren)
      FChildren = std::make_unique<TComponentList>();
    FChildren->Add(C);
  }

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &V) { FCaption = V; }
  Single Width() const { return FWidth; }
  void SetWidth(Single V) { FWidth = V; }
  Single Height() const { return FHeight; }
  void SetHeight(Single V) { FHeight = V; }
  bool Exists() const { return FExists; }
  void SetExists(bool V) { FExists = V; }
  TBenchAnchor Anchor() const { return FAnchor; }
  void SetAnchor(TBenchAnchor V) { FAnchor = V; }
  TVector4 Color() { return FColorValue; }
  void SetColor(const TVector4 &V) { FColorValue = V; }
  TVector2 Translation() { return FTranslationValue; }
  void SetTranslation(const TVector2 &V) { FTranslationValue = V; }
  TZelmarColorPersistent *ColorPersistent() const { return FColor; }
  TZelmarVector2Persistent *TranslationPersistent() const { return FTranslation; }
  TBorder *Border() const { return FBorder; }

private:
  void Enum(const TSerializationProcess::TGetChildProc &Proc)
  {
    if (FChildren)
      for (TComponent *C : *FChildren)
        Proc(C);
  }
  // Deletes the children themselves, not just the entries. Nothing in the loop lowers Count
  // directly: it relies on the list dropping a component that is deleted, and would not end
  // otherwise.
  void Clear()
  {
    if (FChildren)
      while (FChildren->Count() > 0)
        delete FChildren->Last();
  }

  std::string FCaption;
  Single FWidth = 100, FHeight = 100;
  bool FExists = true;
  TBenchAnchor FAnchor = baLeft;
  TVector4 FColorValue{1, 1, 1, 1};
  TVector2 FTranslationValue{0, 0};
  TZelmarColorPersistent *FColor;
  TZelmarVector2Persistent *FTranslation;
  TBorder *FBorder;
  std::unique_ptr<TComponentList> FChildren;
};

/* A design of about TargetBytes: panels of rows of labelled controls. */
const std::string &DesignText()
{
  // Runs once, on the first call, so the class is registered a single time however many benchmarks
  // ask for the text.
  static const std::string Text = [] {
    RegisterSerializableComponent(TBenchControl::StaticClassInfo(), "Bench Control");
    // Owns every control of the tree directly, whatever its depth; Add only records who is whose
    // child. The whole tree goes when the lambda returns.
    std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
    auto *Root = new TBenchControl(Owner.get());
    Root->SetName("Root");
    // Panels and rows share this counter, which keeps the names unique: Panel1, Row2 to Row5, then
    // Panel6.
    int N = 0;
    std::string Result;
    while (true) {
      auto *Panel = new TBenchControl(Owner.get());
      Panel->SetName("Panel" + std::to_string(++N));
      Panel->SetWidth(350);
      Panel->SetColor(Vector4(0.1f, 0.2f, 0.3f, 0.9f));
      Panel->Border()->SetAllSides(2);
      Root->Add(Panel);
      for (int I = 0; I < 4; ++I) {
        auto *Row = new TBenchControl(Owner.get());
        Row->SetName("Row" + std::to_string(++N));
        Row->SetCaption("Row caption " + std::to_string(N));
        Row->SetHeight(40);
        Row->SetAnchor(baMiddle);
        // The four rows sit at y = 0, -40, -80 and -120, one row height of 40 apart. Rows 0 and 2
        // exist, rows 1 and 3 do not, so both Boolean values occur.
        Row->SetTranslation(Vector2(10, static_cast<Single>(-40 * I)));
        Row->SetExists(I % 2 == 0);
        Panel->Add(Row);
      }
      // The whole tree is written again after each panel, and the first text of at least 40960
      // bytes is returned. The size can therefore exceed the target by up to about one panel.
      Result = ComponentToJsonText(Root);
      if (Result.size() >= 40 * 1024)
        return Result;
    }
  }();
  return Text;
}

void BM_ParseOrderedJson(benchmark::State &State)
{
  const std::string &Text = DesignText();
  for (auto _ : State) {
    // ordered_json keeps the keys in the order of the text, while the plain json below sorts them
    // in a map.
    auto J = nlohmann::ordered_json::parse(Text);
    benchmark::DoNotOptimize(J);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_ParseOrderedJson);

void BM_ParseJson(benchmark::State &State)
{
  const std::string &Text = DesignText();
  for (auto _ : State) {
    auto J = nlohmann::json::parse(Text);
    benchmark::DoNotOptimize(J);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_ParseJson);

// The engine's own parse of the design text into the same ordered document.
void BM_ParseDesignJson(benchmark::State &State)
{
  const std::string &Text = DesignText();
  for (auto _ : State) {
    auto J = ParseDesignJson(Text);
    benchmark::DoNotOptimize(J);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_ParseDesignJson);

void BM_LoadDesign(benchmark::State &State)
{
  const std::string &Text = DesignText();
  for (auto _ : State) {
    // A new owner per iteration keeps the loaded trees from piling up and their names from meeting
    // under one owner. Destroying it falls within the timed loop.
    std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
    benchmark::DoNotOptimize(ComponentLoadFromString(Text, Owner.get()));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
  State.counters["bytes"] = static_cast<double>(Text.size());
}
BENCHMARK(BM_LoadDesign);

void BM_SaveDesign(benchmark::State &State)
{
  const std::string &Text = DesignText();
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  // Loaded once, outside the timing; Owner must outlive the loop because Root is a plain pointer
  // into what it owns.
  TComponent *Root = ComponentLoadFromString(Text, Owner.get());
  for (auto _ : State)
    benchmark::DoNotOptimize(ComponentToJsonText(Root));
  // Counts the size of the text that was loaded, not of the strings the loop produces.
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_SaveDesign);

} // namespace
