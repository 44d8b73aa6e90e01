#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "support/test_env.h"
#include "x3d/x3d_test_nodes.h"

using namespace zelmar;
using zelmar::test::TTestNode;
using zelmar::test::TTestReceiver;
using zelmar::test::TTestScene;
using Log = std::vector<std::string>;

namespace {

const TX3DTime T0{1, 0};

} // namespace

TEST(X3DEvents, NoReceiver)
{
  TSFBoolEvent E(nullptr, "isActive", false);
  EXPECT_FALSE(E.SendNeeded());
  EXPECT_EQ(E.FieldClass(), TSFBool::StaticClass());
  E.Send(true, T0);
  E.Send(false, T0);
  // The carrier was given back both times and is reused.
  TX3DField *C1 = E.CreateTemp(nullptr);
  TX3DField *C2 = E.CreateTemp(nullptr);
  EXPECT_NE(C1, C2);
  E.FreeTemp(C2);
  E.FreeTemp(C1);
  EXPECT_EQ(E.CreateTemp(nullptr), C1);
  E.FreeTemp(C1);
}

TEST(X3DEvents, InlineSlotAndOrder)
{
  Log L;
  TTestReceiver R1("R1", &L), R2("R2", &L), R3("R3", &L), R4("R4", &L);
  TSFFloatEvent E(nullptr, "e", false);
  E.AddNotification(R1.Receiver());
  E.AddNotification(R2.Receiver());
  E.AddNotification(R3.Receiver());
  EXPECT_TRUE(E.SendNeeded());
  E.RemoveNotification(R1.Receiver());
  E.AddNotification(R4.Receiver());
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"R4", "R2", "R3"}));
  // Twice added: called twice; removal takes one; unknown receivers are ignored.
  L.clear();
  E.AddNotification(R2.Receiver());
  E.RemoveNotification(R1.Receiver());
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"R4", "R2", "R3", "R2"}));
  L.clear();
  E.RemoveNotification(R2.Receiver());
  E.RemoveNotification(R4.Receiver());
  E.RemoveNotification(R3.Receiver());
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"R2"}));
  E.RemoveNotification(R2.Receiver());
  EXPECT_FALSE(E.SendNeeded());
}

TEST(X3DEvents, ChangesDuringDelivery)
{
  Log L;
  TSFInt32Event E(nullptr, "e", false);
  TTestReceiver A("A", &L), B("B", &L), C("C", &L), Added("Added", &L);
  // A adds a receiver: first called by the next delivery.
  bool Add = true;
  A.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    if (std::exchange(Add, false))
      E.AddNotification(Added.Receiver());
  };
  E.AddNotification(A.Receiver());
  E.AddNotification(B.Receiver());
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"A", "B"}));
  L.clear();
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"A", "B", "Added"}));

  // B removes itself and sends again: the removed receiver is not called any more,
  // neither by the nested delivery nor by the rest of the outer one.
  L.clear();
  A.Action = nullptr;
  int Depth = 0;
  B.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
    E.RemoveNotification(B.Receiver());
    if (static_cast<const TSFInt32 &>(Value).Value() == 1 && Depth++ == 0)
      E.Send(2, T0);
  };
  E.AddNotification(C.Receiver());
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"A", "B", "A", "Added", "C", "Added", "C"}));
  L.clear();
  E.Send(3, T0);
  EXPECT_EQ(L, (Log{"A", "Added", "C"}));
}

