#pragma once
// The base of everything written to a scene file (TX3DFileItem), of fields and events
// (TX3DFieldOrEvent) and of every field class (TX3DField): names and alternative
// names, IS clauses, the exposed events of an inputOutput field, reading and writing
// in both encodings, assignment, comparison, interpolation, sending a value through
// the event system, change reports to the scene and the blending of partial values
// sent by animations.
//
// Field classes are named at run time by TX3DFieldClass, the engine's class
// reference (TClassInfo); its class data holds the X3D type name and the creators
// of a field ("CreateUndefined") and of an event for its values ("CreateEvent").
// Each constructor of a concrete class passes its class down, so the exposed
// events made by the base constructor already have the right class:
//
//   auto F = CreateUndefinedField(TSFVec3f::StaticClass(), Node, true, "translation");
//   F->X3DType(); // "SFVec3f"
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/published_properties.h"
#include "engine/base/string_list.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/fields/x3d_pointer_array.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "engine/x3d/fields/x3d_time.h"

namespace zelmar {

class TDOMElement;
class TX3DEvent;
class TX3DEventsEngine;
class TX3DField;
class TX3DFieldList;
class TX3DFileItem;
class TX3DInterfaceDeclaration;
class TX3DNodeDeepCopyState;

ZELMAR_DECLARE_EXCEPTION(EX3DFieldAssign, EX3DError)
ZELMAR_DECLARE_EXCEPTION(EX3DFieldAssignInvalidClass, EX3DFieldAssign)
/* A name looked up in a field or event list is not there. */
ZELMAR_DECLARE_EXCEPTION(EX3DNotFound, EX3DError)
/* Raised by the NURBS code. */
ZELMAR_DECLARE_EXCEPTION(EInvalidNurbs, EX3DError)

/* How an item is written in the XML encoding. */
enum TSaveToXmlMethod {
  sxNone,                  // nothing
  sxAttribute,             // an attribute; the writer puts the value between double quotes
  sxAttributeCustomQuotes, // an attribute whose value writes its own quotes
  sxChildElement           // one or more child elements
};

/* What a change of a field means to the scene. */
enum TX3DChange {
  chNone,
  chVisibleGeometry,
  chVisibleNonGeometry,
  chRedisplay,
  chTransform,
  chCoordinate,
  chNormal,
  chTangent,
  chVisibleVRML1State,
  chGeometryVRML1State,
  chLightInstanceProperty,
  chLightLocationDirection,
  chLightForShadowVolumes,
  chSwitch2,
  chColorNode,
  chTextureCoordinate,
  chTextureTransform,
  chGeometry,
  chGeometryFontChanged,
  chEnvironmentalSensorBounds,
  chTimeStopStart,
  chViewpointVectors,
  chViewpointProjection,
  chTextureImage,
  chTextureRendererProperties,
  chTexturePropertiesNode,
  chShadowCasters,
  chGeneratedTextureUpdateNeeded,
  chFontStyle,
  chFontStyleFontChanged,
  chHeadLightOn,
  chClipPlane,
  chDragSensorEnabled,
  chNavigationInfo,
  chScreenEffectEnabled,
  chBackground,
  chEverything,
  chShadowMaps,
  chWireframe,
  chGroupChildren,
  chGroupChildrenAdd,
  chBBox,
  chShapeTreeVisible
};
// A field keeps its change kind in 6 bits.
static_assert(chShapeTreeVisible < 64);
using TX3DChanges = TEnumSet<TX3DChange>;

/* "None", "Visible Geometry", ... */
const char *ChangeDescription(TX3DChange Change);
/* "[" + the descriptions of the members in enumeration order joined by "," + "]". */
std::string ChangesToText(TX3DChanges Changes);

/* The one stored copy of a field or event name: equal names share one string, kept
   until the program ends (names come from the node tables and from the interface
   declarations of files, a few thousand at most). A field or event holds only a
   pointer to its name. Main thread only. */
const std::string &X3DInternName(std::string_view Name);

/* A field or event name as the constructors take it: interned when made, so that a name
   kept in a static (as the node classes do) is looked up once, not for every node. */
class TX3DName {
public:
  TX3DName(std::string_view Text) : FInterned(&X3DInternName(Text)) {}
  TX3DName(const char *Text) : TX3DName(std::string_view(Text)) {}
  TX3DName(const std::string &Text) : TX3DName(std::string_view(Text)) {}
  const std::string &Text() const { return *FInterned; }
  operator std::string_view() const { return *FInterned; }

private:
  const std::string *FInterned;
};

/* The name Text (a literal) interned once for the place it is written at. */
#define ZELMAR_X3D_NAME(Text)                                                                                \
  ([]() -> const ::zelmar::TX3DName & {                                                                      \
    static const ::zelmar::TX3DName Interned(Text);                                                          \
    return Interned;                                                                                         \
  }())

/* A field class: the engine's class reference, whose class data
   (TX3DFieldClassData) holds what the field family keeps per class. */
using TX3DFieldClass = const TClassInfo *;

/* The constants of one field class. */
struct TX3DFieldClassData {
  const char *X3DType; // "SFVec3f"; "XFAny" for the abstract bases
  /* The virtual constructor: a field with a zero, false or empty value and no
     default; null for an abstract class. */
  std::unique_ptr<TX3DField> (*CreateUndefined)(TX3DFileItem *ParentNode, bool Exposed,
                                                std::string_view Name);
  /* An event carrying values of this class (its typed event class); null: a plain
     TX3DEvent of the exposed-events class. */
  std::unique_ptr<TX3DEvent> (*CreateEvent)(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent);
  /* The class of the values the exposed events carry; null: this class. */
  TX3DFieldClass (*ExposedEvents)();
  /* sizeof of the class (0 for the abstract bases). */
  std::size_t InstanceSize;
};

/* The class data of a field class; raises EInternalError for a class that is no field class. */
const TX3DFieldClassData &X3DFieldClassData(TX3DFieldClass Class);
/* The X3D type name of a field class ("SFBool" ...). */
inline const char *X3DTypeOf(TX3DFieldClass Class)
{
  return X3DFieldClassData(Class).X3DType;
}
/* Whether CreateUndefinedField works (the class is not abstract). */
inline bool CanCreateField(TX3DFieldClass Class)
{
  return X3DFieldClassData(Class).CreateUndefined != nullptr;
}
/* The virtual constructor "CreateUndefined" of Class; raises EInternalError for an
   abstract class. */
std::unique_ptr<TX3DField> CreateUndefinedField(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed,
                                                std::string_view Name);
/* The class carried by the exposed events of Class's fields. */
TX3DFieldClass ExposedEventsFieldClass(TX3DFieldClass Class);
/* The class function CreateEvent: the typed event of Class, or a plain one. */
std::unique_ptr<TX3DEvent> CreateFieldEvent(TX3DFieldClass Class, TX3DFileItem *ParentNode,
                                            std::string_view Name, bool InEvent);

class TX3DWriter;

/* The room in which the fields and events of a node being created are placed: a part of
   the node's own allocation (x3d_node.cpp), so that a node with its fields and events
   costs one allocation. While a block is current (SetCurrentX3DFieldBlock), every new
   field or event takes its place there when it fits; the rest go to the heap. An object
   knows whether it lies in a block: deleting it runs its destructors only, the block
   goes with its node. An object in a block must not outlive the node. Main thread only. */
struct TX3DFieldBlock {
  char *Start = nullptr; // 8-aligned
  char *Next = nullptr;
  char *End = nullptr;
  /* The bytes asked for while the block was current, fitting or not. */
  std::size_t Wanted = 0;
};
namespace detail {
inline thread_local TX3DFieldBlock *CurrentX3DFieldBlock = nullptr;
inline thread_local const TX3DFileItem *X3DNodeBeingCreatedNow = nullptr;
} // namespace detail
/* Makes Block (may be null) current; answers the former current block. */
inline TX3DFieldBlock *SetCurrentX3DFieldBlock(TX3DFieldBlock *Block)
{
  TX3DFieldBlock *Former = detail::CurrentX3DFieldBlock;
  detail::CurrentX3DFieldBlock = Block;
  return Former;
}
/* Marks Node (may be null) as the node whose fields are being made and whose creation
   runs (the node core); answers the former one. Main thread only. */
inline const TX3DFileItem *SetX3DNodeBeingCreated(const TX3DFileItem *Node)
{
  const TX3DFileItem *Former = detail::X3DNodeBeingCreatedNow;
  detail::X3DNodeBeingCreatedNow = Node;
  return Former;
}
inline const TX3DFileItem *X3DNodeBeingCreated()
{
  return detail::X3DNodeBeingCreatedNow;
}
/* The current block (may be null). */
inline TX3DFieldBlock *CurrentX3DFieldBlock()
{
  return detail::CurrentX3DFieldBlock;
}
/* The room a field or event of Size bytes takes in a block. */
constexpr std::size_t X3DFieldBlockRoom(std::size_t Size)
{
  return (Size + 7) & ~std::size_t(7);
}

/* Everything written to a scene file: fields, events, nodes, routes, imports,
   exports, interface declarations. */
class TX3DFileItem : public TPersistent {
  ZELMAR_CLASS_NAME(TX3DFileItem)
public:
  TX3DFileItem() = default;

