/*
 * Keeps a lookup table from type names to field classes, behind one lazily created shared
 * instance. The constructor fills the table through RegisterClasses, which hands each class to
 * RegisterClass, and X3DTypeToClass searches the result. The accessor and the finalizer at the end
 * control the lifetime of the shared instance.
 */
#include "engine/x3d/fields/x3d_fields_manager.h"

#include "engine/base/global_owner.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"

namespace zelmar {

namespace {

TGlobalOwner<TX3DFieldsManager> GFieldsManager;

} // namespace

// The built-in classes are entered before a caller can add its own. Since the first entry wins, a
// class registered later under a built-in type name does not replace the built-in one in lookups.
TX3DFieldsManager::TX3DFieldsManager()
{
  // The order of the X3D field types.
  const TX3DFieldClass Classes[] = {
      TSFBitMask::StaticClass(),   TSFEnum::StaticClass(),     TSFBool::StaticClass(),
      TMFBool::StaticClass(),      TSFFloat::StaticClass(),    TMFFloat::StaticClass(),
      TSFImage::StaticClass(),     TSFLong::StaticClass(),     TMFLong::StaticClass(),
      TSFInt32::StaticClass(),     TMFInt32::StaticClass(),    TSFMatrix3f::StaticClass(),
      TMFMatrix3f::StaticClass(),  TSFMatrix::StaticClass(),   TSFMatrix3d::StaticClass(),
      TMFMatrix3d::StaticClass(),  TSFMatrix4f::StaticClass(), TMFMatrix4f::StaticClass(),
      TSFMatrix4d::StaticClass(),  TMFMatrix4d::StaticClass(), TSFRotation::StaticClass(),
      TMFRotation::StaticClass(),  TSFString::StaticClass(),   TMFString::StaticClass(),
      TSFDouble::StaticClass(),    TMFDouble::StaticClass(),   TSFTime::StaticClass(),
      TMFTime::StaticClass(),      TSFVec2f::StaticClass(),    TMFVec2f::StaticClass(),
      TSFVec3f::StaticClass(),     TMFVec3f::StaticClass(),    TSFColor::StaticClass(),
      TMFColor::StaticClass(),     TSFVec4f::StaticClass(),    TMFVec4f::StaticClass(),
      TSFVec2d::StaticClass(),     TMFVec2d::StaticClass(),    TSFVec3d::StaticClass(),
      TMFVec3d::StaticClass(),     TSFVec4d::StaticClass(),    TMFVec4d::StaticClass(),
      TSFColorRGBA::StaticClass(), TMFColorRGBA::StaticClass()};
  RegisterClasses(Classes);
}

// No name is passed: the entry derives its key from FieldClass through RegistryKeys.
void TX3DFieldsManager::RegisterClass(TX3DFieldClass FieldClass)
{
  FEntries.Add(std::make_unique<TRegisteredX3DField>(FieldClass));
}

void TX3DFieldsManager::RegisterClasses(std::span<const TX3DFieldClass> Classes)
{
  for (TX3DFieldClass C : Classes)
    RegisterClass(C);
}

TX3DFieldClass TX3DFieldsManager::X3DTypeToClass(std::string_view Name) const
{
  // An unknown name gives a null entry, passed on as a null class, so callers must test the result
  // before using it.
  const TRegisteredX3DField *Entry = FEntries.FindName(Name);
  return Entry ? Entry->FieldClass : nullptr;
}

TX3DFieldsManager &X3DFieldsManager()
{
  if (!GFieldsManager)
    GFieldsManager = std::make_unique<TX3DFieldsManager>();
  return *GFieldsManager;
}

// References obtained earlier from X3DFieldsManager dangle after this, and classes added by
// callers are lost: the next instance starts with the built-in ones only.
void FinalizeX3DFieldsManager()
{
  GFieldsManager.reset();
}

} // namespace zelmar
