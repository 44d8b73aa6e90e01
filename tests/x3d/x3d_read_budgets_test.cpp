// Budgets of reading models: a stream that never ends (a FIFO fed comment lines
// forever) ends in an error once the reader took Limits().MaxReadToEndSize bytes, and
// Inline fan-out (files of several Inlines each, nested) stops at
// Limits().X3DMaxInlinedFiles files for the whole model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/files/uri.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* The VRML signature, then comment lines without end; counts the bytes handed out. */
class TEndlessCommentsStream : public TStream {
public:
  Int64 Read(void *Buffer, Int64 Count) override
  {
    auto *Out = static_cast<char *>(Buffer);
    for (Int64 I = 0; I < Count; ++I, ++FPosition)
      Out[I] = FPosition < Int64(std::strlen(Signature))
                   ? Signature[FPosition]
                   : Line[(FPosition - Int64(std::strlen(Signature))) % 16];
    Given += Count;
    return Count;
  }
  Int64 Write(const void *, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override
  {
    if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
      return FPosition;
    throw EStreamError("no seek");
  }
  Int64 Size() override { return -1; }
  Int64 Given = 0;

private:
  static constexpr const char *Signature = "#VRML V2.0 utf8\n";
  static constexpr const char *Line = "# comment line \n";
  Int64 FPosition = 0;
};

} // namespace

TEST(X3DReadBudgets, EndlessStreamEndsAtTheByteBudget)
{
  const TZelmarLimits Saved = Limits();
  Limits().MaxReadToEndSize = Int64(4) * 1024 * 1024;
  TEndlessCommentsStream Stream;
  try {
    LoadX3DClassicFromStream(Stream, "fifo.wrl")->FreeIfUnused();
    ADD_FAILURE() << "read an endless stream";
  } catch (const EReadError &E) {
    EXPECT_NE(std::string(E.what()).find("larger than the maximum of 4194304 bytes"), std::string::npos)
        << E.what();
  }
  // Within a read buffer of the budget.
  EXPECT_LE(Stream.Given, Limits().MaxReadToEndSize + 2 * 1024 * 1024);
  // A file within the budget reads.
  Limits().MaxReadToEndSize = 1000;
  TX3DRootNode *Root = LoadX3DClassicFromString("#VRML V2.0 utf8\nGroup { }\n", "");
  EXPECT_EQ(Root->FdChildren->Count(), 1);
  Root->FreeIfUnused();
  Limits() = Saved;
}

namespace {

struct TLoadedInlines {
  int Count = 0;
  void Add(TX3DNode *Node)
  {
    if (auto *Inline = dynamic_cast<TInlineNode *>(Node))
      Count += Inline->Inlined() != nullptr;
  }
};

} // namespace

TEST(X3DReadBudgets, InlineFanOutStopsAtTheFilesBudget)
{
  // level0.wrl holds 3 Inlines of level1.wrl, ... level3.wrl is a leaf: 3 + 9 + 27 loads.
  test::TTempDir Dir;
  for (int L = 0; L <= 3; ++L) {
    std::string Text = "#VRML V2.0 utf8\n";
    if (L < 3)
      for (int I = 0; I < 3; ++I)
        Text += "Inline { url \"level" + std::to_string(L + 1) + ".wrl\" }\n";
    else
      Text += "Shape { geometry Box { } }\n";
    TFileStream F(Dir.File("level" + std::to_string(L) + ".wrl"), fmCreate);
    F.WriteBuffer(Text.data(), Int64(Text.size()));
  }
  const TZelmarLimits Saved = Limits();
  const auto Load = [&](int Budget, int &Loaded, int &Warnings) {
    Limits().X3DMaxInlinedFiles = Budget;
    test::TLogCapture Log;
    TX3DRootNode *Root = LoadX3DClassic(FilenameToUriSafe(Dir.File("level0.wrl")), false);
    TLoadedInlines Counter;
    Root->EnumerateNodes(TX3DNodeProc::Method<&TLoadedInlines::Add>(&Counter), false);
    Root->FreeIfUnused();
    Loaded = Counter.Count;
    Warnings = Log.CountWarnings("(Limits().X3DMaxInlinedFiles)");
  };
  int Loaded = 0, Warnings = 0;
  Load(39, Loaded, Warnings);
  EXPECT_EQ(Loaded, 39);
  EXPECT_EQ(Warnings, 0);
  // The budget counts the files of the whole model, side by side and nested.
  Load(20, Loaded, Warnings);
  EXPECT_EQ(Loaded, 20);
  EXPECT_GE(Warnings, 1);
  Limits() = Saved;
}