  /* Position among the contents of the parent when read; -1 when unknown. */
  Integer PositionInParent() const { return FPositionInParent; }
  void SetPositionInParent(Integer Value) { FPositionInParent = Value; }

  /* Writes the item in the writer's encoding. */
  virtual void SaveToStream(TX3DWriter &Writer) = 0;
  /* How the item is written in the XML encoding; sxChildElement by default. */
  virtual TSaveToXmlMethod SaveToXml() { return sxChildElement; }
  /* Whether SaveToStream writes anything with Writer (true by default). */
  virtual bool WritesWith(TX3DWriter &) { return true; }

  /* For a node: the scene it belongs to (TX3DSceneLinkedItem answers it for the node
     core's nodes); other items belong to no scene. */
  virtual TX3DEventsEngine *Scene() const { return nullptr; }
  /* The field in the place of Field (one of this item's) of the item made to hold the
     defaults of this item's class (nodes); null here. */
  virtual const TX3DField *ClassDefaultField(const TX3DField &) const { return nullptr; }
  /* The text naming the item in messages. */
  virtual std::string DescriptiveName() const { return ClassName(); }

private:
  Integer FPositionInParent = -1;
  // The 4 bytes after it are the derived classes' (fields place their small members there).
};

/* A file item that belongs to a scene through a link it keeps: the node core's nodes.
   The change report of their fields reads the link without a virtual call. */
class TX3DSceneLinkedItem : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DSceneLinkedItem)
public:
  TX3DEventsEngine *Scene() const final { return FScene; }

