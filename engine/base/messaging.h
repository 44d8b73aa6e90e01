#pragma once
// The channel to a native platform service: the engine sends messages made of
// string parts and receives messages back. On desktop Linux no service exists:
// sending only logs (when Log is set) and nothing arrives. Main thread only.
//
//   if (TMessaging *m = Messaging())
//     m->Send({"vibrate", "200"});

#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"

namespace zelmar {

/* A receiver: returns true when it handled the message. */
using TMessageReceivedEvent =
    TDelegate<bool(const std::vector<std::string> &Received, TMemoryStream *ReceivedStream)>;

/* Receivers, called in order of registration (changes during a call: see
   callback_lists.h). */
class TMessageReceivedEventList : public TCallbackList<TMessageReceivedEvent> {
public:
  /* Calls every receiver; true when any returned true. */
  bool ExecuteAll(const std::vector<std::string> &Received, TMemoryStream *ReceivedStream) const;
};

class TMessaging : public TObject {
  ZELMAR_CLASS_NAME(TMessaging)
public:
  /* One raw incoming message with its optional data. */
  struct TIncoming {
    std::string Message;
    std::unique_ptr<TMemoryStream> Stream;
  };

  TMessageReceivedEventList &OnReceive() { return FOnReceive; }
  /* Log every message sent and received (category "Messaging"). */
  bool Log() const { return FLog; }
  void SetLog(bool Value) { FLog = Value; }

  /* Sends one message (its parts joined with the character of code 1);
     an empty array sends nothing. */
  void Send(const std::vector<std::string> &Parts);
  /* Entry point of a transport for one raw incoming message. */
  void DeliverFromService(const std::string &Message, TMemoryStream *Stream);
  /* Queued incoming messages, delivered by Update. */
  std::vector<TIncoming> &Incoming() { return FIncoming; }
  /* Delivers the queued incoming messages in order. */
  void Update();

  /* The last message handed to the transport (for platforms without one, its only trace). */
  const std::string &LastSent() const { return FLastSent; }

private:
  TMessageReceivedEventList FOnReceive;
  std::vector<TIncoming> FIncoming;
  bool FLog = false;
  std::string FLastSent;
  void DispatchReceived(const std::vector<std::string> &Received, TMemoryStream *Stream);
};

/* The channel; created on first use; nullptr after FinalizeMessaging. */
TMessaging *Messaging();
void InitializeMessaging();
void FinalizeMessaging();

/* The text form of a message with every character below 32 or above 127
   written as "#" and its decimal code (so the separator shows as #1). */
std::string MessageReadable(const std::string &Message);
/* "true" or "false". */
std::string MessageBoolean(bool Value);
/* Seconds * 1000 truncated toward zero, in decimal. */
std::string MessageTime(double Seconds);
/* true for exactly "true", false for exactly "false", else EConvertError. */
bool MessageToBoolean(const std::string &Text);

} // namespace zelmar
