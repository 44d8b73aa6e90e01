// Linux joystick event records applied to a controller: the first 64 bytes are
// the device's axis map, the rest 8-byte records (any type, number and value).
// Input: axis map, then records.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/controls/game_controllers.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  TGameController Controller;
  Controller.Name = "Fuzzed";
  auto Backend = std::make_unique<TLinuxControllerBackend>(Controller);
  TLinuxControllerBackend &B = *Backend;
  Controller.SetBackend(std::move(Backend));
  const std::size_t MapSize = std::min(Size, B.Info.AxisMap.size());
  std::memcpy(B.Info.AxisMap.data(), Data, MapSize);
  for (std::size_t Offset = MapSize; Offset + 8 <= Size; Offset += 8) {
    Byte Record[8];
    std::memcpy(Record, Data + Offset, 8);
    B.HandleEvent(DecodeJoystickEvent(Record));
  }
  // The kernel's value range is -32767..32767; -32768 reaches a hair beyond.
  const Single Limit = 32768.0f / 32767.0f;
  for (Single V :
       {Controller.AxisLeft().X, Controller.AxisLeft().Y, Controller.AxisRight().X, Controller.AxisRight().Y})
    ZELMAR_FUZZ_CHECK(std::fabs(V) <= Limit);
  for (Single V : {Controller.AxisLeftTrigger(), Controller.AxisRightTrigger()})
    ZELMAR_FUZZ_CHECK(V >= -0.0001f && V <= 1.0001f);
  return 0;
}
