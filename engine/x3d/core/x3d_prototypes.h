#pragma once
// User-defined node types of X3D and VRML 97 files: interface declarations
// (TX3DInterfaceDeclaration, the typed fields and events declared by name in
// prototype interfaces and in script and shader nodes), PROTO and EXTERNPROTO
// declarations (TX3DPrototype, TX3DExternalPrototype) and their instances
// (TX3DPrototypeNode), which expand into a copy of the prototype's body:
//
//   PROTO Arrow [ inputOutput SFColor color 1 0 0 ] { Shape { ... IS color ... } }
//   Arrow { color 0 1 0 }   # read as a TX3DPrototypeNode, replaced by its expansion
//
// The expanded node keeps the TX3DPrototypeNode (PrototypeInstanceSourceNode) and
// the rest of the copied body (PrototypeInstanceHelpers); writers save the instance,
// not the expansion. Expansion copies bodies: the nodes it makes count against the
// reader's node budget (Limits().X3DMaxNodes), so nested prototypes cannot multiply
// a small file into billions of nodes.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

class TDOMElement;
class TMFString;
class TX3DReaderNames;
class TX3DRootNode;

/* A prototype instance cannot be expanded. */
ZELMAR_DECLARE_EXCEPTION(EX3DPrototypeInstantiateError, EX3DError)
/* A malformed declaration or element of the XML encoding. */
ZELMAR_DECLARE_EXCEPTION(EX3DXmlError, EX3DError)
/* A node reference of the XML encoding that may not be left unresolved. */
ZELMAR_DECLARE_EXCEPTION(EX3DXmlNotAllowedError, EX3DXmlError)

/* The keyword of an access type: the X3D one ("inputOutput") or the VRML 97 one
   ("exposedField"). */
const char *AccessTypeName(TX3DAccessType AccessType, bool X3DNames);

/* One declared field or event. */
class TX3DInterfaceDeclaration : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DInterfaceDeclaration)
public:
  /* ParentNode: the node the declared field or event belongs to; null in a prototype
     interface. */
  explicit TX3DInterfaceDeclaration(TX3DNode *ParentNode);
  ~TX3DInterfaceDeclaration() override;
  TX3DInterfaceDeclaration(const TX3DInterfaceDeclaration &) = delete;
  TX3DInterfaceDeclaration &operator=(const TX3DInterfaceDeclaration &) = delete;

  TX3DNode *ParentNode() const { return FParentNode; }
  /* The declared field or event (owned); exactly one of Field and Event is set with it. */
  TX3DFieldOrEvent *FieldOrEvent() const { return FFieldOrEvent.get(); }
  TX3DField *Field() const { return FField; }
  TX3DEvent *Event() const { return FEvent; }
  /* Takes Value, links it back to this declaration. */
  void SetFieldOrEvent(std::unique_ptr<TX3DFieldOrEvent> Value);
  TX3DAccessType AccessType() const;

  /* Reads one declaration; the lexer stands on its access-type keyword. FieldValue:
     a field's value follows its name; IsClauseAllowed: an IS clause may stand instead. */
  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool FieldValue, bool IsClauseAllowed);
  /* Reads a <field> element; raises EX3DXmlError. */
  void ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader, bool FieldValue);

  /* A new field or event equal to the declared one, belonging to NewParentNode (no
     declaration link); node values go through CopyState when given. */
  std::unique_ptr<TX3DFieldOrEvent> CopyFieldOrEvent(TX3DNode *NewParentNode,
                                                     TX3DNodeDeepCopyState *CopyState) const;
  /* Adds the declared object itself to Node's fields or events. */
  void AddFieldOrEvent(TX3DNode &Node);
  /* Adds a copy to Node's fields or events (owned by Node). */
  void AddCopyToNode(TX3DNode &Node) const;
  std::unique_ptr<TX3DInterfaceDeclaration> DeepCopy(TX3DNode *NewParentNode,
                                                     TX3DNodeDeepCopyState &CopyState) const;

  void IDeclSaveToStream(TX3DWriter &Writer, bool FieldValue);
  void SaveToStream(TX3DWriter &Writer) override { IDeclSaveToStream(Writer, true); }

private:
  TX3DNode *FParentNode;
  std::unique_ptr<TX3DFieldOrEvent> FFieldOrEvent;
  TX3DField *FField = nullptr;
  TX3DEvent *FEvent = nullptr;
};

/* Declarations, owned, in order. */
class TX3DInterfaceDeclarationList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DInterfaceDeclaration *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TX3DInterfaceDeclaration *Add(std::unique_ptr<TX3DInterfaceDeclaration> Item);
  /* The declared object of the first declaration with exactly that name, or null. */
  TX3DFieldOrEvent *TryFindName(const std::string &Name) const;
  TX3DField *TryFindFieldName(const std::string &Name) const;
  TX3DEvent *TryFindEventName(const std::string &Name) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TX3DInterfaceDeclaration>> FItems;
};

/* The common part of PROTO and EXTERNPROTO. */
class TX3DPrototypeBase : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DPrototypeBase)
public:
  TX3DPrototypeBase();
  ~TX3DPrototypeBase() override;
  TX3DPrototypeBase(const TX3DPrototypeBase &) = delete;
  TX3DPrototypeBase &operator=(const TX3DPrototypeBase &) = delete;

  /* The prototype's name: the node type name of its instances. */
  std::string X3DName;
  std::string BaseUrl;
  TX3DInterfaceDeclarationList &InterfaceDeclarations() const { return *FInterfaceDeclarations; }

  /* Reads the statement; the lexer stands on PROTO or EXTERNPROTO. */
  virtual void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader) = 0;
  /* Reads a <ProtoDeclare> or <ExternProtoDeclare> element; raises EX3DXmlError. */
  virtual void ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader) = 0;
  virtual std::unique_ptr<TX3DPrototypeBase> DeepCopy(TX3DNodeDeepCopyState &CopyState) const = 0;
  /* Expires when the prototype is freed: a name scope binds the declaration by it, as the
     node that owns the declaration may be freed while the scope lives (a field value
     replaced while the file is read). */
  std::weak_ptr<TX3DPrototypeBase> AliveHandle() const { return FAlive; }

