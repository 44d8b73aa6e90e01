/*
 * Covers saving and loading transform trees as design files, showing a design inside a world, and
 * transforms that refer to another transform. The design tests write real files into a temporary
 * directory, mostly through one helper that builds a small tree, saves it and hands back its URL.
 * The reference tests build their objects in memory, using a test root as the world. Components
 * are created with an owner, and adding one to a parent is a separate step, so most tests do both.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/uri.h"
#include "engine/transform/camera.h"
#include "engine/transform/transform_design.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

void WriteText(const std::string &FileName, const std::string &Text)
{
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be loaded right after the call. Binary mode keeps the line ends as given.
  std::ofstream(FileName, std::ios::binary) << Text;
}

std::string DesignUrl(const std::string &FileName)
{
  return FilenameToUriSafe(FileName);
}

/* A design: a root transform "Main" with a translated child "Child" and a camera. */
std::string MakeDesign(const TTempDir &Dir, const std::string &Name)
{
  // All three objects belong to this local owner and go away with it on return. Only the file
  // remains, so callers load a tree that shares nothing with the one saved.
  TComponent Owner(nullptr);
  auto *Main = new TZelmarTransform(&Owner);
  Main->SetName("Main");
  auto *Child = new TZelmarTransform(&Owner);
  Child->SetName("Child");
  Child->SetTranslation(TVector3(5, 0, 0));
  Child->SetRotation(TVector4(0, 1, 0, 0.5f));
  Main->Add(Child);
  auto *Camera = new TZelmarCamera(&Owner);
  Camera->SetName("Cam");
  Camera->SetProjectionType(ptOrthographic);
  Main->Add(Camera);
  const std::string FileName = Dir.File(Name);
  TransformSave(Main, DesignUrl(FileName));
  return DesignUrl(FileName);
}

} // namespace

TEST(TransformDesign, SaveAndLoadATree)
{
  TTempDir Dir;
  const std::string Url = MakeDesign(Dir, "tree.zelmar-transform");
  TComponent Owner(nullptr);
  TZelmarTransform *Main = TransformLoad(Url, &Owner);
  // Children come back in the order in which they were added: the translated child first, then the
  // camera.
  ASSERT_EQ(Main->Count(), 2);
  TZelmarTransform *Child = Main->Items(0);
  EXPECT_EQ(Child->Name(), "Child");
  EXPECT_EQ(Child->Translation().ToString(), TVector3(5, 0, 0).ToString());
  EXPECT_NEAR(Child->Rotation().W, 0.5f, 1e-6);
  auto *Camera = dynamic_cast<TZelmarCamera *>(Main->Items(1));
  ASSERT_TRUE(Camera);
  EXPECT_EQ(Camera->ProjectionType(), ptOrthographic);
  // Writing it again gives the same text.
  std::ifstream In(UriToFilenameSafe(Url), std::ios::binary);
  // Read in binary mode so that the comparison below is byte for byte. It also shows that saving
  // to a file and converting to text produce the same form.
  const std::string Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ComponentToJsonText(Main), Saved);
}

TEST(TransformDesign, LoadingANonTransformRaises)
{
  TTempDir Dir;
  TComponent Owner(nullptr);
  auto *Plain = new TZelmarComponent(&Owner);
  const std::string Url = DesignUrl(Dir.File("plain.zelmar-transform"));
  ComponentSave(Plain, Url);
  // A separate owner, so that its count shows only what the load left behind. The file itself is
  // valid and its component can be created; the failure comes from its type, and the rejected
  // object must not stay with the owner.
  TComponent LoadOwner(nullptr);
  EXPECT_THROW(TransformLoad(Url, &LoadOwner), EInvalidCast);
  EXPECT_EQ(LoadOwner.ComponentCount(), 0);
}