protected:
  TX3DSceneLinkedItem() = default;
  // The node core's keep-alive count: here, so that it fills the 4 bytes after the
  // position.
  Integer FKeepAliveCount = 0;
  TX3DEventsEngine *FScene = nullptr;
};

/* File items that others own, gathered for saving. SaveToStream writes them sorted
   by PositionInParent (unknown first), ties in the order they were added. */
class TX3DFileItemList : public TObject {
  ZELMAR_CLASS_NAME(TX3DFileItemList)
public:
  TX3DFileItemList() = default;
  TX3DFileItemList(const TX3DFileItemList &) = delete;
  TX3DFileItemList &operator=(const TX3DFileItemList &) = delete;

  /* Appends Item. */
  void Add(TX3DFileItem *Item);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DFileItem *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  /* Sorts the list, then writes every item in the new order. */
  void SaveToStream(TX3DWriter &Writer);
  /* By PositionInParent (unknown first), ties in the order they were added. */
  void Sort();

private:
  std::vector<TX3DFileItem *> FItems;
};

/* File items that the list owns (the statements of a node: prototypes, routes,
   IMPORTs, EXPORTs), freed with the list. */
class TX3DOwnedFileItemList : public TObject {
  ZELMAR_CLASS_NAME(TX3DOwnedFileItemList)
public:
  TX3DOwnedFileItemList() = default;
  TX3DOwnedFileItemList(const TX3DOwnedFileItemList &) = delete;
  TX3DOwnedFileItemList &operator=(const TX3DOwnedFileItemList &) = delete;

  /* Appends Item. */
  void Add(std::unique_ptr<TX3DFileItem> Item);
  /* Removes the item at Index and gives it to the caller. */
  std::unique_ptr<TX3DFileItem> Extract(Integer Index);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DFileItem *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

private:
  std::vector<std::unique_ptr<TX3DFileItem>> FItems;
};

/* The common base of fields and events. */
class TX3DFieldOrEvent : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DFieldOrEvent)
public:
  TX3DFieldOrEvent(TX3DFileItem *ParentNode, TX3DName Name);
  ~TX3DFieldOrEvent() override;

  /* The node the field or event belongs to; may be null. Not owned. */
  TX3DFileItem *ParentNode() const { return FParentNode; }
  void SetParentNode(TX3DFileItem *Value)
  {
    FParentNode = Value;
    FParentSceneLinked = false;
  }
  /* The interface declaration (node core) that declared this; null for built-in fields. */
  TX3DInterfaceDeclaration *InterfaceDeclaration() const;
  void SetInterfaceDeclaration(TX3DInterfaceDeclaration *Value);
  /* The name (interned: X3DInternName); may be empty for temporary fields. */
  const std::string &Name() const { return *FName; }
  void SetName(std::string_view Value) { FName = &X3DInternName(Value); }
  /* Names to use instead of Name for files of a major version ("" = none). */
  const std::vector<std::string> &AlternativeNames() const;

  /* Stores Name as the name for files of X3DMajorVersion. */
  virtual void AddAlternativeName(const TX3DName &Name, Integer X3DMajorVersion);
  /* Empties the alternative name for Major when there is one. */
  void RemoveAlternativeName(Integer Major);
  /* Copies a field or event when a node is copied; the base calls Assign. */
  virtual void AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *CopyState);

  /* The names given by IS clauses, created empty on first access. */
  TZelmarStringList &IsClauseNames();
  Integer IsClauseNamesCount() const;
  /* Raises Exception "IsClauseNames item index %d does not exist, because
     IsClauseNames is empty" when there are none. */
  const std::string &IsClauseName(Integer Index) const;
  void AddIsClauseName(const std::string &S) { IsClauseNames().Add(S); }
  /* Copies List's names (List null or empty frees this object's list). */
  void IsClauseNamesAssign(const TStringList *List);
  /* When the current token is the keyword IS: reads the IS clause (the name after it). */
  void ParseIsClause(TX3DLexer &Lexer);

  /* S is not empty and equals Name or one of the alternative names. */
  bool IsName(std::string_view S) const;
  /* The alternative name for Major when there is one, else Name. */
  const std::string &NameForVersion(Integer Major) const;
  const std::string &NameForVersion(const TX3DWriter &Writer) const;
  /* Copies Name, the IS clause names, PositionInParent and the alternative names. */
  void AssignCommon(const TX3DFieldOrEvent &Source);
  /* The parent node's descriptive name and "." (when there is a parent), then Name
     or "<not named field>". */
  std::string DescriptiveName() const override;
  /* For each IS clause name: the name for the writer's version, a space, and
     "IS " + the clause name on a line. */
  void SaveIsClauses(TX3DWriter &Writer);

  /* Placed in the current node's block when there is one (TX3DFieldBlock), else on the heap. */
  static void *operator new(std::size_t Size);
  /* Frees what a raising constructor leaves; nothing for memory in a block. */
  static void operator delete(void *Memory) noexcept;
  /* BeforeDestruction, the destructors, then the memory is freed unless it lies in a block. */
  void operator delete(TX3DFieldOrEvent *Object, std::destroying_delete_t);

  /* For the node core, which makes the fields of a class's later nodes by copying the
     bytes of a field made before: Image receives the Size bytes of this object (its
     sizeof) as they are, but for the mark of lying in a block. */
  void CopyImage(void *Image, std::size_t Size) const;
  /* The object whose bytes were just copied to Memory from an image, marked as lying in
     a node's block (InBlock) or on the heap (memory from ::operator new). */
  static TX3DFieldOrEvent *AdoptCopiedImage(void *Memory, bool InBlock)
  {
    auto *Object = static_cast<TX3DFieldOrEvent *>(Memory);
    Object->FInBlock = InBlock;
    return Object;
  }

