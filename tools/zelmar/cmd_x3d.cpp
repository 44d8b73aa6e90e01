#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/files/download.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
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

/* Every node reachable from Root through node fields and VRML 1.0 children, each
   once (an explicit stack: graphs may be deep). */
std::vector<TX3DNode *> ReachableNodes(TX3DNode *Root)
{
  std::vector<TX3DNode *> Result;
  std::unordered_set<TX3DNode *> Seen{Root};
  std::vector<TX3DNode *> Stack{Root};
  const auto Push = [&](TX3DNode *N) {
    if (N && Seen.insert(N).second)
      Stack.push_back(N);
  };
  while (!Stack.empty()) {
    TX3DNode *N = Stack.back();
    Stack.pop_back();
    if (N != Root)
      Result.push_back(N);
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

/* Prints what the file at Url holds; reading warnings go to standard error. */
int PrintSummary(const std::string &Url)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassic(Url));
  std::printf("version %d.%d\n", Root->ForceVersion.Major, Root->ForceVersion.Minor);
  if (!Root->Profile.empty())
    std::printf("profile %s\n", Root->Profile.c_str());
  for (const auto &[Name, Level] : Root->Components)
    std::printf("component %s:%d\n", Name.c_str(), Level);
  for (const auto &[Key, Value] : Root->Meta)
    std::printf("meta %s %s\n", EncodeClassicString(Key).c_str(), EncodeClassicString(Value).c_str());
  if (Root->Scale != 1)
    std::printf("length unit %g\n", double(Root->Scale));
  const std::vector<TX3DNode *> Nodes = ReachableNodes(Root.get());
  std::map<std::string, int> Types;
  int Named = 0;
  for (const TX3DNode *N : Nodes) {
    ++Types[N->X3DType()];
    if (!N->X3DName().empty())
      ++Named;
  }
  std::printf("nodes %d (named %d)\n", int(Nodes.size()), Named);
  for (const auto &[Type, Count] : Types)
    std::printf("  %s %d\n", Type.c_str(), Count);
  if (Root->ExportedNames)
    for (Integer I = 0; I < Root->ExportedNames->Count(); ++I) {
      const TX3DExport *E = Root->ExportedNames->Items(I);
      if (E->ExportedNode())
        std::printf("export %s\n",
                    (E->ExportedAlias.empty() ? E->ExportedNode()->X3DName() : E->ExportedAlias).c_str());
    }
  return 0;
}

/* Reads a classic file and writes it in the encoding its extension asks for. */
int Convert(const std::string &InputUrl, const std::string &OutputUrl)
{
  const std::string Ext = UriExtractExt(OutputUrl);
  if (Ext != ".x3dv" && Ext != ".wrl" && Ext != ".x3d")
    return Fail("unknown output extension \"" + Ext + "\" (use .x3dv, .wrl or .x3d)");
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassic(InputUrl));
  TX3DSaveOptions Options;
  Options.Generator = "zelmar x3d convert";
  Options.Source = ExtractUriName(InputUrl);
  TStreamPtr Out = UrlSaveStream(OutputUrl);
  if (Ext == ".x3dv")
    SaveX3DClassic(*Root, *Out, &Options);
  else if (Ext == ".x3d")
    SaveX3DXml(*Root, *Out, &Options);
  else
    SaveVRMLClassic(*Root, *Out, &Options);
  FinishStream(*Out);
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
    return Fail("usage: zelmar x3d tokens FILE | read FILE | convert FILE OUTPUT   (FILE a classic-encoding "
                "X3D, VRML or Inventor file or URL; OUTPUT .x3dv, .wrl or .x3d)");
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
