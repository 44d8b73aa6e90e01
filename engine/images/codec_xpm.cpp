// XPM 3: the C source form, colours as hexadecimal, "None" and the X11 colour names.

#include <unordered_map>
#include <vector>

#include "engine/base/string_utils.h"
#include "engine/images/codec_internal.h"
#include "engine/images/x11_colors.h"

namespace zelmar::codec_kit {

namespace {

/* The string literals of the file, in order, comments skipped. */
std::vector<std::string> StringLiterals(TByteReader &R)
{
  std::vector<std::string> Result;
  std::span<const Byte> D(R.Data(), R.Size());
  std::size_t I = 0;
  while (I < D.size()) {
    if (D[I] == '/' && I + 1 < D.size() && D[I + 1] == '*') {
      I += 2;
      while (I + 1 < D.size() && !(D[I] == '*' && D[I + 1] == '/'))
        I++;
      I += 2;
    } else if (D[I] == '"') {
      std::string S;
      I++;
      while (I < D.size() && D[I] != '"') {
        if (D[I] == '\\' && I + 1 < D.size())
          I++;
        S.push_back(char(D[I]));
        I++;
      }
      if (I >= D.size())
        R.EndOfData();
      I++;
      Result.push_back(std::move(S));
    } else
      I++;
  }
  return Result;
}

std::string LowerTrimmed(const std::string &S)
{
  std::size_t B = S.find_first_not_of(" \t"), E = S.find_last_not_of(" \t");
  std::string T = B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
  for (char &C : T)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return T;
}

/* Colour text to B, G, R, A bytes (the kit's A8R8G8B8 order). */
bool ParseColor(const std::string &Text, Byte *Out)
{
  std::string T = LowerTrimmed(Text);
  if (T == "none" || T == "transparent") {
    Out[0] = Out[1] = Out[2] = Out[3] = 0;
    return true;
  }
  Out[3] = 255;
  if (!T.empty() && T[0] == '#') {
    std::size_t Digits = T.size() - 1;
    // Three equal groups of 1 to 4 digits are accepted, thus 3, 6, 9 or 12 digits in total.
    if (Digits == 0 || Digits % 3 != 0 || Digits > 12)
      return false;
    std::size_t Per = Digits / 3;
    for (int C = 0; C < 3; C++) {
      Cardinal V = 0;
      for (std::size_t K = 0; K < Per; K++) {
        int H = HexDigitValue(T[1 + C * Per + K]);
        if (H < 0)
          return false;
        V = V * 16 + Cardinal(H);
      }
      // Scales a group of any length to 0..255 with rounding. One digit has Max 15, so 8 becomes
      // (8 * 255 + 7) / 15 = 136; four digits have Max 65535, so 8000 becomes 128. Red comes first
      // in the text but goes to Out[2].
      Cardinal Max = (1u << (4 * Per)) - 1;
      Out[2 - C] = Byte((V * 255 + Max / 2) / Max);
    }
    return true;
  }
  return FindX11Color(T, Out[2], Out[1], Out[0]);
}

} // namespace

void ReadXPM(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "XPM");
  std::vector<std::string> S = StringLiterals(R);
  if (S.empty())
    R.Fail("no values line");
  long long W = 0, H = 0, NColors = 0, Cpp = 0;
  if (std::sscanf(S[0].c_str(), "%lld %lld %lld %lld", &W, &H, &NColors, &Cpp) != 4)
    R.Fail("invalid values line");
  if (W <= 0 || H <= 0 || NColors <= 0 || Cpp <= 0 || Cpp > 8 || W > 0xFFFFFFFFll || H > 0xFFFFFFFFll)
    R.Fail("invalid values");
  // Literals beyond these counts are ignored. Checking here makes the indexing of S in both loops
  // below valid.
  if (QWord(S.size()) < 1 + QWord(NColors) + QWord(H))
    R.EndOfData();

  std::unordered_map<std::string, Cardinal> Table;
  for (long long I = 0; I < NColors; I++) {
    const std::string &Line = S[std::size_t(1 + I)];
    if (Line.size() < std::size_t(Cpp))
      R.Fail("short colour line");
    // The key is cut by length, not by blanks, because a space is a legal key character.
    std::string Key = Line.substr(0, std::size_t(Cpp));
    // Tokens after the key: pairs of a context key and a colour that may hold spaces.
    std::vector<std::string> Tokens;
    std::string Rest = Line.substr(std::size_t(Cpp)), Token;
    for (std::size_t K = 0; K <= Rest.size(); K++) {
      if (K == Rest.size() || Rest[K] == ' ' || Rest[K] == '\t') {
        if (!Token.empty())
          Tokens.push_back(Token);
        Token.clear();
      } else
        Token.push_back(Rest[K]);
    }
    // A line may offer colours for several kinds of display. The lowest rank wins: colour, then
    // gray, four-level gray and mono. In "s back m white c #FF0000" the result is #FF0000,
    // whatever the order of the pairs.
    std::string Chosen;
    int ChosenRank = 99;
    for (std::size_t K = 0; K < Tokens.size();) {
      const std::string &Ctx = Tokens[K];
      int Rank = Ctx == "c" ? 0 : Ctx == "g" ? 1 : Ctx == "g4" ? 2 : Ctx == "m" ? 3 : Ctx == "s" ? 4 : -1;
      if (Rank < 0) {
        K++;
        continue;
      }
      std::string Value;
      K++;
      // Words are joined again up to the next context key, so "c light blue" yields "light blue"
      // and not two values.
      while (K < Tokens.size() && Tokens[K] != "c" && Tokens[K] != "g" && Tokens[K] != "g4" &&
             Tokens[K] != "m" && Tokens[K] != "s") {
        Value += (Value.empty() ? "" : " ") + Tokens[K];
        K++;
      }
      // Rank 4 is a symbolic name, not a colour: its value is consumed but never chosen. A line
      // with nothing else fails below.
      if (Rank < 4 && Rank < ChosenRank) {
        Chosen = Value;
        ChosenRank = Rank;
      }
    }
    Byte C[4];
    if (Chosen.empty() || !ParseColor(Chosen, C))
      R.Fail("unsupported colour \"" + Chosen + "\"");
    Cardinal Packed;
    // The four bytes are copied in and later out unchanged, so the pixel bytes do not depend on
    // the host's byte order. A key defined twice keeps its last colour.
    std::memcpy(&Packed, C, 4);
    Table[Key] = Packed;
  }