protected:
  void SetAlternativeName(Integer Major, const TX3DName &Name);
  /* The members that most fields and events never use, in one object made on first
     use (x3d_fields.cpp): IS clause names, alternative names, the interface
     declaration, and for fields the exposed events and the blending state. */
  struct TExtras;
  TExtras *ExtrasIfMade() const { return FExtras.get(); }
  TExtras &Extras() const;

private:
  void SetAlternativeNameSlow(Integer Major, const std::string *InternedName);

  // The small members come first: they fill the 4 bytes after the file item's, so
  // that a field holds no padding before its value.
  // The alternative names: an index into one table of shared name sets (0: none).
  std::uint16_t FAlternativeNames = 0;
  std::uint8_t FInBlock : 1 = 0; // the memory lies in a node's block (TX3DFieldBlock)

protected:
  // TX3DField's change kind (a TX3DChange) and flags, kept here for the same reason.
  std::uint8_t FFieldChangeKind : 6 = chNone;
  // The parent node is known to be a TX3DSceneLinkedItem (learnt by the change report;
  // cleared when the parent changes).
  std::uint8_t FParentSceneLinked : 1 = 0;
  std::uint8_t FFieldFlags = 0;

private:
  TX3DFileItem *FParentNode;
  const std::string *FName; // interned
  mutable std::unique_ptr<TExtras> FExtras;
};

/* The weight and the affected fields of a value sent by a fading animation. */
class TPartialSend : public TObject {
  ZELMAR_CLASS_NAME(TPartialSend)
public:
  TPartialSend();
  ~TPartialSend() override;
  TPartialSend(const TPartialSend &) = delete;
  TPartialSend &operator=(const TPartialSend &) = delete;

  /* The weight of the value, normally 0 to 1. */
  Single Partial() const { return FPartial; }
  void SetPartial(Single Value) { FPartial = Value; }
  /* Every field that accumulated this value (not owned; a field may appear more than once). */
  TX3DFieldList &AffectedFields() const { return *FAffectedFields; }
  /* A field that cannot interpolate ignores the value instead of taking it. */
  bool IgnoreIfCannotLerp() const { return FIgnoreIfCannotLerp; }
  void SetIgnoreIfCannotLerp(bool Value) { FIgnoreIfCannotLerp = Value; }

private:
  Single FPartial = 0;
  std::unique_ptr<TX3DFieldList> FAffectedFields;
  bool FIgnoreIfCannotLerp = false;
};

/* The receiver of an event: a method of an object, or a function (TDelegate
   compares them for removal). Value and Time are read-only; Value lives only during
   the call. */
using TX3DEventReceive = TDelegate<void(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)>;
/* Lets the owner of a field veto a value arriving on its input event (true: ignore). */
using TX3DFieldIgnoreInput =
    TDelegate<bool(TX3DField &Field, TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)>;

/* The base of every field class. */
class TX3DField : public TX3DFieldOrEvent {
public:
  /* The blending state of a receiving field. */
  struct TPartialReceived {
    /* The sum of the weights received since the last blending cycle ended. */
    Single PartialsTotal = 0;
    /* The weighted mean of the partial values received so far; null when none. */
    std::unique_ptr<TX3DField> PartialValue;
  };

  ~TX3DField() override;

  static TX3DFieldClass StaticClass();
  /* The class of this object (each field class answers its own: ZELMAR_X3D_FIELD_CLASS). */
  virtual TX3DFieldClass ClassType() const { return StaticClass(); }
  std::string ClassName() const override { return ClassType()->Name(); }
  /* The X3D type name ("SFBool", "MFVec3f" ...; "XFAny" for the base). */
  const char *X3DType() const { return X3DTypeOf(ClassType()); }

  // Events ----------------------------------------------------------------------------

  /* The input event "set_" + name and the output event name + "_changed"; null unless
     Exposed. Each is made on its first request (a field nobody routes to or listens to
     keeps none), with the names, alternative names and link of the field at that time. */
  TX3DEvent *EventIn() const;
  TX3DEvent *EventOut() const;
  TX3DEvent *ExposedEvents(bool InEvent) const { return InEvent ? EventIn() : EventOut(); }
  /* The exposed events only when already made (null otherwise): for code that walks
     every event (writing, copying) and must not make them. An event not made yet has
     no receivers, no IS clauses and was never sent. */
  TX3DEvent *EventInIfMade() const;
  TX3DEvent *EventOutIfMade() const;
  /* The field of this class whose value is the default (of its class, shared by the
     node fields, or its own); null when there is none. */
  const TX3DField *DefaultField() const;
  /* The field is a TSFNode, a TMFNode (or a descendant of one). */
  bool IsSFNodeField() const { return Flag(fSFNode); }
  bool IsMFNodeField() const { return Flag(fMFNode); }
  /* inputOutput: the field has the two events. Setting it false frees them. */
  bool Exposed() const { return Flag(fExposed); }
  void SetExposed(bool Value);
  /* Values arriving on EventIn are delivered into the field (true at creation). */
  bool ExposedEventsLinked() const { return Flag(fExposedEventsLinked); }
  void SetExposedEventsLinked(bool Value);
  /* Adds or removes a receiver on EventOut (exposed fields only). */
  void AddNotification(const TX3DEventReceive &Receiver);
  void RemoveNotification(const TX3DEventReceive &Receiver);
  /* Stores the name and, when exposed, gives the events their names for that version. */
  void AddAlternativeName(const TX3DName &Name, Integer X3DMajorVersion) override;
  /* A field of this class never holds a value of another class; TX3DField::StaticClass()
     for the base. The class carried by the exposed events. */
  TX3DFieldClass ExposedEventsFieldClass() const { return zelmar::ExposedEventsFieldClass(ClassType()); }
  /* Lets the owner veto values arriving on EventIn. */
  const TX3DFieldIgnoreInput &OnIgnoreInput() const;
  void SetOnIgnoreInput(const TX3DFieldIgnoreInput &Value);

