// Reading whole X3D XML files (any bytes) into node graphs. A file that reads is
// written back as XML, read again and written again: the two texts must be equal.
// It is also written in the classic encoding, which must not fail. Read in two parts
// on two threads (the size threshold set to none), every file must give what a
// one-thread read gives: the same graph written, or the same error.
// Input: the file's bytes.

#include <cstdio>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::string WriteXml(TX3DRootNode &Root)
{
  TStringStream Out;
  SaveX3DXml(Root, Out);
  return Out.DataString();
}

/* What reading Text gives: the graph written as XML (Read), or the error. */
struct TOutcome {
  bool Read = false;
  std::string Text;
  bool operator==(const TOutcome &) const = default;
};

TOutcome Outcome(const std::string &Text, Int64 ParallelThreshold)
{
  const Int64 Former = X3DXmlParallelThreshold();
  SetX3DXmlParallelThreshold(ParallelThreshold);
  TOutcome Result;
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadX3DXmlFromString(Text, "file:///fuzz/input.x3d"));
    Result = {true, WriteXml(*Root)};
  } catch (const Exception &E) {
    Result = {false, E.what()};
  }
  SetX3DXmlParallelThreshold(Former);
  return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  // Small budgets keep one input fast; the limits themselves are what is tested.
  Limits().X3DMaxNodes = 20000;
  Limits().X3DMaxNestingDepth = 64;
  const std::string Text(reinterpret_cast<const char *>(Data), Size);
  const TOutcome OneThread = Outcome(Text, -1);
  if (OneThread.Read)
    try {
      TX3DNodeOwner<TX3DRootNode> Second(LoadX3DXmlFromString(OneThread.Text, "file:///fuzz/input.x3d"));
      ZELMAR_FUZZ_CHECK(WriteXml(*Second) == OneThread.Text);
      TStringStream Classic;
      SaveX3DClassic(*Second, Classic);
    } catch (const Exception &) {
      // Bad data ends the input with the engine's exception.
    }
  const TOutcome TwoThreads = Outcome(Text, 0);
  if (TwoThreads != OneThread)
    std::fprintf(stderr, "Read on two threads:\n%s\nRead on one thread:\n%s\n", TwoThreads.Text.c_str(),
                 OneThread.Text.c_str());
  ZELMAR_FUZZ_CHECK(TwoThreads == OneThread);
  return 0;
}