TEST(TransformDesign, DesignTransformLoadsAndFrees)
{
  TTempDir Dir;
  const std::string Url = MakeDesign(Dir, "shown.zelmar-transform");
  TTestRoot Root;
  auto *D = new TZelmarTransformDesign(&Root);
  D->SetName("D");
  Root.Add(D);
  D->SetUrl(Url);
  ASSERT_TRUE(D->DesignRoot());
  TZelmarTransform *Loaded = D->DesignRoot();
  D->SetUrl(Url); // same value: no reload
  // The same pointer proves that the content was kept and not loaded again.
  EXPECT_EQ(D->DesignRoot(), Loaded);
  EXPECT_EQ(D->DesignedComponent("Child")->Name(), "Child");
  // Passing false asks for nullptr when the name is not found. Without it the lookup raises, and
  // the message names both the component and the design.
  EXPECT_EQ(D->DesignedComponent("Missing", false), nullptr);
  try {
    D->DesignedComponent("Missing");
    FAIL();
  } catch (const EComponentNotFound &E) {
    EXPECT_EQ(std::string(E.what()), "Cannot find component named \"Missing\" in design \"D\"");
  }
  // The content is in the world, below the transient container, and not saved with D.
  EXPECT_EQ(Loaded->World(), &Root);
  // The name is searched with its quotes, as JSON would write it. The design is loaded at this
  // point, so its absence shows that the content is skipped on saving.
  const std::string Text = ComponentToJsonText(D);
  EXPECT_EQ(Text.find("\"Child\""), std::string::npos);
  D->SetUrl("");
  EXPECT_EQ(D->DesignRoot(), nullptr);
  EXPECT_EQ(D->DesignedComponent("Child", false), nullptr);
}

// A design that includes itself ends with an exception, never a stack overflow:
// the transform design's own depth when the reader's nesting budget allows 64
// levels, the reader's budget otherwise.
TEST(TransformDesign, SelfIncludingDesignStopsAtItsDepth)
{
  // The limits are global, so a copy is taken here and put back by the destructor. That also
  // happens when a failed check leaves the test early.
  struct TRestoreLimits {
    TZelmarLimits Saved = Limits();
    ~TRestoreLimits() { Limits() = Saved; }
  } Restore;
  TTempDir Dir;
  const std::string FileName = Dir.File("self.zelmar-transform");
  const std::string Url = DesignUrl(FileName);
  // The URL is pasted into the JSON without escaping, so it must not contain quotes or
  // backslashes.
  WriteText(FileName, "{\n  \"$$ClassName\" : \"TZelmarTransformDesign\",\n  \"Url\" : \"" + Url + "\"\n}");
  {
    // The reader's budget has to be above 64 here, or it would stop the loading before the
    // transform design's own limit does.
    Limits().DesignMaxNestedLoads = 100;
    TZelmarTransformDesign D(nullptr);
    try {
      D.SetUrl(Url);
      FAIL() << "expected EMaximumTransformDesignDepth";
    } catch (const EMaximumTransformDesignDepth &E) {
      EXPECT_EQ(std::string(E.what()),
                "Exceeded maximum depth (64) when loading TZelmarTransformDesign within "
                "TZelmarTransformDesign. It is "
                "possible that TZelmarTransformDesign references its own design");
    }
    // The counter belongs to the class and not to one object. If the exception left it at 64, the
    // next design would fail at once, so it must unwind to 0. The object stays usable: no content,
    // but the URL it was given is kept.
    EXPECT_EQ(TZelmarTransformDesign::InternalNestingDepth(), 0);
    EXPECT_EQ(D.DesignRoot(), nullptr);
    EXPECT_EQ(D.Url(), Url);
  }
  {
    // With the default limits the reader has to stop first. The expected message is built from the
    // current limit, so it follows a changed default as long as that stays low enough to be
    // reached before the other check.
    Limits() = TZelmarLimits();
    TZelmarTransformDesign D(nullptr);
    try {
      D.SetUrl(Url);
      FAIL() << "expected EInvalidComponentFile";
    } catch (const EInvalidComponentFile &E) {
      EXPECT_EQ(std::string(E.what()), Format("Designs are nested more than %d deep (a design loads itself?)",
                                              {Limits().DesignMaxNestedLoads}));
    }
    EXPECT_EQ(TZelmarTransformDesign::InternalNestingDepth(), 0);
    EXPECT_EQ(D.DesignRoot(), nullptr);
  }
}