  // State -----------------------------------------------------------------------------

  /* What a change of this field means to the scene (chNone after creation). */
  TX3DChange ChangeKind() const { return TX3DChange(FFieldChangeKind); }
  void SetChangeKind(TX3DChange Value) { FFieldChangeKind = static_cast<std::uint8_t>(Value) & 0x3F; }
  /* The change to report; ChangeKind. */
  TX3DChange ExecuteChange() const { return TX3DChange(FFieldChangeKind); }
  /* The value came from a prototype's interface through an IS clause (not written). */
  bool ValueFromIsClause() const { return Flag(fValueFromIsClause); }
  void SetValueFromIsClause(bool Value) { SetFlag(fValueFromIsClause, Value); }
  /* Set only on a value being sent by a fading animation (not owned). */
  TPartialSend *PartialSend() const;
  void SetPartialSend(TPartialSend *Value);
  TPartialReceived *PartialReceived() const;
  TX3DField *ResetValue() const;

  // Reading ---------------------------------------------------------------------------

  /* The classic encoding: an IS clause (when IsClauseAllowed and the token is IS) or the value. */
  void Parse(TX3DLexer &Lexer, TX3DReader &Reader, bool IsClauseAllowed);
  /* Reads the value from the classic encoding, from the current token on; the lexer
     is left on the first token after it. */
  virtual void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) = 0;
  /* The value of an XML attribute from a lexer over its text; ParseValue by default. */
  virtual void ParseXMLAttributeLexer(TX3DLexer &Lexer, TX3DReader &Reader);
  /* The value from an XML attribute's text: plain values (X3D) through
     ParseXMLAttributeQuick, anything else through ParseXMLAttributeLexer, where a
     classic-reading error becomes the warning "Error when reading field "NAME" value:
     MESSAGE" (category "VRML/X3D"). */
  virtual void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader);
  /* The value read straight from the attribute's text (TX3DQuickValues), as
     ParseXMLAttributeLexer would read it; false when the text needs the lexer, which
     then reads it from the start (the value not yet changed, or a list cleared by
     both). False by default. */
  virtual bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader);
  /* The value from the child elements of Element; the base warns when there is one. */
  virtual void ParseXMLElement(const TDOMElement &Element, TX3DReader &Reader);

  // Writing ---------------------------------------------------------------------------

  /* Writes only the value in the writer's encoding (no name, no line end). */
  virtual void SaveToStreamValue(TX3DWriter &Writer) = 0;
  /* How a value to be written goes to XML; sxAttribute by default. */
  virtual TSaveToXmlMethod SaveToXmlValue() { return sxAttribute; }
  /* sxNone for a value from an IS clause or equal to the default, else SaveToXmlValue. */
  TSaveToXmlMethod SaveToXml() override;
  /* The field with its name; skipped when its value comes from an IS clause, and,
     unless FieldSaveWhenDefault, when it equals its default. */
  void FieldSaveToStream(TX3DWriter &Writer, bool FieldSaveWhenDefault = false,
                         bool XmlAvoidSavingNameBeforeValue = false);
  void SaveToStream(TX3DWriter &Writer) override { FieldSaveToStream(Writer); }

  // Values ------------------------------------------------------------------------------

  /* The field stores a default and its value equals it (exactly). */
  virtual bool EqualsDefaultValue() const { return false; }
  /* The same name and (in concrete classes) a value of the same class equal within
     the tolerance of the type. */
  virtual bool Equals(const TX3DField &Other) const;
  /* An exact comparison of values only; false when it cannot be told cheaply. */
  virtual bool FastEqualsValue(const TX3DField &) const { return false; }
  /* Assigns only the value (raises EX3DFieldAssignInvalidClass for another class). */
  virtual void AssignValue(const TX3DField &Source);
  /* Stores the current value as the default. */
  virtual void AssignDefaultValueFromValue() {}
  /* Marks the default as absent: the field is always written. */
  virtual void UnassignDefaultValue() {}
  /* Value1 + A x (Value2 - Value1), for classes that interpolate. */
  virtual void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2);
  virtual bool CanAssignLerp() const { return false; }
  /* The common part of every Assign: names, IS clauses, exposed state, alternative names. */
  void AssignCommon(const TX3DField &Source);
  /* Raises EX3DFieldAssignInvalidClass "Cannot assign VRML/X3D field %s (%s) from %s (%s)". */
  [[noreturn]] void AssignValueRaiseInvalidClass(const TX3DField &Source) const;

  // Sending and changes ------------------------------------------------------------------

  /* Reports a change of the value to the scene of the parent node (if any). */
  void Changed();
  /* Exposed, with a parent node that belongs to a scene. */
  bool SendsByEvent() const;
  /* Sets the value of Value (a field of this class) the way an event would: through
     EventIn at the scene's next event time, or assigned directly. Value stays the caller's. */
  void Send(const TX3DField &Value);
  /* Value carries a partial send that must be ignored by a field that cannot interpolate. */
  bool IgnoresPartialSend(const TX3DField &Value) const;

  // Blending cycles of animations (driven by the scene core) -------------------------------

  void SaveResetValue();
  void RestoreResetValue();
  void ApplyPartials();
  void ForgetPartials();

