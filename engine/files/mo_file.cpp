/*
 * Reads a compiled gettext catalogue (.mo) and looks up translations in it. The constructors take
 * the whole file into one string, and Parse checks the header, tables and string positions before
 * recording where the strings lie. Strings are not copied out at that point, so the views given by
 * Source and Translation live as long as the catalogue's data. Lookups use the file's hash table
 * when it has a usable one and a binary search over the source strings otherwise.
 */
#include "engine/files/mo_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/stream_utils.h"

namespace zelmar {

namespace {

constexpr Cardinal MoMagic = 0x950412de;
// The same magic number as it appears when the file was written with the other byte order; every
// word then has to be swapped.
constexpr Cardinal MoMagicSwapped = 0xde120495;

Cardinal SwapBytes(Cardinal V)
{
  // Moves the four bytes one by one: 0x950412de becomes 0x95 + 0x0400 + 0x120000 + 0xde000000 =
  // 0xde120495.
  return (V >> 24) | ((V >> 8) & 0xFF00) | ((V << 8) & 0xFF0000) | (V << 24);
}

// Keeps a reference to the data, so it must not outlive the string it was given.
class TMoReader {
public:
  TMoReader(const std::string &Data, bool Swapped) : FData(Data), FSwapped(Swapped) {}

  Cardinal Word(QWord Offset, const char *What) const
  {
    if (Offset + 4 > FData.size())
      throw EMOFileError(Format("Invalid .mo file: %s at offset %d is outside the file (%d bytes)",
                                {What, static_cast<Int64>(Offset), static_cast<Int64>(FData.size())}),
                         "", TDataPosition::AtOffset(static_cast<Int64>(Offset)));
    Cardinal V;
    // Copied bytewise because the offset comes from the file and need not be aligned.
    std::memcpy(&V, FData.data() + Offset, 4);
    return FSwapped ? SwapBytes(V) : V;
  }