// A receiver whose owner is freed by an earlier receiver of the same delivery is
// never called (run under ASan: a call would read freed memory).
TEST(X3DEvents, ReceiverFreedByAnotherReceiver)
{
  Log L;
  TSFBoolEvent E(nullptr, "e", false);
  TTestReceiver Killer("Killer", &L);
  auto Victim = std::make_unique<TTestReceiver>("Victim", &L);
  auto InlineVictim = std::make_unique<TTestReceiver>("InlineVictim", &L);
  TTestReceiver Last("Last", &L);
  E.AddNotification(InlineVictim->Receiver()); // the inline slot
  E.AddNotification(Killer.Receiver());
  E.AddNotification(Victim->Receiver());
  E.AddNotification(Last.Receiver());
  Killer.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    if (Victim) {
      E.RemoveNotification(Victim->Receiver());
      Victim.reset();
    }
  };
  E.Send(true, T0);
  EXPECT_EQ(L, (Log{"InlineVictim", "Killer", "Last"}));
  // Inside a nested delivery the inline receiver is removed and freed: the outer
  // delivery does not come back to it.
  L.clear();
  int Nested = 0;
  Killer.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    if (Nested++ == 0)
      E.Send(false, T0);
    else if (InlineVictim) {
      E.RemoveNotification(InlineVictim->Receiver());
      InlineVictim.reset();
    }
  };
  E.Send(true, T0);
  EXPECT_EQ(L, (Log{"InlineVictim", "Killer", "InlineVictim", "Killer", "Last", "Last"}));
  L.clear();
  E.Send(true, T0);
  EXPECT_EQ(L, (Log{"Killer", "Last"}));
}

TEST(X3DEvents, ReceiverFreesTheEvent)
{
  Log L;
  auto E = std::make_unique<TSFDoubleEvent>(nullptr, "e", false);
  TTestReceiver Freer("Freer", &L), After("After", &L);
  Freer.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) { E.reset(); };
  E->AddNotification(Freer.Receiver());
  E->AddNotification(After.Receiver());
  E->Send(2.5, T0); // the typed send's carrier outlives the event
  EXPECT_EQ(E, nullptr);
  EXPECT_EQ(L, (Log{"Freer"}));
}

TEST(X3DEvents, ReceiverFreesTheEventDuringASendInTheReusedCarrier)
{
  // The carrier made by the first send is reused by the second, whose one receiver
  // frees the event, once directly and once from a nested send (ASan checks the rest).
  for (const bool Nested : {false, true}) {
    auto E = std::make_unique<TSFFloatEvent>(nullptr, "e", false);
    std::vector<Single> Values;
    TTestReceiver R;
    R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
      Values.push_back(static_cast<const TSFFloat &>(Value).Value());
      if (Values.size() == 2 && Nested)
        E->Send(3, T0);
      else if (Values.size() == (Nested ? 3u : 2u))
        E.reset();
    };
    E->AddNotification(R.Receiver());
    E->Send(1, T0);
    E->Send(2, T0);
    EXPECT_EQ(E, nullptr);
    EXPECT_EQ(Values, Nested ? (std::vector<Single>{1, 2, 3}) : (std::vector<Single>{1, 2}));
  }
}

// The same rules with one receiver (delivered without a pass over the list).
TEST(X3DEvents, ChangesDuringDeliveryToOneReceiver)
{
  Log L;
  auto E = std::make_unique<TSFInt32Event>(nullptr, "e", false);
  TTestReceiver Only("Only", &L), Added("Added", &L);
  int Depth = 0;
  // Adds a receiver, removes itself and sends again: the nested delivery reaches only
  // the added one; the next delivery too.
  Only.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    if (Depth++ > 0)
      return;
    E->AddNotification(Added.Receiver());
    E->RemoveNotification(Only.Receiver());
    E->Send(2, T0);
  };
  E->AddNotification(Only.Receiver());
  E->Send(1, T0);
  EXPECT_EQ(L, (Log{"Only", "Added"}));
  L.clear();
  E->Send(3, T0);
  EXPECT_EQ(L, (Log{"Added"}));
  // The one receiver frees the event during a typed send (run under ASan), then a
  // throwing one reaches the sender.
  Added.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) { E.reset(); };
  E->Send(4, T0);
  EXPECT_EQ(E, nullptr);
  TSFInt32Event Thrown(nullptr, "t", false);
  TTestReceiver Thrower("Thrower", &L);
  Thrower.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    throw std::runtime_error("failed");
  };
  Thrown.AddNotification(Thrower.Receiver());
  EXPECT_THROW(Thrown.Send(1, T0), std::runtime_error);
  Thrower.Action = nullptr;
  L.clear();
  Thrown.Send(1, T0);
  EXPECT_EQ(L, (Log{"Thrower"}));
}