protected:
  /* The undefined field ("CreateUndefined") of the class Class. The constructors pass
     their own class down; the object answers it by ClassType. */
  TX3DField(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* Raises EInvalidCast "Invalid type cast" unless Field is a T (or derived). */
  template <class T> static const T &CheckedCast(const TX3DField &Field)
  {
    const T *Result = dynamic_cast<const T *>(&Field);
    if (!Result)
      RaiseInvalidCast();
    return *Result;
  }
  [[noreturn]] static void RaiseInvalidCast();
  /* Whether ParseXMLAttribute tries ParseXMLAttributeQuick first (X3D, no token log). */
  static bool QuickXMLAttributeAllowed(const TX3DReader &Reader)
  {
    return Reader.Version().Major >= 3 && !LogLexerTokens;
  }
  /* ParseXMLAttribute's lexer reading, the error a warning. */
  void ParseXMLAttributeByLexer(std::string_view AttributeValue, TX3DReader &Reader);
  /* ParseXMLAttribute by the quick reading Read(AttributeValue) (answering whether it
     read the value) where it is allowed, else or when it fails by the lexer. */
  template <class TRead>
  void ParseXMLAttributeQuickFirstBy(std::string_view AttributeValue, TX3DReader &Reader, TRead &&Read)
  {
    if (!(QuickXMLAttributeAllowed(Reader) && Read(AttributeValue)))
      ParseXMLAttributeByLexer(AttributeValue, Reader);
  }
  /* ParseXMLAttribute for a class TSelf whose ParseXMLAttributeQuick is final: its quick
     reading called without a virtual call (an override flattened inlines it). */
  template <class TSelf> void ParseXMLAttributeQuickFirst(std::string_view AttributeValue, TX3DReader &Reader)
  {
    ParseXMLAttributeQuickFirstBy(AttributeValue, Reader, [&](std::string_view Value) {
      return static_cast<TSelf &>(*this).TSelf::ParseXMLAttributeQuick(Value, Reader);
    });
  }

  /* Where the default value of a field lives. A node's own fields, given their default
     while the node is created, share their class's: the same field of one node of the
     class made for the purpose (TX3DFileItem::ClassDefaultField), so that they store no
     default of their own. Other fields keep a copy in their extras. */
  enum TDefaultState : std::uint8_t { dsNone, dsClass, dsOwned };
  TDefaultState DefaultState() const
  {
    return TDefaultState((FFieldFlags & fDefaultStateMask) >> fDefaultStateShift);
  }
  template <class T> const T *DefaultFieldOf() const { return static_cast<const T *>(DefaultField()); }
  /* Makes the current value the default (AssignDefaultValueFromValue of the classes
     that store it this way). */
  void StoreDefaultFromValue()
  {
    // While the parent node is created, the field shares its class's default.
    if (ParentNode() && ParentNode() == X3DNodeBeingCreated() && !ExtrasIfMade())
      SetDefaultState(dsClass);
    else
      StoreDefaultFromValueSlow();
  }
  void ClearDefault();
  /* The default of Source (a field of this class) becomes this field's default. */
  void CopyDefaultFrom(const TX3DField &Source);
  /* The node field classes mark their objects, so that a node tells them without a
     class search. */
  void MarkNodeField(bool Multiple) { FFieldFlags |= Multiple ? fMFNode : fSFNode; }
  /* The value of Value (a field this class can assign from) becomes an own default. */
  void SetOwnDefault(const TX3DField &Value);

  /* The typed sends of the concrete classes: a new field of this field's own class
     (with the parent node and name, not exposed), Set(field of class T) stores the
     value, then Send; the field is freed afterwards. */
  template <class T, class TSet> void SendNew(TSet &&Set, TPartialSend *PartialSend = nullptr)
  {
    const std::unique_ptr<TX3DField> Temp = CreateUndefinedField(ClassType(), ParentNode(), false, Name());
    Set(static_cast<T &>(*Temp));
    Temp->SetPartialSend(PartialSend);
    Send(*Temp);
  }

  /* AssignValue of a value without a partial send to a field that is not blending,
     answering whether the value differed (!FastEqualsValue before). The classes of
     simple values compare and copy in this one call; a class overriding AssignValue
     below one of them overrides this too. */
  virtual bool AssignPlainValueDiffers(const TX3DField &Source);
  /* AssignPlainValueDiffers, then Changed when the value differed: the receive of a
     field whose output event is not made (nothing to send on, so nothing can start
     blending). The classes with their own AssignPlainValueDiffers do both in this one
     call, without a frame; a class overriding AssignPlainValueDiffers below one of
     them overrides this too. */
  virtual void AssignPlainValueAndReport(const TX3DField &Source);
  /* The receiver of EventIn that delivers into this field: ExposedEventReceive here; a
     class may receive its own values in one call, with ExposedEventReceive for the rest.
     The same for the object as long as it lives. */
  virtual TX3DEventReceive OwnReceiver()
  {
    return TX3DEventReceive::Method<&TX3DField::ExposedEventReceive>(this);
  }
  void ExposedEventReceive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  /* Neither this field nor Value holds a veto, a partial send, a blending state or the
     output event: the received Value is assigned and the change reported, nothing else. */
  bool ReceivesPlainly(const TX3DField &Value) const
  {
    return !((FFieldFlags | Value.FFieldFlags) & fNotPlain);
  }

private:
  void StoreDefaultFromValueSlow();
  TX3DEvent *MakeExposedEvent(bool InEvent) const;
  /* After Value was received: sends it on, and reports a change when it Differs
     (unless a blend now reports it). */
  void PassOnReceived(bool Differs, const TX3DField &Value, const TX3DTime &Time);
  /* ExposedEventReceive of a plain value when the output event is made; out of line,
     so that the other receives call on without a frame. */
  [[gnu::noinline]] void ReceivePlainValueAndSend(const TX3DField &Value, const TX3DTime &Time);
  /* Changed when the parent is not known to be scene-linked: asks it, and when it
     answers a scene, learns whether it is one. */
  [[gnu::noinline]] void ChangedAskingParent();
  /* Sets fNotPlain from the extras (after one of the four changed). */
  void NotePlainReceive();
  /* ExposedEventReceive of a value that fNotPlain marks, or for a field it marks. */
  [[gnu::noinline]] void ExposedEventReceiveChecked(TX3DEvent &Event, const TX3DField &Value,
                                                    const TX3DTime &Time);
  /* ExposedEventReceive with a veto, a partial send or blending. */
  [[gnu::noinline]] void ExposedEventReceiveSlow(TX3DEvent &Event, const TX3DField &Value,
                                                 const TX3DTime &Time);
  void AccumulatePartial(const TX3DField &Source);

  // The small members first: they fill the end of the base's last 8 bytes.
  enum : std::uint8_t {
    fExposed = 1,
    fValueFromIsClause = 2,
    fExposedEventsLinked = 4,
    fDefaultStateShift = 3, // two bits of TDefaultState
    fSFNode = 1 << 5,       // a TSFNode (or descendant)
    fMFNode = 1 << 6,       // a TMFNode (or descendant)
    // The extras hold what a received value or the receiving field must be checked for:
    // a veto, a partial send, a blending state or the output event (NotePlainReceive).
    fNotPlain = 1 << 7,
    fDefaultStateMask = 3 << fDefaultStateShift
  };
  bool Flag(std::uint8_t F) const { return (FFieldFlags & F) != 0; }
  void SetFlag(std::uint8_t F, bool Value) { FFieldFlags = Value ? (FFieldFlags | F) : (FFieldFlags & ~F); }
  void SetDefaultState(TDefaultState Value)
  {
    FFieldFlags =
        static_cast<std::uint8_t>((FFieldFlags & ~fDefaultStateMask) | (Value << fDefaultStateShift));
  }

  // The change kind and the flags are the base's FFieldChangeKind and FFieldFlags.
  // The exposed events, the blending state and an own default live in the extras (TExtras).
};

