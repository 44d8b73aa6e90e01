// Line and token reading of TZelmarTextReader, checked against a plain model
// over the whole text (the reader pulls 100-byte pieces).
// Input: operation count, the operations (one byte each), then the text.

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/text_reader_writer.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

// Runs the same operations on the reader and on TModel, which holds the unread text and erases
// what each call consumes. No position is compared directly: a reader that took too much or too
// little shows up in a later comparison. What the operations leave is drained line by line at the
// end.
bool IsWhite(char C)
{
  return C == '\t' || C == '\n' || C == '\r' || C == ' ';
}

struct TModel {
  std::string Rest;

  std::string Readln()
  {
    std::size_t I = 0;
    while (I < Rest.size() && Rest[I] != '\r' && Rest[I] != '\n')
      ++I;
    std::string Line = Rest.substr(0, I);
    std::size_t Break = 0;
    if (I < Rest.size()) {
      Break = 1;
      // Two different line-end characters form one break, two equal ones form two: "\r\n" goes
      // whole, "\n\n" leaves an empty line.
      if (I + 1 < Rest.size() && Rest[I] != Rest[I + 1] && (Rest[I + 1] == '\r' || Rest[I + 1] == '\n'))
        Break = 2;
    }
    Rest.erase(0, I + Break);
    return Line;
  }
  std::string Read()
  {
    std::size_t I = 0;
    while (I < Rest.size() && IsWhite(Rest[I]))
      ++I;
    // Trailing white space is not erased here, so the end-of-file operation still expects more
    // text.
    if (I == Rest.size())
      return "";
    std::size_t E = I;
    while (E < Rest.size() && !IsWhite(Rest[E]))
      ++E;
    std::string Token = Rest.substr(I, E - I);
    // The white space after a token stays: on "12\nab", Read gives "12" and the next Readln an
    // empty line.
    Rest.erase(0, E);
    return Token;
  }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Input, std::size_t Size)
{
  fuzz::TFuzzInput In(Input, Size);
  const std::size_t OpCount = In.Byte() % 64;
  std::vector<Byte> Ops;
  for (std::size_t I = 0; I < OpCount; ++I)
    Ops.push_back(In.Byte());
  const std::string Text = In.Rest();

  TZelmarTextReader R(std::make_unique<TStringStream>(Text));
  TModel M{Text};
  for (Byte Op : Ops) {
    switch (Op % 6) {
    case 0:
      ZELMAR_FUZZ_CHECK(R.Readln() == M.Readln());
      break;
    case 1:
      ZELMAR_FUZZ_CHECK(R.Read() == M.Read());
      break;
    case 2:
      try {
        R.ReadInteger();
      } catch (const EConvertError &) {
      }
      // The model drops the token whether or not it parsed as a number.
      M.Read();
      break;
    case 3:
      try {
        R.ReadSingle();
      } catch (const EConvertError &) {
      }
      M.Read();
      break;
    case 4: {
      // As three ReadSingle calls on a twin reader at the same place.
      TZelmarTextReader Twin(std::make_unique<TStringStream>(M.Rest));
      bool Failed = false, TwinFailed = false;
      TVector3 V, W;
      try {
        V = R.ReadVector3();
      } catch (const EConvertError &) {
        Failed = true;
      }
      // Stops after the first bad token: "1 x 3" leaves " 3" in the model.
      for (int I = 0; I < 3 && !TwinFailed; ++I) {
        M.Read();
        try {
          W.Data[I] = Twin.ReadSingle();
        } catch (const EConvertError &) {
          TwinFailed = true;
        }
      }
      ZELMAR_FUZZ_CHECK(Failed == TwinFailed);
      if (!Failed)
        ZELMAR_FUZZ_CHECK(std::memcmp(&V, &W, sizeof(V)) == 0);
      break;
    }
    default:
      ZELMAR_FUZZ_CHECK(R.Eof() == M.Rest.empty());
      break;
    }
  }
  // Each Readln erases at least one character of a non-empty Rest, so this ends.
  while (!M.Rest.empty())
    ZELMAR_FUZZ_CHECK(R.Readln() == M.Readln());
  ZELMAR_FUZZ_CHECK(R.Eof());
  return 0;
}
