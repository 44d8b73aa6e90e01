// Designs embedding designs (recursion and the design budgets), the mask's
// parts and the process clipboard.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/controls/clipboard.h"
#include "engine/controls/design.h"
#include "engine/controls/label.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/uri.h"
#include "support/test_env.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Loads designs from JSON files in a temporary directory and checks what the embedding control
// holds after success, failure and deletion from outside. TDesignFiles turns a name and JSON text
// into a URL that SetUrl can load, and EmbeddingDesign builds roots whose children load further
// URLs, so a few lines can drive recursion and the size limits. The mask test instead saves a
// control to text and loads it back. The limits and the clipboard are shared by the whole process,
// so the tests that change them also set them back.
struct TDesignFiles {
  TTempDir Dir;
  std::string Write(const std::string &Name, const std::string &Json)
  {
    std::ofstream(Dir.File(Name)) << Json;
    return FilenameToUriSafe(Dir.File(Name));
  }
  std::string Url(const std::string &Name) const { return FilenameToUriSafe(Dir.File(Name)); }
};

// Each copy becomes one nested design with the same URL. Copies = 2 gives two children with one
// comma between them, since only the first gets no separator.
std::string EmbeddingDesign(const std::string &Url, Integer Copies = 1)
{
  std::string Children;
  for (Integer I = 0; I < Copies; ++I)
    Children += std::string(I ? "," : "") + R"({"$$ClassName": "TZelmarDesign", "Url": ")" + Url + "\"}";
  return R"({"$$ClassName": "TZelmarUserInterface", "$Children": [)" + Children + "]}";
}

TEST(Design, LoadsShowsAndFindsComponents)
{
  TDesignFiles F;
  const std::string Url = F.Write("label.json", R"({"$$ClassName": "TZelmarUserInterface", "Name": "Root",
    "$Children": [{"$$ClassName": "TZelmarLabel", "Name": "Hello", "Caption": "Hi"}]})");
  TZelmarDesign D(nullptr);
  D.SetName("Embed");
  D.SetStretch(false);
  D.SetUrl(Url);
  ASSERT_NE(D.Design(), nullptr);
  EXPECT_EQ(D.Controls(0), D.Design());
  EXPECT_FALSE(D.Design()->FullSize()); // the stretch set before loading holds
  EXPECT_FALSE(D.Stretch());
  // With a design loaded, the stretch goes to its root and not into the value held for the next
  // load. That is why Stretch() is false again once the design is deleted below.
  D.SetStretch(true);
  EXPECT_TRUE(D.Design()->FullSize());
  EXPECT_TRUE(D.Design()->ComponentStyle().Contains(csTransient));
  auto *Label = dynamic_cast<TZelmarLabel *>(D.DesignedComponent("Hello"));
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->Caption(), "Hi");
  EXPECT_EQ(D.DesignedComponent("Nope"), nullptr);
  try {
    // The second argument turns the null result for an unknown name into an exception that names
    // both the component and the outer control.
    D.DesignedComponent("Nope", true);
    FAIL();
  } catch (const EComponentNotFound &E) {
    EXPECT_EQ(std::string(E.what()), "Cannot find component named \"Nope\" in design \"Embed\"");
  }
  // Saving the outer control does not write the loaded design.
  EXPECT_EQ(ComponentToJsonText(&D).find("Hello"), std::string::npos);

  // Freed from outside: no design and no dangling reference.
  delete D.Design();
  EXPECT_EQ(D.Design(), nullptr);
  EXPECT_EQ(D.ControlsCount(), 0);
  EXPECT_FALSE(D.Stretch()); // the value held before loading
  // The URL outlives the deleted design, so a reload needs no new SetUrl.
  D.ReloadDesign();
  ASSERT_NE(D.Design(), nullptr);
  D.SetUrl("");
  EXPECT_EQ(D.Design(), nullptr);
  EXPECT_EQ(D.DesignedComponent("Hello"), nullptr);
}

TEST(Design, SelfEmbeddingStopsAndCleansUp)
{
  TDesignFiles F;
  // The URL is taken before the file exists, because the file's own text must contain it.
  const std::string A = F.Url("a.json");
  F.Write("a.json", EmbeddingDesign(A));
  TZelmarDesign D(nullptr);
  D.SetName("Outer");
  try {
    D.SetUrl(A);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_NE(std::string(E.what()).find("loads recursively the same design file. Breaking, to prevent "
                                         "infinite recursion"),
              std::string::npos)
        << E.what();
  }
  // A failed load keeps the URL that was set, but leaves no half-built design among the controls.
  EXPECT_EQ(D.Url(), A);
  EXPECT_EQ(D.Design(), nullptr);
  EXPECT_EQ(D.ControlsCount(), 0);
  // Nothing is left in the list of designs being loaded: a good file loads.
  const std::string Good = F.Write("good.json", R"({"$$ClassName": "TZelmarUserInterface"})");
  D.SetUrl(Good);
  EXPECT_NE(D.Design(), nullptr);
  // A missing file raises and leaves no design.
  EXPECT_ANY_THROW(D.SetUrl(F.Url("missing.json")));
  EXPECT_EQ(D.Design(), nullptr);
  // A root that is no control.
  const std::string NotUi = F.Write("notui.json", R"({"$$ClassName": "TZelmarComponent"})");
  EXPECT_ANY_THROW(D.SetUrl(NotUi));
  EXPECT_EQ(D.Design(), nullptr);
}

