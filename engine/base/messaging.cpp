/*
 * Joins outgoing string parts into one message and splits raw incoming messages back into parts
 * for the registered receivers. Sending ends in FLastSent and an optional log line. Incoming
 * messages wait in a queue until Update passes them to DeliverFromService, which splits them and
 * leaves the rest to DispatchReceived. The shared channel is made on demand, and withheld between
 * FinalizeMessaging and the next InitializeMessaging.
 */
#include "engine/base/messaging.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

// Nothing escapes this character, so a part that contains it arrives as two parts.
constexpr char Separator = '\x01';

TGlobalOwner<TMessaging> &Instance()
{
  static TGlobalOwner<TMessaging> instance;
  return instance;
}

bool &Finalized()
{
  static bool finalized = false;
  return finalized;
}

} // namespace

// TMessageReceivedEventList ------------------------------------------------

bool TMessageReceivedEventList::ExecuteAll(const std::vector<std::string> &Received,
                                           TMemoryStream *ReceivedStream) const
{
  bool handled = false;
  ForEach(false, [&](const TMessageReceivedEvent &Event) {
    if (Event(Received, ReceivedStream))
      handled = true;
  });
  return handled;
}

// TMessaging -------------------------------------------------------------

void TMessaging::Send(const std::vector<std::string> &Parts)
{
  if (Parts.empty())
    return;
  std::string message;
  for (size_t i = 0; i < Parts.size(); ++i) {
    if (i > 0)
      message += Separator;
    message += Parts[i];
  }
  // No transport on this platform.
  FLastSent = message;
  if (FLog)
    WriteLog("Messaging", "Native code sends a message to service: " + MessageReadable(message));
}

void TMessaging::DeliverFromService(const std::string &Message, TMemoryStream *Stream)
{
  if (FLog)
    WriteLog("Messaging", "Native code received a message from service: " + MessageReadable(Message));
  if (Message.empty())
    WriteWarning("Messaging", "Native code received an empty message");
  // Empty parts are kept: an empty message gives one empty part, so the list passed on has at
  // least one element.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t sep = Message.find(Separator, start);
    if (sep == std::string::npos) {
      parts.push_back(Message.substr(start));
      break;
    }
    parts.push_back(Message.substr(start, sep - start));
    start = sep + 1;
  }
  DispatchReceived(parts, Stream);
}

void TMessaging::DispatchReceived(const std::vector<std::string> &Received, TMemoryStream *Stream)
{
  // Permission replies count as handled even without a receiver, which keeps them out of the
  // warning below; receivers still get them.
  bool handled =
      !Received.empty() && (Received[0] == "permission-granted" || Received[0] == "permission-cancelled");
  if (FOnReceive.ExecuteAll(Received, Stream))
    handled = true;
  if (!handled) {
    std::string text;
    for (const std::string &s : Received)
      text += s + "\n";
    WriteWarning("Messaging", "Unhandled message from service:\n" + text);
  }
}

void TMessaging::Update()
{
  while (!FIncoming.empty()) {
    // Taken out of the queue before delivery, so a receiver may queue another message, which this
    // same loop then delivers. The stream dies at the end of this pass, so receivers must not keep
    // the pointer.
    TIncoming incoming = std::move(FIncoming.front());
    FIncoming.erase(FIncoming.begin());
    DeliverFromService(incoming.Message, incoming.Stream.get());
  }
}

TMessaging *Messaging()
{
  if (Finalized())
    return nullptr;
  if (!Instance())
    Instance() = std::make_unique<TMessaging>();
  return Instance().get();
}

void InitializeMessaging()
{
  // The flag must be cleared first, or Messaging would return nullptr and create nothing.
  Finalized() = false;
  Messaging();
}

void FinalizeMessaging()
{
  Instance().reset();
  Finalized() = true;
}

// Message values ------------------------------------------------------------

std::string MessageReadable(const std::string &Message)
{
  std::string result;
  for (const char c : Message) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 128)
      result += "#" + std::to_string(u);
    else
      result += c;
  }
  return result;
}

std::string MessageBoolean(bool Value)
{
  return Value ? "true" : "false";
}

// Adding 0.0 removes the sign of a negative zero: -0.0004 becomes -0.4, truncates to -0 and gives
// "0", not "-0".
std::string MessageTime(double Seconds)
{
  // Formatted as a double so that no value (even out of integer range) is undefined.
  const double ms = std::trunc(Seconds * 1000.0) + 0.0;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof(buf), ms, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

bool MessageToBoolean(const std::string &Text)
{
  if (Text == "true")
    return true;
  if (Text == "false")
    return false;
  throw EConvertError(Format("Invalid boolean value in message: %s", {Text}));
}

} // namespace zelmar
