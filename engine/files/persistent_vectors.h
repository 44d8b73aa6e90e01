#pragma once
// Persistent wrappers: small sub-components that show a vector, colour or
// float rectangle of their holder to the published-property system (design
// files, the inspector) as Single properties, reading and writing the real
// value through two callbacks that the holder installs. A coordinate is
// stored in a design when it differs from the holder's default. While a
// design is read, coordinates collect in the wrapper and reach the holder in
// one call when loading ends.
//
//   FTranslationPersistent = new TZelmarVector3Persistent(nullptr);
//   FTranslationPersistent->SetSubComponent(true);
//   FTranslationPersistent->SetGetValueCallback(TZelmarVector3Persistent::TGetEvent::Method<&TMy::GetTranslation>(this));
//   FTranslationPersistent->SetSetValueCallback(TZelmarVector3Persistent::TSetEvent::Method<&TMy::SetTranslation>(this));
//   FTranslationPersistent->SetDefaultValue(Vector3(0, 0, 0));
//
// Also here: TBorder (four side widths and one for all sides) and the
// serialization of a lone vector or colour under a key. Main-thread only.

#include <memory>
#include <string>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/delegate.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

namespace detail {

inline Single ValueCoordinate(const TVector2 &V, Integer I)
{
  return V[I];
}
inline Single ValueCoordinate(const TVector3 &V, Integer I)
{
  return V[I];
}
inline Single ValueCoordinate(const TVector4 &V, Integer I)
{
  return V[I];
}
Single ValueCoordinate(const TFloatRectangle &V, Integer I);
inline void SetValueCoordinate(TVector2 &V, Integer I, Single A)
{
  V[I] = A;
}
inline void SetValueCoordinate(TVector3 &V, Integer I, Single A)
{
  V[I] = A;
}
inline void SetValueCoordinate(TVector4 &V, Integer I, Single A)
{
  V[I] = A;
}
void SetValueCoordinate(TFloatRectangle &V, Integer I, Single A);

} // namespace detail

/* The behaviour shared by the wrappers of a value V with N Single coordinates. */
template <class V, Integer N> class TZelmarPersistentValue : public TZelmarComponent {
public:
  using TValue = V;
  using TGetEvent = TDelegate<V()>;
  using TSetEvent = TDelegate<void(const V &Value)>;

  explicit TZelmarPersistentValue(TComponent *AOwner) : TZelmarComponent(AOwner) {}

  /* The holder's value, through the callbacks (both must be assigned before use). */
  V Value() const { return FGetValueCallback(); }
  void SetValue(const V &AValue) { FSetValueCallback(AValue); }

  const TGetEvent &GetValueCallback() const { return FGetValueCallback; }
  void SetGetValueCallback(const TGetEvent &Value) { FGetValueCallback = Value; }
  const TSetEvent &SetValueCallback() const { return FSetValueCallback; }
  void SetSetValueCallback(const TSetEvent &Value) { FSetValueCallback = Value; }
  /* The holder's default: decides what is stored. Zero until the holder sets it. */
  const V &DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const V &Value) { FDefaultValue = Value; }

  /* Coordinate Index of the value. */
  Single Coordinate(Integer Index) const { return detail::ValueCoordinate(Value(), Index); }
  /* Outside loading: the whole value with one coordinate replaced goes to the
     holder; while loading, the coordinate waits for Loaded. */
  void SetCoordinate(Integer Index, Single AValue)
  {
    if (IsLoading()) {
      if (!FValueWhileLoadingSet) {
        FValueWhileLoadingSet = true;
        FValueWhileLoading = Value();
      }
      detail::SetValueCoordinate(FValueWhileLoading, Index, AValue);
    } else {
      V NewValue = Value();
      detail::SetValueCoordinate(NewValue, Index, AValue);
      SetValue(NewValue);
    }
  }
  /* Whether coordinate Index differs from the default (exactly; a NaN differs). */
  bool CoordinateStored(Integer Index) const
  {
    return !(detail::ValueCoordinate(Value(), Index) == detail::ValueCoordinate(FDefaultValue, Index));
  }

  bool ShouldSaveValue() const override
  {
    for (Integer I = 0; I < N; ++I)
      if (CoordinateStored(I))
        return true;
    return false;
  }

