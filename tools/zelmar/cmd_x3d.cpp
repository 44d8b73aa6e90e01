#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/files/download.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/core/x3d_writer.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Prints the version and every token of the classic-encoding file at Url, each with
   the line and column just after it (the position the lexer's errors report). */
int PrintTokens(const std::string &Url)
{
  const auto Open = [&](bool Gzip) {
    TStreamOptions Options;
    if (Gzip)
      Options.Include(TStreamOption::soGzip);
    return std::make_unique<TBufferedReadStream>(Download(Url, Options));
  };
  std::unique_ptr<TX3DLexer> Lexer;
  try {
    try {
      Lexer = std::make_unique<TX3DLexer>(Open(false));
    } catch (const EGzipCompressed &) {
      Lexer = std::make_unique<TX3DLexer>(Open(true));
    }
  } catch (EX3DClassicReadError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
  Lexer->SetUrl(Url);
  std::printf("version %d.%d\n", Lexer->Version().Major, Lexer->Version().Minor);
  for (; Lexer->Token() != vtEnd; Lexer->NextToken())
    std::printf("%lld:%lld %s\n", static_cast<long long>(Lexer->Stream().Line()),
                static_cast<long long>(Lexer->Stream().Column()), Lexer->DescribeToken().c_str());
  return 0;
}

/* What a graph holds: every node reachable from the root through node fields and
   VRML 1.0 children (each once, with an explicit stack: graphs may be deep), the
   references beyond the first (USE) and the statements of those nodes. */
struct TGraphCounts {
  std::vector<TX3DNode *> Nodes;
  int Uses = 0;
  int Routes = 0;
  int Prototypes = 0;
  int ExternalPrototypes = 0;
};

TGraphCounts CountGraph(TX3DNode *Root)
{
  TGraphCounts Result;
  std::unordered_set<TX3DNode *> Seen{Root};
  std::vector<TX3DNode *> Stack{Root};
  const auto Push = [&](TX3DNode *N) {
    if (!N)
      return;
    if (Seen.insert(N).second)
      Stack.push_back(N);
    else
      ++Result.Uses;
  };
  while (!Stack.empty()) {
    TX3DNode *N = Stack.back();
    Stack.pop_back();
    if (N != Root)
      Result.Nodes.push_back(N);
    for (Integer I = 0; I < N->RoutesCount(); ++I)
      if (!N->Routes(I)->Internal())
        ++Result.Routes;
    for (Integer I = 0; I < N->PrototypesCount(); ++I)
      if (dynamic_cast<TX3DExternalPrototype *>(N->Prototypes(I)))
        ++Result.ExternalPrototypes;
      else
        ++Result.Prototypes;
    for (Integer I = 0; I < N->FieldsSFNodeCount(); ++I)
      if (!N->FieldsSFNode(I)->WeakLink())
        Push(N->FieldsSFNode(I)->Value());
    for (Integer I = 0; I < N->FieldsMFNodeCount(); ++I)
      for (TX3DNode *Child : N->FieldsMFNode(I)->ItemsList())
        Push(Child);
    for (Integer I = 0; I < N->VRML1ChildrenCount(); ++I)
      Push(N->VRML1Children(I));
  }
  return Result;
}

/* Counts the warnings written while it lives. */
struct TWarningCounter {
  int Count = 0;
  void Warning(const std::string &, const std::string &) { ++Count; }
};

/* Prints what the file at Url holds; reading warnings go to standard error. */
int PrintSummary(const std::string &Url)
{
  TWarningCounter Warnings;
  TZelmarApplicationProperties &App = ApplicationProperties();
  const TWarningEvent Counter = TWarningEvent::Method<&TWarningCounter::Warning>(&Warnings);
  App.OnWarning().Add(Counter);
  TX3DNodeOwner<TX3DRootNode> Root;
  try {
    Root.reset(LoadNode(Url));
  } catch (...) {
    App.OnWarning().Remove(Counter);
    throw;
  }
  App.OnWarning().Remove(Counter);
  std::printf("version %d.%d\n", Root->ForceVersion.Major, Root->ForceVersion.Minor);
  if (!Root->Profile.empty())
    std::printf("profile %s\n", Root->Profile.c_str());
  for (const auto &[Name, Level] : Root->Components)
    std::printf("component %s:%d\n", Name.c_str(), Level);
  for (const auto &[Key, Value] : Root->Meta)
    std::printf("meta %s %s\n", EncodeClassicString(Key).c_str(), EncodeClassicString(Value).c_str());
  if (Root->Scale != 1)
    std::printf("length unit %g\n", double(Root->Scale));
  const TGraphCounts Counts = CountGraph(Root.get());
  std::map<std::string, int> Types;
  int Named = 0;
  for (const TX3DNode *N : Counts.Nodes) {
    ++Types[N->X3DType()];
    if (!N->X3DName().empty())
      ++Named;
  }
  std::printf("nodes %d (named %d)\n", int(Counts.Nodes.size()), Named);
  for (const auto &[Type, Count] : Types)
    std::printf("  %s %d\n", Type.c_str(), Count);
  std::printf("DEF %d\nUSE %d\nROUTE %d\nPROTO %d\nEXTERNPROTO %d\n", Named, Counts.Uses, Counts.Routes,
              Counts.Prototypes, Counts.ExternalPrototypes);
  if (Root->ExportedNames)
    for (Integer I = 0; I < Root->ExportedNames->Count(); ++I) {
      const TX3DExport *E = Root->ExportedNames->Items(I);
      if (E->ExportedNode())
        std::printf("export %s\n",
                    (E->ExportedAlias.empty() ? E->ExportedNode()->X3DName() : E->ExportedAlias).c_str());
    }
  std::printf("skipped statements %d\nunknown fields %d\nwarnings %d\n", Root->SkippedStatements,
              Root->UnknownFields, Warnings.Count);
  // What could not be read (a damaged or cut statement, nodes nested too deep) is a failure.
  if (Root->SkippedStatements > 0) {
    std::fflush(stdout);
    return Fail(Format("\"%s\" was not read whole: %d statements skipped", {Url, Root->SkippedStatements}));
  }
  return 0;
}

/* Reads a model and writes it in the format its output name asks for. */
int Convert(const std::string &InputUrl, const std::string &OutputUrl)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(InputUrl));
  TZelmarSceneSaveOptions Options;
  Options.Generator = "zelmar x3d convert";
  Options.Source = ExtractUriName(InputUrl);
  SaveNode(*Root, OutputUrl, &Options);
  return 0;
}

} // namespace

int RunX3D(const TArgs &Args)
{
  if (!Args.empty() && Args[0] == "nodes")
    return RunX3DNodes(TArgs(Args.begin() + 1, Args.end()));
  const bool Tokens = Args.size() == 2 && Args[0] == "tokens";
  const bool Read = Args.size() == 2 && Args[0] == "read";
  const bool ConvertFile = Args.size() == 3 && Args[0] == "convert";
  if (!Tokens && !Read && !ConvertFile)
    return Fail("usage: zelmar x3d tokens FILE | read FILE | convert FILE OUTPUT   (FILE an X3D, VRML or "
                "Inventor file or URL; OUTPUT .x3d, .x3dz, .x3dv, .x3dvz, .wrl or .wrl.gz)");
  TZelmarApplicationProperties &App = ApplicationProperties();
  App.OnWarning().Add(TWarningEvent::Method<&TZelmarApplicationProperties::WarningToErrorOutput>(&App));
  try {
    if (Tokens)
      return PrintTokens(Args[1]);
    if (Read)
      return PrintSummary(Args[1]);
    return Convert(Args[1], Args[2]);
  } catch (const Exception &E) {
    std::fflush(stdout);
    return Fail(E.Message());
  }
}

} // namespace zelmar::tool