protected:
  /* After "[": declarations up to "]" (consumed). */
  void ParseInterfaceDeclarations(bool ExternalProto, TX3DLexer &Lexer, TX3DReaderNames &Reader);
  void ParseInterfaceDeclarationsXML(bool ExternalProto, const TDOMElement &Element, TX3DReaderNames &Reader);
  void SaveInterfaceDeclarationsToStream(TX3DWriter &Writer, bool ExternalProto);
  void CopyDeclarationsTo(TX3DPrototypeBase &Target, TX3DNodeDeepCopyState &CopyState) const;

private:
  std::unique_ptr<TX3DInterfaceDeclarationList> FInterfaceDeclarations;
  std::shared_ptr<TX3DPrototypeBase> FAlive; // not owning: only for AliveHandle
};

/* PROTO: an interface and a body. */
class TX3DPrototype : public TX3DPrototypeBase {
  ZELMAR_CLASS_NAME(TX3DPrototype)
public:
  TX3DPrototype();
  ~TX3DPrototype() override;

  /* The body: its nodes are the children, in file order (owned). */
  TX3DRootNode *Node() const { return FNode; }

  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader) override;
  void ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader) override;
  void SaveToStream(TX3DWriter &Writer) override;
  std::unique_ptr<TX3DPrototypeBase> DeepCopy(TX3DNodeDeepCopyState &CopyState) const override;

private:
  void SetNode(TX3DRootNode *Value);
  TX3DRootNode *FNode = nullptr;
};

/* EXTERNPROTO: an interface without values and the URLs of a file holding the PROTO
   (or a URN naming a built-in class). */
class TX3DExternalPrototype : public TX3DPrototypeBase {
  ZELMAR_CLASS_NAME(TX3DExternalPrototype)
public:
  TX3DExternalPrototype();
  ~TX3DExternalPrototype() override;

  TMFString &URLList() const { return *FURLList; }
  /* The loaded file's root, shared through the model cache; null when not loaded. */
  TX3DRootNode *ReferencedPrototypeNode() const { return FReferencedPrototypeNode; }
  /* The PROTO found in that file (it belongs to ReferencedPrototypeNode). */
  TX3DPrototype *ReferencedPrototype() const { return FReferencedPrototype; }
  /* The built-in class a URN named. */
  TX3DNodeClass ReferencedClass() const { return FReferencedClass; }

  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader) override;
  void ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader) override;
  void SaveToStream(TX3DWriter &Writer) override;
  std::unique_ptr<TX3DPrototypeBase> DeepCopy(TX3DNodeDeepCopyState &CopyState) const override;

  /* Tries the URLs in order (warnings for those that fail); never raises. */
  void LoadReferenced(const TX3DVersion &Version);
  void UnloadReferenced();

private:
  std::unique_ptr<TMFString> FURLList;
  TX3DRootNode *FReferencedPrototypeNode = nullptr;
  TX3DPrototype *FReferencedPrototype = nullptr;
  TX3DNodeClass FReferencedClass = nullptr;
};

/* One instance of a prototype: its fields and events are the prototype's interface. */
class TX3DPrototypeNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TX3DPrototypeNode, TX3DNode)
public:
  /* The way to make an instance (Create raises EInternalError). The caller owns it. */
  static TX3DPrototypeNode *CreatePrototypeNode(const std::string &X3DName, const std::string &BaseUrl,
                                                TX3DPrototypeBase *Prototype);
  TX3DPrototypeBase *Prototype() const { return FPrototype; }
  std::string X3DType() const override;
  TX3DNode *CreateEmptyCopy() const override;
  /* The expanded node (the caller places it; it owns this instance from then on).
     Raises EX3DPrototypeInstantiateError; the instance is then unchanged. CountNode is
     called once per node copied (may raise to end the expansion). */
  TX3DNode *Instantiate(const std::function<void()> &CountNode = {});

protected:
  void AfterCreate() override;

private:
  TX3DNode *InstantiateFrom(TX3DPrototype &Proto, const std::function<void()> &CountNode);
  TX3DPrototypeBase *FPrototype = nullptr;
};

/* Reads a PROTO or EXTERNPROTO statement (the lexer on its keyword) into ParentNode's
   prototypes, bound in Reader's scope. */
TX3DPrototypeBase *ParsePrototypeStatement(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode &ParentNode);
/* Reads an interface declaration of Node (the lexer on its keyword). */
void ParseNodeInterfaceDeclaration(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode &Node,
                                   Integer PositionInParent);
/* The node for an instance of Proto: a node of the class an EXTERNPROTO's URN named,
   else a TX3DPrototypeNode. */
TX3DNode *CreatePrototypeInstance(TX3DPrototypeBase &Proto, const std::string &NodeName,
                                  TX3DReaderNames &Reader);
/* Expands Instance when it is a TX3DPrototypeNode; a failure is a warning and the
   instance stays. Returns the node that stands for it. */
TX3DNode *ExpandPrototypeInstance(TX3DNode &Instance, TX3DReaderNames &Reader);

} // namespace zelmar
