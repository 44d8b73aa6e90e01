/*
 * Checks the message channel between native code and a service: outgoing parts are joined with
 * character 1, incoming text is split on it and handed to the receivers. Most tests build a
 * channel of their own, so receivers and the last sent text stay apart. The logging test compares
 * the newest line of the shared recent log, and the last test ends and recreates the instance
 * behind Messaging().
 */
#include <gtest/gtest.h>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/messaging.h"

namespace zelmar {
namespace {

struct TReceiver {
  bool Answer = false;
  int Calls = 0;
  std::vector<std::string> Last;
  bool Receive(const std::vector<std::string> &Received, TMemoryStream *)
  {
    ++Calls;
    Last = Received;
    return Answer;
  }
};

TEST(Messaging, SendJoinsParts)
{
  TMessaging m;
  m.Send({"vibrate", "200"});
  // The literal is split because a hex escape takes every hex digit that follows, so \x01200 would
  // be one escape.
  EXPECT_EQ(m.LastSent(), std::string("vibrate\x01"
                                      "200"));
  EXPECT_EQ(MessageReadable(m.LastSent()), "vibrate#1200");
  m.Send({"a", "", "b"});
  EXPECT_EQ(m.LastSent(), std::string("a\x01\x01"
                                      "b"));
  m.Send({});
  EXPECT_EQ(m.LastSent(), std::string("a\x01\x01"
                                      "b")); // nothing sent
  EXPECT_EQ(MessageReadable("\xc3\xa9\t"), "#195#169#9");
}

TEST(Messaging, DeliverCallsEveryReceiver)
{
  TMessaging m;
  TReceiver r1, r2, r3;
  r1.Answer = r2.Answer = r3.Answer = true;
  for (TReceiver *r : {&r1, &r2, &r3})
    m.OnReceive().Add(TMessageReceivedEvent::Method<&TReceiver::Receive>(r));
  m.DeliverFromService(std::string("x\x01\x01y\x01", 5), nullptr);
  // A true answer from the first receiver does not stop delivery to the others.
  EXPECT_EQ(r1.Calls + r2.Calls + r3.Calls, 3);
  EXPECT_EQ(r3.Last, (std::vector<std::string>{"x", "", "y", ""}));

  m.OnReceive().Remove(TMessageReceivedEvent::Method<&TReceiver::Receive>(&r2));
  m.Incoming().push_back({"first", nullptr});
  m.Incoming().push_back({"second", std::make_unique<TMemoryStream>()});
  // Update empties the queue in order: r1 goes from 1 call to 3 and ends with "second", while the
  // removed r2 stays at 1.
  m.Update();
  EXPECT_TRUE(m.Incoming().empty());
  EXPECT_EQ(r1.Calls, 3);
  EXPECT_EQ(r2.Calls, 1);
  EXPECT_EQ(r1.Last, std::vector<std::string>{"second"});
}

std::string Newest()
{
  return RecentLogLineCount() > 0 ? RecentLogLine(0) : "";
}

TEST(Messaging, Logging)
{
  TMessaging m;
  m.SetLog(true);
  m.Send({"vibrate", "200"});
  EXPECT_NE(Newest().find("Messaging: Native code sends a message to service: vibrate#1200"),
            std::string::npos)
      << Newest();
  const std::string before = Newest();
  m.Send({});
  EXPECT_EQ(Newest(), before);

  m.SetLog(false);
  m.DeliverFromService("permission-granted", nullptr); // needs no receiver
  EXPECT_EQ(Newest(), before);
  m.DeliverFromService(std::string("odd\x01"
                                   "part"),
                       nullptr);
  EXPECT_NE(Newest().find("Unhandled message from service:\nodd\npart\n"), std::string::npos) << Newest();
}

TEST(Messaging, Values)
{
  EXPECT_EQ(MessageBoolean(true), "true");
  EXPECT_EQ(MessageBoolean(false), "false");
  EXPECT_TRUE(MessageToBoolean("true"));
  EXPECT_FALSE(MessageToBoolean("false"));
  try {
    MessageToBoolean("True");
    FAIL();
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), "Invalid boolean value in message: True");
  }
  // Seconds become whole milliseconds by cutting the fraction: 1999.9 gives 1999, and -0.4 gives 0
  // without a minus sign.
  EXPECT_EQ(MessageTime(1.9999), "1999");
  EXPECT_EQ(MessageTime(-0.0004), "0");
  EXPECT_EQ(MessageTime(-2.5), "-2500");
  EXPECT_EQ(MessageTime(1e30).size(), 34u); // beyond 64-bit integers, still a whole number
}

TEST(Messaging, SingletonEndsWithItsModule)
{
  ASSERT_NE(Messaging(), nullptr);
  FinalizeMessaging();
  EXPECT_EQ(Messaging(), nullptr);
  // Created again so that later tests in this process find an instance.
  InitializeMessaging();
  EXPECT_NE(Messaging(), nullptr);
}

} // namespace
} // namespace zelmar
