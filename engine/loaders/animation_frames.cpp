/*
 * Turns animation XML, or a numbered run of model files, into lists of key frames and hands them
 * to TNodeInterpolator::KeyFramesToX3D for baking. ReadAnimFramesStream parses the text,
 * ReadAnimation walks one animation element, and ReadFrameModel loads the model of one frame.
 * Loading a frame by URL can lead back into this reader, so a shared stack of the URLs being read,
 * kept by TReadingGuard, is what stops endless recursion. When reading fails, the key nodes
 * already listed are freed before the exception goes on.
 */
#include "engine/loaders/animation_frames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/formatted_parsing.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/base/streams.h"
#include "engine/base/text_utils.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"

namespace zelmar {

namespace {

/* The animation-frames files being read now (canonical URLs), outermost first: a frame
   that names one of them would read it again without end. Main thread only. */
std::vector<std::string> GAnimFramesBeingRead;

// Keeps one URL on GAnimFramesBeingRead while the guard lives, so the entry goes away on a normal
// return and on an exception alike.
class TReadingGuard {
public:
  explicit TReadingGuard(const std::string &Url) : FUrl(CanonicalModelUrl(Url))
  {
    // Tested before the push: with a limit of 3, three files may be open at once and the fourth is
    // refused. A throw here leaves the stack as it was, because the destructor of a half-built
    // guard does not run.
    if (Integer(GAnimFramesBeingRead.size()) >= Limits().X3DMaxLoadDepth)
      throw EInvalidAnimationFrames(
          FormatWithDot("Animation frames files nested deeper than %d levels (Limits().X3DMaxLoadDepth)",
                        {Limits().X3DMaxLoadDepth}));
    GAnimFramesBeingRead.push_back(FUrl);
  }
  ~TReadingGuard()
  {
    // Searches from the innermost end and removes a single entry. next(It).base() is the forward
    // iterator to the very element It refers to, which erase needs.
    const auto It = std::find(GAnimFramesBeingRead.rbegin(), GAnimFramesBeingRead.rend(), FUrl);
    if (It != GAnimFramesBeingRead.rend())
      GAnimFramesBeingRead.erase(std::next(It).base());
  }
  TReadingGuard(const TReadingGuard &) = delete;
  TReadingGuard &operator=(const TReadingGuard &) = delete;

private:
  std::string FUrl;
};

// Accepts true and false in either letter case, or a number, where zero is false and other values
// are true: "0.0" gives false, "2" gives true. Text that is none of these raises EConvertError.
bool ReadBoolean(const std::string &Text)
{
  std::string Lower = Text;
  for (char &C : Lower)
    C = char(std::tolower(static_cast<unsigned char>(C)));
  if (Lower == "true")
    return true;
  if (Lower == "false")
    return false;
  Extended Value;
  if (!TryStrToFloatWithDot(Text, Value))
    throw EConvertError("\"" + Text + "\" is not a valid boolean value");
  return Value != 0;
}

/* The text of the <X3D> child of Frame, cut from the file's own text. */
std::string InlineX3DText(const TDOMElement &Frame, const std::string &FileText)
{
  const TDOMElement X3D = Frame.ChildElement("X3D", true);
  const Int64 Offset = X3D.SourceOffset();
  // The offset counts from 1, so 1 becomes index 0 below. A value outside the text is refused
  // before it can serve as an index.
  if (Offset < 1 || Offset > Int64(FileText.size()))
    throw EInvalidAnimationFrames("Cannot locate the <X3D> element of a frame");
  const size_t Start = size_t(Offset) - 1;
  const size_t Close = FileText.find("</X3D>", Start);
  size_t End;
  if (Close != std::string::npos)
    End = Close + 6;
  else {
    const size_t SelfClose = FileText.find("/>", Start);
    if (SelfClose == std::string::npos)
      throw EInvalidAnimationFrames("Cannot locate the end of the <X3D> element of a frame");
    End = SelfClose + 2;
  }
  return FileText.substr(Start, End - Start);
}

// A non-empty url or file_name wins over inline content, and file_name is looked up only when
// there is no url attribute. Inline content is chosen by mime_type, with X3D XML as the default.
TX3DRootNode *ReadFrameModel(const TDOMElement &Frame, const std::string &BaseUrl,
                             const std::string &FileText)
{
  std::string Url;
  if (!Frame.AttributeString("url", Url))
    Frame.AttributeString("file_name", Url);
  if (!Url.empty()) {
    const std::string Full = CombineUri(BaseUrl, Url);
    // Put in the same canonical form as the guard's entries. The test comes before LoadNode,
    // because loading would start reading the same file again.
    const std::string Canonical = CanonicalModelUrl(Full);
    for (const std::string &Reading : GAnimFramesBeingRead)
      if (Reading == Canonical)
        throw EInvalidAnimationFrames("Animation frames file \"" + UriDisplay(Full) +
                                      "\" refers to itself through its frames, refused");
    return LoadNode(Full);
  }
  const std::string Mime = Frame.AttributeStringDef("mime_type", "");
  if (Mime.empty() || Mime == "model/x3d+xml")
    return LoadX3DXmlFromString(InlineX3DText(Frame, FileText), BaseUrl);
  if (Mime == "model/gltf+json") {
    for (auto It = Frame.ChildrenIterator(); It->GetNext();)
      throw EInvalidAnimationFrames("A <frame> with glTF JSON inside must not have child elements");
    const std::string Json = Frame.TextContent();
    TStringStream Stream(Json);
    return LoadNodeFromStream(Stream, BaseUrl, "model/gltf+json");
  }
  throw EInvalidAnimationFrames("Cannot use mime_type \"" + Mime + "\" for a frame in zelmar-anim-frames");
}

// Attributes overwrite the defaults of TAnimation, so without them the name stays "animation" and
// the rate 30. TAnimation does not free its key nodes by itself, hence the catch block.
std::unique_ptr<TNodeInterpolator::TAnimation>
ReadAnimation(const TDOMElement &Element, const std::string &BaseUrl, const std::string &FileText)
{
  auto Animation = std::make_unique<TNodeInterpolator::TAnimation>();
  try {
    Check(Element.TagNameUtf8() == "animation", "Expected an <animation> XML node");
    // An unknown attribute raises, so a misspelt one is not passed over in silence; optimization
    // is accepted and has no effect.
    for (const auto &[Name, Value] : Element.Attributes()) {
      if (Name == "name") {
        if (Value.empty())
          throw EInvalidAnimationFrames("The name of an <animation> must not be empty");
        Animation->Name = Value;
      } else if (Name == "scenes_per_time")
        Animation->ScenesPerTime = Element.AttributeIntegerRequired(Name);
      else if (Name == "optimization")
        continue;
      else if (Name == "equality_epsilon") {
        Animation->EqualityEpsilon = Single(StrToFloatWithDot(Value));
      } else if (Name == "loop")
        Animation->Loop = ReadBoolean(Value);
      else if (Name == "backwards")
        Animation->Backwards = ReadBoolean(Value);
      else
        throw EInvalidAnimationFrames("Unknown attribute of <animation> element: \"" + Name + "\"");
    }
    for (auto It = Element.ChildrenIterator(); It->GetNext();) {
      const TDOMElement &Frame = It->Current();
      Check(Frame.TagNameUtf8() == "frame", "Each child of <animation> element must be a <frame> element");
      std::string TimeText;
      if (!Frame.AttributeString("time", TimeText))
        throw EInvalidAnimationFrames("<frame> element must have a \"time\" attribute");
      const Single Time = Single(StrToFloatWithDot(TimeText));
      // Not-a-number would slip through the order test below, since comparing it with >= gives
      // false.
      if (!std::isfinite(Time))
        throw EInvalidAnimationFrames("The \"time\" of a <frame> must be a finite number, not \"" + TimeText +
                                      "\"");
      // Equal times are refused too: after a frame at 0.5, another at 0.5 raises. This runs before
      // the model is loaded, so a bad time costs no loading.
      if (!Animation->KeyTimes.empty() && Animation->KeyTimes.back() >= Time)
        throw EInvalidAnimationFrames(
            "Frames within <animation> element must be specified in an increasing time order");
      TX3DRootNode *Model = ReadFrameModel(Frame, BaseUrl, FileText);
      Animation->KeyNodes.push_back(Model);
      Animation->KeyTimes.push_back(Time);
      TVector3 Center, Size;
      // Both attributes are needed to set the box; with only one of them it stays as it was.
      if (Frame.AttributeVector3("bounding_box_center", Center) &&
          Frame.AttributeVector3("bounding_box_size", Size))
        Animation->BoundingBox = TBox3D::FromCenterSize(Center, Size);
    }
    if (Animation->KeyNodes.empty())
      throw EInvalidAnimationFrames("At least one <frame> is required within <animation> element");
  } catch (...) {
    Animation->FreeKeyNodes();
    throw;
  }
  return Animation;
}

} // namespace

TNodeInterpolator::TAnimationList ReadAnimFramesStream(TStream &Stream, const std::string &BaseUrl)
{
  const std::string Url = AbsoluteUri(BaseUrl);
  // Must outlive the reading of the frames below, as ReadFrameModel looks for their URLs on the
  // stack.
  TReadingGuard Guard(Url);
  // Kept beside the parsed document, because InlineX3DText cuts frames out of this same string by
  // offset.
  const std::string Text = ReadStreamToString(Stream, Limits().XmlMaxReadSize);
  TXMLDocument Document;
  Document.Parse(Text);
  const TDOMElement Root = Document.DocumentElement();
  TNodeInterpolator::TAnimationList Result;
  try {
    if (!Root || Root.TagNameUtf8() != "animation") {
      Check(Root && Root.TagNameUtf8() == "animations", "Expected an <animations> XML node at the root of "
                                                        "zelmar-anim-frames, eventually an <animation> node "
                                                        "for single-animation files.");
      for (auto It = Root.ChildrenIterator(); It->GetNext();)
        Result.push_back(ReadAnimation(It->Current(), Url, Text));
      if (Result.empty())
        throw EInvalidAnimationFrames(
            "No animations (no <animation> elements) inside the zelmar-anim-frames file");
    } else
      Result.push_back(ReadAnimation(Root, Url, Text));
  } catch (...) {
    // ReadAnimation has already freed the nodes of the animation that failed; this frees those of
    // the animations before it.
    Result.FreeKeyNodes();
    throw;
  }
  return Result;
}

TNodeInterpolator::TAnimationList ReadAnimFramesUrl(const std::string &Url)
{
  TStreamPtr Stream = Download(Url);
  return ReadAnimFramesStream(*Stream, Url);
}

TX3DRootNode *LoadAnimFrames(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  // No cleanup is needed between the two calls: KeyFramesToX3D takes over the key nodes and frees
  // them itself when baking fails.
  TNodeInterpolator::TAnimationList Animations = ReadAnimFramesStream(Stream, BaseUrl);
  return TNodeInterpolator::KeyFramesToX3D(Animations);
}

TX3DRootNode *LoadNodeSequence(const std::string &Url, const TZelmarSceneLoadOptions *Options)
{
  const auto FrameUrl = [&](Integer Counter) { return FormatCounterPattern(Url, Counter, false); };
  Integer First = 0;
  if (!UriFileExists(FrameUrl(0))) {
    if (!UriFileExists(FrameUrl(1)))
      throw Exception(FormatWithDot("First model in a sequence (\"%s\" or \"%s\") cannot be found",
                                    {UriDisplay(FrameUrl(0)), UriDisplay(FrameUrl(1))}));
    First = 1;
  }
  TNodeInterpolator::TAnimationList Animations;
  auto Animation = std::make_unique<TNodeInterpolator::TAnimation>();
  // Stays valid after the move below, which moves the pointer and not the animation.
  TNodeInterpolator::TAnimation &A = *Animation;
  Animations.push_back(std::move(Animation));
  try {
    // Stops at the first missing file: with files 0, 1, 2 and 4, the last is not used. The test
    // against the maximum keeps ++Counter from overflowing.
    for (Integer Counter = First;
         Counter < std::numeric_limits<Integer>::max() && UriFileExists(FrameUrl(Counter)); ++Counter) {
      // The slot is made before loading, so a loaded node has its place at once and is not lost if
      // the list cannot grow. Times start at zero whatever the first counter: with First = 1,
      // counter 4 gives 3 / 30 = 0.1 s.
      A.KeyNodes.push_back(nullptr);
      A.KeyNodes.back() = LoadNode(FrameUrl(Counter), Options);
      A.KeyTimes.push_back(static_cast<Single>(Counter - First) / 30.0f);
    }
  } catch (...) {
    // A failed LoadNode leaves its null slot at the end of the list.
    A.KeyNodes.erase(std::remove(A.KeyNodes.begin(), A.KeyNodes.end(), nullptr), A.KeyNodes.end());
    Animations.FreeKeyNodes();
    throw;
  }
  return TNodeInterpolator::KeyFramesToX3D(Animations);
}

void RegisterAnimFramesModelFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadAnimFrames;
  Format->MimeTypes = {"application/x-zelmar-anim-frames"};
  Format->FileFilters = "Zelmar Animation Frames (*.zelmar-anim-frames, *.banim)";
  Format->Extensions = {".zelmar-anim-frames", ".banim"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
