/*
 * Fills in the parts of the back-end interface that need no audio library: the owning device list,
 * and the two ways a buffer learns its format, at once from a fully decoded file or at the first
 * question from a streamed one.
 */
#include "engine/audio/sound_backend.h"

namespace zelmar {

void TSoundDeviceList::Add(const std::string &Name, const std::string &Caption)
{
  auto D = std::make_unique<TSoundDevice>();
  D->Name = Name;
  D->Caption = Caption;
  FItems.push_back(std::move(D));
}

void TSoundEngineBackend::DetectDevices(TSoundDeviceList &Devices)
{
  (void)Devices;
}

void TSoundBufferBackendFromSoundFile::ContextOpen(const std::string &Url)
{
  TSoundBufferBackend::ContextOpen(Url);
  TSoundFile File(Url);
  // Runs before the format is read, so a conversion made in an override shows in the recorded
  // values.
  PrepareSoundFile(File);
  FDuration = File.Duration();
  FSampleFormat = File.SampleFormat();
  FChannels = File.Channels();
  FFrequency = File.Frequency();
  ContextOpenFromSoundFile(File);
}

void TSoundBufferBackendFromStreamedFile::EnsureInfo()
{
  if (FInfoRead)
    return;
  // Needs the URL stored by ContextOpen. If opening the file raises, FInfoRead stays false and the
  // next getter tries again.
  TStreamedSoundFile File(Url());
  ReadInfo(File);
}

Double TSoundBufferBackendFromStreamedFile::Duration()
{
  EnsureInfo();
  return FDuration;
}

Cardinal TSoundBufferBackendFromStreamedFile::Channels()
{
  EnsureInfo();
  return FChannels;
}

Single TSoundBufferBackendFromStreamedFile::Frequency()
{
  EnsureInfo();
  return FFrequency;
}

TSoundSampleFormat TSoundBufferBackendFromStreamedFile::SampleFormat()
{
  EnsureInfo();
  return FSampleFormat;
}

void TSoundBufferBackendFromStreamedFile::ReadInfo(const TStreamedSoundFile &File)
{
  if (FInfoRead)
    return;
  FDuration = File.Duration();
  FSampleFormat = File.SampleFormat();
  FChannels = File.Channels();
  FFrequency = File.Frequency();
  FInfoRead = true;
}

} // namespace zelmar