  Image.Allocate(Cardinal(W), Cardinal(H), kfA8R8G8B8);
  for (long long Y = 0; Y < H; Y++) {
    const std::string &Line = S[std::size_t(1 + NColors + Y)];
    if (QWord(Line.size()) < QWord(W) * QWord(Cpp))
      R.Fail("short pixel line");
    Byte *Row = Image.Row(Cardinal(Y));
    for (long long X = 0; X < W; X++) {
      auto It = Table.find(Line.substr(std::size_t(X * Cpp), std::size_t(Cpp)));
      if (It == Table.end())
        R.Fail("pixel with an undefined colour");
      std::memcpy(Row + 4 * X, &It->second, 4);
    }
  }
}

bool WriteXPM(const TKitImage &Image, std::string &Out)
{
  if (Image.Format != kfA8R8G8B8)
    return false;
  // The alphabet has neither a quote nor a backslash, so keys can stand in a literal without
  // escaping.
  static const char Chars[] =
      " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^()_`'][{}|";
  const std::size_t NChars = sizeof(Chars) - 1;
  std::size_t Count = std::size_t(Image.Width) * Image.Height;
  std::unordered_map<Cardinal, std::size_t> Index;
  std::vector<Cardinal> Colors;
  std::vector<std::size_t> Pixels(Count);
  for (std::size_t I = 0; I < Count; I++) {
    const Byte *P = Image.Data.data() + 4 * I;
    // XPM has no partial transparency: alpha below 128 becomes "None", the rest opaque. Opaque
    // keys have a zero top byte, so not even white (0x00FFFFFF) can collide with the transparent
    // key.
    Cardinal Key = P[3] < 128 ? 0xFFFFFFFFu : (Cardinal(P[2]) << 16 | Cardinal(P[1]) << 8 | P[0]);
    // Colours are numbered by first appearance. For a known colour emplace changes nothing and
    // returns the existing entry, whose number is then used.
    auto [It, Added] = Index.emplace(Key, Colors.size());
    if (Added)
      Colors.push_back(Key);
    Pixels[I] = It->second;
  }
  // Finds the shortest key length that can number all colours. The alphabet has 91 characters, so
  // 91 colours fit in one character and 92 need two.
  std::size_t Cpp = 1, Capacity = NChars;
  while (Capacity < Colors.size()) {
    Cpp++;
    Capacity *= NChars;
  }
  // Writes N in base NChars, lowest digit first and always Cpp characters long: with two
  // characters, colour 91 is a space followed by a dot. The colour table and the pixel rows must
  // both use it to agree.
  auto Code = [&](std::size_t N) {
    std::string S;
    for (std::size_t K = 0; K < Cpp; K++) {
      S.push_back(Chars[N % NChars]);
      N /= NChars;
    }
    return S;
  };
  Out = "/* XPM */\nstatic char *image[] = {\n/* columns rows colors chars-per-pixel */\n\"" +
        std::to_string(Image.Width) + " " + std::to_string(Image.Height) + " " +
        std::to_string(Colors.size()) + " " + std::to_string(Cpp) + " \",\n";
  for (std::size_t I = 0; I < Colors.size(); I++) {
    char Hex[16];
    if (Colors[I] == 0xFFFFFFFFu)
      std::snprintf(Hex, sizeof(Hex), "None");
    else
      std::snprintf(Hex, sizeof(Hex), "#%06X", Colors[I]);
    Out += "\"" + Code(I) + " c " + Hex + "\",\n";
  }
  Out += "/* pixels */\n";
  for (Cardinal Y = 0; Y < Image.Height; Y++) {
    Out += "\"";
    for (Cardinal X = 0; X < Image.Width; X++)
      Out += Code(Pixels[std::size_t(Y) * Image.Width + X]);
    Out += Y + 1 < Image.Height ? "\",\n" : "\"\n";
  }
  Out += "};\n";
  return true;
}

} // namespace zelmar::codec_kit