protected:
  void Loaded() override
  {
    TZelmarComponent::Loaded();
    if (FValueWhileLoadingSet) {
      FValueWhileLoadingSet = false;
      SetValue(FValueWhileLoading);
    }
  }

  /* Publishes the coordinates of T under Names (nodefault, stored when not default). */
  template <class T>
  static void PublishCoordinates(TPropertyBuilder<T> &P, std::initializer_list<const char *> Names)
  {
    Integer I = 0;
    for (const char *Name : Names) {
      P.Property(
           Name, [I](T &Self) { return Self.Coordinate(I); },
           [I](T &Self, Single AValue) { Self.SetCoordinate(I, AValue); })
          .NoDefault()
          .Stored([I](const T &Self) { return Self.CoordinateStored(I); })
          .Sections({psBasic, psLayout});
      ++I;
    }
  }

private:
  V FValueWhileLoading{};
  bool FValueWhileLoadingSet = false;
  TGetEvent FGetValueCallback;
  TSetEvent FSetValueCallback;
  V FDefaultValue{};
};

/* A new wrapper of a holder's value: a sub-component owned by Owner (may be nullptr),
   named Name (unnamed when nullptr), reading and writing through Get and Set, whose
   default is Default (the value the holder starts with). */
template <class TWrapper>
TWrapper *NewPersistentWrapper(TComponent *Owner, const char *Name, const typename TWrapper::TGetEvent &Get,
                               const typename TWrapper::TSetEvent &Set,
                               const typename TWrapper::TValue &Default)
{
  auto *W = new TWrapper(Owner);
  W->SetSubComponent(true);
  if (Name != nullptr)
    W->SetName(Name);
  W->SetGetValueCallback(Get);
  W->SetSetValueCallback(Set);
  W->SetDefaultValue(Default);
  return W;
}

/* The same, unowned and unnamed, through the holder's getter and setter (member
   functions); the default is the getter's value now. */
template <class TWrapper, auto Get, auto Set, class THolder>
std::unique_ptr<TWrapper> UnownedPersistentWrapper(THolder *Holder)
{
  return std::unique_ptr<TWrapper>(
      NewPersistentWrapper<TWrapper>(nullptr, nullptr, TWrapper::TGetEvent::template Method<Get>(Holder),
                                     TWrapper::TSetEvent::template Method<Set>(Holder), (Holder->*Get)()));
}

