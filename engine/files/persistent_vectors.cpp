/*
 * Fills in the parts of the wrappers that depend on the kind of value: which name stands for which
 * coordinate index, which sections a property is listed under, and how the Simple variants bind
 * their callbacks to their own storage. The shared template in the header does the reading and
 * writing, and asks the functions here to turn an index into a field of a rectangle. The
 * lone-value serializers at the end put a temporary Simple wrapper around the caller's variable,
 * so the same property names apply there. A border takes no part in this callback scheme: it holds
 * its widths itself and notifies through OnChange.
 */
#include "engine/files/persistent_vectors.h"

namespace zelmar {

namespace detail {

// The index order must match the names TFloatRectanglePersistent publishes: 0 is Left, 1 Bottom, 2
// Width. Any other index, not just 3, reads Height.
Single ValueCoordinate(const TFloatRectangle &V, Integer I)
{
  switch (I) {
  case 0:
    return V.Left;
  case 1:
    return V.Bottom;
  case 2:
    return V.Width;
  default:
    return V.Height;
  }
}

// Must keep the same mapping as ValueCoordinate, because SetCoordinate changes one field through
// here and the getters read it back through there.
void SetValueCoordinate(TFloatRectangle &V, Integer I, Single A)
{
  switch (I) {
  case 0:
    V.Left = A;
    break;
  case 1:
    V.Bottom = A;
    break;
  case 2:
    V.Width = A;
    break;
  default:
    V.Height = A;
    break;
  }
}

} // namespace detail

namespace {

// Shared by the PropertySections overrides: a listed name gets the basic and layout sections, any
// other name gets the base component's answer.
TPropertySections CoordinateSections(const std::string &PropertyName,
                                     std::initializer_list<const char *> Names, const TZelmarComponent &Self)
{
  for (const char *Name : Names)
    if (PropertyName == Name)
      return {psBasic, psLayout};
  // The qualified call bypasses virtual dispatch. A plain Self.PropertySections would re-enter the
  // override that called this function and never end.
  return Self.TZelmarComponent::PropertySections(PropertyName);
}

/* Reads or writes Value through a Simple wrapper of class T under Key. */
template <class T, class V>
void SerializeThroughWrapper(TSerializationProcess &Process, const std::string &Key, V &Value,
                             const V &DefaultValue, bool IsStored)
{
  T Wrapper(nullptr);
  // Starting from the caller's value keeps whatever is not read: with Value (1, 2, 3) and only Y
  // read as 5, the result is (1, 5, 3).
  Wrapper.StoredValue = Value;
  Wrapper.SetDefaultValue(DefaultValue);
  Process.SerializeSubComponent(Key, &Wrapper, IsStored);
  // Coordinates set while the wrapper is loading reach StoredValue only in Loaded, so this copy
  // relies on loading having finished inside the call above.
  Value = Wrapper.StoredValue;
}

} // namespace

// Vectors ---------------------------------------------------------------------------------

TZelmarVector2Persistent::TZelmarVector2Persistent(TComponent *AOwner) : TZelmarPersistentValue(AOwner)
{
  SetSubComponent(true);
}

void TZelmarVector2Persistent::PublishProperties(TPropertyBuilder<TZelmarVector2Persistent> &P)
{
  // A name's position is its coordinate index, so reordering the list would make X read and write
  // the second coordinate.
  PublishCoordinates(P, {"X", "Y"});
}

TPropertySections TZelmarVector2Persistent::PropertySections(const std::string &PropertyName) const
{
  // Keep these names equal to the published ones; a name left out here falls back to the base
  // component's sections.
  return CoordinateSections(PropertyName, {"X", "Y"}, *this);
}

TZelmarVector3Persistent::TZelmarVector3Persistent(TComponent *AOwner) : TZelmarPersistentValue(AOwner)
{
  SetSubComponent(true);
}

void TZelmarVector3Persistent::PublishProperties(TPropertyBuilder<TZelmarVector3Persistent> &P)
{
  PublishCoordinates(P, {"X", "Y", "Z"});
}

TPropertySections TZelmarVector3Persistent::PropertySections(const std::string &PropertyName) const
{
  return CoordinateSections(PropertyName, {"X", "Y", "Z"}, *this);
}

TZelmarVector4Persistent::TZelmarVector4Persistent(TComponent *AOwner) : TZelmarPersistentValue(AOwner)
{
  SetSubComponent(true);
}

void TZelmarVector4Persistent::PublishProperties(TPropertyBuilder<TZelmarVector4Persistent> &P)
{
  PublishCoordinates(P, {"X", "Y", "Z", "W"});
}

TPropertySections TZelmarVector4Persistent::PropertySections(const std::string &PropertyName) const
{
  return CoordinateSections(PropertyName, {"X", "Y", "Z", "W"}, *this);
}

TZelmarVector2PersistentSimple::TZelmarVector2PersistentSimple(TComponent *AOwner)
    : TZelmarVector2Persistent(AOwner)
{
  // Both callbacks point at this object, so the wrapper works without a holder. Replacing them
  // later would leave StoredValue out of use.
  SetGetValueCallback(TGetEvent::Method<&TZelmarVector2PersistentSimple::GetStored>(this));
  SetSetValueCallback(TSetEvent::Method<&TZelmarVector2PersistentSimple::SetStored>(this));
}

TZelmarVector3PersistentSimple::TZelmarVector3PersistentSimple(TComponent *AOwner)
    : TZelmarVector3Persistent(AOwner)
{
  SetGetValueCallback(TGetEvent::Method<&TZelmarVector3PersistentSimple::GetStored>(this));
  SetSetValueCallback(TSetEvent::Method<&TZelmarVector3PersistentSimple::SetStored>(this));
}

TZelmarVector4PersistentSimple::TZelmarVector4PersistentSimple(TComponent *AOwner)
    : TZelmarVector4Persistent(AOwner)
{
  SetGetValueCallback(TGetEvent::Method<&TZelmarVector4PersistentSimple::GetStored>(this));
  SetSetValueCallback(TSetEvent::Method<&TZelmarVector4PersistentSimple::SetStored>(this));
}

// Colours -----------------------------------------------------------------------------------

TZelmarColorPersistent::TZelmarColorPersistent(TComponent *AOwner) : TZelmarPersistentValue(AOwner)
{
  SetSubComponent(true);
}

void TZelmarColorPersistent::PublishProperties(TPropertyBuilder<TZelmarColorPersistent> &P)
{
  PublishCoordinates(P, {"Red", "Green", "Blue", "Alpha"});
}

TPropertySections TZelmarColorPersistent::PropertySections(const std::string &PropertyName) const
{
  return CoordinateSections(PropertyName, {"Red", "Green", "Blue", "Alpha"}, *this);
}

TZelmarColorRGBPersistent::TZelmarColorRGBPersistent(TComponent *AOwner) : TZelmarPersistentValue(AOwner)
{
  SetSubComponent(true);
}

void TZelmarColorRGBPersistent::PublishProperties(TPropertyBuilder<TZelmarColorRGBPersistent> &P)
{
  // Three names for three coordinates: the template's ShouldSaveValue tests every coordinate, so
  // one without a name could demand saving without being written.
  PublishCoordinates(P, {"Red", "Green", "Blue"});
}

TPropertySections TZelmarColorRGBPersistent::PropertySections(const std::string &PropertyName) const
{
  return CoordinateSections(PropertyName, {"Red", "Green", "Blue"}, *this);
}

TZelmarColorPersistentSimple::TZelmarColorPersistentSimple(TComponent *AOwner)
    : TZelmarColorPersistent(AOwner)
{
  SetGetValueCallback(TGetEvent::Method<&TZelmarColorPersistentSimple::GetStored>(this));
  SetSetValueCallback(TSetEvent::Method<&TZelmarColorPersistentSimple::SetStored>(this));
}

TZelmarColorRGBPersistentSimple::TZelmarColorRGBPersistentSimple(TComponent *AOwner)
    : TZelmarColorRGBPersistent(AOwner)
{
  SetGetValueCallback(TGetEvent::Method<&TZelmarColorRGBPersistentSimple::GetStored>(this));
  SetSetValueCallback(TSetEvent::Method<&TZelmarColorRGBPersistentSimple::SetStored>(this));
}

// Float rectangle ------------------------------------------------------------------------------

void TFloatRectanglePersistent::PublishProperties(TPropertyBuilder<TFloatRectanglePersistent> &P)
{
  PublishCoordinates(P, {"Left", "Bottom", "Width", "Height"});
}

TPropertySections TFloatRectanglePersistent::PropertySections(const std::string &PropertyName) const
{
  return CoordinateSections(PropertyName, {"Left", "Bottom", "Width", "Height"}, *this);
}

// TBorder ---------------------------------------------------------------------------------------

void TBorder::PublishProperties(TPropertyBuilder<TBorder> &P)
{
  // These defaults agree with the zero initial values of the fields. Unlike wrapper coordinates,
  // widths are set at once even during loading, so each changed width notifies separately.
  P.Property("Top", &TBorder::Top, &TBorder::SetTop).Default(0.0f).Sections({psBasic, psLayout});
  P.Property("Right", &TBorder::Right, &TBorder::SetRight).Default(0.0f).Sections({psBasic, psLayout});
  P.Property("Bottom", &TBorder::Bottom, &TBorder::SetBottom).Default(0.0f).Sections({psBasic, psLayout});
  P.Property("Left", &TBorder::Left, &TBorder::SetLeft).Default(0.0f).Sections({psBasic, psLayout});
  P.Property("AllSides", &TBorder::AllSides, &TBorder::SetAllSides)
      .Default(0.0f)
      .Sections({psBasic, psLayout});
}

// All five setters end here. The comparison is exact, so setting an equal width is silent, while
// setting NaN notifies every time because NaN never equals itself.
void TBorder::Change(Single &Field, Single Value)
{
  if (Field == Value)
    return;
  // Stored before the notification, so that a listener reading the totals sees the new width.
  Field = Value;
  if (OnChange.Assigned())
    OnChange(this);
}

// Tests the separate widths, not the totals: AllSides -2 with every side 2 gives totals of 0 but
// still counts as existing, and is therefore saved.
bool TBorder::Exists() const
{
  return FAllSides != 0 || FTop != 0 || FRight != 0 || FBottom != 0 || FLeft != 0;
}

// Copies through the setters, so OnChange can fire up to five times and listeners see intermediate
// states. Going from Top 3, AllSides 1 to Top 0, AllSides 4, the total top is 1 before it becomes
// 4 again. The source's OnChange is not copied.
void TBorder::Assign(TPersistent *Source)
{
  if (auto *Other = dynamic_cast<TBorder *>(Source)) {
    SetTop(Other->Top());
    SetRight(Other->Right());
    SetBottom(Other->Bottom());
    SetLeft(Other->Left());
    SetAllSides(Other->AllSides());
  } else
    TZelmarComponent::Assign(Source);
}

std::string TBorder::ToString() const
{
  // Shows totals in the order top, right, bottom, left: Top 1 with AllSides 2 appears as 3.
  return Vector4(TotalTop(), TotalRight(), TotalBottom(), TotalLeft()).ToString();
}

TPropertySections TBorder::PropertySections(const std::string &PropertyName) const
{
  // The order is free here, since the names are only searched and carry no index.
  return CoordinateSections(PropertyName, {"Left", "Bottom", "Top", "Right", "AllSides"}, *this);
}

// Serialization of lone values --------------------------------------------------------------------

void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector2 &Value,
                     const TVector2 &DefaultValue, bool IsStored)
{
  SerializeThroughWrapper<TZelmarVector2PersistentSimple>(Process, Key, Value, DefaultValue, IsStored);
}

void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector3 &Value,
                     const TVector3 &DefaultValue, bool IsStored)
{
  SerializeThroughWrapper<TZelmarVector3PersistentSimple>(Process, Key, Value, DefaultValue, IsStored);
}

void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector4 &Value,
                     const TVector4 &DefaultValue, bool IsStored)
{
  SerializeThroughWrapper<TZelmarVector4PersistentSimple>(Process, Key, Value, DefaultValue, IsStored);
}

// Takes the same type as the four-coordinate SerializeVector but uses the names Red, Green, Blue
// and Alpha instead of X, Y, Z and W, so data written by one is not readable by the other.
void SerializeColor(TSerializationProcess &Process, const std::string &Key, TVector4 &Value,
                    const TVector4 &DefaultValue, bool IsStored)
{
  SerializeThroughWrapper<TZelmarColorPersistentSimple>(Process, Key, Value, DefaultValue, IsStored);
}

void SerializeColor(TSerializationProcess &Process, const std::string &Key, TVector3 &Value,
                    const TVector3 &DefaultValue, bool IsStored)
{
  SerializeThroughWrapper<TZelmarColorRGBPersistentSimple>(Process, Key, Value, DefaultValue, IsStored);
}

} // namespace zelmar