// The one receiver of an event is called without a pass over the list: whatever
// changed the list (a removal during a delivery, observers, removing and adding),
// each delivery still reaches exactly the receivers the list holds.
TEST(X3DEvents, OneReceiverAfterChangesOfTheList)
{
  Log L;
  TSFInt32Event E(nullptr, "e", false);
  TTestReceiver A("A", &L), B("B", &L), Observer("Observer", &L);
  B.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) { E.RemoveNotification(A.Receiver()); };
  E.AddNotification(A.Receiver());
  E.AddNotification(B.Receiver());
  const auto Deliveries = [&](Integer Value) {
    L.clear();
    E.Send(Value, T0);
    return L;
  };
  EXPECT_EQ(Deliveries(1), (Log{"A", "B"}));
  // B is left alone once the delivery that removed A ended.
  EXPECT_EQ(Deliveries(2), (Log{"B"}));
  EXPECT_EQ(Deliveries(3), (Log{"B"}));
  B.Action = nullptr;
  E.AddObserver(Observer.Receiver());
  EXPECT_EQ(Deliveries(4), (Log{"Observer", "B"}));
  E.RemoveObserver(Observer.Receiver());
  EXPECT_EQ(Deliveries(5), (Log{"B"}));
  E.RemoveNotification(B.Receiver());
  EXPECT_FALSE(E.SendNeeded());
  EXPECT_EQ(Deliveries(6), Log{});
  E.AddNotification(A.Receiver());
  EXPECT_EQ(Deliveries(7), (Log{"A"}));
  // Removed and added again by itself during its own delivery: still the only one.
  A.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    E.RemoveNotification(A.Receiver());
    E.AddNotification(A.Receiver());
  };
  EXPECT_EQ(Deliveries(8), (Log{"A"}));
  A.Action = nullptr;
  EXPECT_EQ(Deliveries(9), (Log{"A"}));
}

TEST(X3DEvents, ExceptionsStopTheDelivery)
{
  Log L;
  TSFTimeEvent E(nullptr, "e", false);
  TTestReceiver A("A", &L), Thrower("Thrower", &L), C("C", &L);
  Thrower.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) {
    E.RemoveNotification(A.Receiver());
    throw std::runtime_error("receiver failed");
  };
  E.AddNotification(A.Receiver());
  E.AddNotification(Thrower.Receiver());
  E.AddNotification(C.Receiver());
  EXPECT_THROW(E.Send(1, T0), std::runtime_error);
  EXPECT_EQ(L, (Log{"A", "Thrower"}));
  // The queued removal was applied, the carrier given back, sends work again.
  L.clear();
  Thrower.Action = nullptr;
  E.Send(1, T0);
  EXPECT_EQ(L, (Log{"Thrower", "C"}));
  TX3DField *Carrier = E.CreateTemp(nullptr);
  TX3DField *Second = E.CreateTemp(nullptr);
  E.FreeTemp(Second);
  E.FreeTemp(Carrier);
}

