// Parsing a 5 MB XML document (many small nested elements with attributes,
// text and comments, under a document type) through TXMLDocument, from a string and from
// a memory stream, beside a bare pugixml parse of the same text with the same
// options (pugixml copies the text first, as both engine paths do).
#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "engine/base/streams.h"
#include "engine/files/xml_utils.h"

using namespace zelmar;

namespace {

const std::string &Text()
{
  static const std::string T = [] {
    std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.2//EN\" "
                    "\"x3d-3.2.dtd\">\n<X3D profile=\"Interchange\">\n<Scene>\n";
    for (int G = 0; S.size() < 5000000; ++G) {
      S += "<Transform DEF=\"T" + std::to_string(G) + "\">\n<!-- group " + std::to_string(G) + " -->\n";
      for (int I = 0; I < 8; ++I) {
        S += "<Shape><Appearance><Material diffuseColor='0.8 0.2 0." + std::to_string(I) + "'/></Appearance>";
        S += "<IndexedFaceSet><Coordinate point='0 0 0'/><Normal/><Color/></IndexedFaceSet>";
        S += "<Meta><i>1</i><i>2</i><i>3</i><i>a &amp; b</i></Meta></Shape>\n";
      }
      S += "</Transform>\n";
    }
    S += "</Scene>\n</X3D>\n";
    return S;
  }();
  return T;
}

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments;

void BM_PugixmlLoadBuffer(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    pugi::xml_document Doc;
    if (!Doc.load_buffer(T.data(), T.size(), ParseOptions, pugi::encoding_auto))
      State.SkipWithError("parse failed");
    benchmark::DoNotOptimize(Doc.document_element());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * T.size()));
}
BENCHMARK(BM_PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);

void BM_XmlDocumentParse(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TXMLDocument Doc;
    Doc.Parse(T);
    benchmark::DoNotOptimize(Doc.DocumentElement());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * T.size()));
}
BENCHMARK(BM_XmlDocumentParse)->Unit(benchmark::kMillisecond);

void BM_XmlDocumentLoadFromStream(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Stream(T.data(), static_cast<Int64>(T.size()));
    TXMLDocument Doc;
    Doc.LoadFromStream(Stream);
    benchmark::DoNotOptimize(Doc.DocumentElement());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * T.size()));
}
BENCHMARK(BM_XmlDocumentLoadFromStream)->Unit(benchmark::kMillisecond);

} // namespace
