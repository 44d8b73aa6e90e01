#pragma once
// A node and a scene for the field and event tests: the scene hands out
// increasing timestamps and records the field changes it is told about.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar::test {

class TTestScene : public TX3DEventsEngine {
public:
  Double Seconds = 10;
  Cardinal Ticks = 0;
  std::vector<std::string> Changes; // "field name:change description"

  TX3DTime NextEventTime() override { return {Seconds, ++Ticks}; }
  void InternalChangedField(TX3DField &Field, TX3DChange Change) override
  {
    Changes.push_back(Field.Name() + ":" + ChangeDescription(Change));
  }
};

class TTestNode : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TTestNode)
public:
  explicit TTestNode(TX3DEventsEngine *Scene = nullptr) : FScene(Scene) {}
  TX3DEventsEngine *Scene() const override { return FScene; }
  void SetScene(TX3DEventsEngine *Value) { FScene = Value; }
  void SaveToStream(TX3DWriter &) override {}
  std::string DescriptiveName() const override { return "Node"; }

private:
  TX3DEventsEngine *FScene;
};

/* An event receiver: logs its tag, then runs Action. */
class TTestReceiver {
public:
  TTestReceiver() = default;
  TTestReceiver(std::string Tag, std::vector<std::string> *Log) : Tag(std::move(Tag)), Log(Log) {}
  std::string Tag;
  std::vector<std::string> *Log = nullptr;
  std::function<void(TX3DEvent &, const TX3DField &, const TX3DTime &)> Action;

  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    if (Log)
      Log->push_back(Tag);
    if (Action)
      Action(Event, Value, Time);
  }
  TX3DEventReceive Receiver() { return TX3DEventReceive::Method<&TTestReceiver::Receive>(this); }
};

/* The value of Field written alone in Encoding. */
inline std::string ValueText(TX3DField &Field, TX3DEncoding Encoding, TX3DVersion Version = {3, 3})
{
  TStringStream S;
  TX3DWriter W(S, Version, Encoding);
  Field.SaveToStreamValue(W);
  return S.DataString();
}

/* Field's value parsed from the classic Text in Version; the lexer must end at the end. */
inline void ParseText(TX3DField &Field, std::string_view Text, TX3DVersion Version = {3, 3})
{
  TX3DLexer L(Text, Version);
  TX3DReader R("", Version);
  Field.ParseValue(L, R);
  if (L.Token() != vtEnd)
    throw Exception("tokens left after the value: " + L.DescribeToken());
}

} // namespace zelmar::test