/* The name of the exposed field that EventName is an event of: "set_NAME" (InEvent
   true) or "NAME_changed"; empty for any other name. */
std::string_view ExposedEventFieldName(std::string_view EventName, bool &InEvent);

/* Fields that others own (their node, an interface declaration, the caller), found
   by name and exposed-event name. */
class TX3DFieldList : public TObject {
  ZELMAR_CLASS_NAME(TX3DFieldList)
public:
  TX3DFieldList() = default;
  TX3DFieldList(const TX3DFieldList &) = delete;
  TX3DFieldList &operator=(const TX3DFieldList &) = delete;

  void Add(TX3DField *Field) { FItems.push_back(Field); }
  /* Makes room for Count entries in all. */
  void Reserve(Integer Count) { FItems.reserve(static_cast<size_t>(Count)); }
  /* Starts in Memory, room for Capacity entries that the caller keeps alive while the
     list lives (only while the list is empty). */
  void LendStorage(TX3DField **Memory, Integer Capacity)
  {
    FItems.Lend(Memory, static_cast<size_t>(Capacity));
  }
  /* Removes the entry at Index. */
  void RemoveAt(Integer Index);
  /* Removes the first occurrence of Field; its former index or -1. */
  Integer Remove(const TX3DField *Field);
  void Clear() { FItems.clear(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DField *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TX3DField *operator[](Integer Index) const { return Items(Index); }

  /* The index of the first field answering to Name (IsName), -1 when none. */
  Integer IndexOfName(std::string_view Name) const;
  /* That field; raises EX3DNotFound "Field name "%s" not found" when none. */
  TX3DField *ByName(std::string_view Name) const;
  /* "set_" + field name or field name + "_changed" of an exposed field: its index, and
     Event set to that event; -1 (Event unchanged) otherwise. */
  Integer IndexOfExposedEvent(const std::string &EventName, TX3DEvent *&Event) const;

private:
  TX3DPointerArray<TX3DField> FItems;
};

/* The single-valued field classes derive from it; it adds nothing. */
class TX3DSingleField : public TX3DField {
public:
  static TX3DFieldClass StaticClass();
  TX3DFieldClass ClassType() const override { return StaticClass(); }

protected:
  using TX3DField::TX3DField;
};

/* The multiple-valued field classes derive from it: the item count. */
class TX3DMultField : public TX3DField {
public:
  static TX3DFieldClass StaticClass();
  TX3DFieldClass ClassType() const override { return StaticClass(); }
  virtual Integer GetCount() const = 0;
  virtual void SetCount(Integer NewCount) = 0;
  Integer Count() const { return GetCount(); }

protected:
  using TX3DField::TX3DField;
};

/* Inside a field class: declares StaticClass(), its class info, and answers it as ClassType(). */
#define ZELMAR_X3D_FIELD_CLASS()                                                                             \
public:                                                                                                      \
  static TX3DFieldClass StaticClass();                                                                       \
  TX3DFieldClass ClassType() const override                                                                  \
  {                                                                                                          \
    return StaticClass();                                                                                    \
  }                                                                                                          \
                                                                                                             \
private:

namespace detail {
template <class T>
std::unique_ptr<TX3DField> CreateUndefinedFieldOf(TX3DFileItem *ParentNode, bool Exposed,
                                                  std::string_view Name)
{
  return std::make_unique<T>(ParentNode, Exposed, Name);
}
template <class T> TObject *CreateFieldObjectOf(TObject *)
{
  return new T(nullptr, false, std::string());
}
template <class E>
std::unique_ptr<TX3DEvent> CreateEventOf(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent)
{
  return std::make_unique<E>(ParentNode, Name, InEvent);
}
} // namespace detail

/* In a .cpp: defines Class::StaticClass() with the class's X3D type name, the creator
   of an undefined field (the constructor (ParentNode, Exposed, Name)) and the creator
   of its events (EventClass (ParentNode, Name, InEvent)). */
#define ZELMAR_X3D_FIELD_CLASS_INFO(Class, ParentClass, X3DTypeName, EventClass)                             \
  ZELMAR_X3D_FIELD_CLASS_INFO_EXPOSED(Class, ParentClass, X3DTypeName, EventClass, nullptr)

/* The same, with the class whose values the exposed events carry (a function
   answering it, or nullptr for the class itself). */
#define ZELMAR_X3D_FIELD_CLASS_INFO_EXPOSED(Class, ParentClass, X3DTypeName, EventClass, ExposedEventsClass) \
  TX3DFieldClass Class::StaticClass()                                                                        \
  {                                                                                                          \
    static constexpr TX3DFieldClassData Data{X3DTypeName, &detail::CreateUndefinedFieldOf<Class>,            \
                                             &detail::CreateEventOf<EventClass>, ExposedEventsClass,         \
                                             sizeof(Class)};                                                 \
    static const TClassInfo Info{#Class, ParentClass::StaticClass(), &detail::CreateFieldObjectOf<Class>,    \
                                 &InheritsFromClass<Class>, &Data};                                          \
    return &Info;                                                                                            \
  }

/* Declares a typed event class carrying values of a field class, without a typed Send. */
#define ZELMAR_X3D_EVENT_CLASS(EventClass)                                                                   \
  class EventClass : public TX3DEvent {                                                                      \
    ZELMAR_CLASS_NAME(EventClass)                                                                            \
  public:                                                                                                    \
    EventClass(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent);                                       \
  };

/* Declares a typed event class with a typed Send of ValueType. */
#define ZELMAR_X3D_TYPED_EVENT_CLASS(EventClass, ValueType)                                                  \
  class EventClass : public TX3DEvent {                                                                      \
    ZELMAR_CLASS_NAME(EventClass)                                                                            \
  public:                                                                                                    \
    EventClass(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent);                                       \
    using TX3DEvent::Send;                                                                                   \
    using TX3DEvent::SendAtSceneTime;                                                                        \
    /* Delivers Value with Time (and PartialSend) to every receiver, in the event's                          \
       reusable value carrier. */                                                                            \
    void Send(ValueType Value, const TX3DTime &Time, TPartialSend *PartialSend = nullptr);                   \
    /* Send at the scene's next event time; nothing when the parent node is in no scene. */                  \
    void SendAtSceneTime(ValueType Value);                                                                   \
  };

/* In a .cpp: the constructor of EventClass, carrying FieldClassName values. */
#define ZELMAR_X3D_EVENT_CLASS_IMPL(EventClass, FieldClassName)                                              \
  EventClass::EventClass(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent)                              \
      : TX3DEvent(ParentNode, Name, FieldClassName::StaticClass(), InEvent)                                  \
  {                                                                                                          \
  }

/* In a .cpp: the constructor and typed sends of EventClass; Store(Field, Value) puts
   Value into a FieldClassName carrier. */
#define ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(EventClass, FieldClassName, ValueType, Store)                      \
  ZELMAR_X3D_EVENT_CLASS_IMPL(EventClass, FieldClassName)                                                    \
  void EventClass::Send(ValueType Value, const TX3DTime &Time, TPartialSend *PartialSend)                    \
  {                                                                                                          \
    SendStored(Time, PartialSend,                                                                            \
               [&](TX3DField &Carrier) { Store(static_cast<FieldClassName &>(Carrier), Value); });           \
  }                                                                                                          \
  void EventClass::SendAtSceneTime(ValueType Value)                                                          \
  {                                                                                                          \
    if (TX3DEventsEngine *Scene = ParentScene())                                                             \
      Send(Value, Scene->NextEventTime());                                                                   \
  }

} // namespace zelmar
