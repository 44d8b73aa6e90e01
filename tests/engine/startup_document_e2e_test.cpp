// docs/ARCHITECTURE.md against the running engine: its start-up table (order,
// library, step) and its registries table list what `zelmar info --startup`
// prints, no more and no less, in the same order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

const std::string ArchitectureFile = std::string(ZELMAR_TEST_DATA_DIR) + "/../../docs/ARCHITECTURE.md";

std::string Trim(const std::string &S)
{
  const size_t B = S.find_first_not_of(" \t");
  const size_t E = S.find_last_not_of(" \t");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

/* The cells of a markdown table row "| a | b |". */
std::vector<std::string> Cells(const std::string &Row)
{
  std::vector<std::string> Result;
  size_t Start = Row.find('|') + 1;
  for (size_t Bar = Row.find('|', Start); Bar != std::string::npos; Bar = Row.find('|', Start)) {
    Result.push_back(Trim(Row.substr(Start, Bar - Start)));
    Start = Bar + 1;
  }
  return Result;
}

/* The body rows of the first table whose header row is Header, as cells. */
std::vector<std::vector<std::string>> Table(const std::vector<std::string> &Lines, const std::string &Header)
{
  std::vector<std::vector<std::string>> Rows;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (Trim(Lines[i]) != Header)
      continue;
    for (size_t j = i + 2; j < Lines.size() && Trim(Lines[j]).rfind('|', 0) == 0; ++j)
      Rows.push_back(Cells(Lines[j]));
    break;
  }
  return Rows;
}

struct TStartupStep {
  std::string Library, Step; // Step: the start-up function, "-" for none
  bool operator==(const TStartupStep &) const = default;
};

void PrintTo(const TStartupStep &S, std::ostream *Os)
{
  *Os << S.Library << " " << S.Step;
}

class StartupDocument : public testing::Test {
protected:
  void SetUp() override
  {
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"info", "--startup"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    for (const std::string &Line : SplitLines(R.Output)) {
      if (Line.rfind("startup ", 0) == 0) {
        // "startup N LIBRARY STEP"
        const size_t A = Line.find(' ', 8), B = Line.find(' ', A + 1);
        ToolSteps.push_back({Line.substr(A + 1, B - A - 1), Line.substr(B + 1)});
      } else if (Line.rfind("registry ", 0) == 0) {
        ToolRegistries.push_back(Line.substr(9, Line.rfind(':') - 9));
        ToolEntries.emplace_back();
      } else if (Line.rfind("  ", 0) == 0 && !ToolEntries.empty()) {
        ToolEntries.back().push_back(Line.substr(2));
      }
    }
    Document = SplitLines(ReadFile(ArchitectureFile));
  }
  std::vector<TStartupStep> ToolSteps;
  std::vector<std::string> ToolRegistries;
  std::vector<std::vector<std::string>> ToolEntries;
  std::vector<std::string> Document;
};

TEST_F(StartupDocument, StartupTableIsTheEngineOrder)
{
  const auto Rows = Table(Document, "| order | library | step |");
  ASSERT_FALSE(Rows.empty()) << "no start-up table in " << ArchitectureFile;
  std::vector<TStartupStep> Documented;
  for (const auto &Row : Rows) {
    ASSERT_EQ(Row.size(), 3u) << "row " << Documented.size() + 1;
    EXPECT_EQ(Row[0], std::to_string(Documented.size() + 1)) << Row[1];
    // "`InitializeZelmarBase(Argc, Argv)`: ..." or "none".
    std::string Step = "-";
    if (Row[2] != "none") {
      const size_t Open = Row[2].find('`'), Paren = Row[2].find('(');
      ASSERT_TRUE(Open == 0 && Paren != std::string::npos) << Row[1] << ": " << Row[2];
      Step = Row[2].substr(1, Paren - 1);
    }
    Documented.push_back({Row[1], Step});
  }
  EXPECT_EQ(Documented, ToolSteps);
}

TEST_F(StartupDocument, RegistriesTableListsEveryRegistry)
{
  const auto Rows = Table(Document, "| registry | entry | keys | a taken key | freed by |");
  ASSERT_FALSE(Rows.empty()) << "no registries table in " << ArchitectureFile;
  std::vector<std::string> Documented;
  for (const auto &Row : Rows)
    Documented.push_back(Row[0].substr(0, Row[0].find(',')));
  EXPECT_EQ(Documented, ToolRegistries);
  // Every registry has its entries once the engine has started.
  for (size_t i = 0; i < ToolEntries.size() && i < ToolRegistries.size(); ++i)
    EXPECT_FALSE(ToolEntries[i].empty()) << ToolRegistries[i];
}

} // namespace