TEST(TransformDesign, ReferenceTransformations)
{
  TTestRoot Root;
  auto *Original = new TTestBoxTransform(&Root);
  Original->SetTranslation(TVector3(5, 0, 0));
  Root.Add(Original);
  auto *Ref = new TZelmarTransformReference(&Root);
  Ref->SetTranslation(TVector3(0, 10, 0));
  Root.Add(Ref);
  Ref->SetReference(Original);
  // rtIgnoreTransform: at the reference's origin.
  TBox3D B = Ref->BoundingBox();
  EXPECT_NEAR(B.Center().X, 0, 1e-5);
  EXPECT_NEAR(B.Center().Y, 10, 1e-5);
  // Now the original's own translation is added to that of the reference: X is 0 + 5. Ignoring
  // only the translation below brings it back to 0.
  Ref->SetReferenceTransformation(rtDoNotIgnore);
  B = Ref->BoundingBox();
  EXPECT_NEAR(B.Center().X, 5, 1e-5);
  Ref->SetReferenceTransformation(rtIgnoreTranslation);
  B = Ref->BoundingBox();
  EXPECT_NEAR(B.Center().X, 0, 1e-5);
  // The original is in the world twice, directly and through the reference, yet the root is still
  // its only parent.
  EXPECT_EQ(Original->WorldReferences(), 2);
  EXPECT_EQ(Original->UniqueParent(), &Root);
}

TEST(TransformDesign, ReferenceErrors)
{
  TTestRoot Root, Other;
  auto *Parent = new TZelmarTransform(&Root);
  Parent->SetName("Parent");
  Root.Add(Parent);
  auto *Ref = new TZelmarTransformReference(&Root);
  Ref->SetName("Ref");
  Parent->Add(Ref);
  try {
    Ref->SetReference(Ref);
    // FAIL returns from the test and doesn't throw, so the handler below can't swallow it.
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(std::string(E.what()), "TZelmarTransformReference (Ref) cannot have a Reference set to itself");
  }
  try {
    // Ref lies below Parent, so showing Parent inside Ref would make the tree contain itself.
    Ref->SetReference(Parent);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(std::string(E.what()), "Cannot make a reference to Parent (TZelmarTransform), as it is a "
                                     "parent of Ref (TZelmarTransformReference)");
  }
  auto *Elsewhere = new TZelmarTransform(&Other);
  Elsewhere->SetName("Elsewhere");
  Other.Add(Elsewhere);
  // The two transforms belong to different roots, and a reference can't cross from one world to
  // another.
  EXPECT_THROW(Ref->SetReference(Elsewhere), Exception);
  EXPECT_EQ(Ref->Reference(), nullptr);
}

TEST(TransformDesign, FreeingTheReferencedTransform)
{
  TTestRoot Root;
  auto *Original = new TZelmarTransform(&Root);
  Root.Add(Original);
  auto *Ref = new TZelmarTransformReference(&Root);
  Root.Add(Ref);
  Ref->SetReference(Original);
  // Deleted while still referenced: the reference must forget the pointer and its container must
  // drop the child, or both would point to freed memory.
  delete Original;
  EXPECT_EQ(Ref->Reference(), nullptr);
  EXPECT_EQ(Ref->InternalContainer()->Count(), 0);
}

TEST(TransformDesign, ReferenceSavedByName)
{
  TComponent Owner(nullptr);
  auto *Main = new TZelmarTransform(&Owner);
  Main->SetName("Main");
  auto *Original = new TZelmarTransform(&Owner);
  Original->SetName("Original");
  auto *Ref = new TZelmarTransformReference(&Owner);
  Ref->SetName("Ref");
  Main->Add(Original);
  Main->Add(Ref);
  Ref->SetReference(Original);
  const std::string Text = ComponentToJsonText(Main);
  // A fresh owner keeps the loaded names apart from those of the first tree, which is still alive.
  TComponent LoadOwner(nullptr);
  auto *Loaded = dynamic_cast<TZelmarTransform *>(ComponentLoadFromString(Text, &LoadOwner));
  ASSERT_TRUE(Loaded);
  ASSERT_EQ(Loaded->Count(), 2);
  auto *LoadedRef = dynamic_cast<TZelmarTransformReference *>(Loaded->Items(1));
  ASSERT_TRUE(LoadedRef);
  // The reference has to lead to the loaded copy of the original, not to the object it was saved
  // from.
  EXPECT_EQ(LoadedRef->Reference(), Loaded->Items(0));
}
