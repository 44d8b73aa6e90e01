#pragma once
// Component designs as JSON documents. The writer turns a component tree into
// the design document (a fixed layout: members in a fixed order, " : ",
// two-space indentation, floats as 8.9999997615814209E-001); the reader
// creates the components a document names, fills their published properties,
// keeps their names unique under the owner, reads their extras and resolves
// references between them by name. Main-thread only.
//
//   TZelmarJsonReader Reader;
//   Reader.SetOwner(Owner);
//   TComponent *Root = Reader.CreateComponentFromJson(*Json, Owner);
//   Reader.ReadObject(*Json, Root);
//   Reader.ResolvePendingReferences();
//
// The factory and the load/save/clone functions (component_json_factory.h)
// package this sequence.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

/* A malformed design: not JSON, not an object, an unknown class, a value of
   the wrong JSON type, or beyond the load budgets. */
ZELMAR_DECLARE_EXCEPTION(EInvalidComponentFile, EDataError)

// Budgets of design reading (limits.h), so that a small document cannot make
// a load recurse or create components without bound: Limits().JsonMaxNestingDepth,
// DesignMaxObjectDepth, DesignMaxNestedLoads and DesignMaxComponents. A design
// beyond them raises EInvalidComponentFile.

/* A parsed or written design document: a JSON object. Opaque here (the JSON
   library stays out of headers); the caller owns it. */
class TDesignJson;
struct TDesignJsonDeleter {
  void operator()(TDesignJson *Json) const;
};
using TDesignJsonPtr = std::unique_ptr<TDesignJson, TDesignJsonDeleter>;

/* Parses UTF-8 JSON text. Raises EInvalidComponentFile for a syntax error or
   when the top-level value is not an object. */
TDesignJsonPtr ParseDesignJson(std::string_view Text);
/* The document in the design layout (no line break after the last brace). */
std::string DesignJsonToText(const TDesignJson &Json);

/* The design document of a component tree. */
TDesignJsonPtr ComponentToJson(TComponent *Component);
/* The same as text in the design layout. */
std::string ComponentToJsonText(TComponent *Component);

/* How many design readers are alive now (designs being read, nested ones included):
   components made meanwhile get their parts from the design instead of defaults. */
Integer DesignReadersRunning();

/* Reads one design into components. Serves one load; free it afterwards. */
class TZelmarJsonReader : public TObject {
  ZELMAR_CLASS_NAME(TZelmarJsonReader)
public:
  /* Raises EInvalidComponentFile when designs are already nested
     Limits().DesignMaxNestedLoads deep. */
  TZelmarJsonReader();
  ~TZelmarJsonReader() override;
  TZelmarJsonReader(const TZelmarJsonReader &) = delete;
  TZelmarJsonReader &operator=(const TZelmarJsonReader &) = delete;

  /* The component that owns every component the reader creates. */
  TComponent *Owner() const;
  void SetOwner(TComponent *Value);

  /* A new, unread component of the class that Json names, owned by AOwner.
     Raises for a missing owner, a missing class name or an unregistered class. */
  TComponent *CreateComponentFromJson(const TDesignJson &Json, TComponent *AOwner);
  /* Reads the object's published properties (and, for engine components,
     their extras) into Instance. */
  void ReadObject(const TDesignJson &Json, TPersistent *Instance);
  /* Assigns the references still pending at the end of a load (warning for
     names that cannot be found; the property stays empty). */
  void ResolvePendingReferences();

  /* Every component read with a non-empty name, under the name the document gave it. */
  TComponentMap &LoadedComponents();
  std::unique_ptr<TComponentMap> TakeLoadedComponents();

  /* After a failed load: frees the components this reader created that the
     owner still holds, newest first, so the owner is left as it was. */
  void FreeCreatedComponents();

  class TImpl;

private:
  std::unique_ptr<TImpl> FImpl;
};

/* The name MakeUniqueName gives: trailing digits taken as N (0 without
   digits), then Base + N+1, N+2... until Owner has no component of that name. */
std::string MakeUniqueName(const TComponent &Owner, const std::string &Name);

} // namespace zelmar