TEST(X3DEvents, TypedSendCarriers)
{
  TSFFloatEvent E(nullptr, "e", false);
  std::vector<const TX3DField *> Carriers;
  std::vector<Single> Values;
  TTestReceiver R;
  R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &Time) {
    Carriers.push_back(&Value);
    Values.push_back(static_cast<const TSFFloat &>(Value).Value());
    EXPECT_EQ(Value.Name(), "e");
    EXPECT_EQ(Time.PlusTicks, 7u);
    if (Values.size() == 2) {
      E.Send(-3, {1, 7});
      // The outer carrier still holds the outer value.
      EXPECT_EQ(static_cast<const TSFFloat &>(Value).Value(), 0.1f);
    }
  };
  E.AddNotification(R.Receiver());
  E.Send(0.25f, {1, 7});
  E.Send(0.1f, {1, 7});
  ASSERT_EQ(Carriers.size(), 3u);
  EXPECT_EQ(Carriers[0], Carriers[1]); // reused
  EXPECT_NE(Carriers[2], Carriers[1]); // nested send: its own carrier
  EXPECT_EQ(Values, (std::vector<Single>{0.25f, 0.1f, -3}));

  TSFTimeEvent T(nullptr, "t", false);
  Double Seconds = 0;
  TTestReceiver TR;
  TR.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
    Seconds = static_cast<const TSFTime &>(Value).Value();
  };
  T.AddNotification(TR.Receiver());
  T.Send(1234567.123456789, T0);
  EXPECT_EQ(Seconds, 1234567.123456789);

  // A partial send travels with the carrier and is cleared by the next plain send.
  TPartialSend P;
  const TPartialSend *Seen = &P;
  R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) { Seen = Value.PartialSend(); };
  E.Send(1, T0, &P);
  EXPECT_EQ(Seen, &P);
  E.Send(1, T0);
  EXPECT_EQ(Seen, nullptr);
}

TEST(X3DEvents, SceneTimeAndLists)
{
  TTestScene Scene;
  TTestNode Node;
  TSFLongEvent E(&Node, "e", false);
  std::vector<TX3DTime> Times;
  TTestReceiver R;
  R.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &Time) { Times.push_back(Time); };
  E.AddNotification(R.Receiver());
  E.SendAtSceneTime(1);
  TSFLong V(nullptr, false, "", 2);
  E.TX3DEvent::SendAtSceneTime(V);
  EXPECT_TRUE(Times.empty());
  Node.SetScene(&Scene);
  E.SendAtSceneTime(1);
  E.TX3DEvent::SendAtSceneTime(V);
  ASSERT_EQ(Times.size(), 2u);
  EXPECT_TRUE(Times[1] > Times[0]);
  EXPECT_EQ(Times[0].Seconds, 10);

  TX3DEventList List;
  TSFBoolEvent Bind(&Node, "set_bind", true);
  Bind.AddAlternativeName("bind", 1);
  List.Add(&E);
  List.Add(&Bind);
  EXPECT_EQ(List.IndexOfName("bind"), 1);
  EXPECT_EQ(List.ByName("e"), &E);
  EXPECT_EQ(List.IndexOfName(""), -1);
  EXPECT_EQ(test::MessageOf<EX3DNotFound>([&] { List.ByName("nothing"); }),
            "Event name \"nothing\" not found");

  // Assign copies the names and the class, not the receivers.
  TSFBoolEvent Copy(nullptr, "x", false);
  Copy.Assign(&E);
  EXPECT_EQ(Copy.Name(), "e");
  EXPECT_EQ(Copy.FieldClass(), TSFLong::StaticClass());
  EXPECT_FALSE(Copy.SendNeeded());
  TSFBool NotAnEvent(nullptr, false, "n");
  Copy.Assign(&NotAnEvent);
  EXPECT_EQ(Copy.Name(), "e");

  // IS clauses of events.
  TX3DLexer L("IS outer ROUTE", {3, 3});
  Copy.Parse(L);
  Copy.Parse(L);
  EXPECT_EQ(Copy.IsClauseNamesCount(), 1);
  EXPECT_TRUE(L.TokenIsKeyword(vkROUTE));

  // The any-type event carries the base class.
  TXFAnyEvent Any(nullptr, "in", true);
  EXPECT_EQ(Any.FieldClass(), TX3DField::StaticClass());
}