  /* The length/offset pair at Entry, checked against the file. */
  std::pair<Cardinal, Cardinal> String(QWord Entry, const char *What) const
  {
    const Cardinal Length = Word(Entry, What);
    const Cardinal Offset = Word(Entry + 4, What);
    // Subtracting after the first test avoids a sum that could wrap. In a 100-byte file, offset 90
    // with length 10 passes and length 11 raises.
    if (Offset > FData.size() || Length > FData.size() - Offset)
      throw EMOFileError(Format("Invalid .mo file: %s (%d bytes at offset %d) is outside the file (%d bytes)",
                                {What, static_cast<Int64>(Length), static_cast<Int64>(Offset),
                                 static_cast<Int64>(FData.size())}),
                         "", TDataPosition::AtOffset(static_cast<Int64>(Entry)));
    // The file puts the length first; the pair is returned the other way round, offset first.
    return {Offset, Length};
  }

private:
  const std::string &FData;
  bool FSwapped;
};

/* The msgid of a source string: plural entries hold "msgid\0msgid_plural". */
std::string_view MsgId(std::string_view Source)
{
  // Without a NUL, find gives npos and the whole string is the msgid.
  return Source.substr(0, Source.find('\0'));
}

} // namespace

TMOFile::TMOFile(std::string Data) : FData(std::move(Data))
{
  Parse();
}

TMOFile::TMOFile(TStream &Stream) : FData(ReadStreamToString(Stream))
{
  Parse();
}

void TMOFile::Parse()
{
  const std::string &Data = FData;
  if (Data.size() > 0xFFFFFFFFu)
    throw EMOFileError("Invalid .mo file: larger than 4 GiB");
  // The header is seven 4-byte words, the last one read at offset 24.
  if (Data.size() < 28)
    throw EMOFileError("Invalid .mo file: too short for the header", "",
                       TDataPosition::AtOffset(static_cast<Int64>(Data.size())));
  Cardinal Magic;
  std::memcpy(&Magic, Data.data(), 4);
  if (Magic != MoMagic && Magic != MoMagicSwapped)
    throw EMOFileError("Invalid .mo file: wrong magic number", "", TDataPosition::AtOffset(0),
                       TDataFailure::dfNotRecognized);
  const TMoReader R(Data, Magic == MoMagicSwapped);
  const Cardinal Revision = R.Word(4, "revision");
  // The upper 16 bits are the major revision: 0 and 1 are accepted, and 0x00020000 (major 2) is
  // refused.
  if ((Revision >> 16) > 1)
    throw EMOFileError(Format("Unsupported .mo file revision %d", {static_cast<Int64>(Revision)}), "",
                       TDataPosition::AtOffset(4), TDataFailure::dfNotRecognized);
  // Held in 64 bits so that the products and sums below cannot wrap: in 32 bits, a count of
  // 0x20000000 times 8 would come out as 0.
  const QWord N = R.Word(8, "string count");
  const QWord SourcesTable = R.Word(12, "source table offset");
  const QWord TranslationsTable = R.Word(16, "translation table offset");
  const QWord HashSize = R.Word(20, "hash table size");
  const QWord HashOffset = R.Word(24, "hash table offset");
  // Each table entry takes 8 bytes: the count cannot exceed what the file holds.
  if (N > Data.size() / 8 || SourcesTable + N * 8 > Data.size() || TranslationsTable + N * 8 > Data.size())
    throw EMOFileError(Format("Invalid .mo file: %d strings do not fit in the file (%d bytes)",
                              {static_cast<Int64>(N), static_cast<Int64>(Data.size())}),
                       "", TDataPosition::AtOffset(8));
  FSources.reserve(N);
  FTranslations.reserve(N);
  QWord Total = 0;
  for (QWord I = 0; I < N; ++I) {
    const auto [SourceOffset, SourceLength] = R.String(SourcesTable + I * 8, "source string");
    const auto [Offset, Length] = R.String(TranslationsTable + I * 8, "translated string");
    // Bounds the strings' combined length by the file size: in a 100-byte file, strings of 60 and
    // 50 bytes raise, even if each lies inside the file.
    Total += QWord(SourceLength) + Length;
    if (Total > Data.size())
      throw EMOFileError(Format("Invalid .mo file: its strings take more than the %d bytes of the file "
                                "(entries share their bytes)",
                                {static_cast<Int64>(Data.size())}));
    FSources.push_back({SourceOffset, SourceLength});
    FTranslations.push_back({Offset, Length});
  }
  // IndexOf divides by the size minus 2, so a smaller table is ignored and lookups use the binary
  // search.
  if (HashSize > 2) {
    if (HashSize > Data.size() / 4 || HashOffset + HashSize * 4 > Data.size())
      throw EMOFileError("Invalid .mo file: the hash table is outside the file", "",
                         TDataPosition::AtOffset(20));
    FHashTable.reserve(HashSize);
    for (QWord I = 0; I < HashSize; ++I)
      FHashTable.push_back(R.Word(HashOffset + I * 4, "hash table entry"));
  }
}

std::string_view TMOFile::Source(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  // For a plural entry the view holds msgid and msgid_plural with the NUL between them.
  return View(FSources[static_cast<std::size_t>(Index)]);
}

std::string_view TMOFile::Translation(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  return View(FTranslations[static_cast<std::size_t>(Index)]);
}

Cardinal TMOFile::HashString(std::string_view S)
{
  // The hashpjw function that msgfmt uses to build the table.
  Cardinal H = 0;
  for (char C : S) {
    // The cast matters for bytes from 0x80 up, which a signed char would turn into negative
    // numbers. "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
    H = (H << 4) + static_cast<unsigned char>(C);
    const Cardinal G = H & 0xF0000000u;
    if (G) {
      // Folds the top four bits into bits 4 to 7 and then clears them, so the next shift loses
      // nothing.
      H ^= G >> 24;
      H ^= G;
    }
  }
  return H;
}

Integer TMOFile::IndexOf(std::string_view Key) const
{
  if (!FHashTable.empty()) {
    const auto Size = static_cast<Cardinal>(FHashTable.size());
    const Cardinal H = HashString(Key);
    Cardinal Index = H % Size;
    // Between 1 and Size - 2, so every probe moves on. With 7 slots, "ab" (1650) starts at slot 5
    // with step 1 and goes on to 6, then 0.
    const Cardinal Step = 1 + H % (Size - 2);
    // A table probes each slot at most once; a corrupt one cannot loop forever.
    for (Cardinal Probe = 0; Probe < Size; ++Probe) {
      const Cardinal Entry = FHashTable[Index];
      if (Entry == 0)
        return -1;
      // Slots hold the string's index plus one, as 0 marks an empty slot and ends the search.
      const Cardinal StringIndex = Entry - 1;
      // Different strings can share a slot, so the text decides; an index beyond the strings is
      // passed over like a mismatch.
      if (StringIndex < FSources.size() && MsgId(View(FSources[StringIndex])) == Key)
        return static_cast<Integer>(StringIndex);
      Index = (Index >= Size - Step) ? Index - (Size - Step) : Index + Step;
    }
    return -1;
  }
  // Source strings are sorted in a well-formed catalogue.
  const auto It = std::lower_bound(FSources.begin(), FSources.end(), Key,
                                   [this](TSpan A, std::string_view B) { return MsgId(View(A)) < B; });
  // lower_bound gives the first string not less than Key, which may be a different one.
  if (It != FSources.end() && MsgId(View(*It)) == Key)
    return static_cast<Integer>(It - FSources.begin());
  return -1;
}

bool TMOFile::Find(std::string_view Key, std::string &Translated) const
{
  const Integer Index = IndexOf(Key);
  if (Index < 0)
    return false;
  const std::string_view T = View(FTranslations[static_cast<std::size_t>(Index)]);
  // A plural translation holds its forms separated by NULs; the first is taken. On a miss,
  // Translated is left as it was.
  Translated = std::string(T.substr(0, T.find('\0')));
  return true;
}

std::string TMOFile::Translate(std::string_view Key) const
{
  std::string Result;
  // An empty result can mean a missing key or an empty translation; Find tells them apart.
  Find(Key, Result);
  return Result;
}

} // namespace zelmar
