// Export of an image as C++ source that rebuilds it at run time. The pixel data is
// split into one plane per byte of a pixel and each plane is run-length coded
// (embedded_data.h); the generated function decodes the planes on first use.
//
// The four texts are assembled by the caller into one source file that includes
// "engine/images/images.h", "engine/images/embedded_data.h", <cstdint> and <memory>:
// the interface text goes to a header, the finalization text into a function that
// the program calls at shutdown.

#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/base/string_utils.h"
#include "engine/images/embedded_data.h"
#include "engine/images/images.h"

namespace zelmar {

void TZelmarImage::SaveToSourceCode(const std::string &ImageName, std::string &CodeInterface,
                                    std::string &CodeImplementation, std::string &,
                                    std::string &CodeFinalization) const
{
  const std::string ClassNameText = "zelmar::" + ClassName();
  const std::vector<std::string> Patterns{"${IMAGE_NAME}", "${IMAGE_CLASS}"};
  const std::vector<std::string> Values{ImageName, ClassNameText};
  auto Lines = [&](std::initializer_list<std::string> Texts) {
    std::string Result;
    for (const std::string &Text : Texts)
      Result += ReplaceAllPatterns(Text, Patterns, Values, false) + "\n";
    return Result;
  };

  CodeInterface += ClassNameText + " *" + ImageName + "();\n\n";

  if (IsEmpty())
    throw EImageSaveError("Cannot save as source code the empty image " + ImageName);

  std::string Text =
      Lines({"static std::unique_ptr<${IMAGE_CLASS}> F${IMAGE_NAME};",
             "static const zelmar::Cardinal ${IMAGE_NAME}Width = " + std::to_string(Width()) + ";",
             "static const zelmar::Cardinal ${IMAGE_NAME}Height = " + std::to_string(Height()) + ";",
             "static const zelmar::Cardinal ${IMAGE_NAME}Depth = " + std::to_string(Depth()) + ";", ""});

  const Cardinal Planes = PixelSize();
  auto Split = DataChannelsSplit(RawPixels(), Integer(Size()), Integer(Planes));
  QWord Total = 0;
  TMemoryStream Encoded;
  for (Cardinal K = 0; K < Planes; K++) {
    Encoded.Clear();
    RleCompress(Split->Data[K].get(), Cardinal(Split->DataSize), Encoded);
    const std::size_t N = std::size_t(Encoded.Size());
    Total += N;
    Text += "static const uint8_t " + ImageName + "ChannelData" + std::to_string(K) + "[" +
            std::to_string(N) + "] = {\n    ";
    const Byte *Bytes = Encoded.Memory();
    for (std::size_t I = 0; I < N; I++) {
      Text += FormatWithDot("%4d", {Bytes[I]});
      if (I + 1 < N)
        Text += ',';
      Text += (I + 1) % 12 == 0 ? "\n    " : " ";
    }
    Text += "\n};\n";
  }
  Split->DataFree();

  WriteLogFormat("Compress",
                 "Compressed size of " + ImageName + " is " + std::to_string(Total) +
                     " bytes, achieving compression ratio (lower the better) %f",
                 {double(Total) / double(Size())});

  Text += Lines({"", "${IMAGE_CLASS} *${IMAGE_NAME}()", "{", "  if (F${IMAGE_NAME} == nullptr) {",
                 "    auto Image = std::make_unique<${IMAGE_CLASS}>(${IMAGE_NAME}Width, ${IMAGE_NAME}Height, "
                 "${IMAGE_NAME}Depth);",
                 "    zelmar::TChannelsSplit Split;", "    Split.Data.resize(Image->PixelSize());",
                 "    Split.DataSize = zelmar::Integer(Image->Size() / Image->PixelSize());",
                 "    Split.DataAllocate();"});
  for (Cardinal K = 0; K < Planes; K++) {
    const std::string ChannelData = ImageName + "ChannelData" + std::to_string(K);
    Text += ReplaceAllPatterns("    zelmar::RleDecompress(${CHANNEL_DATA}, sizeof(${CHANNEL_DATA}), "
                               "Split.Data[${CHANNEL}].get(), Split.DataSize);",
                               std::vector<std::string>{"${CHANNEL_DATA}", "${CHANNEL}"},
                               std::vector<std::string>{ChannelData, std::to_string(K)}, false) +
            "\n";
  }
  Text += Lines({"    zelmar::DataChannelsCombine(Image->RawPixels(), zelmar::Integer(Image->Size()),",
                 "      zelmar::Integer(Image->PixelSize()), Split);", "    Split.DataFree();",
                 "    Image->SetUrl(\"embedded-image:/${IMAGE_NAME}\");",
                 "    F${IMAGE_NAME} = std::move(Image);", "  }", "  return F${IMAGE_NAME}.get();", "}", ""});

  CodeImplementation += Text;
  CodeFinalization += "  F" + ImageName + ".reset();\n";
}

} // namespace zelmar
