// Logger, Converter and Toggler: extension nodes known from another X3D browser that
// log, forward and toggle the events they receive.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"

namespace zelmar {

namespace {

/* Text from the scene made safe for one log line: control characters become
   backslash escapes (\n, \r, \t, else \xHH). */
std::string EscapeControlCharacters(std::string_view Text)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string Result;
  Result.reserve(Text.size());
  for (const char C : Text) {
    const auto B = static_cast<unsigned char>(C);
    if (C == '\n')
      Result += "\\n";
    else if (C == '\r')
      Result += "\\r";
    else if (C == '\t')
      Result += "\\t";
    else if (B < 0x20 || B == 0x7F) {
      Result += "\\x";
      Result += Hex[B >> 4];
      Result += Hex[B & 15];
    } else
      Result += C;
  }
  return Result;
}

} // namespace

// TLoggerNode ----------------------------------------------------------------------------------

void TLoggerNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventWrite->AddNotification(TX3DEventReceive::Method<&TLoggerNode::ReceiveWrite>(this));
}

void TLoggerNode::ReceiveWrite(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (!Enabled() || Level() <= 0)
    return;
  // Level 1 accepts the event but writes nothing.
  if (Level() < 2)
    return;
  std::string Message = FormatWithDot("Logger \"%s\": received field \"%s\" (%s). Time: %f.",
                                      {X3DName(), Value.Name(), Value.X3DType(), Time.Seconds});
  if (Level() >= 3)
    if (auto *Sender = dynamic_cast<TX3DNode *>(Value.ParentNode()))
      Message += FormatWithDot(" Sending node: \"%s\" (%s).", {Sender->X3DName(), Sender->X3DType()});
  // The classic text of a copy (the received value is read-only).
  const std::unique_ptr<TX3DField> Copy =
      CreateUndefinedField(Value.ClassType(), nullptr, false, Value.Name());
  Copy->AssignValue(Value);
  TStringStream Stream;
  {
    TX3DWriter Writer(Stream, TX3DVersion{3, 2}, xeClassic);
    Copy->FieldSaveToStream(Writer, true);
  }
  // The field's own line break is dropped (the log ends the line); everything else from the scene (names,
  // string values) is escaped so that it cannot forge or break log lines. The log file
  // named by logFile is kept with the node but never opened.
  std::string ValueText = Stream.DataString();
  if (!ValueText.empty() && ValueText.back() == '\n')
    ValueText.pop_back();
  WriteLogUncategorized(EscapeControlCharacters(Message + " Value: " + ValueText));
}

// TConverterNode -------------------------------------------------------------------------------

void TConverterNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventIn->AddNotification(TX3DEventReceive::Method<&TConverterNode::ReceiveIn>(this));
}

void TConverterNode::ReceiveIn(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (Enabled())
    EventOut->Send(Value, Time);
}

// TTogglerNode ---------------------------------------------------------------------------------

void TTogglerNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventToggle->AddNotification(TX3DEventReceive::Method<&TTogglerNode::ReceiveToggle>(this));
  EventSet->AddNotification(TX3DEventReceive::Method<&TTogglerNode::ReceiveSet>(this));
  EventReset->AddNotification(TX3DEventReceive::Method<&TTogglerNode::ReceiveReset>(this));
  FdStatus->SetOnIgnoreInput(TX3DFieldIgnoreInput::Method<&TTogglerNode::IgnoreWhenDisabled>(this));
  FdNotStatus->SetOnIgnoreInput(TX3DFieldIgnoreInput::Method<&TTogglerNode::IgnoreWhenDisabled>(this));
  FdStatus->AddNotification(TX3DEventReceive::Method<&TTogglerNode::StatusChanged>(this));
  FdNotStatus->AddNotification(TX3DEventReceive::Method<&TTogglerNode::NotStatusChanged>(this));
}

bool TTogglerNode::IgnoreWhenDisabled(TX3DField &, TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  return !Enabled();
}

void TTogglerNode::SendStatus(bool Value, const TX3DTime &Time)
{
  static_cast<TSFBoolEvent *>(FdStatus->EventIn())->Send(Value, Time);
}

void TTogglerNode::SendChanged(const TX3DTime &Time)
{
  EventChanged->Send(true, Time);
  if (Status())
    EventOn->Send(true, Time);
  else
    EventOff->Send(true, Time);
}

void TTogglerNode::ReceiveToggle(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  if (Enabled())
    SendStatus(!Status(), Time);
}

void TTogglerNode::ReceiveSet(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  if (Enabled())
    SendStatus(true, Time);
}

void TTogglerNode::ReceiveReset(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  if (Enabled())
    SendStatus(false, Time);
}

void TTogglerNode::StatusChanged(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  if (NotStatus() == !Status())
    return;
  static_cast<TSFBoolEvent *>(FdNotStatus->EventIn())->Send(!Status(), Time);
  SendChanged(Time);
}

void TTogglerNode::NotStatusChanged(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  if (Status() == !NotStatus())
    return;
  SendStatus(!NotStatus(), Time);
  SendChanged(Time);
}

} // namespace zelmar
