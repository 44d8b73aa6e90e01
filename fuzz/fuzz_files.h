#pragma once
// Files beside the model a fuzz target reads, from the same input: the bytes up to the
// first line "@@file NAME" are the main file, each such line starts another file
// named NAME (up to the next such line). They are served by an in-memory file system
// under the URL protocol "fuzz" (fuzz:/models/NAME), so that material libraries,
// buffers, images, Inline and EXTERNPROTO files resolve within the input.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/streams.h"
#include "engine/files/memory_filesystem.h"

namespace zelmar::fuzz {

/* The directory the files live in: a main file named input.EXT is fuzz:/models/input.EXT. */
inline constexpr const char *FilesDirectory = "fuzz:/models/";

class TFuzzFiles {
public:
  /* Registers the files of Input for the life of this object, the main file as
     MainName. */
  TFuzzFiles(std::string_view Input, const std::string &MainName)
  {
    constexpr std::string_view Marker = "\n@@file ";
    FFiles.RegisterUrlProtocol("fuzz");
    std::size_t End = Input.find(Marker);
    FMain = std::string(Input.substr(0, End));
    {
      TStringStream Stream{FMain};
      FFiles.StoreFile("models/" + MainName, Stream);
    }
    while (End != std::string_view::npos) {
      const std::size_t NameStart = End + Marker.size();
      const std::size_t NameEnd = Input.find('\n', NameStart);
      if (NameEnd == std::string_view::npos)
        break;
      const std::string Name(Input.substr(NameStart, NameEnd - NameStart));
      End = Input.find(Marker, NameEnd);
      const std::string_view Contents = Input.substr(
          NameEnd + 1, End == std::string_view::npos ? std::string_view::npos : End - NameEnd - 1);
      if (Name.empty() || Name.find_first_of("/\\") != std::string::npos)
        continue; // files live in one directory
      TStringStream Stream{std::string(Contents)};
      FFiles.StoreFile("models/" + Name, Stream);
    }
  }
  ~TFuzzFiles() { FFiles.UnregisterUrlProtocol(); }
  TFuzzFiles(const TFuzzFiles &) = delete;
  TFuzzFiles &operator=(const TFuzzFiles &) = delete;

  /* The main file's bytes. */
  const std::string &Main() const { return FMain; }
  /* The URL of a file of the input. */
  static std::string Url(const std::string &Name) { return FilesDirectory + Name; }

private:
  TZelmarMemoryFileSystem FFiles;
  std::string FMain;
};

} // namespace zelmar::fuzz