/* A TVector2 of the holder, published as X, Y. */
class TZelmarVector2Persistent : public TZelmarPersistentValue<TVector2, 2> {
  ZELMAR_PUBLISHED(TZelmarVector2Persistent, TZelmarComponent)
public:
  /* Marks itself as a sub-component. */
  explicit TZelmarVector2Persistent(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarVector2Persistent> &P);
  Single X() const { return Coordinate(0); }
  void SetX(Single A) { SetCoordinate(0, A); }
  Single Y() const { return Coordinate(1); }
  void SetY(Single A) { SetCoordinate(1, A); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

/* A TVector3 of the holder, published as X, Y, Z. */
class TZelmarVector3Persistent : public TZelmarPersistentValue<TVector3, 3> {
  ZELMAR_PUBLISHED(TZelmarVector3Persistent, TZelmarComponent)
public:
  explicit TZelmarVector3Persistent(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarVector3Persistent> &P);
  Single X() const { return Coordinate(0); }
  void SetX(Single A) { SetCoordinate(0, A); }
  Single Y() const { return Coordinate(1); }
  void SetY(Single A) { SetCoordinate(1, A); }
  Single Z() const { return Coordinate(2); }
  void SetZ(Single A) { SetCoordinate(2, A); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

/* A TVector4 of the holder, published as X, Y, Z, W. */
class TZelmarVector4Persistent : public TZelmarPersistentValue<TVector4, 4> {
  ZELMAR_PUBLISHED(TZelmarVector4Persistent, TZelmarComponent)
public:
  explicit TZelmarVector4Persistent(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarVector4Persistent> &P);
  Single X() const { return Coordinate(0); }
  void SetX(Single A) { SetCoordinate(0, A); }
  Single Y() const { return Coordinate(1); }
  void SetY(Single A) { SetCoordinate(1, A); }
  Single Z() const { return Coordinate(2); }
  void SetZ(Single A) { SetCoordinate(2, A); }
  Single W() const { return Coordinate(3); }
  void SetW(Single A) { SetCoordinate(3, A); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

/* An axis-angle rotation (axis in X, Y, Z; angle in radians in W). */
class TZelmarVector4RotationPersistent : public TZelmarVector4Persistent {
  ZELMAR_PUBLISHED(TZelmarVector4RotationPersistent, TZelmarVector4Persistent)
public:
  using TZelmarVector4Persistent::TZelmarVector4Persistent;
};

/* The Simple wrappers keep the value themselves (StoredValue). */
class TZelmarVector2PersistentSimple : public TZelmarVector2Persistent {
  ZELMAR_PUBLISHED(TZelmarVector2PersistentSimple, TZelmarVector2Persistent)
public:
  explicit TZelmarVector2PersistentSimple(TComponent *AOwner);
  TVector2 StoredValue{};

private:
  TVector2 GetStored() { return StoredValue; }
  void SetStored(const TVector2 &Value) { StoredValue = Value; }
};

class TZelmarVector3PersistentSimple : public TZelmarVector3Persistent {
  ZELMAR_PUBLISHED(TZelmarVector3PersistentSimple, TZelmarVector3Persistent)
public:
  explicit TZelmarVector3PersistentSimple(TComponent *AOwner);
  TVector3 StoredValue{};

private:
  TVector3 GetStored() { return StoredValue; }
  void SetStored(const TVector3 &Value) { StoredValue = Value; }
};

class TZelmarVector4PersistentSimple : public TZelmarVector4Persistent {
  ZELMAR_PUBLISHED(TZelmarVector4PersistentSimple, TZelmarVector4Persistent)
public:
  explicit TZelmarVector4PersistentSimple(TComponent *AOwner);
  TVector4 StoredValue{};

private:
  TVector4 GetStored() { return StoredValue; }
  void SetStored(const TVector4 &Value) { StoredValue = Value; }
};

/* An RGBA colour (TVector4) of the holder, published as Red, Green, Blue, Alpha. */
class TZelmarColorPersistent : public TZelmarPersistentValue<TVector4, 4> {
  ZELMAR_PUBLISHED(TZelmarColorPersistent, TZelmarComponent)
public:
  explicit TZelmarColorPersistent(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarColorPersistent> &P);
  Single Red() const { return Coordinate(0); }
  void SetRed(Single A) { SetCoordinate(0, A); }
  Single Green() const { return Coordinate(1); }
  void SetGreen(Single A) { SetCoordinate(1, A); }
  Single Blue() const { return Coordinate(2); }
  void SetBlue(Single A) { SetCoordinate(2, A); }
  Single Alpha() const { return Coordinate(3); }
  void SetAlpha(Single A) { SetCoordinate(3, A); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

/* An RGB colour (TVector3) of the holder, published as Red, Green, Blue. */
class TZelmarColorRGBPersistent : public TZelmarPersistentValue<TVector3, 3> {
  ZELMAR_PUBLISHED(TZelmarColorRGBPersistent, TZelmarComponent)
public:
  explicit TZelmarColorRGBPersistent(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarColorRGBPersistent> &P);
  Single Red() const { return Coordinate(0); }
  void SetRed(Single A) { SetCoordinate(0, A); }
  Single Green() const { return Coordinate(1); }
  void SetGreen(Single A) { SetCoordinate(1, A); }
  Single Blue() const { return Coordinate(2); }
  void SetBlue(Single A) { SetCoordinate(2, A); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

class TZelmarColorPersistentSimple : public TZelmarColorPersistent {
  ZELMAR_PUBLISHED(TZelmarColorPersistentSimple, TZelmarColorPersistent)
public:
  explicit TZelmarColorPersistentSimple(TComponent *AOwner);
  TVector4 StoredValue{};

private:
  TVector4 GetStored() { return StoredValue; }
  void SetStored(const TVector4 &Value) { StoredValue = Value; }
};

class TZelmarColorRGBPersistentSimple : public TZelmarColorRGBPersistent {
  ZELMAR_PUBLISHED(TZelmarColorRGBPersistentSimple, TZelmarColorRGBPersistent)
public:
  explicit TZelmarColorRGBPersistentSimple(TComponent *AOwner);
  TVector3 StoredValue{};

private:
  TVector3 GetStored() { return StoredValue; }
  void SetStored(const TVector3 &Value) { StoredValue = Value; }
};

/* A float rectangle of the holder, published as Left, Bottom, Width, Height.
   The holder marks it as a sub-component. Saved when the value differs from
   the default by TFloatRectangle's = (all empty rectangles are equal). */
class TFloatRectanglePersistent : public TZelmarPersistentValue<TFloatRectangle, 4> {
  ZELMAR_PUBLISHED(TFloatRectanglePersistent, TZelmarComponent)
public:
  using TZelmarPersistentValue::TZelmarPersistentValue;
  static void PublishProperties(TPropertyBuilder<TFloatRectanglePersistent> &P);
  Single Left() const { return Coordinate(0); }
  void SetLeft(Single A) { SetCoordinate(0, A); }
  Single Bottom() const { return Coordinate(1); }
  void SetBottom(Single A) { SetCoordinate(1, A); }
  Single Width() const { return Coordinate(2); }
  void SetWidth(Single A) { SetCoordinate(2, A); }
  Single Height() const { return Coordinate(3); }
  void SetHeight(Single A) { SetCoordinate(3, A); }
  bool ShouldSaveValue() const override { return !(Value() == DefaultValue()); }
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string ToString() const override { return Value().ToString(); }
};

/* Four side widths and one width added to every side. */
class TBorder : public TZelmarComponent {
  ZELMAR_PUBLISHED(TBorder, TZelmarComponent)
public:
  explicit TBorder(TComponent *AOwner) : TZelmarComponent(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TBorder> &P);

  Single Top() const { return FTop; }
  void SetTop(Single Value) { Change(FTop, Value); }
  Single Right() const { return FRight; }
  void SetRight(Single Value) { Change(FRight, Value); }
  Single Bottom() const { return FBottom; }
  void SetBottom(Single Value) { Change(FBottom, Value); }
  Single Left() const { return FLeft; }
  void SetLeft(Single Value) { Change(FLeft, Value); }
  Single AllSides() const { return FAllSides; }
  void SetAllSides(Single Value) { Change(FAllSides, Value); }
  /* Called after any width changes. */
  TNotifyEvent OnChange;

  Single TotalTop() const { return FAllSides + FTop; }
  Single TotalRight() const { return FAllSides + FRight; }
  Single TotalBottom() const { return FAllSides + FBottom; }
  Single TotalLeft() const { return FAllSides + FLeft; }
  Single TotalWidth() const { return 2 * FAllSides + FRight + FLeft; }
  Single TotalHeight() const { return 2 * FAllSides + FTop + FBottom; }
  /* Whether any width is not exactly 0 (a NaN is not 0). */
  bool Exists() const;

  bool ShouldSaveValue() const override { return Exists(); }
  void Assign(TPersistent *Source) override;
  std::string ToString() const override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void Change(Single &Field, Single Value);
  Single FTop = 0, FRight = 0, FBottom = 0, FLeft = 0, FAllSides = 0;
};

/* Reads or writes one vector under Key through a Simple wrapper: written as an
   object of the coordinates that differ from DefaultValue (only when
   IsStored); read when Key is present, otherwise Value is unchanged. */
void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector2 &Value,
                     const TVector2 &DefaultValue, bool IsStored);
void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector3 &Value,
                     const TVector3 &DefaultValue, bool IsStored);
void SerializeVector(TSerializationProcess &Process, const std::string &Key, TVector4 &Value,
                     const TVector4 &DefaultValue, bool IsStored);
/* The same for one colour (Red, Green, Blue and, for RGBA, Alpha). */
void SerializeColor(TSerializationProcess &Process, const std::string &Key, TVector4 &Value,
                    const TVector4 &DefaultValue, bool IsStored);
void SerializeColor(TSerializationProcess &Process, const std::string &Key, TVector3 &Value,
                    const TVector3 &DefaultValue, bool IsStored);

} // namespace zelmar