TEST(Design, DistinctFilesCannotNestWithoutBound)
{
  TDesignFiles F;
  // A chain of 40 files, each embedding the next twice: 2^40 loads unguarded.
  for (Integer I = 0; I < 40; ++I)
    F.Write("level" + std::to_string(I) + ".json",
            EmbeddingDesign(F.Url("level" + std::to_string(I + 1) + ".json"), 2));
  // The chain ends in a plain root, so it is finite and repeats no file. Only the limit on depth
  // can stop it, not the check for the same file.
  F.Write("level40.json", R"({"$$ClassName": "TZelmarUserInterface"})");
  TZelmarDesign D(nullptr);
  try {
    D.SetUrl(F.Url("level0.json"));
    FAIL();
  } catch (const EMaximumDesignDepth &E) {
    EXPECT_NE(std::string(E.what()).find("nests designs more than"), std::string::npos) << E.what();
  }
  EXPECT_EQ(D.Design(), nullptr);

  // Wide and shallow: the components budget of one load holds across the nested files.
  const TZelmarLimits Saved = Limits();
  // Each wide file creates only five components, a root and four designs, but the last level alone
  // would hold 4^8 = 65536 roots. The 500 is therefore passed only if the nested files are counted
  // together.
  Limits().DesignMaxComponents = 500;
  for (Integer I = 0; I < 8; ++I)
    F.Write("wide" + std::to_string(I) + ".json",
            EmbeddingDesign(F.Url("wide" + std::to_string(I + 1) + ".json"), 4));
  F.Write("wide8.json", R"({"$$ClassName": "TZelmarUserInterface"})");
  try {
    D.SetUrl(F.Url("wide0.json"));
    // FAIL() returns from the test at once, so the limits must be restored before it as well as
    // after the catch.
    Limits() = Saved;
    FAIL();
  } catch (const EInvalidComponentFile &E) {
    EXPECT_NE(std::string(E.what()).find("creates more than 500 components"), std::string::npos) << E.what();
  }
  Limits() = Saved;
  EXPECT_EQ(D.Design(), nullptr);
}

TEST(Mask, MaskIsAFullSizeSubComponent)
{
  TZelmarMask M(nullptr);
  ASSERT_NE(M.Mask(), nullptr);
  EXPECT_EQ(M.Mask()->Name(), "Mask");
  EXPECT_TRUE(M.Mask()->FullSize());
  EXPECT_TRUE(M.Mask()->ComponentStyle().Contains(csSubComponent));
  EXPECT_EQ(M.Controls(0), M.Mask());
  EXPECT_EQ(M.MaskRendering(), mrChildrenWhereNoMask);
  // A design keeps what is put into the mask.
  auto *Inside = new TZelmarUserInterface(&M);
  Inside->SetName("Inside");
  // The control goes into the mask part, not into M itself, so saving has to descend into the
  // sub-component to write it.
  M.Mask()->InsertFront(Inside);
  M.SetMaskRendering(mrChildrenWhereMask);
  const std::string Json = ComponentToJsonText(&M);
  EXPECT_NE(Json.find("Inside"), std::string::npos) << Json;
  EXPECT_NE(Json.find("mrChildrenWhereMask"), std::string::npos) << Json;
  TComponent Owner(nullptr);
  TStringStream Stream(Json);
  auto *Copy = dynamic_cast<TZelmarMask *>(ComponentLoad(Stream, &Owner));
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->MaskRendering(), mrChildrenWhereMask);
  ASSERT_EQ(Copy->Mask()->ControlsCount(), 1);
  EXPECT_EQ(Copy->Mask()->Controls(0)->Name(), "Inside");
  // Still one child: loading fills the mask that the constructor made and does not add a second
  // one.
  EXPECT_EQ(Copy->ControlsCount(), 1);
}

TEST(Clipboard, ProcessClipboardAndReplacement)
{
  Clipboard().SetAsText("one");
  EXPECT_EQ(Clipboard().AsText(), "one");
  class TUpper : public TZelmarClipboard {
  public:
    std::string AsText() override { return "UPPER"; }
  };
  RegisterClipboard(std::make_unique<TUpper>());
  EXPECT_EQ(Clipboard().AsText(), "UPPER");
  // Null drops the replacement and gives an empty clipboard; the "one" stored earlier does not
  // come back.
  RegisterClipboard(nullptr);
  EXPECT_EQ(Clipboard().AsText(), "");
}

} // namespace
