// Sending an SFVec3f event to 1, 4 and 10 receivers: the typed send (the event's
// reusable value carrier) and the field send through an exposed field's events; and
// adding then removing receivers. Each reports the heap allocations per iteration in
// steady state ("allocs/send", "allocs/iter"), which must be 0 for the sends and for
// adding and removing one receiver (it lives inside the event).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/x3d/fields/x3d_fields_vector.h"
#include "heap_counter.h"

using namespace zelmar;

namespace {

struct TReceiver {
  Single Sum = 0;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    Sum += static_cast<const TSFVec3f &>(Value).Value().X;
  }
};

void BM_SFVec3fTypedSend(benchmark::State &State)
{
  TSFVec3fEvent Event(nullptr, "translation_changed", false);
  TReceiver Receivers[10];
  for (Integer I = 0; I < State.range(0); ++I)
    Event.AddNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receivers[I]));
  Event.Send(TVector3(0, 0, 0), {0, 0}); // the carrier is made once
  Cardinal Tick = 0;
  const long Before = HeapAllocations();
  for (auto _ : State) {
    Event.Send(TVector3(1, 2, 3), {1, ++Tick});
    benchmark::ClobberMemory();
  }
  State.counters["allocs/send"] =
      benchmark::Counter(double(HeapAllocations() - Before) / double(State.iterations()));
  benchmark::DoNotOptimize(Receivers[0].Sum);
}
BENCHMARK(BM_SFVec3fTypedSend)->Arg(1)->Arg(4)->Arg(10);

void BM_SFVec3fEventSend(benchmark::State &State)
{
  TSFVec3fEvent Event(nullptr, "translation_changed", false);
  TReceiver Receivers[10];
  for (Integer I = 0; I < State.range(0); ++I)
    Event.AddNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receivers[I]));
  const TSFVec3f Value(nullptr, false, "translation", {1, 2, 3});
  const long Before = HeapAllocations();
  for (auto _ : State) {
    Event.Send(Value, {1, 0});
    benchmark::ClobberMemory();
  }
  State.counters["allocs/send"] =
      benchmark::Counter(double(HeapAllocations() - Before) / double(State.iterations()));
  benchmark::DoNotOptimize(Receivers[0].Sum);
}
BENCHMARK(BM_SFVec3fEventSend)->Arg(1)->Arg(4)->Arg(10);

// Adding N receivers to an event and removing them again (first added first).
void BM_AddRemoveReceivers(benchmark::State &State)
{
  TSFVec3fEvent Event(nullptr, "translation_changed", false);
  TReceiver Receivers[10];
  const Integer N = static_cast<Integer>(State.range(0));
  const long Before = HeapAllocations();
  for (auto _ : State) {
    for (Integer I = 0; I < N; ++I)
      Event.AddNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receivers[I]));
    for (Integer I = 0; I < N; ++I)
      Event.RemoveNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receivers[I]));
    benchmark::ClobberMemory();
  }
  State.counters["allocs/iter"] =
      benchmark::Counter(double(HeapAllocations() - Before) / double(State.iterations()));
}
BENCHMARK(BM_AddRemoveReceivers)->Arg(1)->Arg(4);

} // namespace
