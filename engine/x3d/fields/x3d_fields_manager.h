#pragma once
// TX3DFieldsManager: the X3D field type names of interface declarations
// ("SFVec3f" ...) mapped to field classes, in registration order, case-sensitive;
// a name registered twice keeps both entries and the first one wins. The process-wide
// instance is created on first use with the built-in classes and freed by
// FinalizeZelmarX3D.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/registry.h"
#include "engine/x3d/fields/x3d_fields.h"

namespace zelmar {

/* One registered field class, under its X3D type name. */
class TRegisteredX3DField : public TObject {
  ZELMAR_CLASS_NAME(TRegisteredX3DField)
public:
  explicit TRegisteredX3DField(TX3DFieldClass FieldClass) : FieldClass(FieldClass) {}
  TX3DFieldClass FieldClass;
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfName(X3DTypeOf(FieldClass)); }
};

class TX3DFieldsManager : public TObject {
  ZELMAR_CLASS_NAME(TX3DFieldsManager)
public:
  /* With the built-in field classes. */
  TX3DFieldsManager();

  /* Appends FieldClass under its X3D type name. */
  void RegisterClass(TX3DFieldClass FieldClass);
  void RegisterClasses(std::span<const TX3DFieldClass> Classes);
  /* The class first registered under exactly Name, or null. */
  TX3DFieldClass X3DTypeToClass(std::string_view Name) const;
  const TRegistry<TRegisteredX3DField> &Entries() const { return FEntries; }

private:
  TRegistry<TRegisteredX3DField> FEntries;
};

/* The process-wide registry, created on first use. */
TX3DFieldsManager &X3DFieldsManager();
/* Frees it (the next X3DFieldsManager makes a new one). */
void FinalizeX3DFieldsManager();

} // namespace zelmar
