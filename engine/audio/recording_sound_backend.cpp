/*
 * Turns calls on the back end, its sources and its buffers into text lines in one list, which the
 * back end owns. Sources and buffers get a number when created and put it at the front of their
 * lines; they reach the list through a plain pointer, so the back end must outlive them. The
 * queries PlayingOrPaused and GetOffset leave no line. Sources keep just enough state to answer
 * such queries, and no sound moves on or ends by itself. Buffers record an opening and then leave
 * the loading to their base classes.
 */
#include "engine/audio/recording_sound_backend.h"

#include <algorithm>

#include "engine/base/format.h"

namespace zelmar {

namespace {

std::string FloatText(Single Value)
{
  // Six significant digits hide the rounding of Single: the value nearest to 0.3 is recorded as
  // 0.3, which keeps expected lines easy to write.
  return FormatWithDot("%g", {Value});
}

std::string VectorText(const TVector3 &V)
{
  return FloatText(V.X) + " " + FloatText(V.Y) + " " + FloatText(V.Z);
}

/* A complete buffer: decodes the whole file, records open and close. */
class TRecordingCompleteBuffer : public TSoundBufferBackendFromSoundFile {
public:
  TRecordingCompleteBuffer(TRecordingSoundBackend &Backend, Integer Id)
      : TSoundBufferBackendFromSoundFile(Backend), FRecorder(&Backend), FId(Id)
  {
  }
  void ContextOpen(const std::string &Url) override
  {
    // Recorded before the base class loads anything, so the line is there even when loading
    // raises.
    FRecorder->Record(FormatWithDot("buffer %d ContextOpen %s", {FId, Url}));
    TSoundBufferBackendFromSoundFile::ContextOpen(Url);
  }
  void ContextClose() override { FRecorder->Record(FormatWithDot("buffer %d ContextClose", {FId})); }

protected:
  void PrepareSoundFile(TSoundFile &File) override { File.ConvertTo16bit(); }

private:
  TRecordingSoundBackend *FRecorder;
  Integer FId;
};

/* A streamed buffer: opens nothing until its format is asked for. */
class TRecordingStreamBuffer : public TSoundBufferBackendFromStreamedFile {
public:
  TRecordingStreamBuffer(TRecordingSoundBackend &Backend, Integer Id)
      : TSoundBufferBackendFromStreamedFile(Backend), FRecorder(&Backend), FId(Id)
  {
  }
  void ContextOpen(const std::string &Url) override
  {
    FRecorder->Record(FormatWithDot("buffer %d ContextOpen streaming %s", {FId, Url}));
    TSoundBufferBackendFromStreamedFile::ContextOpen(Url);
  }
  void ContextClose() override { FRecorder->Record(FormatWithDot("buffer %d ContextClose", {FId})); }

private:
  TRecordingSoundBackend *FRecorder;
  Integer FId;
};

} // namespace

// TRecordingSoundSource -----------------------------------------------------

TRecordingSoundSource::TRecordingSoundSource(TRecordingSoundBackend &Backend, Integer Id)
    : TSoundSourceBackend(Backend), FRecorder(&Backend), FId(Id)
{
  // The list holds plain pointers and owns nothing; the destructor takes the entry out again.
  Backend.FSources.push_back(this);
}

TRecordingSoundSource::~TRecordingSoundSource()
{
  auto &List = FRecorder->FSources;
  // Erasing keeps the others in creation order but shifts their indexes: once source 1 is gone,
  // source 2 is found at index 0.
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

void TRecordingSoundSource::Record(const std::string &Call)
{
  FRecorder->Record(FormatWithDot("source %d ", {FId}) + Call);
}

void TRecordingSoundSource::ContextOpen()
{
  // A negative MaxSources turns the limit off. With MaxSources 2 the third opening raises and the
  // count stays 2, so a refused source must not be closed: ContextClose would take off a voice
  // that was never added.
  if (FRecorder->MaxSources >= 0 && FRecorder->FOpenSources >= FRecorder->MaxSources) {
    Record("ContextOpen refused");
    throw ENoMoreSources("No more sound sources available");
  }
  ++FRecorder->FOpenSources;
  Record("ContextOpen");
}

void TRecordingSoundSource::ContextClose()
{
  --FRecorder->FOpenSources;
  Record("ContextClose");
}

bool TRecordingSoundSource::PlayingOrPaused()
{
  return FPlaying;
}

void TRecordingSoundSource::Play(bool BufferChangedRecently, Double InitialOffset)
{
  Record(FormatWithDot("Play %s %g", {BufferChangedRecently ? "true" : "false", InitialOffset}));
  // Without a buffer the call is recorded but the source does not count as playing, so
  // PlayingOrPaused stays false.
  FPlaying = FBuffer != nullptr;
  FOffset = static_cast<Single>(InitialOffset);
}

void TRecordingSoundSource::Stop()
{
  Record("Stop");
  FPlaying = false;
}

void TRecordingSoundSource::Update(Double SecondsPassed)
{
  (void)SecondsPassed;
  // Time does not move the stored offset or end the sound; a test changes the state by hand.
  Record("Update");
}

void TRecordingSoundSource::SetPosition(const TVector3 &Value)
{
  Record("SetPosition " + VectorText(Value));
}

void TRecordingSoundSource::SetVelocity(const TVector3 &Value)
{
  Record("SetVelocity " + VectorText(Value));
}

void TRecordingSoundSource::SetLoop(bool Value)
{
  FLoop = Value;
  Record(std::string("SetLoop ") + (Value ? "true" : "false"));
}

void TRecordingSoundSource::SetSpatial(bool Value)
{
  FSpatial = Value;
  Record(std::string("SetSpatial ") + (Value ? "true" : "false"));
}

void TRecordingSoundSource::SetVolume(Single Value)
{
  FVolume = Value;
  Record("SetVolume " + FloatText(Value));
}

void TRecordingSoundSource::SetMinGain(Single Value)
{
  Record("SetMinGain " + FloatText(Value));
}

void TRecordingSoundSource::SetMaxGain(Single Value)
{
  Record("SetMaxGain " + FloatText(Value));
}

void TRecordingSoundSource::SetBuffer(TSoundBufferBackend *Value)
{
  // Only the pointer is kept, and Url is read for the line at once, so the buffer must be alive
  // here. Null is recorded as "none".
  FBuffer = Value;
  Record("SetBuffer " + (Value ? Value->Url() : std::string("none")));
}

void TRecordingSoundSource::SetPitch(Single Value)
{
  FPitch = Value;
  Record("SetPitch " + FloatText(Value));
}

void TRecordingSoundSource::SetReferenceDistance(Single Value)
{
  Record("SetReferenceDistance " + FloatText(Value));
}

void TRecordingSoundSource::SetMaxDistance(Single Value)
{
  Record("SetMaxDistance " + FloatText(Value));
}

void TRecordingSoundSource::SetPriority(Single Value)
{
  FPriority = Value;
  Record("SetPriority " + FloatText(Value));
}

Single TRecordingSoundSource::GetOffset()
{
  // The offset is the one last set by Play or SetOffset. It is kept after Stop but reads as 0
  // until the source plays again.
  return FPlaying ? FOffset : 0.0f;
}

void TRecordingSoundSource::SetOffset(Single Value)
{
  FOffset = Value;
  Record("SetOffset " + FloatText(Value));
}

// TRecordingSoundBackend ----------------------------------------------------

TRecordingSoundBackend::~TRecordingSoundBackend() = default;

bool TRecordingSoundBackend::ContextOpen(const std::string &Device, std::string &Information,
                                         std::string &InformationSummary)
{
  // Recorded before the outcome is known, so refused attempts can be counted too.
  Record("open '" + Device + "'");
  if (!OpenSucceeds) {
    Information = InformationSummary = "Recording backend refused";
    return false;
  }
  FContextIsOpen = true;
  Information = "Recording backend\nDevice: '" + Device + "'";
  InformationSummary = "Recording";
  return true;
}

void TRecordingSoundBackend::ContextClose()
{
  Record("close");
  FContextIsOpen = false;
}

std::unique_ptr<TSoundBufferBackend> TRecordingSoundBackend::CreateBuffer(TSoundLoading SoundLoading)
{
  // Buffers and sources have separate counters, so "buffer 1" and "source 1" can both exist.
  // Numbers are not reused after an object is destroyed.
  const Integer Id = FNextBufferId++;
  Record(FormatWithDot("CreateBuffer %d %s", {Id, SoundLoading == slStreaming ? "streaming" : "complete"}));
  if (SoundLoading == slStreaming)
    return std::make_unique<TRecordingStreamBuffer>(*this, Id);
  return std::make_unique<TRecordingCompleteBuffer>(*this, Id);
}

std::unique_ptr<TSoundSourceBackend> TRecordingSoundBackend::CreateSource()
{
  const Integer Id = FNextSourceId++;
  Record(FormatWithDot("CreateSource %d", {Id}));
  return std::make_unique<TRecordingSoundSource>(*this, Id);
}

void TRecordingSoundBackend::DetectDevices(TSoundDeviceList &List)
{
  // The parameter is named List because Devices would hide the member that the loop reads.
  Record("DetectDevices");
  for (const auto &D : Devices)
    List.Add(D.first, D.second);
}

void TRecordingSoundBackend::Update()
{
  Record("Update");
}

void TRecordingSoundBackend::SetVolume(Single Value)
{
  Record("SetVolume " + FloatText(Value));
}

void TRecordingSoundBackend::SetDistanceModel(TSoundDistanceModel Value)
{
  // Any model other than dmLinear is recorded as "inverse".
  Record(std::string("SetDistanceModel ") + (Value == dmLinear ? "linear" : "inverse"));
}

void TRecordingSoundBackend::SetDopplerFactor(Single Value)
{
  Record("SetDopplerFactor " + FloatText(Value));
}

void TRecordingSoundBackend::SetListener(const TVector3 &Position, const TVector3 &Direction,
                                         const TVector3 &Up)
{
  Record("SetListener " + VectorText(Position) + ", " + VectorText(Direction) + ", " + VectorText(Up));
}

void TRecordingSoundBackend::UserInteraction()
{
  Record("UserInteraction");
}

// Compares the start of each line, so "SetVolume" finds calls on the back end but not "source 1
// SetVolume 0.3". Put a space after a number: "source 1" also matches "source 10 Stop", while
// "source 1 " does not. A line shorter than Prefix does not match, and an empty Prefix counts all
// lines.
Integer TRecordingSoundBackend::CountCalls(const std::string &Prefix) const
{
  Integer N = 0;
  for (const auto &C : Calls)
    if (C.compare(0, Prefix.size(), Prefix) == 0)
      ++N;
  return N;
}

} // namespace zelmar
