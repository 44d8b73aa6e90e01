// Generated class definitions: constructors, destructors and property tables.

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_publish.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

// Defines how a family of IFC resource entities, all descending from TIfcPersistent, is built,
// destroyed and described by property tables. Construction runs from TIfcPersistent down to the
// leaf class, and a level that has container fields allocates them, empty, in its own constructor
// body. Publish maps property names to member pointers for one level and never calls the base
// Publish, so an object's full property set needs the tables along its parent chain. A published
// container field must be allocated in its class's constructor, because the setters dereference
// such fields without a null check.
ZELMAR_IFC_CLASS_INFO(TIfcActorRole, TIfcPersistent)

TIfcActorRole::TIfcActorRole(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Runs after the TIfcPersistent part is complete, so code in the base constructor can't use this
  // list. make_unique either yields a list or throws, and a throw unwinds the finished base part,
  // so a constructed object starts with a non-null field.
  FHasExternalReference = std::make_unique<TIfcExternalReferenceRelationshipList>();
}

// Defaulted here and not inline because the unique_ptr field deletes its list in this body, which
// needs the complete list type. Moving the default to a place where the list is only
// forward-declared would not compile.
TIfcActorRole::~TIfcActorRole() = default;

// Puts only names and member pointers into T and reads no values from an object, so the entries
// describe the class. The names are plain text: renaming a C++ field leaves the published name as
// it was until the string is edited too.
void TIfcActorRole::Publish(TPublishedTable &T)
{
  // Role and UserDefinedRole work as a pair: in IFC the text supplies the role when the
  // enumeration is set to its user-defined value. They are separate entries, and setting one does
  // not change the other.
  IfcPublishEnum(T, "Role", IfcField(&TIfcActorRole::FRole));
  IfcPublishString(T, "UserDefinedRole", IfcField(&TIfcActorRole::FUserDefinedRole));
  IfcPublishString(T, "Description", IfcField(&TIfcActorRole::FDescription));
  // The type text repeats the class of the list held by the unique_ptr. The compiler does not
  // compare the two, so changing the field's type means changing this string as well. The final
  // argument is true for the three containers that have a setter in this file and false for the
  // others.
  IfcPublishContainer(T, "HasExternalReference", IfcField(&TIfcActorRole::FHasExternalReference),
                      "TIfcExternalReferenceRelationshipList", false);
}

// Shared level of TIfcPostalAddress and TIfcTelecomAddress. Both of their constructors complete
// this one first, so the two owner lists exist before a derived class allocates its own.
ZELMAR_IFC_CLASS_INFO(TIfcAddress, TIfcPersistent)

TIfcAddress::TIfcAddress(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // These two lists run opposite to the FAddresses lists of TIfcPerson and TIfcOrganization. They
  // start empty, and allocating them links nothing: adding an address to a person does not by
  // itself put that person in OfPerson.
  FOfPerson = std::make_unique<TIfcPersonList>();
  FOfOrganization = std::make_unique<TIfcOrganizationList>();
}

TIfcAddress::~TIfcAddress() = default;

// The derived address classes neither repeat these names nor call this method. A reader of a
// postal address that looked only at the postal table would therefore miss Purpose, Description
// and the owner lists.
void TIfcAddress::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "Purpose", IfcField(&TIfcAddress::FPurpose));
  IfcPublishString(T, "Description", IfcField(&TIfcAddress::FDescription));
  IfcPublishString(T, "UserDefinedPurpose", IfcField(&TIfcAddress::FUserDefinedPurpose));
  IfcPublishContainer(T, "OfPerson", IfcField(&TIfcAddress::FOfPerson), "TIfcPersonList", false);
  IfcPublishContainer(T, "OfOrganization", IfcField(&TIfcAddress::FOfOrganization), "TIfcOrganizationList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPostalAddress, TIfcAddress)

TIfcPostalAddress::TIfcPostalAddress(TComponent *AOwner) : TIfcAddress(AOwner)
{
  // An address keeps its lines as separate items, so a street line and a building line are two
  // entries and no separator has to be chosen or escaped.
  FAddressLines = std::make_unique<TZelmarStringList>();
}

TIfcPostalAddress::~TIfcPostalAddress() = default;

// The entries stand in the attribute order of the IFC entity, which is why the AddressLines
// container sits between two strings instead of being grouped with other containers.
void TIfcPostalAddress::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "InternalLocation", IfcField(&TIfcPostalAddress::FInternalLocation));
  IfcPublishContainer(T, "AddressLines", IfcField(&TIfcPostalAddress::FAddressLines), "TZelmarStringList",
                      false);
  IfcPublishString(T, "PostalBox", IfcField(&TIfcPostalAddress::FPostalBox));
  IfcPublishString(T, "Town", IfcField(&TIfcPostalAddress::FTown));
  IfcPublishString(T, "Region", IfcField(&TIfcPostalAddress::FRegion));
  IfcPublishString(T, "PostalCode", IfcField(&TIfcPostalAddress::FPostalCode));
  IfcPublishString(T, "Country", IfcField(&TIfcPostalAddress::FCountry));
}

ZELMAR_IFC_CLASS_INFO(TIfcTelecomAddress, TIfcAddress)

TIfcTelecomAddress::TIfcTelecomAddress(TComponent *AOwner) : TIfcAddress(AOwner)
{
  // Each field gets its own list object, so clearing the telephone numbers leaves the messaging
  // IDs untouched. PagerNumber and WWWHomePageURL are published as single strings and need no
  // allocation here.
  FTelephoneNumbers = std::make_unique<TZelmarStringList>();
  FFacsimileNumbers = std::make_unique<TZelmarStringList>();
  FElectronicMailAddresses = std::make_unique<TZelmarStringList>();
  FMessagingIDs = std::make_unique<TZelmarStringList>();
}

TIfcTelecomAddress::~TIfcTelecomAddress() = default;

// Adds six entries to the five of TIfcAddress, so a telecom address has eleven properties before
// those of TIfcPersistent are counted.
void TIfcTelecomAddress::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "TelephoneNumbers", IfcField(&TIfcTelecomAddress::FTelephoneNumbers),
                      "TZelmarStringList", false);
  IfcPublishContainer(T, "FacsimileNumbers", IfcField(&TIfcTelecomAddress::FFacsimileNumbers),
                      "TZelmarStringList", false);
  IfcPublishString(T, "PagerNumber", IfcField(&TIfcTelecomAddress::FPagerNumber));
  IfcPublishContainer(T, "ElectronicMailAddresses", IfcField(&TIfcTelecomAddress::FElectronicMailAddresses),
                      "TZelmarStringList", false);
  IfcPublishString(T, "WWWHomePageURL", IfcField(&TIfcTelecomAddress::FWWWHomePageURL));
  IfcPublishContainer(T, "MessagingIDs", IfcField(&TIfcTelecomAddress::FMessagingIDs), "TZelmarStringList",
                      false);
}

// Common base of the cant, horizontal and vertical segments, which are siblings. Code that handles
// them alike can work through this type, while code that needs one kind has to tell the three
// apart by class, since they share the same published properties.
ZELMAR_IFC_CLASS_INFO(TIfcAlignmentParameterSegment, TIfcPersistent)

TIfcAlignmentParameterSegment::TIfcAlignmentParameterSegment(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcAlignmentParameterSegment::~TIfcAlignmentParameterSegment() = default;

// The parameter stays unnamed because the body does not use it, which avoids an unused-parameter
// warning while keeping the signature the same as in the classes that do fill a table.
void TIfcAlignmentParameterSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentCantSegment, TIfcAlignmentParameterSegment)

TIfcAlignmentCantSegment::TIfcAlignmentCantSegment(TComponent *AOwner) : TIfcAlignmentParameterSegment(AOwner)
{
}

TIfcAlignmentCantSegment::~TIfcAlignmentCantSegment() = default;

void TIfcAlignmentCantSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentHorizontalSegment, TIfcAlignmentParameterSegment)

TIfcAlignmentHorizontalSegment::TIfcAlignmentHorizontalSegment(TComponent *AOwner)
    : TIfcAlignmentParameterSegment(AOwner)
{
}

TIfcAlignmentHorizontalSegment::~TIfcAlignmentHorizontalSegment() = default;

void TIfcAlignmentHorizontalSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentVerticalSegment, TIfcAlignmentParameterSegment)

TIfcAlignmentVerticalSegment::TIfcAlignmentVerticalSegment(TComponent *AOwner)
    : TIfcAlignmentParameterSegment(AOwner)
{
}

TIfcAlignmentVerticalSegment::~TIfcAlignmentVerticalSegment() = default;

void TIfcAlignmentVerticalSegment::Publish(TPublishedTable &) {}

// The application entity allocates nothing in its constructor, because its properties are three
// strings and one link. TIfcOwnerHistory publishes two such links, OwningApplication and
// LastModifyingApplication.
ZELMAR_IFC_CLASS_INFO(TIfcApplication, TIfcPersistent)

TIfcApplication::TIfcApplication(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcApplication::~TIfcApplication() = default;

void TIfcApplication::Publish(TPublishedTable &T)
{
  // The developer is another entity, so it goes through IfcPublishReference. The choice of helper
  // has to follow what the field holds: a link here, text stored in this object for the next three
  // entries.
  IfcPublishReference(T, "ApplicationDeveloper", IfcField(&TIfcApplication::FApplicationDeveloper));
  IfcPublishString(T, "Version", IfcField(&TIfcApplication::FVersion));
  IfcPublishString(T, "ApplicationFullName", IfcField(&TIfcApplication::FApplicationFullName));
  IfcPublishString(T, "ApplicationIdentifier", IfcField(&TIfcApplication::FApplicationIdentifier));
}

ZELMAR_IFC_CLASS_INFO(TIfcAppliedValue, TIfcPersistent)

TIfcAppliedValue::TIfcAppliedValue(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcAppliedValue::~TIfcAppliedValue() = default;

void TIfcAppliedValue::Publish(TPublishedTable &) {}

// Differs from TIfcAppliedValue in class identity alone: the constructor passes AOwner on and the
// table gains no entry. Code that needs to know whether a value is a cost has to look at the
// class.
ZELMAR_IFC_CLASS_INFO(TIfcCostValue, TIfcAppliedValue)

TIfcCostValue::TIfcCostValue(TComponent *AOwner) : TIfcAppliedValue(AOwner) {}

TIfcCostValue::~TIfcCostValue() = default;

void TIfcCostValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcApproval, TIfcPersistent)

TIfcApproval::TIfcApproval(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcApproval::~TIfcApproval() = default;

void TIfcApproval::Publish(TPublishedTable &) {}

// Root of the edge, face and node conditions. The warping condition sits one level lower, below
// the node condition.
ZELMAR_IFC_CLASS_INFO(TIfcBoundaryCondition, TIfcPersistent)

TIfcBoundaryCondition::TIfcBoundaryCondition(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcBoundaryCondition::~TIfcBoundaryCondition() = default;

void TIfcBoundaryCondition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoundaryEdgeCondition, TIfcBoundaryCondition)

TIfcBoundaryEdgeCondition::TIfcBoundaryEdgeCondition(TComponent *AOwner) : TIfcBoundaryCondition(AOwner) {}

TIfcBoundaryEdgeCondition::~TIfcBoundaryEdgeCondition() = default;

void TIfcBoundaryEdgeCondition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoundaryFaceCondition, TIfcBoundaryCondition)

TIfcBoundaryFaceCondition::TIfcBoundaryFaceCondition(TComponent *AOwner) : TIfcBoundaryCondition(AOwner) {}

TIfcBoundaryFaceCondition::~TIfcBoundaryFaceCondition() = default;

void TIfcBoundaryFaceCondition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoundaryNodeCondition, TIfcBoundaryCondition)

TIfcBoundaryNodeCondition::TIfcBoundaryNodeCondition(TComponent *AOwner) : TIfcBoundaryCondition(AOwner) {}

TIfcBoundaryNodeCondition::~TIfcBoundaryNodeCondition() = default;

void TIfcBoundaryNodeCondition::Publish(TPublishedTable &) {}

// Is also a TIfcBoundaryNodeCondition, so a type test for node conditions matches it too. Code
// that treats warping separately must test for this class before the more general one.
ZELMAR_IFC_CLASS_INFO(TIfcBoundaryNodeConditionWarping, TIfcBoundaryNodeCondition)

TIfcBoundaryNodeConditionWarping::TIfcBoundaryNodeConditionWarping(TComponent *AOwner)
    : TIfcBoundaryNodeCondition(AOwner)
{
}

TIfcBoundaryNodeConditionWarping::~TIfcBoundaryNodeConditionWarping() = default;

void TIfcBoundaryNodeConditionWarping::Publish(TPublishedTable &) {}

// Holds one angle as four whole-number parts. For example, 12.5 degrees is Degrees 12 and Minutes
// 30 with the other two parts at 0. This class does no carrying between parts, so 90 in Minutes is
// not turned into one degree and 30 minutes.
ZELMAR_IFC_CLASS_INFO(TIfcCompoundPlaneAngleMeasure, TIfcPersistent)

TIfcCompoundPlaneAngleMeasure::TIfcCompoundPlaneAngleMeasure(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcCompoundPlaneAngleMeasure::~TIfcCompoundPlaneAngleMeasure() = default;

void TIfcCompoundPlaneAngleMeasure::Publish(TPublishedTable &T)
{
  // The four angle parts pass false as the last argument, unlike the other IfcPublishInteger calls
  // in this file, which pass true. A new integer entry needs a deliberate choice between the two.
  IfcPublishInteger(T, "Degrees", IfcField(&TIfcCompoundPlaneAngleMeasure::FDegrees), false);
  IfcPublishInteger(T, "Minutes", IfcField(&TIfcCompoundPlaneAngleMeasure::FMinutes), false);
  IfcPublishInteger(T, "Seconds", IfcField(&TIfcCompoundPlaneAngleMeasure::FSeconds), false);
  IfcPublishInteger(T, "MicroSeconds", IfcField(&TIfcCompoundPlaneAngleMeasure::FMicroSeconds), false);
}

// Base of the curve, point, surface and volume connection geometries. Each of those derives
// directly from here, so none can stand in for another.
ZELMAR_IFC_CLASS_INFO(TIfcConnectionGeometry, TIfcPersistent)

TIfcConnectionGeometry::TIfcConnectionGeometry(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcConnectionGeometry::~TIfcConnectionGeometry() = default;

void TIfcConnectionGeometry::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConnectionCurveGeometry, TIfcConnectionGeometry)

TIfcConnectionCurveGeometry::TIfcConnectionCurveGeometry(TComponent *AOwner) : TIfcConnectionGeometry(AOwner)
{
}

TIfcConnectionCurveGeometry::~TIfcConnectionCurveGeometry() = default;

void TIfcConnectionCurveGeometry::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConnectionPointGeometry, TIfcConnectionGeometry)

TIfcConnectionPointGeometry::TIfcConnectionPointGeometry(TComponent *AOwner) : TIfcConnectionGeometry(AOwner)
{
}

TIfcConnectionPointGeometry::~TIfcConnectionPointGeometry() = default;

void TIfcConnectionPointGeometry::Publish(TPublishedTable &) {}

// Specialises the point connection, not the general one, so it is accepted wherever a
// TIfcConnectionPointGeometry is expected. Construction passes AOwner through
// TIfcConnectionPointGeometry and TIfcConnectionGeometry before it reaches TIfcPersistent.
ZELMAR_IFC_CLASS_INFO(TIfcConnectionPointEccentricity, TIfcConnectionPointGeometry)

TIfcConnectionPointEccentricity::TIfcConnectionPointEccentricity(TComponent *AOwner)
    : TIfcConnectionPointGeometry(AOwner)
{
}

TIfcConnectionPointEccentricity::~TIfcConnectionPointEccentricity() = default;

void TIfcConnectionPointEccentricity::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConnectionSurfaceGeometry, TIfcConnectionGeometry)

TIfcConnectionSurfaceGeometry::TIfcConnectionSurfaceGeometry(TComponent *AOwner)
    : TIfcConnectionGeometry(AOwner)
{
}

TIfcConnectionSurfaceGeometry::~TIfcConnectionSurfaceGeometry() = default;

void TIfcConnectionSurfaceGeometry::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConnectionVolumeGeometry, TIfcConnectionGeometry)

TIfcConnectionVolumeGeometry::TIfcConnectionVolumeGeometry(TComponent *AOwner)
    : TIfcConnectionGeometry(AOwner)
{
}

TIfcConnectionVolumeGeometry::~TIfcConnectionVolumeGeometry() = default;

void TIfcConnectionVolumeGeometry::Publish(TPublishedTable &) {}

// Metrics and objectives share this base and are siblings, so code that walks constraints can hold
// either one through a TIfcConstraint pointer.
ZELMAR_IFC_CLASS_INFO(TIfcConstraint, TIfcPersistent)

TIfcConstraint::TIfcConstraint(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcConstraint::~TIfcConstraint() = default;

void TIfcConstraint::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMetric, TIfcConstraint)

TIfcMetric::TIfcMetric(TComponent *AOwner) : TIfcConstraint(AOwner) {}

TIfcMetric::~TIfcMetric() = default;

void TIfcMetric::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcObjective, TIfcConstraint)

TIfcObjective::TIfcObjective(TComponent *AOwner) : TIfcConstraint(AOwner) {}

TIfcObjective::~TIfcObjective() = default;

void TIfcObjective::Publish(TPublishedTable &) {}

// Splits into two branches, map conversion and rigid operation. TIfcGeometricRepresentationContext
// publishes a HasCoordinateOperation reference, which is the way from a geometric context to its
// operation.
ZELMAR_IFC_CLASS_INFO(TIfcCoordinateOperation, TIfcPersistent)

TIfcCoordinateOperation::TIfcCoordinateOperation(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcCoordinateOperation::~TIfcCoordinateOperation() = default;

void TIfcCoordinateOperation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMapConversion, TIfcCoordinateOperation)

TIfcMapConversion::TIfcMapConversion(TComponent *AOwner) : TIfcCoordinateOperation(AOwner) {}

TIfcMapConversion::~TIfcMapConversion() = default;

void TIfcMapConversion::Publish(TPublishedTable &) {}

// Creating one object runs four constructors in turn: TIfcPersistent, TIfcCoordinateOperation,
// TIfcMapConversion and then this one. Destruction runs in the opposite order. Being a
// TIfcMapConversion as well, it also matches type tests meant for the unscaled conversion.
ZELMAR_IFC_CLASS_INFO(TIfcMapConversionScaled, TIfcMapConversion)

TIfcMapConversionScaled::TIfcMapConversionScaled(TComponent *AOwner) : TIfcMapConversion(AOwner) {}

TIfcMapConversionScaled::~TIfcMapConversionScaled() = default;

void TIfcMapConversionScaled::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRigidOperation, TIfcCoordinateOperation)

TIfcRigidOperation::TIfcRigidOperation(TComponent *AOwner) : TIfcCoordinateOperation(AOwner) {}

TIfcRigidOperation::~TIfcRigidOperation() = default;

void TIfcRigidOperation::Publish(TPublishedTable &) {}

// The geographic and projected systems are siblings below this class, so a field or parameter of
// this type can take either of them.
ZELMAR_IFC_CLASS_INFO(TIfcCoordinateReferenceSystem, TIfcPersistent)

TIfcCoordinateReferenceSystem::TIfcCoordinateReferenceSystem(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcCoordinateReferenceSystem::~TIfcCoordinateReferenceSystem() = default;

void TIfcCoordinateReferenceSystem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeographicCRS, TIfcCoordinateReferenceSystem)

TIfcGeographicCRS::TIfcGeographicCRS(TComponent *AOwner) : TIfcCoordinateReferenceSystem(AOwner) {}

TIfcGeographicCRS::~TIfcGeographicCRS() = default;

void TIfcGeographicCRS::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProjectedCRS, TIfcCoordinateReferenceSystem)

TIfcProjectedCRS::TIfcProjectedCRS(TComponent *AOwner) : TIfcCoordinateReferenceSystem(AOwner) {}

TIfcProjectedCRS::~TIfcProjectedCRS() = default;

void TIfcProjectedCRS::Publish(TPublishedTable &) {}

// One factor of a derived unit: a base unit raised to a power. A unit such as metre per second
// squared takes two of these elements, metre with exponent 1 and second with exponent -2.
ZELMAR_IFC_CLASS_INFO(TIfcDerivedUnitElement, TIfcPersistent)

TIfcDerivedUnitElement::TIfcDerivedUnitElement(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcDerivedUnitElement::~TIfcDerivedUnitElement() = default;

void TIfcDerivedUnitElement::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "Unit", IfcField(&TIfcDerivedUnitElement::FUnit));
  // The exponent is signed in meaning: a negative value puts the unit in the denominator, and 0
  // would make the factor drop out of the product.
  IfcPublishInteger(T, "Exponent", IfcField(&TIfcDerivedUnitElement::FExponent), true);
}

// Describes a quantity by its powers of the seven SI base quantities. Force, being mass times
// length over time squared, has LengthExponent 1, MassExponent 1 and TimeExponent -2, with the
// other four at 0. A pure number has seven zeros.
ZELMAR_IFC_CLASS_INFO(TIfcDimensionalExponents, TIfcPersistent)

TIfcDimensionalExponents::TIfcDimensionalExponents(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcDimensionalExponents::~TIfcDimensionalExponents() = default;

void TIfcDimensionalExponents::Publish(TPublishedTable &T)
{
  // The seven entries follow the fixed IFC order: length, mass, time, current, temperature,
  // amount, luminous intensity. When the exponents are handled as a plain row of numbers, that
  // order is all that gives each one its meaning.
  IfcPublishInteger(T, "LengthExponent", IfcField(&TIfcDimensionalExponents::FLengthExponent), true);
  IfcPublishInteger(T, "MassExponent", IfcField(&TIfcDimensionalExponents::FMassExponent), true);
  IfcPublishInteger(T, "TimeExponent", IfcField(&TIfcDimensionalExponents::FTimeExponent), true);
  IfcPublishInteger(T, "ElectricCurrentExponent",
                    IfcField(&TIfcDimensionalExponents::FElectricCurrentExponent), true);
  IfcPublishInteger(T, "ThermodynamicTemperatureExponent",
                    IfcField(&TIfcDimensionalExponents::FThermodynamicTemperatureExponent), true);
  IfcPublishInteger(T, "AmountOfSubstanceExponent",
                    IfcField(&TIfcDimensionalExponents::FAmountOfSubstanceExponent), true);
  IfcPublishInteger(T, "LuminousIntensityExponent",
                    IfcField(&TIfcDimensionalExponents::FLuminousIntensityExponent), true);
}

ZELMAR_IFC_CLASS_INFO(TIfcDirection, TIfcPersistent)

TIfcDirection::TIfcDirection(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // The vector is an object of its own, held through a unique_ptr like the list fields elsewhere.
  // It receives nullptr and not this entity as its constructor argument, so the ownership visible
  // here is the unique_ptr's, and the vector goes when the direction is destroyed.
  FDirectionRatios = std::make_unique<TZelmarVector3PersistentSimple>(nullptr);
}

TIfcDirection::~TIfcDirection() = default;

void TIfcDirection::Publish(TPublishedTable &T)
{
  // A vector is not a list, yet it uses the container helper because the field is a unique_ptr to
  // an object and not a plain value. The ratios give a direction only: (0, 0, 2) and (0, 0, 1)
  // point the same way, and no step here normalises them.
  IfcPublishContainer(T, "DirectionRatios", IfcField(&TIfcDirection::FDirectionRatios),
                      "TZelmarVector3PersistentSimple", false);
}

// Base of the classification, document and library descriptions. The similarly named reference
// classes, such as TIfcClassificationReference, come from TIfcExternalReference instead. The two
// branches meet only at TIfcPersistent, so a cast from one to the other is not valid.
ZELMAR_IFC_CLASS_INFO(TIfcExternalInformation, TIfcPersistent)

TIfcExternalInformation::TIfcExternalInformation(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcExternalInformation::~TIfcExternalInformation() = default;

void TIfcExternalInformation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcClassification, TIfcExternalInformation)

TIfcClassification::TIfcClassification(TComponent *AOwner) : TIfcExternalInformation(AOwner) {}

TIfcClassification::~TIfcClassification() = default;

void TIfcClassification::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDocumentInformation, TIfcExternalInformation)

TIfcDocumentInformation::TIfcDocumentInformation(TComponent *AOwner) : TIfcExternalInformation(AOwner) {}

TIfcDocumentInformation::~TIfcDocumentInformation() = default;

void TIfcDocumentInformation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLibraryInformation, TIfcExternalInformation)

TIfcLibraryInformation::TIfcLibraryInformation(TComponent *AOwner) : TIfcExternalInformation(AOwner) {}

TIfcLibraryInformation::~TIfcLibraryInformation() = default;

void TIfcLibraryInformation::Publish(TPublishedTable &) {}

// Base of six reference classes: classification, document, library, and the externally defined
// hatch style, surface style and text font. Location, Identification and Name are stored once at
// this level for all of them.
ZELMAR_IFC_CLASS_INFO(TIfcExternalReference, TIfcPersistent)

TIfcExternalReference::TIfcExternalReference(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Allocated at the base level, so each of the derived reference classes has this list without
  // doing anything in its own constructor.
  FHasExternalReferenceForResources = std::make_unique<TIfcExternalReferenceRelationshipList>();
}

TIfcExternalReference::~TIfcExternalReference() = default;

void TIfcExternalReference::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Location", IfcField(&TIfcExternalReference::FLocation));
  IfcPublishString(T, "Identification", IfcField(&TIfcExternalReference::FIdentification));
  IfcPublishString(T, "Name", IfcField(&TIfcExternalReference::FName));
  // The name differs from the HasExternalReference of TIfcActorRole and TIfcProfileDef and from
  // the HasExternalReferences of TIfcMaterialDefinition and TIfcPropertyAbstraction, although the
  // list type is the same. A lookup by name must use the spelling of the class at hand.
  IfcPublishContainer(T, "HasExternalReferenceForResources",
                      IfcField(&TIfcExternalReference::FHasExternalReferenceForResources),
                      "TIfcExternalReferenceRelationshipList", false);
}

// Takes its four published properties from TIfcExternalReference. Its constructor has an empty
// body because the one container it needs was already made by the base.
ZELMAR_IFC_CLASS_INFO(TIfcClassificationReference, TIfcExternalReference)

TIfcClassificationReference::TIfcClassificationReference(TComponent *AOwner) : TIfcExternalReference(AOwner)
{
}

TIfcClassificationReference::~TIfcClassificationReference() = default;

void TIfcClassificationReference::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDocumentReference, TIfcExternalReference)

TIfcDocumentReference::TIfcDocumentReference(TComponent *AOwner) : TIfcExternalReference(AOwner) {}

TIfcDocumentReference::~TIfcDocumentReference() = default;

void TIfcDocumentReference::Publish(TPublishedTable &) {}

// A hatch style defined elsewhere is a reference and not a TIfcPresentationStyle, so it can't be
// stored where a presentation style pointer is required. The same holds for the externally defined
// surface style and text font that follow.
ZELMAR_IFC_CLASS_INFO(TIfcExternallyDefinedHatchStyle, TIfcExternalReference)

TIfcExternallyDefinedHatchStyle::TIfcExternallyDefinedHatchStyle(TComponent *AOwner)
    : TIfcExternalReference(AOwner)
{
}

TIfcExternallyDefinedHatchStyle::~TIfcExternallyDefinedHatchStyle() = default;

void TIfcExternallyDefinedHatchStyle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcExternallyDefinedSurfaceStyle, TIfcExternalReference)

TIfcExternallyDefinedSurfaceStyle::TIfcExternallyDefinedSurfaceStyle(TComponent *AOwner)
    : TIfcExternalReference(AOwner)
{
}

TIfcExternallyDefinedSurfaceStyle::~TIfcExternallyDefinedSurfaceStyle() = default;

void TIfcExternallyDefinedSurfaceStyle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcExternallyDefinedTextFont, TIfcExternalReference)

TIfcExternallyDefinedTextFont::TIfcExternallyDefinedTextFont(TComponent *AOwner)
    : TIfcExternalReference(AOwner)
{
}

TIfcExternallyDefinedTextFont::~TIfcExternallyDefinedTextFont() = default;

void TIfcExternallyDefinedTextFont::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLibraryReference, TIfcExternalReference)

TIfcLibraryReference::TIfcLibraryReference(TComponent *AOwner) : TIfcExternalReference(AOwner) {}

TIfcLibraryReference::~TIfcLibraryReference() = default;

void TIfcLibraryReference::Publish(TPublishedTable &) {}

// One axis of a grid. It links to its curve, to the grid through three separate references, and to
// intersections through a list.
ZELMAR_IFC_CLASS_INFO(TIfcGridAxis, TIfcPersistent)

TIfcGridAxis::TIfcGridAxis(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Uses the generic list template with the element class as its argument. The element type is
  // therefore checked by the compiler, unlike the matching type text in Publish.
  FHasIntersections = std::make_unique<TIfcGenericList<TIfcVirtualGridIntersection>>();
}

TIfcGridAxis::~TIfcGridAxis() = default;

void TIfcGridAxis::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "AxisTag", IfcField(&TIfcGridAxis::FAxisTag));
  IfcPublishReference(T, "AxisCurve", IfcField(&TIfcGridAxis::FAxisCurve));
  // SameSense tells whether the axis runs along its curve or against it, so a reader that takes
  // AxisCurve without it can get the axis direction reversed.
  IfcPublishBoolean(T, "SameSense", IfcField(&TIfcGridAxis::FSameSense), false);
  // In IFC an axis belongs to one of the three axis families of a grid, so one of these references
  // is expected to be set and the other two empty. The table publishes them separately and does
  // not enforce that.
  IfcPublishReference(T, "PartOfU", IfcField(&TIfcGridAxis::FPartOfU));
  IfcPublishReference(T, "PartOfV", IfcField(&TIfcGridAxis::FPartOfV));
  IfcPublishReference(T, "PartOfW", IfcField(&TIfcGridAxis::FPartOfW));
  // The type text says TObjectList while the C++ field is a TIfcGenericList. The same pairing is
  // used for each generic list in this file, so a new entry should follow it instead of spelling
  // out the C++ template name.
  IfcPublishContainer(T, "HasIntersections", IfcField(&TIfcGridAxis::FHasIntersections),
                      "TObjectList<TIfcVirtualGridIntersection>", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcIrregularTimeSeriesValue, TIfcPersistent)

TIfcIrregularTimeSeriesValue::TIfcIrregularTimeSeriesValue(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcIrregularTimeSeriesValue::~TIfcIrregularTimeSeriesValue() = default;

void TIfcIrregularTimeSeriesValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightDistributionData, TIfcPersistent)

TIfcLightDistributionData::TIfcLightDistributionData(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcLightDistributionData::~TIfcLightDistributionData() = default;

void TIfcLightDistributionData::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightIntensityDistribution, TIfcPersistent)

TIfcLightIntensityDistribution::TIfcLightIntensityDistribution(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcLightIntensityDistribution::~TIfcLightIntensityDistribution() = default;

void TIfcLightIntensityDistribution::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialClassificationRelationship, TIfcPersistent)

TIfcMaterialClassificationRelationship::TIfcMaterialClassificationRelationship(TComponent *AOwner)
    : TIfcPersistent(AOwner)
{
}

TIfcMaterialClassificationRelationship::~TIfcMaterialClassificationRelationship() = default;

void TIfcMaterialClassificationRelationship::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialList_Spec, TIfcPersistent)

TIfcMaterialList_Spec::TIfcMaterialList_Spec(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcMaterialList_Spec::~TIfcMaterialList_Spec() = default;

void TIfcMaterialList_Spec::Publish(TPublishedTable &) {}

// Gives the IFC choice between kinds of material a common C++ type. TIfcMaterialDefinition and the
// classes below it fit a pointer to this type. TIfcMaterialList_Spec and
// TIfcMaterialUsageDefinition derive from TIfcPersistent directly and do not.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialSelect, TIfcPersistent)

TIfcMaterialSelect::TIfcMaterialSelect(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcMaterialSelect::~TIfcMaterialSelect() = default;

void TIfcMaterialSelect::Publish(TPublishedTable &) {}

// Carries what materials, constituents, layers, profiles and their sets have in common:
// associations, external references and property groups.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialDefinition, TIfcMaterialSelect)

TIfcMaterialDefinition::TIfcMaterialDefinition(TComponent *AOwner) : TIfcMaterialSelect(AOwner)
{
  // These three lists are made for each object in this branch, even for one that never uses them.
  // A TIfcMaterialConstituentSet, for example, ends up with four lists: these three and its own
  // list of constituents.
  FAssociatedTo = std::make_unique<TIfcRelAssociatesMaterialList>();
  FHasExternalReferences = std::make_unique<TIfcExternalReferenceRelationshipList>();
  FHasProperties = std::make_unique<TIfcMaterialPropertiesList>();
}

// Destroying a derived material frees the derived class's own containers first and these three
// afterwards, because C++ tears down the most derived level before its base.
TIfcMaterialDefinition::~TIfcMaterialDefinition() = default;

void TIfcMaterialDefinition::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "AssociatedTo", IfcField(&TIfcMaterialDefinition::FAssociatedTo),
                      "TIfcRelAssociatesMaterialList", false);
  IfcPublishContainer(T, "HasExternalReferences", IfcField(&TIfcMaterialDefinition::FHasExternalReferences),
                      "TIfcExternalReferenceRelationshipList", false);
  // Reaches property groups from the material side. In the other direction TIfcMaterialProperties
  // publishes a single Material reference, so a group points at one material while a material can
  // list many groups.
  IfcPublishContainer(T, "HasProperties", IfcField(&TIfcMaterialDefinition::FHasProperties),
                      "TIfcMaterialPropertiesList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterial, TIfcMaterialDefinition)

TIfcMaterial::TIfcMaterial(TComponent *AOwner) : TIfcMaterialDefinition(AOwner)
{
  // Made by the material itself and not by its base, so a layer or a constituent has no such list
  // even though it is also a TIfcMaterialDefinition.
  FIsRelatedWith = std::make_unique<TIfcGenericList<TIfcMaterialRelationship>>();
}

TIfcMaterial::~TIfcMaterial() = default;

void TIfcMaterial::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcMaterial::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterial::FDescription));
  IfcPublishString(T, "Category", IfcField(&TIfcMaterial::FCategory));
  // A single reference. The class on the other side, TIfcMaterialDefinitionRepresentation,
  // publishes RepresentedMaterial for the opposite direction, so linking the two means setting
  // both fields.
  IfcPublishReference(T, "HasRepresentation", IfcField(&TIfcMaterial::FHasRepresentation));
  IfcPublishContainer(T, "IsRelatedWith", IfcField(&TIfcMaterial::FIsRelatedWith),
                      "TObjectList<TIfcMaterialRelationship>", false);
  // IsRelatedWith is a list and RelatesTo a single reference, so the two directions of a material
  // relationship can't be read or written by the same code.
  IfcPublishReference(T, "RelatesTo", IfcField(&TIfcMaterial::FRelatesTo));
}

// One named part of a mixed material. It points at the material it is made of and back at the set
// that contains it.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialConstituent, TIfcMaterialDefinition)

TIfcMaterialConstituent::TIfcMaterialConstituent(TComponent *AOwner) : TIfcMaterialDefinition(AOwner) {}

TIfcMaterialConstituent::~TIfcMaterialConstituent() = default;

void TIfcMaterialConstituent::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcMaterialConstituent::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialConstituent::FDescription));
  IfcPublishReference(T, "Material", IfcField(&TIfcMaterialConstituent::FMaterial));
  // In IFC this is a share of the whole between 0 and 1, so 30 percent is written as 0.3. The
  // range is not checked here, nor whether the shares within one set add up to 1.
  IfcPublishSingle(T, "Fraction", IfcField(&TIfcMaterialConstituent::FFraction));
  IfcPublishString(T, "Category", IfcField(&TIfcMaterialConstituent::FCategory));
  // The upward link of a constituent. It mirrors the set's MaterialConstituents list, and both
  // have to be updated when a constituent moves from one set to another.
  IfcPublishReference(T, "ToMaterialConstituentSet",
                      IfcField(&TIfcMaterialConstituent::FToMaterialConstituentSet));
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialConstituentSet, TIfcMaterialDefinition)

TIfcMaterialConstituentSet::TIfcMaterialConstituentSet(TComponent *AOwner) : TIfcMaterialDefinition(AOwner)
{
  // Typed to TIfcMaterialConstituent, so a bare TIfcMaterial can't be added. It has to be wrapped
  // in a constituent, which also supplies the name and fraction.
  FMaterialConstituents = std::make_unique<TIfcGenericList<TIfcMaterialConstituent>>();
}

TIfcMaterialConstituentSet::~TIfcMaterialConstituentSet() = default;

void TIfcMaterialConstituentSet::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcMaterialConstituentSet::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialConstituentSet::FDescription));
  IfcPublishContainer(T, "MaterialConstituents", IfcField(&TIfcMaterialConstituentSet::FMaterialConstituents),
                      "TObjectList<TIfcMaterialConstituent>", false);
}

// One layer of a build-up. It has no container of its own, so its constructor body is empty and
// the lists it has come from TIfcMaterialDefinition.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialLayer, TIfcMaterialDefinition)

TIfcMaterialLayer::TIfcMaterialLayer(TComponent *AOwner) : TIfcMaterialDefinition(AOwner) {}

TIfcMaterialLayer::~TIfcMaterialLayer() = default;

void TIfcMaterialLayer::Publish(TPublishedTable &T)
{
  // IFC lets a layer go without a material to stand for an air gap, so code that follows this
  // reference must be ready to find it empty.
  IfcPublishReference(T, "Material", IfcField(&TIfcMaterialLayer::FMaterial));
  IfcPublishSingle(T, "LayerThickness", IfcField(&TIfcMaterialLayer::FLayerThickness));
  IfcPublishBoolean(T, "IsVentilated", IfcField(&TIfcMaterialLayer::FIsVentilated), false);
  IfcPublishString(T, "Name", IfcField(&TIfcMaterialLayer::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialLayer::FDescription));
  IfcPublishString(T, "Category", IfcField(&TIfcMaterialLayer::FCategory));
  IfcPublishInteger(T, "Priority", IfcField(&TIfcMaterialLayer::FPriority), true);
  // Leads back to the TIfcMaterialLayerSet whose MaterialLayers list holds the layer. It is a
  // single reference, so a layer can name only one set as its parent.
  IfcPublishReference(T, "ToMaterialLayerSet", IfcField(&TIfcMaterialLayer::FToMaterialLayerSet));
}

// Counts as a TIfcMaterialLayer and can sit in a layer set's list beside plain layers. Its
// properties are the eight of TIfcMaterialLayer and the three of TIfcMaterialDefinition, eleven in
// all above TIfcPersistent.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialLayerWithOffsets, TIfcMaterialLayer)

TIfcMaterialLayerWithOffsets::TIfcMaterialLayerWithOffsets(TComponent *AOwner) : TIfcMaterialLayer(AOwner) {}

TIfcMaterialLayerWithOffsets::~TIfcMaterialLayerWithOffsets() = default;

void TIfcMaterialLayerWithOffsets::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialLayerSet, TIfcMaterialDefinition)

TIfcMaterialLayerSet::TIfcMaterialLayerSet(TComponent *AOwner) : TIfcMaterialDefinition(AOwner)
{
  // The order of the items carries meaning, because the layers are stacked one on another. Total
  // thickness is not a published property and has to be summed: layers of 100, 50 and 12.5 give
  // 162.5.
  FMaterialLayers = std::make_unique<TIfcGenericList<TIfcMaterialLayer>>();
}

TIfcMaterialLayerSet::~TIfcMaterialLayerSet() = default;

void TIfcMaterialLayerSet::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "MaterialLayers", IfcField(&TIfcMaterialLayerSet::FMaterialLayers),
                      "TObjectList<TIfcMaterialLayer>", false);
  // Published as LayerSetName, while the constituent and profile sets use Name. Generic code that
  // asks each kind of set for Name gets nothing from this table.
  IfcPublishString(T, "LayerSetName", IfcField(&TIfcMaterialLayerSet::FLayerSetName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialLayerSet::FDescription));
}

// Places a layer set relative to a reference line. It derives from TIfcMaterialDefinition and so
// has external references and property lists, while TIfcMaterialProfileSetUsage comes from
// TIfcMaterialUsageDefinition and has only AssociatedTo in common with it.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialLayerSetUsage, TIfcMaterialDefinition)

TIfcMaterialLayerSetUsage::TIfcMaterialLayerSetUsage(TComponent *AOwner) : TIfcMaterialDefinition(AOwner) {}

TIfcMaterialLayerSetUsage::~TIfcMaterialLayerSetUsage() = default;

void TIfcMaterialLayerSetUsage::Publish(TPublishedTable &T)
{
  // The usage only points at the set, so several usages can share one build-up with different
  // offsets. Editing the set then affects each of them.
  IfcPublishReference(T, "ForLayerSet", IfcField(&TIfcMaterialLayerSetUsage::FForLayerSet));
  IfcPublishEnum(T, "LayerSetDirection", IfcField(&TIfcMaterialLayerSetUsage::FLayerSetDirection));
  IfcPublishEnum(T, "DirectionSense", IfcField(&TIfcMaterialLayerSetUsage::FDirectionSense));
  // Read together with DirectionSense. For a set 200 thick with a positive sense, an offset of
  // -100 makes the layers run from -100 to 100, which centres them on the line. A negative sense
  // lays them out the other way from the same offset.
  IfcPublishSingle(T, "OffsetFromReferenceLine",
                   IfcField(&TIfcMaterialLayerSetUsage::FOffsetFromReferenceLine));
  IfcPublishSingle(T, "ReferenceExtent", IfcField(&TIfcMaterialLayerSetUsage::FReferenceExtent));
}

// Joins a material to a cross-section. Both are references, so neither the material nor the
// profile is stored inside this object.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialProfile, TIfcMaterialDefinition)

TIfcMaterialProfile::TIfcMaterialProfile(TComponent *AOwner) : TIfcMaterialDefinition(AOwner) {}

TIfcMaterialProfile::~TIfcMaterialProfile() = default;

void TIfcMaterialProfile::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcMaterialProfile::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialProfile::FDescription));
  IfcPublishReference(T, "Material", IfcField(&TIfcMaterialProfile::FMaterial));
  IfcPublishReference(T, "Profile", IfcField(&TIfcMaterialProfile::FProfile));
  IfcPublishInteger(T, "Priority", IfcField(&TIfcMaterialProfile::FPriority), true);
  IfcPublishString(T, "Category", IfcField(&TIfcMaterialProfile::FCategory));
  IfcPublishReference(T, "ToMaterialProfileSet", IfcField(&TIfcMaterialProfile::FToMaterialProfileSet));
}

// Inherits the seven properties of TIfcMaterialProfile and the three of TIfcMaterialDefinition.
// Because it is a TIfcMaterialProfile, the list in TIfcMaterialProfileSet accepts it without
// change.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialProfileWithOffsets, TIfcMaterialProfile)

TIfcMaterialProfileWithOffsets::TIfcMaterialProfileWithOffsets(TComponent *AOwner)
    : TIfcMaterialProfile(AOwner)
{
}

TIfcMaterialProfileWithOffsets::~TIfcMaterialProfileWithOffsets() = default;

void TIfcMaterialProfileWithOffsets::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialProfileSet, TIfcMaterialDefinition)

TIfcMaterialProfileSet::TIfcMaterialProfileSet(TComponent *AOwner) : TIfcMaterialDefinition(AOwner)
{
  // Elements are TIfcMaterialProfile objects, each pairing a material with a section. The
  // cross-section alone, a TIfcProfileDef, does not fit in this list.
  FMaterialProfiles = std::make_unique<TIfcGenericList<TIfcMaterialProfile>>();
}

TIfcMaterialProfileSet::~TIfcMaterialProfileSet() = default;

void TIfcMaterialProfileSet::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcMaterialProfileSet::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcMaterialProfileSet::FDescription));
  IfcPublishContainer(T, "MaterialProfiles", IfcField(&TIfcMaterialProfileSet::FMaterialProfiles),
                      "TObjectList<TIfcMaterialProfile>", false);
  // Refers to one combined section for the whole set, next to the separate sections reached
  // through MaterialProfiles. Changing one of those does not update this reference.
  IfcPublishReference(T, "CompositeProfile", IfcField(&TIfcMaterialProfileSet::FCompositeProfile));
}

// Derives straight from TIfcPersistent, so it stands outside the TIfcMaterialSelect branch even
// though it also takes part in material associations.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialUsageDefinition, TIfcPersistent)

TIfcMaterialUsageDefinition::TIfcMaterialUsageDefinition(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Has the same name and list type as the field in TIfcMaterialDefinition but is a separate field
  // of an unrelated class. Code written against one can't reach the other through a shared base
  // pointer.
  FAssociatedTo = std::make_unique<TIfcRelAssociatesMaterialList>();
}

TIfcMaterialUsageDefinition::~TIfcMaterialUsageDefinition() = default;

void TIfcMaterialUsageDefinition::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "AssociatedTo", IfcField(&TIfcMaterialUsageDefinition::FAssociatedTo),
                      "TIfcRelAssociatesMaterialList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialProfileSetUsage, TIfcMaterialUsageDefinition)

TIfcMaterialProfileSetUsage::TIfcMaterialProfileSetUsage(TComponent *AOwner)
    : TIfcMaterialUsageDefinition(AOwner)
{
}

TIfcMaterialProfileSetUsage::~TIfcMaterialProfileSetUsage() = default;

void TIfcMaterialProfileSetUsage::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "ForProfileSet", IfcField(&TIfcMaterialProfileSetUsage::FForProfileSet));
  // Published as an integer and not as an enumeration, so neither the compiler nor this table
  // limits which numbers can be stored.
  IfcPublishInteger(T, "CardinalPoint", IfcField(&TIfcMaterialProfileSetUsage::FCardinalPoint), true);
  IfcPublishSingle(T, "ReferenceExtent", IfcField(&TIfcMaterialProfileSetUsage::FReferenceExtent));
}

// Inherits ForProfileSet, CardinalPoint and ReferenceExtent, and AssociatedTo from one level
// further up, which makes four properties above TIfcPersistent.
ZELMAR_IFC_CLASS_INFO(TIfcMaterialProfileSetUsageTapering, TIfcMaterialProfileSetUsage)

TIfcMaterialProfileSetUsageTapering::TIfcMaterialProfileSetUsageTapering(TComponent *AOwner)
    : TIfcMaterialProfileSetUsage(AOwner)
{
}

TIfcMaterialProfileSetUsageTapering::~TIfcMaterialProfileSetUsageTapering() = default;

void TIfcMaterialProfileSetUsageTapering::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMeasureWithUnit, TIfcPersistent)

TIfcMeasureWithUnit::TIfcMeasureWithUnit(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcMeasureWithUnit::~TIfcMeasureWithUnit() = default;

void TIfcMeasureWithUnit::Publish(TPublishedTable &T)
{
  // The value is a link to another object here, whereas TIfcPropertySingleValue publishes its
  // NominalValue as a string. Code that reads values has to handle the two forms separately.
  IfcPublishReference(T, "ValueComponent", IfcField(&TIfcMeasureWithUnit::FValueComponent));
  IfcPublishReference(T, "UnitComponent", IfcField(&TIfcMeasureWithUnit::FUnitComponent));
}

// One node in a tree of placements: PlacementRelTo leads up to the parent and
// ReferencedByPlacements down to the children.
ZELMAR_IFC_CLASS_INFO(TIfcObjectPlacement, TIfcPersistent)

TIfcObjectPlacement::TIfcObjectPlacement(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Both lists are made at this level, so the grid, linear and local placements have them too.
  // PlacesObject leads to the products at this placement, and the second list to the placements
  // that depend on it.
  FPlacesObject = std::make_unique<TIfcProductList>();
  FReferencedByPlacements = std::make_unique<TIfcObjectPlacementList>();
}

TIfcObjectPlacement::~TIfcObjectPlacement() = default;

void TIfcObjectPlacement::Publish(TPublishedTable &T)
{
  // An empty reference marks a placement that is not relative to another. To find a final
  // position, follow this link upwards and combine each step: without rotation, a child at (1, 0,
  // 0) under a parent at (10, 0, 0) ends at (11, 0, 0).
  IfcPublishReference(T, "PlacementRelTo", IfcField(&TIfcObjectPlacement::FPlacementRelTo));
  IfcPublishContainer(T, "PlacesObject", IfcField(&TIfcObjectPlacement::FPlacesObject), "TIfcProductList",
                      false);
  IfcPublishContainer(T, "ReferencedByPlacements", IfcField(&TIfcObjectPlacement::FReferencedByPlacements),
                      "TIfcObjectPlacementList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcGridPlacement, TIfcObjectPlacement)

TIfcGridPlacement::TIfcGridPlacement(TComponent *AOwner) : TIfcObjectPlacement(AOwner) {}

TIfcGridPlacement::~TIfcGridPlacement() = default;

void TIfcGridPlacement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLinearPlacement, TIfcObjectPlacement)

TIfcLinearPlacement::TIfcLinearPlacement(TComponent *AOwner) : TIfcObjectPlacement(AOwner) {}

TIfcLinearPlacement::~TIfcLinearPlacement() = default;

void TIfcLinearPlacement::Publish(TPublishedTable &) {}

// The one placement kind here that adds a property of its own. Grid and linear placements publish
// just what TIfcObjectPlacement gives them.
ZELMAR_IFC_CLASS_INFO(TIfcLocalPlacement, TIfcObjectPlacement)

TIfcLocalPlacement::TIfcLocalPlacement(TComponent *AOwner) : TIfcObjectPlacement(AOwner) {}

TIfcLocalPlacement::~TIfcLocalPlacement() = default;

void TIfcLocalPlacement::Publish(TPublishedTable &T)
{
  // Gives the position inside the parent frame, not in world coordinates, so it is meaningful only
  // together with the inherited PlacementRelTo.
  IfcPublishReference(T, "RelativePlacement", IfcField(&TIfcLocalPlacement::FRelativePlacement));
}

ZELMAR_IFC_CLASS_INFO(TIfcOrganization, TIfcPersistent)

TIfcOrganization::TIfcOrganization(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Roles are objects of their own and not an enumeration, since each one can carry a user-defined
  // text and a description.
  FRoles = std::make_unique<TIfcGenericList<TIfcActorRole>>();
  FAddresses = std::make_unique<TIfcAddressList>();
  // IsRelatedBy and Relates have the same list type but opposite directions. Swapping them
  // compiles without complaint and turns the relationship between the two organizations around.
  FIsRelatedBy = std::make_unique<TIfcOrganizationRelationshipList>();
  FRelates = std::make_unique<TIfcOrganizationRelationshipList>();
  FEngages = std::make_unique<TIfcPersonAndOrganizationList>();
}

TIfcOrganization::~TIfcOrganization() = default;

// The first five entries describe the organization itself. The last three are links seen from this
// side: relationships to other organizations and the pairings with persons.
void TIfcOrganization::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Identification", IfcField(&TIfcOrganization::FIdentification));
  IfcPublishString(T, "Name", IfcField(&TIfcOrganization::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcOrganization::FDescription));
  IfcPublishContainer(T, "Roles", IfcField(&TIfcOrganization::FRoles), "TObjectList<TIfcActorRole>", false);
  IfcPublishContainer(T, "Addresses", IfcField(&TIfcOrganization::FAddresses), "TIfcAddressList", false);
  IfcPublishContainer(T, "IsRelatedBy", IfcField(&TIfcOrganization::FIsRelatedBy),
                      "TIfcOrganizationRelationshipList", false);
  IfcPublishContainer(T, "Relates", IfcField(&TIfcOrganization::FRelates), "TIfcOrganizationRelationshipList",
                      false);
  IfcPublishContainer(T, "Engages", IfcField(&TIfcOrganization::FEngages), "TIfcPersonAndOrganizationList",
                      false);
}

// Records who owns an object, with which application, and who changed it last. The owning and
// last-modifying sides are separate references, so a later edit by someone else does not have to
// overwrite the owner.
ZELMAR_IFC_CLASS_INFO(TIfcOwnerHistory, TIfcPersistent)

TIfcOwnerHistory::TIfcOwnerHistory(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcOwnerHistory::~TIfcOwnerHistory() = default;

void TIfcOwnerHistory::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "OwningUser", IfcField(&TIfcOwnerHistory::FOwningUser));
  IfcPublishReference(T, "OwningApplication", IfcField(&TIfcOwnerHistory::FOwningApplication));
  IfcPublishEnum(T, "State", IfcField(&TIfcOwnerHistory::FState));
  IfcPublishEnum(T, "ChangeAction", IfcField(&TIfcOwnerHistory::FChangeAction));
  // Both time values use the 64-bit helper. IFC counts time stamps in seconds since the Unix
  // epoch, and a signed 32-bit number can't go beyond 2147483647.
  IfcPublishInt64(T, "LastModifiedDate", IfcField(&TIfcOwnerHistory::FLastModifiedDate));
  IfcPublishReference(T, "LastModifyingUser", IfcField(&TIfcOwnerHistory::FLastModifyingUser));
  IfcPublishReference(T, "LastModifyingApplication", IfcField(&TIfcOwnerHistory::FLastModifyingApplication));
  IfcPublishInt64(T, "CreationDate", IfcField(&TIfcOwnerHistory::FCreationDate));
}

ZELMAR_IFC_CLASS_INFO(TIfcPerson, TIfcPersistent)

TIfcPerson::TIfcPerson(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Six containers are allocated for each person, three of strings and three of entities. Middle
  // names and titles are lists because a person can have several of each; the family and given
  // names are published as single strings.
  FMiddleNames = std::make_unique<TZelmarStringList>();
  FPrefixTitles = std::make_unique<TZelmarStringList>();
  FSuffixTitles = std::make_unique<TZelmarStringList>();
  FRoles = std::make_unique<TIfcGenericList<TIfcActorRole>>();
  FAddresses = std::make_unique<TIfcAddressList>();
  // Goes from the person to the pairings with organizations. TIfcOrganization has the opposite
  // view in its Engages list, which uses the same list type.
  FEngagedIn = std::make_unique<TIfcPersonAndOrganizationList>();
}

TIfcPerson::~TIfcPerson() = default;

void TIfcPerson::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Identification", IfcField(&TIfcPerson::FIdentification));
  IfcPublishString(T, "FamilyName", IfcField(&TIfcPerson::FFamilyName));
  IfcPublishString(T, "GivenName", IfcField(&TIfcPerson::FGivenName));
  IfcPublishContainer(T, "MiddleNames", IfcField(&TIfcPerson::FMiddleNames), "TZelmarStringList", false);
  IfcPublishContainer(T, "PrefixTitles", IfcField(&TIfcPerson::FPrefixTitles), "TZelmarStringList", false);
  IfcPublishContainer(T, "SuffixTitles", IfcField(&TIfcPerson::FSuffixTitles), "TZelmarStringList", false);
  IfcPublishContainer(T, "Roles", IfcField(&TIfcPerson::FRoles), "TObjectList<TIfcActorRole>", false);
  IfcPublishContainer(T, "Addresses", IfcField(&TIfcPerson::FAddresses), "TIfcAddressList", false);
  IfcPublishContainer(T, "EngagedIn", IfcField(&TIfcPerson::FEngagedIn), "TIfcPersonAndOrganizationList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPersonAndOrganization, TIfcPersistent)

TIfcPersonAndOrganization::TIfcPersonAndOrganization(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // These roles belong to the person within this organization. They are kept apart from the Roles
  // lists of TIfcPerson and TIfcOrganization, so the same person can act differently in two
  // organizations.
  FRoles = std::make_unique<TIfcGenericList<TIfcActorRole>>();
}

TIfcPersonAndOrganization::~TIfcPersonAndOrganization() = default;

void TIfcPersonAndOrganization::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "ThePerson", IfcField(&TIfcPersonAndOrganization::FThePerson));
  IfcPublishReference(T, "TheOrganization", IfcField(&TIfcPersonAndOrganization::FTheOrganization));
  IfcPublishContainer(T, "Roles", IfcField(&TIfcPersonAndOrganization::FRoles), "TObjectList<TIfcActorRole>",
                      false);
}

// Splits into complex quantities and simple quantities. The seven measured kinds, from area to
// weight, derive from the simple branch.
ZELMAR_IFC_CLASS_INFO(TIfcPhysicalQuantity, TIfcPersistent)

TIfcPhysicalQuantity::TIfcPhysicalQuantity(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcPhysicalQuantity::~TIfcPhysicalQuantity() = default;

void TIfcPhysicalQuantity::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPhysicalComplexQuantity, TIfcPhysicalQuantity)

TIfcPhysicalComplexQuantity::TIfcPhysicalComplexQuantity(TComponent *AOwner) : TIfcPhysicalQuantity(AOwner) {}

TIfcPhysicalComplexQuantity::~TIfcPhysicalComplexQuantity() = default;

void TIfcPhysicalComplexQuantity::Publish(TPublishedTable &) {}

// Groups area, count, length, number, time, volume and weight. They are siblings with equal
// tables, so the class of the object is what says which kind of quantity it is.
ZELMAR_IFC_CLASS_INFO(TIfcPhysicalSimpleQuantity, TIfcPhysicalQuantity)

TIfcPhysicalSimpleQuantity::TIfcPhysicalSimpleQuantity(TComponent *AOwner) : TIfcPhysicalQuantity(AOwner) {}

TIfcPhysicalSimpleQuantity::~TIfcPhysicalSimpleQuantity() = default;

void TIfcPhysicalSimpleQuantity::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityArea, TIfcPhysicalSimpleQuantity)

TIfcQuantityArea::TIfcQuantityArea(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityArea::~TIfcQuantityArea() = default;

void TIfcQuantityArea::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityCount, TIfcPhysicalSimpleQuantity)

TIfcQuantityCount::TIfcQuantityCount(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityCount::~TIfcQuantityCount() = default;

void TIfcQuantityCount::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityLength, TIfcPhysicalSimpleQuantity)

TIfcQuantityLength::TIfcQuantityLength(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityLength::~TIfcQuantityLength() = default;

void TIfcQuantityLength::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityNumber, TIfcPhysicalSimpleQuantity)

TIfcQuantityNumber::TIfcQuantityNumber(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityNumber::~TIfcQuantityNumber() = default;

void TIfcQuantityNumber::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityTime, TIfcPhysicalSimpleQuantity)

TIfcQuantityTime::TIfcQuantityTime(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityTime::~TIfcQuantityTime() = default;

void TIfcQuantityTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityVolume, TIfcPhysicalSimpleQuantity)

TIfcQuantityVolume::TIfcQuantityVolume(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityVolume::~TIfcQuantityVolume() = default;

void TIfcQuantityVolume::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcQuantityWeight, TIfcPhysicalSimpleQuantity)

TIfcQuantityWeight::TIfcQuantityWeight(TComponent *AOwner) : TIfcPhysicalSimpleQuantity(AOwner) {}

TIfcQuantityWeight::~TIfcQuantityWeight() = default;

void TIfcQuantityWeight::Publish(TPublishedTable &) {}

// Base of colours, fonts, surface style parts, textures and texture coordinates. The presentation
// styles that make use of such parts derive from TIfcPresentationStyle instead, so the two groups
// can't be mixed through one pointer below TIfcPersistent.
ZELMAR_IFC_CLASS_INFO(TIfcPresentationItem, TIfcPersistent)

TIfcPresentationItem::TIfcPresentationItem(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcPresentationItem::~TIfcPresentationItem() = default;

void TIfcPresentationItem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcColourRgbList_Spec, TIfcPresentationItem)

TIfcColourRgbList_Spec::TIfcColourRgbList_Spec(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcColourRgbList_Spec::~TIfcColourRgbList_Spec() = default;

void TIfcColourRgbList_Spec::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcColourSpecification, TIfcPresentationItem)

TIfcColourSpecification::TIfcColourSpecification(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcColourSpecification::~TIfcColourSpecification() = default;

void TIfcColourSpecification::Publish(TPublishedTable &) {}

// Reached through TIfcColourSpecification, which lets code ask for a colour in general.
// TIfcPreDefinedColour is not part of that branch, as it derives from TIfcPreDefinedItem.
ZELMAR_IFC_CLASS_INFO(TIfcColourRgb, TIfcColourSpecification)

TIfcColourRgb::TIfcColourRgb(TComponent *AOwner) : TIfcColourSpecification(AOwner) {}

TIfcColourRgb::~TIfcColourRgb() = default;

void TIfcColourRgb::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurveStyleFont, TIfcPresentationItem)

TIfcCurveStyleFont::TIfcCurveStyleFont(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcCurveStyleFont::~TIfcCurveStyleFont() = default;

void TIfcCurveStyleFont::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurveStyleFontAndScaling, TIfcPresentationItem)

TIfcCurveStyleFontAndScaling::TIfcCurveStyleFontAndScaling(TComponent *AOwner) : TIfcPresentationItem(AOwner)
{
}

TIfcCurveStyleFontAndScaling::~TIfcCurveStyleFontAndScaling() = default;

void TIfcCurveStyleFontAndScaling::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurveStyleFontPattern, TIfcPresentationItem)

TIfcCurveStyleFontPattern::TIfcCurveStyleFontPattern(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcCurveStyleFontPattern::~TIfcCurveStyleFontPattern() = default;

void TIfcCurveStyleFontPattern::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcIndexedColourMap, TIfcPresentationItem)

TIfcIndexedColourMap::TIfcIndexedColourMap(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcIndexedColourMap::~TIfcIndexedColourMap() = default;

void TIfcIndexedColourMap::Publish(TPublishedTable &) {}

// Base for items that are identified by a name alone, with colour, curve font and text font
// branches below it.
ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedItem, TIfcPresentationItem)

TIfcPreDefinedItem::TIfcPreDefinedItem(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcPreDefinedItem::~TIfcPreDefinedItem() = default;

void TIfcPreDefinedItem::Publish(TPublishedTable &T)
{
  // The lower levels add no second name field, so for a predefined colour or curve font this
  // string is the whole published content. It is free text here, and a misspelt name is not
  // rejected.
  IfcPublishString(T, "Name", IfcField(&TIfcPreDefinedItem::FName));
}

ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedColour, TIfcPreDefinedItem)

TIfcPreDefinedColour::TIfcPreDefinedColour(TComponent *AOwner) : TIfcPreDefinedItem(AOwner) {}

TIfcPreDefinedColour::~TIfcPreDefinedColour() = default;

void TIfcPreDefinedColour::Publish(TPublishedTable &) {}

// The name that selects the colour is two levels up, in TIfcPreDefinedItem, and is found only by
// following the parents through TIfcPreDefinedColour.
ZELMAR_IFC_CLASS_INFO(TIfcDraughtingPreDefinedColour, TIfcPreDefinedColour)

TIfcDraughtingPreDefinedColour::TIfcDraughtingPreDefinedColour(TComponent *AOwner)
    : TIfcPreDefinedColour(AOwner)
{
}

TIfcDraughtingPreDefinedColour::~TIfcDraughtingPreDefinedColour() = default;

void TIfcDraughtingPreDefinedColour::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedCurveFont, TIfcPreDefinedItem)

TIfcPreDefinedCurveFont::TIfcPreDefinedCurveFont(TComponent *AOwner) : TIfcPreDefinedItem(AOwner) {}

TIfcPreDefinedCurveFont::~TIfcPreDefinedCurveFont() = default;

void TIfcPreDefinedCurveFont::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDraughtingPreDefinedCurveFont, TIfcPreDefinedCurveFont)

TIfcDraughtingPreDefinedCurveFont::TIfcDraughtingPreDefinedCurveFont(TComponent *AOwner)
    : TIfcPreDefinedCurveFont(AOwner)
{
}

TIfcDraughtingPreDefinedCurveFont::~TIfcDraughtingPreDefinedCurveFont() = default;

void TIfcDraughtingPreDefinedCurveFont::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedTextFont, TIfcPreDefinedItem)

TIfcPreDefinedTextFont::TIfcPreDefinedTextFont(TComponent *AOwner) : TIfcPreDefinedItem(AOwner) {}

TIfcPreDefinedTextFont::~TIfcPreDefinedTextFont() = default;

void TIfcPreDefinedTextFont::Publish(TPublishedTable &) {}

// Unlike the other classes below TIfcPreDefinedItem, it describes the font in detail and does not
// rely on the inherited Name alone.
ZELMAR_IFC_CLASS_INFO(TIfcTextStyleFontModel, TIfcPreDefinedTextFont)

TIfcTextStyleFontModel::TIfcTextStyleFontModel(TComponent *AOwner) : TIfcPreDefinedTextFont(AOwner)
{
  // A list and not one string because a font is given as a sequence of family names, where the
  // earlier ones are preferred and the later ones serve as fallbacks. Sorting it would change
  // which font is chosen.
  FFontFamily = std::make_unique<TZelmarStringList>();
}

TIfcTextStyleFontModel::~TIfcTextStyleFontModel() = default;

void TIfcTextStyleFontModel::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "FontFamily", IfcField(&TIfcTextStyleFontModel::FFontFamily), "TZelmarStringList",
                      false);
  IfcPublishString(T, "FontStyle", IfcField(&TIfcTextStyleFontModel::FFontStyle));
  IfcPublishString(T, "FontVariant", IfcField(&TIfcTextStyleFontModel::FFontVariant));
  IfcPublishString(T, "FontWeight", IfcField(&TIfcTextStyleFontModel::FFontWeight));
  // The size is a link to another object and not a number stored here, so code that needs a font
  // height has to follow the reference and cope with finding it empty.
  IfcPublishReference(T, "FontSize", IfcField(&TIfcTextStyleFontModel::FFontSize));
}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyleLighting, TIfcPresentationItem)

TIfcSurfaceStyleLighting::TIfcSurfaceStyleLighting(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcSurfaceStyleLighting::~TIfcSurfaceStyleLighting() = default;

void TIfcSurfaceStyleLighting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyleRefraction, TIfcPresentationItem)

TIfcSurfaceStyleRefraction::TIfcSurfaceStyleRefraction(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcSurfaceStyleRefraction::~TIfcSurfaceStyleRefraction() = default;

void TIfcSurfaceStyleRefraction::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyleShading, TIfcPresentationItem)

TIfcSurfaceStyleShading::TIfcSurfaceStyleShading(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcSurfaceStyleShading::~TIfcSurfaceStyleShading() = default;

void TIfcSurfaceStyleShading::Publish(TPublishedTable &) {}

// Is also a TIfcSurfaceStyleShading, so a test for shading finds it as well. Test for this class
// first when rendering needs its own treatment.
ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyleRendering, TIfcSurfaceStyleShading)

TIfcSurfaceStyleRendering::TIfcSurfaceStyleRendering(TComponent *AOwner) : TIfcSurfaceStyleShading(AOwner) {}

TIfcSurfaceStyleRendering::~TIfcSurfaceStyleRendering() = default;

void TIfcSurfaceStyleRendering::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyleWithTextures, TIfcPresentationItem)

TIfcSurfaceStyleWithTextures::TIfcSurfaceStyleWithTextures(TComponent *AOwner) : TIfcPresentationItem(AOwner)
{
  // Leads from the style to its textures. TIfcSurfaceTexture has UsedInStyles for the way back,
  // and filling this list does not fill that one.
  FTextures = std::make_unique<TIfcSurfaceTextureList>();
}

TIfcSurfaceStyleWithTextures::~TIfcSurfaceStyleWithTextures() = default;

void TIfcSurfaceStyleWithTextures::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Textures", IfcField(&TIfcSurfaceStyleWithTextures::FTextures),
                      "TIfcSurfaceTextureList", false);
}

// A texture that is linked in three directions: to its transform, to the coordinates that map it
// and to the styles that use it. Blob, image and pixel textures derive from it and share its
// containers and repeat settings.
ZELMAR_IFC_CLASS_INFO(TIfcSurfaceTexture, TIfcPresentationItem)

void TIfcSurfaceTexture::SetParameter(TZelmarStringList *Value)
{
  // Passes the existing list by reference, so the unique_ptr itself is not replaced and FParameter
  // keeps pointing to the same object. FParameter must not be null at this point, which the
  // constructor ensures. Value is passed on without a check here.
  IfcAssignContainer(*FParameter, Value);
}

void TIfcSurfaceTexture::SetIsMappedBy(TIfcTextureCoordinateList *Value)
{
  // Works like SetParameter: the target is the list that already belongs to this texture, and the
  // unique_ptr does not take over the pointer in Value.
  IfcAssignContainer(*FIsMappedBy, Value);
}

TIfcSurfaceTexture::TIfcSurfaceTexture(TComponent *AOwner) : TIfcPresentationItem(AOwner)
{
  // Allocation must come before the setters can be used, since they dereference FParameter and
  // FIsMappedBy straight away. UsedInStyles has no setter in this file and is published with
  // false.
  FParameter = std::make_unique<TZelmarStringList>();
  FIsMappedBy = std::make_unique<TIfcTextureCoordinateList>();
  FUsedInStyles = std::make_unique<TIfcGenericList<TIfcSurfaceStyleWithTextures>>();
  // A new texture repeats in both directions. These two assignments match the true passed for
  // RepeatS and RepeatT in Publish, so a change to the starting value should be made in both
  // places.
  FRepeatS = true;
  FRepeatT = true;
}

TIfcSurfaceTexture::~TIfcSurfaceTexture() = default;

void TIfcSurfaceTexture::Publish(TPublishedTable &T)
{
  // The only booleans in this file published with true. SameSense, IsVentilated and
  // ModelOrDraughting pass false, and their constructors assign no starting value in the body.
  IfcPublishBoolean(T, "RepeatS", IfcField(&TIfcSurfaceTexture::FRepeatS), true);
  IfcPublishBoolean(T, "RepeatT", IfcField(&TIfcSurfaceTexture::FRepeatT), true);
  IfcPublishString(T, "Mode", IfcField(&TIfcSurfaceTexture::FMode));
  IfcPublishReference(T, "TextureTransform", IfcField(&TIfcSurfaceTexture::FTextureTransform));
  // Parameter and IsMappedBy pass true as their last argument, which goes together with their
  // setters above. If a setter is added or removed for a container, look at this argument too.
  IfcPublishContainer(T, "Parameter", IfcField(&TIfcSurfaceTexture::FParameter), "TZelmarStringList", true);
  IfcPublishContainer(T, "IsMappedBy", IfcField(&TIfcSurfaceTexture::FIsMappedBy),
                      "TIfcTextureCoordinateList", true);
  IfcPublishContainer(T, "UsedInStyles", IfcField(&TIfcSurfaceTexture::FUsedInStyles),
                      "TObjectList<TIfcSurfaceStyleWithTextures>", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcBlobTexture, TIfcSurfaceTexture)

TIfcBlobTexture::TIfcBlobTexture(TComponent *AOwner) : TIfcSurfaceTexture(AOwner) {}

TIfcBlobTexture::~TIfcBlobTexture() = default;

void TIfcBlobTexture::Publish(TPublishedTable &) {}

// Gets its pixels by way of an address and not from data kept in the object, so its own table has
// a single string.
ZELMAR_IFC_CLASS_INFO(TIfcImageTexture, TIfcSurfaceTexture)

TIfcImageTexture::TIfcImageTexture(TComponent *AOwner) : TIfcSurfaceTexture(AOwner) {}

TIfcImageTexture::~TIfcImageTexture() = default;

// Adds one entry to the seven of TIfcSurfaceTexture. The repeat flags and the mapping lists of an
// image texture are found only in the parent's table.
void TIfcImageTexture::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "URLReference", IfcField(&TIfcImageTexture::FURLReference));
}

ZELMAR_IFC_CLASS_INFO(TIfcPixelTexture, TIfcSurfaceTexture)

TIfcPixelTexture::TIfcPixelTexture(TComponent *AOwner) : TIfcSurfaceTexture(AOwner) {}

TIfcPixelTexture::~TIfcPixelTexture() = default;

void TIfcPixelTexture::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextStyleForDefinedFont, TIfcPresentationItem)

TIfcTextStyleForDefinedFont::TIfcTextStyleForDefinedFont(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcTextStyleForDefinedFont::~TIfcTextStyleForDefinedFont() = default;

void TIfcTextStyleForDefinedFont::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextStyleTextModel, TIfcPresentationItem)

TIfcTextStyleTextModel::TIfcTextStyleTextModel(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcTextStyleTextModel::~TIfcTextStyleTextModel() = default;

void TIfcTextStyleTextModel::Publish(TPublishedTable &) {}

// Base for the ways of placing a texture on a surface: the indexed maps, the generator and the
// plain texture map.
ZELMAR_IFC_CLASS_INFO(TIfcTextureCoordinate, TIfcPresentationItem)

TIfcTextureCoordinate::TIfcTextureCoordinate(TComponent *AOwner) : TIfcPresentationItem(AOwner)
{
  // Lists the textures placed by these coordinates, the opposite direction of IsMappedBy in
  // TIfcSurfaceTexture. It is made at the base, so each kind of mapping has it.
  FMaps = std::make_unique<TIfcSurfaceTextureList>();
}

TIfcTextureCoordinate::~TIfcTextureCoordinate() = default;

void TIfcTextureCoordinate::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Maps", IfcField(&TIfcTextureCoordinate::FMaps), "TIfcSurfaceTextureList", false);
}

// Maps by index: MappedTo leads to the geometry and TexCoords to a shared table of coordinates, so
// faces can reuse a coordinate without storing it again.
ZELMAR_IFC_CLASS_INFO(TIfcIndexedTextureMap, TIfcTextureCoordinate)

TIfcIndexedTextureMap::TIfcIndexedTextureMap(TComponent *AOwner) : TIfcTextureCoordinate(AOwner) {}

TIfcIndexedTextureMap::~TIfcIndexedTextureMap() = default;

void TIfcIndexedTextureMap::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "MappedTo", IfcField(&TIfcIndexedTextureMap::FMappedTo));
  IfcPublishReference(T, "TexCoords", IfcField(&TIfcIndexedTextureMap::FTexCoords));
}

ZELMAR_IFC_CLASS_INFO(TIfcIndexedPolygonalTextureMap, TIfcIndexedTextureMap)

TIfcIndexedPolygonalTextureMap::TIfcIndexedPolygonalTextureMap(TComponent *AOwner)
    : TIfcIndexedTextureMap(AOwner)
{
  // Created after the Maps list of TIfcTextureCoordinate, since that level is constructed first.
  // Polygons can differ in their number of corners, so the indices are held as a list of objects
  // and not as one flat row of numbers.
  FTexCoordIndices = std::make_unique<TIfcTextureCoordinateIndicesList>();
}

TIfcIndexedPolygonalTextureMap::~TIfcIndexedPolygonalTextureMap() = default;

void TIfcIndexedPolygonalTextureMap::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "TexCoordIndices", IfcField(&TIfcIndexedPolygonalTextureMap::FTexCoordIndices),
                      "TIfcTextureCoordinateIndicesList", false);
}

// Has neither the index list of its polygonal sibling nor an entry of its own. Code that reads
// TexCoordIndices must therefore check for the polygonal class and not just for
// TIfcIndexedTextureMap.
ZELMAR_IFC_CLASS_INFO(TIfcIndexedTriangleTextureMap, TIfcIndexedTextureMap)

TIfcIndexedTriangleTextureMap::TIfcIndexedTriangleTextureMap(TComponent *AOwner)
    : TIfcIndexedTextureMap(AOwner)
{
}

TIfcIndexedTriangleTextureMap::~TIfcIndexedTriangleTextureMap() = default;

void TIfcIndexedTriangleTextureMap::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextureCoordinateGenerator, TIfcTextureCoordinate)

TIfcTextureCoordinateGenerator::TIfcTextureCoordinateGenerator(TComponent *AOwner)
    : TIfcTextureCoordinate(AOwner)
{
}

TIfcTextureCoordinateGenerator::~TIfcTextureCoordinateGenerator() = default;

void TIfcTextureCoordinateGenerator::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextureMap, TIfcTextureCoordinate)

TIfcTextureMap::TIfcTextureMap(TComponent *AOwner) : TIfcTextureCoordinate(AOwner) {}

TIfcTextureMap::~TIfcTextureMap() = default;

void TIfcTextureMap::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextureVertex, TIfcPresentationItem)

TIfcTextureVertex::TIfcTextureVertex(TComponent *AOwner) : TIfcPresentationItem(AOwner) {}

TIfcTextureVertex::~TIfcTextureVertex() = default;

void TIfcTextureVertex::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextureVertexList_Spec, TIfcPresentationItem)

TIfcTextureVertexList_Spec::TIfcTextureVertexList_Spec(TComponent *AOwner) : TIfcPresentationItem(AOwner)
{
  // Texture coordinates are stored as two-component vectors in one list instead of one
  // TIfcTextureVertex entity per point, which keeps large maps compact. An item's position in the
  // list is what an index refers to, so removing or reordering items breaks existing indices.
  FTexCoordsList = std::make_unique<TVector2List>();
}

TIfcTextureVertexList_Spec::~TIfcTextureVertexList_Spec() = default;

void TIfcTextureVertexList_Spec::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "TexCoordsList", IfcField(&TIfcTextureVertexList_Spec::FTexCoordsList),
                      "TVector2List", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPresentationLayerAssignment, TIfcPersistent)

TIfcPresentationLayerAssignment::TIfcPresentationLayerAssignment(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // The element type is the root class TIfcPersistent, so the compiler accepts any entity of this
  // file. Whoever adds an item has to make sure it is something a layer can hold.
  FAssignedItems = std::make_unique<TIfcGenericList<TIfcPersistent>>();
}

TIfcPresentationLayerAssignment::~TIfcPresentationLayerAssignment() = default;

void TIfcPresentationLayerAssignment::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcPresentationLayerAssignment::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcPresentationLayerAssignment::FDescription));
  IfcPublishContainer(T, "AssignedItems", IfcField(&TIfcPresentationLayerAssignment::FAssignedItems),
                      "TObjectList<TIfcPersistent>", false);
  IfcPublishString(T, "Identifier", IfcField(&TIfcPresentationLayerAssignment::FIdentifier));
}

// Inherits Name, Description, AssignedItems and Identifier. The list of assigned items is made by
// the base constructor and needs no work here.
ZELMAR_IFC_CLASS_INFO(TIfcPresentationLayerWithStyle, TIfcPresentationLayerAssignment)

TIfcPresentationLayerWithStyle::TIfcPresentationLayerWithStyle(TComponent *AOwner)
    : TIfcPresentationLayerAssignment(AOwner)
{
}

TIfcPresentationLayerWithStyle::~TIfcPresentationLayerWithStyle() = default;

void TIfcPresentationLayerWithStyle::Publish(TPublishedTable &) {}

// Common base of the curve, fill area, surface and text styles. It holds the Name, so a style can
// be looked up by name without knowing which kind it is.
ZELMAR_IFC_CLASS_INFO(TIfcPresentationStyle, TIfcPersistent)

TIfcPresentationStyle::TIfcPresentationStyle(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcPresentationStyle::~TIfcPresentationStyle() = default;

void TIfcPresentationStyle::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcPresentationStyle::FName));
}

ZELMAR_IFC_CLASS_INFO(TIfcCurveStyle, TIfcPresentationStyle)

TIfcCurveStyle::TIfcCurveStyle(TComponent *AOwner) : TIfcPresentationStyle(AOwner) {}

TIfcCurveStyle::~TIfcCurveStyle() = default;

void TIfcCurveStyle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFillAreaStyle, TIfcPresentationStyle)

TIfcFillAreaStyle::TIfcFillAreaStyle(TComponent *AOwner) : TIfcPresentationStyle(AOwner) {}

TIfcFillAreaStyle::~TIfcFillAreaStyle() = default;

void TIfcFillAreaStyle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceStyle, TIfcPresentationStyle)

TIfcSurfaceStyle::TIfcSurfaceStyle(TComponent *AOwner) : TIfcPresentationStyle(AOwner) {}

TIfcSurfaceStyle::~TIfcSurfaceStyle() = default;

void TIfcSurfaceStyle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextStyle, TIfcPresentationStyle)

TIfcTextStyle::TIfcTextStyle(TComponent *AOwner) : TIfcPresentationStyle(AOwner) {}

TIfcTextStyle::~TIfcTextStyle() = default;

void TIfcTextStyle::Publish(TPublishedTable &T)
{
  // The font is a separate object reached by reference, which lets several text styles share one
  // font definition. TIfcTextStyleFontModel is the class above that carries detailed font data.
  IfcPublishReference(T, "TextFontStyle", IfcField(&TIfcTextStyle::FTextFontStyle));
  IfcPublishBoolean(T, "ModelOrDraughting", IfcField(&TIfcTextStyle::FModelOrDraughting), false);
}

// Collects the representations of one thing under a name. The material and product variants below
// it add what is being represented.
ZELMAR_IFC_CLASS_INFO(TIfcProductRepresentation, TIfcPersistent)

TIfcProductRepresentation::TIfcProductRepresentation(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Made at this level, so both derived classes can fill Representations without allocating it
  // themselves.
  FRepresentations = std::make_unique<TIfcRepresentationList>();
}

TIfcProductRepresentation::~TIfcProductRepresentation() = default;

void TIfcProductRepresentation::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcProductRepresentation::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcProductRepresentation::FDescription));
  IfcPublishContainer(T, "Representations", IfcField(&TIfcProductRepresentation::FRepresentations),
                      "TIfcRepresentationList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialDefinitionRepresentation, TIfcProductRepresentation)

TIfcMaterialDefinitionRepresentation::TIfcMaterialDefinitionRepresentation(TComponent *AOwner)
    : TIfcProductRepresentation(AOwner)
{
}

TIfcMaterialDefinitionRepresentation::~TIfcMaterialDefinitionRepresentation() = default;

void TIfcMaterialDefinitionRepresentation::Publish(TPublishedTable &T)
{
  // Points from the representation to its material, the opposite of HasRepresentation in
  // TIfcMaterial. The representations themselves are in the inherited list.
  IfcPublishReference(T, "RepresentedMaterial",
                      IfcField(&TIfcMaterialDefinitionRepresentation::FRepresentedMaterial));
}

ZELMAR_IFC_CLASS_INFO(TIfcProductDefinitionShape, TIfcProductRepresentation)

TIfcProductDefinitionShape::TIfcProductDefinitionShape(TComponent *AOwner) : TIfcProductRepresentation(AOwner)
{
  // A list, because one shape can be shared by several products. With the inherited
  // Representations list, an object of this class has three containers.
  FShapeOfProduct = std::make_unique<TIfcProductList>();
  FHasShapeAspects = std::make_unique<TIfcShapeAspectList>();
}

TIfcProductDefinitionShape::~TIfcProductDefinitionShape() = default;

void TIfcProductDefinitionShape::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "ShapeOfProduct", IfcField(&TIfcProductDefinitionShape::FShapeOfProduct),
                      "TIfcProductList", false);
  IfcPublishContainer(T, "HasShapeAspects", IfcField(&TIfcProductDefinitionShape::FHasShapeAspects),
                      "TIfcShapeAspectList", false);
}

// Base of all cross-sections in this file. Specific shapes derive from it either directly or
// through TIfcParameterizedProfileDef, depending on whether they have a position.
ZELMAR_IFC_CLASS_INFO(TIfcProfileDef, TIfcPersistent)

TIfcProfileDef::TIfcProfileDef(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Both lists are inherited by each profile class, so a derived constructor only adds what is
  // special to it. HasProperties is the counterpart of ProfileDefinition in TIfcProfileProperties.
  FHasExternalReference = std::make_unique<TIfcExternalReferenceRelationshipList>();
  FHasProperties = std::make_unique<TIfcProfilePropertiesList>();
}

TIfcProfileDef::~TIfcProfileDef() = default;

void TIfcProfileDef::Publish(TPublishedTable &T)
{
  // The enumeration says whether the profile is meant as an area or as a curve. It is set
  // independently of the class, so creating a closed profile class does not choose the value.
  IfcPublishEnum(T, "ProfileType", IfcField(&TIfcProfileDef::FProfileType));
  IfcPublishString(T, "ProfileName", IfcField(&TIfcProfileDef::FProfileName));
  IfcPublishContainer(T, "HasExternalReference", IfcField(&TIfcProfileDef::FHasExternalReference),
                      "TIfcExternalReferenceRelationshipList", false);
  IfcPublishContainer(T, "HasProperties", IfcField(&TIfcProfileDef::FHasProperties),
                      "TIfcProfilePropertiesList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcArbitraryClosedProfileDef, TIfcProfileDef)

TIfcArbitraryClosedProfileDef::TIfcArbitraryClosedProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner) {}

TIfcArbitraryClosedProfileDef::~TIfcArbitraryClosedProfileDef() = default;

void TIfcArbitraryClosedProfileDef::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "OuterCurve", IfcField(&TIfcArbitraryClosedProfileDef::FOuterCurve));
}

// Adds holes to a closed profile. The outer boundary stays in the base property OuterCurve, so
// code that knows only the base class still finds the outline but sees the section without its
// holes.
ZELMAR_IFC_CLASS_INFO(TIfcArbitraryProfileDefWithVoids, TIfcArbitraryClosedProfileDef)

TIfcArbitraryProfileDefWithVoids::TIfcArbitraryProfileDefWithVoids(TComponent *AOwner)
    : TIfcArbitraryClosedProfileDef(AOwner)
{
  // An empty list means no holes, not an error. The elements are TIfcCurve, so an inner boundary
  // can be any kind of curve, just one per hole.
  FInnerCurves = std::make_unique<TIfcGenericList<TIfcCurve>>();
}

TIfcArbitraryProfileDefWithVoids::~TIfcArbitraryProfileDefWithVoids() = default;

void TIfcArbitraryProfileDefWithVoids::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "InnerCurves", IfcField(&TIfcArbitraryProfileDefWithVoids::FInnerCurves),
                      "TObjectList<TIfcCurve>", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcArbitraryOpenProfileDef, TIfcProfileDef)

TIfcArbitraryOpenProfileDef::TIfcArbitraryOpenProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner) {}

TIfcArbitraryOpenProfileDef::~TIfcArbitraryOpenProfileDef() = default;

void TIfcArbitraryOpenProfileDef::Publish(TPublishedTable &) {}

// Counts as an open profile as well, so it matches type tests for TIfcArbitraryOpenProfileDef. It
// is no relative of the closed profile, although both derive from TIfcProfileDef.
ZELMAR_IFC_CLASS_INFO(TIfcCenterLineProfileDef, TIfcArbitraryOpenProfileDef)

TIfcCenterLineProfileDef::TIfcCenterLineProfileDef(TComponent *AOwner) : TIfcArbitraryOpenProfileDef(AOwner)
{
}

TIfcCenterLineProfileDef::~TIfcCenterLineProfileDef() = default;

void TIfcCenterLineProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCompositeProfileDef, TIfcProfileDef)

TIfcCompositeProfileDef::TIfcCompositeProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner)
{
  // The element type is the base TIfcProfileDef, so the parts can be of any shape, including
  // another composite. Code that walks the parts must recurse, and must not assume that the
  // nesting has no cycles.
  FProfiles = std::make_unique<TIfcGenericList<TIfcProfileDef>>();
}

TIfcCompositeProfileDef::~TIfcCompositeProfileDef() = default;

void TIfcCompositeProfileDef::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Profiles", IfcField(&TIfcCompositeProfileDef::FProfiles),
                      "TObjectList<TIfcProfileDef>", false);
  IfcPublishString(T, "Label", IfcField(&TIfcCompositeProfileDef::FLabel));
}

// For profiles obtained from another profile. The mirrored profile sits below it and so is also
// found by code that looks for derived profiles.
ZELMAR_IFC_CLASS_INFO(TIfcDerivedProfileDef, TIfcProfileDef)

TIfcDerivedProfileDef::TIfcDerivedProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner) {}

TIfcDerivedProfileDef::~TIfcDerivedProfileDef() = default;

void TIfcDerivedProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMirroredProfileDef, TIfcDerivedProfileDef)

TIfcMirroredProfileDef::TIfcMirroredProfileDef(TComponent *AOwner) : TIfcDerivedProfileDef(AOwner) {}

TIfcMirroredProfileDef::~TIfcMirroredProfileDef() = default;

void TIfcMirroredProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOpenCrossProfileDef, TIfcProfileDef)

TIfcOpenCrossProfileDef::TIfcOpenCrossProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner) {}

TIfcOpenCrossProfileDef::~TIfcOpenCrossProfileDef() = default;

void TIfcOpenCrossProfileDef::Publish(TPublishedTable &) {}

// Level for sections that are described by dimensions in a local frame, such as circles,
// rectangles and the lettered steel shapes.
ZELMAR_IFC_CLASS_INFO(TIfcParameterizedProfileDef, TIfcProfileDef)

TIfcParameterizedProfileDef::TIfcParameterizedProfileDef(TComponent *AOwner) : TIfcProfileDef(AOwner) {}

TIfcParameterizedProfileDef::~TIfcParameterizedProfileDef() = default;

void TIfcParameterizedProfileDef::Publish(TPublishedTable &T)
{
  // Positions the section within its own plane and is stored once here for all dimensioned shapes.
  // An empty reference leaves the section at the origin without rotation.
  IfcPublishReference(T, "Position", IfcField(&TIfcParameterizedProfileDef::FPosition));
}

ZELMAR_IFC_CLASS_INFO(TIfcAsymmetricIShapeProfileDef, TIfcParameterizedProfileDef)

TIfcAsymmetricIShapeProfileDef::TIfcAsymmetricIShapeProfileDef(TComponent *AOwner)
    : TIfcParameterizedProfileDef(AOwner)
{
}

TIfcAsymmetricIShapeProfileDef::~TIfcAsymmetricIShapeProfileDef() = default;

void TIfcAsymmetricIShapeProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCShapeProfileDef, TIfcParameterizedProfileDef)

TIfcCShapeProfileDef::TIfcCShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcCShapeProfileDef::~TIfcCShapeProfileDef() = default;

void TIfcCShapeProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCircleProfileDef, TIfcParameterizedProfileDef)

TIfcCircleProfileDef::TIfcCircleProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcCircleProfileDef::~TIfcCircleProfileDef() = default;

void TIfcCircleProfileDef::Publish(TPublishedTable &) {}

// Derives from the solid circle, so a test for TIfcCircleProfileDef also accepts a hollow one.
// Code that computes an area has to check for the hollow class first or it will count the void as
// material.
ZELMAR_IFC_CLASS_INFO(TIfcCircleHollowProfileDef, TIfcCircleProfileDef)

TIfcCircleHollowProfileDef::TIfcCircleHollowProfileDef(TComponent *AOwner) : TIfcCircleProfileDef(AOwner) {}

TIfcCircleHollowProfileDef::~TIfcCircleHollowProfileDef() = default;

void TIfcCircleHollowProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEllipseProfileDef, TIfcParameterizedProfileDef)

TIfcEllipseProfileDef::TIfcEllipseProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcEllipseProfileDef::~TIfcEllipseProfileDef() = default;

void TIfcEllipseProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcIShapeProfileDef, TIfcParameterizedProfileDef)

TIfcIShapeProfileDef::TIfcIShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcIShapeProfileDef::~TIfcIShapeProfileDef() = default;

void TIfcIShapeProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLShapeProfileDef, TIfcParameterizedProfileDef)

TIfcLShapeProfileDef::TIfcLShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcLShapeProfileDef::~TIfcLShapeProfileDef() = default;

void TIfcLShapeProfileDef::Publish(TPublishedTable &) {}

// Base of the plain rectangle and of its hollow and rounded variants. The outer size is stored at
// this level for all three.
ZELMAR_IFC_CLASS_INFO(TIfcRectangleProfileDef, TIfcParameterizedProfileDef)

TIfcRectangleProfileDef::TIfcRectangleProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcRectangleProfileDef::~TIfcRectangleProfileDef() = default;

void TIfcRectangleProfileDef::Publish(TPublishedTable &T)
{
  // Both are full widths, not half widths. IFC centres the rectangle on its position, so an XDim
  // of 200 covers -100 to 100 along the local X axis.
  IfcPublishSingle(T, "XDim", IfcField(&TIfcRectangleProfileDef::FXDim));
  IfcPublishSingle(T, "YDim", IfcField(&TIfcRectangleProfileDef::FYDim));
}

// Its outer size is the inherited XDim and YDim. As with the circle, type tests should look for
// this class before the solid rectangle.
ZELMAR_IFC_CLASS_INFO(TIfcRectangleHollowProfileDef, TIfcRectangleProfileDef)

TIfcRectangleHollowProfileDef::TIfcRectangleHollowProfileDef(TComponent *AOwner)
    : TIfcRectangleProfileDef(AOwner)
{
}

TIfcRectangleHollowProfileDef::~TIfcRectangleHollowProfileDef() = default;

void TIfcRectangleHollowProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRoundedRectangleProfileDef, TIfcRectangleProfileDef)

TIfcRoundedRectangleProfileDef::TIfcRoundedRectangleProfileDef(TComponent *AOwner)
    : TIfcRectangleProfileDef(AOwner)
{
}

TIfcRoundedRectangleProfileDef::~TIfcRoundedRectangleProfileDef() = default;

void TIfcRoundedRectangleProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTShapeProfileDef, TIfcParameterizedProfileDef)

TIfcTShapeProfileDef::TIfcTShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcTShapeProfileDef::~TIfcTShapeProfileDef() = default;

void TIfcTShapeProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTrapeziumProfileDef, TIfcParameterizedProfileDef)

TIfcTrapeziumProfileDef::TIfcTrapeziumProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcTrapeziumProfileDef::~TIfcTrapeziumProfileDef() = default;

void TIfcTrapeziumProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUShapeProfileDef, TIfcParameterizedProfileDef)

TIfcUShapeProfileDef::TIfcUShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcUShapeProfileDef::~TIfcUShapeProfileDef() = default;

void TIfcUShapeProfileDef::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcZShapeProfileDef, TIfcParameterizedProfileDef)

TIfcZShapeProfileDef::TIfcZShapeProfileDef(TComponent *AOwner) : TIfcParameterizedProfileDef(AOwner) {}

TIfcZShapeProfileDef::~TIfcZShapeProfileDef() = default;

void TIfcZShapeProfileDef::Publish(TPublishedTable &) {}

// Base of single and grouped properties. It tracks where a property is used: in property sets,
// inside complex properties and in dependencies on other properties.
ZELMAR_IFC_CLASS_INFO(TIfcProperty, TIfcPersistent)

void TIfcProperty::SetPartOfPset(TIfcGenericList<TIfcPropertySet> *Value)
{
  // Hands over the list object that already exists, so the field keeps its identity and other code
  // holding a pointer to that list stays valid. As in the texture setters, the constructor must
  // have allocated the field first.
  IfcAssignContainer(*FPartOfPset, Value);
}

TIfcProperty::TIfcProperty(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  FPartOfPset = std::make_unique<TIfcGenericList<TIfcPropertySet>>();
  // Same element type in both lists, but opposite roles: one holds relationships in which this
  // property is depended on, the other those in which it depends on something else. Mixing them up
  // compiles and reverses the dependency.
  FPropertyForDependance = std::make_unique<TIfcGenericList<TIfcPropertyDependencyRelationship>>();
  FPropertyDependsOn = std::make_unique<TIfcGenericList<TIfcPropertyDependencyRelationship>>();
  FPartOfComplex = std::make_unique<TIfcComplexPropertyList>();
}

TIfcProperty::~TIfcProperty() = default;

void TIfcProperty::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcProperty::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcProperty::FDescription));
  // The only property list published with true, matching SetPartOfPset. The other three containers
  // have no setter in this file and pass false.
  IfcPublishContainer(T, "PartOfPset", IfcField(&TIfcProperty::FPartOfPset), "TObjectList<TIfcPropertySet>",
                      true);
  IfcPublishContainer(T, "PropertyForDependance", IfcField(&TIfcProperty::FPropertyForDependance),
                      "TObjectList<TIfcPropertyDependencyRelationship>", false);
  IfcPublishContainer(T, "PropertyDependsOn", IfcField(&TIfcProperty::FPropertyDependsOn),
                      "TObjectList<TIfcPropertyDependencyRelationship>", false);
  IfcPublishContainer(T, "PartOfComplex", IfcField(&TIfcProperty::FPartOfComplex), "TIfcComplexPropertyList",
                      false);
}

// A property made up of other properties. It is itself a TIfcProperty, so groups can be nested
// inside groups, and code that reads them has to descend until it meets simple properties.
ZELMAR_IFC_CLASS_INFO(TIfcComplexProperty, TIfcProperty)

TIfcComplexProperty::TIfcComplexProperty(TComponent *AOwner) : TIfcProperty(AOwner)
{
  // The fifth list of such an object, after the four from TIfcProperty. It leads down to the
  // members, while the inherited PartOfComplex leads up to an enclosing group.
  FHasProperties = std::make_unique<TIfcPropertyList>();
}

TIfcComplexProperty::~TIfcComplexProperty() = default;

void TIfcComplexProperty::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "UsageName", IfcField(&TIfcComplexProperty::FUsageName));
  IfcPublishContainer(T, "HasProperties", IfcField(&TIfcComplexProperty::FHasProperties), "TIfcPropertyList",
                      false);
}

// Separates properties that hold values from those that hold other properties. The six value forms
// below it are siblings: bounded, enumerated, list, reference, single and table.
ZELMAR_IFC_CLASS_INFO(TIfcSimpleProperty, TIfcProperty)

TIfcSimpleProperty::TIfcSimpleProperty(TComponent *AOwner) : TIfcProperty(AOwner) {}

TIfcSimpleProperty::~TIfcSimpleProperty() = default;

void TIfcSimpleProperty::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyBoundedValue, TIfcSimpleProperty)

TIfcPropertyBoundedValue::TIfcPropertyBoundedValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertyBoundedValue::~TIfcPropertyBoundedValue() = default;

void TIfcPropertyBoundedValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyEnumeratedValue, TIfcSimpleProperty)

TIfcPropertyEnumeratedValue::TIfcPropertyEnumeratedValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertyEnumeratedValue::~TIfcPropertyEnumeratedValue() = default;

void TIfcPropertyEnumeratedValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyListValue, TIfcSimpleProperty)

TIfcPropertyListValue::TIfcPropertyListValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertyListValue::~TIfcPropertyListValue() = default;

void TIfcPropertyListValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyReferenceValue, TIfcSimpleProperty)

TIfcPropertyReferenceValue::TIfcPropertyReferenceValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertyReferenceValue::~TIfcPropertyReferenceValue() = default;

void TIfcPropertyReferenceValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertySingleValue, TIfcSimpleProperty)

TIfcPropertySingleValue::TIfcPropertySingleValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertySingleValue::~TIfcPropertySingleValue() = default;

void TIfcPropertySingleValue::Publish(TPublishedTable &T)
{
  // The value is published as text, so a number has to be parsed by the reader. Unit is separate
  // and can be empty, and the text alone then doesn't tell which unit was meant.
  IfcPublishString(T, "NominalValue", IfcField(&TIfcPropertySingleValue::FNominalValue));
  IfcPublishReference(T, "Unit", IfcField(&TIfcPropertySingleValue::FUnit));
}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyTableValue, TIfcSimpleProperty)

TIfcPropertyTableValue::TIfcPropertyTableValue(TComponent *AOwner) : TIfcSimpleProperty(AOwner) {}

TIfcPropertyTableValue::~TIfcPropertyTableValue() = default;

void TIfcPropertyTableValue::Publish(TPublishedTable &) {}

// Base of property groups, predefined property groups and enumerations. It is not related to
// TIfcProperty: this branch is about collections and definitions, the other about individual
// properties.
ZELMAR_IFC_CLASS_INFO(TIfcPropertyAbstraction, TIfcPersistent)

TIfcPropertyAbstraction::TIfcPropertyAbstraction(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  FHasExternalReferences = std::make_unique<TIfcExternalReferenceRelationshipList>();
}

TIfcPropertyAbstraction::~TIfcPropertyAbstraction() = default;

void TIfcPropertyAbstraction::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "HasExternalReferences", IfcField(&TIfcPropertyAbstraction::FHasExternalReferences),
                      "TIfcExternalReferenceRelationshipList", false);
}

// Adds a name, a description and a list of properties. The material and profile variants below it
// add just the one link to what they describe.
ZELMAR_IFC_CLASS_INFO(TIfcExtendedProperties, TIfcPropertyAbstraction)

TIfcExtendedProperties::TIfcExtendedProperties(TComponent *AOwner) : TIfcPropertyAbstraction(AOwner)
{
  // Holds the individual TIfcProperty objects of the group. A group without properties is an empty
  // list and never a null one after construction.
  FProperties = std::make_unique<TIfcPropertyList>();
}

TIfcExtendedProperties::~TIfcExtendedProperties() = default;

void TIfcExtendedProperties::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcExtendedProperties::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcExtendedProperties::FDescription));
  IfcPublishContainer(T, "Properties", IfcField(&TIfcExtendedProperties::FProperties), "TIfcPropertyList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialProperties, TIfcExtendedProperties)

TIfcMaterialProperties::TIfcMaterialProperties(TComponent *AOwner) : TIfcExtendedProperties(AOwner) {}

TIfcMaterialProperties::~TIfcMaterialProperties() = default;

void TIfcMaterialProperties::Publish(TPublishedTable &T)
{
  // Says which material the group applies to. With the three entries of TIfcExtendedProperties and
  // the one of TIfcPropertyAbstraction, a material property group publishes five properties above
  // TIfcPersistent.
  IfcPublishReference(T, "Material", IfcField(&TIfcMaterialProperties::FMaterial));
}

ZELMAR_IFC_CLASS_INFO(TIfcProfileProperties, TIfcExtendedProperties)

TIfcProfileProperties::TIfcProfileProperties(TComponent *AOwner) : TIfcExtendedProperties(AOwner) {}

TIfcProfileProperties::~TIfcProfileProperties() = default;

void TIfcProfileProperties::Publish(TPublishedTable &T)
{
  // Has its own name, ProfileDefinition, where the sibling class uses Material. Code that treats
  // both groups alike has to choose the name by class.
  IfcPublishReference(T, "ProfileDefinition", IfcField(&TIfcProfileProperties::FProfileDefinition));
}

// Predefined groups branch off before TIfcExtendedProperties, so they have no Name, Description or
// Properties list. Only HasExternalReferences is shared with the extended groups.
ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedProperties, TIfcPropertyAbstraction)

TIfcPreDefinedProperties::TIfcPreDefinedProperties(TComponent *AOwner) : TIfcPropertyAbstraction(AOwner) {}

TIfcPreDefinedProperties::~TIfcPreDefinedProperties() = default;

void TIfcPreDefinedProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcementBarProperties, TIfcPreDefinedProperties)

TIfcReinforcementBarProperties::TIfcReinforcementBarProperties(TComponent *AOwner)
    : TIfcPreDefinedProperties(AOwner)
{
}

TIfcReinforcementBarProperties::~TIfcReinforcementBarProperties() = default;

void TIfcReinforcementBarProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionProperties, TIfcPreDefinedProperties)

TIfcSectionProperties::TIfcSectionProperties(TComponent *AOwner) : TIfcPreDefinedProperties(AOwner) {}

TIfcSectionProperties::~TIfcSectionProperties() = default;

void TIfcSectionProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionReinforcementProperties, TIfcPreDefinedProperties)

TIfcSectionReinforcementProperties::TIfcSectionReinforcementProperties(TComponent *AOwner)
    : TIfcPreDefinedProperties(AOwner)
{
}

TIfcSectionReinforcementProperties::~TIfcSectionReinforcementProperties() = default;

void TIfcSectionReinforcementProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyEnumeration, TIfcPropertyAbstraction)

TIfcPropertyEnumeration::TIfcPropertyEnumeration(TComponent *AOwner) : TIfcPropertyAbstraction(AOwner) {}

TIfcPropertyEnumeration::~TIfcPropertyEnumeration() = default;

void TIfcPropertyEnumeration::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRecurrencePattern, TIfcPersistent)

TIfcRecurrencePattern::TIfcRecurrencePattern(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcRecurrencePattern::~TIfcRecurrencePattern() = default;

void TIfcRecurrencePattern::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReference, TIfcPersistent)

TIfcReference::TIfcReference(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcReference::~TIfcReference() = default;

void TIfcReference::Publish(TPublishedTable &) {}

// Gathers geometry or style items under one context. Shape and style models derive from it and
// work with the same four lists.
ZELMAR_IFC_CLASS_INFO(TIfcRepresentation, TIfcPersistent)

TIfcRepresentation::TIfcRepresentation(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // The lists point different ways: Items leads down to the content, while the other three lead to
  // the maps, layers and product representations that use it. Deciding whether a representation is
  // still in use means looking at those three.
  FItems = std::make_unique<TIfcRepresentationItemList>();
  FRepresentationMap = std::make_unique<TIfcGenericList<TIfcRepresentationMap>>();
  // Layers can be assigned to the whole representation here or to a single item, where
  // TIfcRepresentationItem has a LayerAssignment reference. A search for the layer of an item has
  // to consider both.
  FLayerAssignments = std::make_unique<TIfcPresentationLayerAssignmentList>();
  FOfProductRepresentation = std::make_unique<TIfcProductRepresentationList>();
}

TIfcRepresentation::~TIfcRepresentation() = default;

void TIfcRepresentation::Publish(TPublishedTable &T)
{
  // Gives the coordinate system, precision and units setting in which the items are to be read.
  // The same coordinates in another context describe another position.
  IfcPublishReference(T, "ContextOfItems", IfcField(&TIfcRepresentation::FContextOfItems));
  IfcPublishString(T, "RepresentationIdentifier", IfcField(&TIfcRepresentation::FRepresentationIdentifier));
  IfcPublishString(T, "RepresentationType", IfcField(&TIfcRepresentation::FRepresentationType));
  IfcPublishContainer(T, "Items", IfcField(&TIfcRepresentation::FItems), "TIfcRepresentationItemList", false);
  IfcPublishContainer(T, "RepresentationMap", IfcField(&TIfcRepresentation::FRepresentationMap),
                      "TObjectList<TIfcRepresentationMap>", false);
  IfcPublishContainer(T, "LayerAssignments", IfcField(&TIfcRepresentation::FLayerAssignments),
                      "TIfcPresentationLayerAssignmentList", false);
  IfcPublishContainer(T, "OfProductRepresentation", IfcField(&TIfcRepresentation::FOfProductRepresentation),
                      "TIfcProductRepresentationList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcShapeModel, TIfcRepresentation)

TIfcShapeModel::TIfcShapeModel(TComponent *AOwner) : TIfcRepresentation(AOwner) {}

TIfcShapeModel::~TIfcShapeModel() = default;

void TIfcShapeModel::Publish(TPublishedTable &) {}

// Lies two levels below TIfcRepresentation, so its seven published properties come from there by
// way of TIfcShapeModel. The topology representation next to it is built the same way.
ZELMAR_IFC_CLASS_INFO(TIfcShapeRepresentation, TIfcShapeModel)

TIfcShapeRepresentation::TIfcShapeRepresentation(TComponent *AOwner) : TIfcShapeModel(AOwner) {}

TIfcShapeRepresentation::~TIfcShapeRepresentation() = default;

void TIfcShapeRepresentation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTopologyRepresentation, TIfcShapeModel)

TIfcTopologyRepresentation::TIfcTopologyRepresentation(TComponent *AOwner) : TIfcShapeModel(AOwner) {}

TIfcTopologyRepresentation::~TIfcTopologyRepresentation() = default;

void TIfcTopologyRepresentation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStyleModel, TIfcRepresentation)

TIfcStyleModel::TIfcStyleModel(TComponent *AOwner) : TIfcRepresentation(AOwner) {}

TIfcStyleModel::~TIfcStyleModel() = default;

void TIfcStyleModel::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStyledRepresentation, TIfcStyleModel)

TIfcStyledRepresentation::TIfcStyledRepresentation(TComponent *AOwner) : TIfcStyleModel(AOwner) {}

TIfcStyledRepresentation::~TIfcStyledRepresentation() = default;

void TIfcStyledRepresentation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRepresentationContext, TIfcPersistent)

TIfcRepresentationContext::TIfcRepresentationContext(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // The way from a context to the representations that name it in ContextOfItems. Setting that
  // reference does not add to this list.
  FRepresentationsInContext = std::make_unique<TIfcRepresentationList>();
}

TIfcRepresentationContext::~TIfcRepresentationContext() = default;

void TIfcRepresentationContext::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "ContextIdentifier", IfcField(&TIfcRepresentationContext::FContextIdentifier));
  IfcPublishString(T, "ContextType", IfcField(&TIfcRepresentationContext::FContextType));
  IfcPublishContainer(T, "RepresentationsInContext",
                      IfcField(&TIfcRepresentationContext::FRepresentationsInContext),
                      "TIfcRepresentationList", false);
}

// Adds dimension, precision, world axes and north to the plain context. It can also have
// sub-contexts, which are of a class derived from this one.
ZELMAR_IFC_CLASS_INFO(TIfcGeometricRepresentationContext, TIfcRepresentationContext)

TIfcGeometricRepresentationContext::TIfcGeometricRepresentationContext(TComponent *AOwner)
    : TIfcRepresentationContext(AOwner)
{
  // Sub-contexts derive from this class, so each of them gets a list of this kind as well, through
  // the same constructor.
  FHasSubContexts = std::make_unique<TIfcGeometricRepresentationSubContextList>();
}

TIfcGeometricRepresentationContext::~TIfcGeometricRepresentationContext() = default;

void TIfcGeometricRepresentationContext::Publish(TPublishedTable &T)
{
  // Uses a helper of its own and not IfcPublishInteger. It appears for this property alone, here
  // and in the sub-context.
  IfcPublishDimensionCount(T, "CoordinateSpaceDimension",
                           IfcField(&TIfcGeometricRepresentationContext::FCoordinateSpaceDimension));
  // The tolerance below which two points count as the same. With a precision of 0.001, points
  // 0.0005 apart are taken as one, so it has to be in the same length unit as the coordinates.
  IfcPublishSingle(T, "Precision", IfcField(&TIfcGeometricRepresentationContext::FPrecision));
  IfcPublishReference(T, "WorldCoordinateSystem",
                      IfcField(&TIfcGeometricRepresentationContext::FWorldCoordinateSystem));
  IfcPublishReference(T, "TrueNorth", IfcField(&TIfcGeometricRepresentationContext::FTrueNorth));
  IfcPublishContainer(T, "HasSubContexts", IfcField(&TIfcGeometricRepresentationContext::FHasSubContexts),
                      "TIfcGeometricRepresentationSubContextList", false);
  IfcPublishReference(T, "HasCoordinateOperation",
                      IfcField(&TIfcGeometricRepresentationContext::FHasCoordinateOperation));
}

// Narrows a parent context to one scale and view. It is a full geometric context by inheritance,
// so it can be used wherever one is expected.
ZELMAR_IFC_CLASS_INFO(TIfcGeometricRepresentationSubContext, TIfcGeometricRepresentationContext)

TIfcGeometricRepresentationSubContext::TIfcGeometricRepresentationSubContext(TComponent *AOwner)
    : TIfcGeometricRepresentationContext(AOwner)
{
}

TIfcGeometricRepresentationSubContext::~TIfcGeometricRepresentationSubContext() = default;

void TIfcGeometricRepresentationSubContext::Publish(TPublishedTable &T)
{
  // This name and the next three are also published by the base class. The three tables above
  // TIfcPersistent hold 17 entries but 13 different names, so code that merges them must decide
  // which entry counts when a name comes up twice.
  IfcPublishDimensionCount(T, "CoordinateSpaceDimension",
                           IfcField(&TIfcGeometricRepresentationSubContext::FCoordinateSpaceDimension));
  IfcPublishSingle(T, "Precision", IfcField(&TIfcGeometricRepresentationSubContext::FPrecision));
  IfcPublishReference(T, "WorldCoordinateSystem",
                      IfcField(&TIfcGeometricRepresentationSubContext::FWorldCoordinateSystem));
  IfcPublishReference(T, "TrueNorth", IfcField(&TIfcGeometricRepresentationSubContext::FTrueNorth));
  // The upward counterpart of HasSubContexts in the base class. Both ends have to be kept in
  // agreement when a sub-context is moved.
  IfcPublishReference(T, "ParentContext", IfcField(&TIfcGeometricRepresentationSubContext::FParentContext));
  IfcPublishSingle(T, "TargetScale", IfcField(&TIfcGeometricRepresentationSubContext::FTargetScale));
  IfcPublishEnum(T, "TargetView", IfcField(&TIfcGeometricRepresentationSubContext::FTargetView));
  IfcPublishString(T, "UserDefinedTargetView",
                   IfcField(&TIfcGeometricRepresentationSubContext::FUserDefinedTargetView));
}

ZELMAR_IFC_CLASS_INFO(TIfcGeometricRepresentationSubContext_Temp, TIfcGeometricRepresentationContext)

TIfcGeometricRepresentationSubContext_Temp::TIfcGeometricRepresentationSubContext_Temp(TComponent *AOwner)
    : TIfcGeometricRepresentationContext(AOwner)
{
}

TIfcGeometricRepresentationSubContext_Temp::~TIfcGeometricRepresentationSubContext_Temp() = default;

void TIfcGeometricRepresentationSubContext_Temp::Publish(TPublishedTable &) {}

// Base of what a representation can list in Items. It holds the links to a layer and to a style,
// so geometry and transformations alike can have both.
ZELMAR_IFC_CLASS_INFO(TIfcRepresentationItem, TIfcPersistent)

TIfcRepresentationItem::TIfcRepresentationItem(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcRepresentationItem::~TIfcRepresentationItem() = default;

void TIfcRepresentationItem::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "LayerAssignment", IfcField(&TIfcRepresentationItem::FLayerAssignment));
  IfcPublishReference(T, "StyledByItem", IfcField(&TIfcRepresentationItem::FStyledByItem));
}

// Describes a change of coordinates by axes, an origin and one scale factor. The 2D and 3D
// variants below reuse these entries and add what their dimension needs.
ZELMAR_IFC_CLASS_INFO(TIfcCartesianTransformationOperator, TIfcRepresentationItem)

TIfcCartesianTransformationOperator::TIfcCartesianTransformationOperator(TComponent *AOwner)
    : TIfcRepresentationItem(AOwner)
{
}

TIfcCartesianTransformationOperator::~TIfcCartesianTransformationOperator() = default;

void TIfcCartesianTransformationOperator::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "Axis1", IfcField(&TIfcCartesianTransformationOperator::FAxis1));
  IfcPublishReference(T, "Axis2", IfcField(&TIfcCartesianTransformationOperator::FAxis2));
  IfcPublishReference(T, "LocalOrigin", IfcField(&TIfcCartesianTransformationOperator::FLocalOrigin));
  // One factor for all directions in the uniform case: with a scale of 2 and an origin at (10, 0,
  // 0), a point at (1, 0, 0) ends up at (12, 0, 0) when the axes are not turned.
  IfcPublishSingle(T, "Scale", IfcField(&TIfcCartesianTransformationOperator::FScale));
}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianTransformationOperator2D, TIfcCartesianTransformationOperator)

TIfcCartesianTransformationOperator2D::TIfcCartesianTransformationOperator2D(TComponent *AOwner)
    : TIfcCartesianTransformationOperator(AOwner)
{
}

TIfcCartesianTransformationOperator2D::~TIfcCartesianTransformationOperator2D() = default;

void TIfcCartesianTransformationOperator2D::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianTransformationOperator2DnonUniform, TIfcCartesianTransformationOperator2D)

TIfcCartesianTransformationOperator2DnonUniform::TIfcCartesianTransformationOperator2DnonUniform(
    TComponent *AOwner)
    : TIfcCartesianTransformationOperator2D(AOwner)
{
}

TIfcCartesianTransformationOperator2DnonUniform::~TIfcCartesianTransformationOperator2DnonUniform() = default;

void TIfcCartesianTransformationOperator2DnonUniform::Publish(TPublishedTable &) {}

// The third axis is added at this level, so the 2D branch has no such property and code must check
// the class before asking for it.
ZELMAR_IFC_CLASS_INFO(TIfcCartesianTransformationOperator3D, TIfcCartesianTransformationOperator)

TIfcCartesianTransformationOperator3D::TIfcCartesianTransformationOperator3D(TComponent *AOwner)
    : TIfcCartesianTransformationOperator(AOwner)
{
}

TIfcCartesianTransformationOperator3D::~TIfcCartesianTransformationOperator3D() = default;

void TIfcCartesianTransformationOperator3D::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "Axis3", IfcField(&TIfcCartesianTransformationOperator3D::FAxis3));
}

// Extends the 3D operator with separate factors for the second and third axis. Nine properties
// result: two from the item, four from the general operator, Axis3 and the two added here.
ZELMAR_IFC_CLASS_INFO(TIfcCartesianTransformationOperator3DnonUniform, TIfcCartesianTransformationOperator3D)

TIfcCartesianTransformationOperator3DnonUniform::TIfcCartesianTransformationOperator3DnonUniform(
    TComponent *AOwner)
    : TIfcCartesianTransformationOperator3D(AOwner)
{
}

TIfcCartesianTransformationOperator3DnonUniform::~TIfcCartesianTransformationOperator3DnonUniform() = default;

void TIfcCartesianTransformationOperator3DnonUniform::Publish(TPublishedTable &T)
{
  // These complement the inherited Scale, which then applies to the first axis. A scale of 1 with
  // Scale2 at 2 stretches only along the second axis, and code that reads Scale alone would treat
  // the operator as uniform.
  IfcPublishSingle(T, "Scale2", IfcField(&TIfcCartesianTransformationOperator3DnonUniform::FScale2));
  IfcPublishSingle(T, "Scale3", IfcField(&TIfcCartesianTransformationOperator3DnonUniform::FScale3));
}

// Separates true geometry from other representation items. The transformation operators derive
// from TIfcRepresentationItem directly, so they do not pass as geometric items here.
ZELMAR_IFC_CLASS_INFO(TIfcGeometricRepresentationItem, TIfcRepresentationItem)

TIfcGeometricRepresentationItem::TIfcGeometricRepresentationItem(TComponent *AOwner)
    : TIfcRepresentationItem(AOwner)
{
}

TIfcGeometricRepresentationItem::~TIfcGeometricRepresentationItem() = default;

void TIfcGeometricRepresentationItem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAnnotationFillArea, TIfcGeometricRepresentationItem)

TIfcAnnotationFillArea::TIfcAnnotationFillArea(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcAnnotationFillArea::~TIfcAnnotationFillArea() = default;

void TIfcAnnotationFillArea::Publish(TPublishedTable &) {}

// Combines two bodies by an operator. An operand can be the result of another combination, so a
// tree of these objects has to be evaluated from the leaves up.
ZELMAR_IFC_CLASS_INFO(TIfcBooleanResult, TIfcGeometricRepresentationItem)

TIfcBooleanResult::TIfcBooleanResult(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcBooleanResult::~TIfcBooleanResult() = default;

void TIfcBooleanResult::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "Operator", IfcField(&TIfcBooleanResult::FOperator));
  // The order of the operands matters for a difference, which takes the second body away from the
  // first. Swapping them is harmless only for a union or an intersection.
  IfcPublishReference(T, "FirstOperand", IfcField(&TIfcBooleanResult::FFirstOperand));
  IfcPublishReference(T, "SecondOperand", IfcField(&TIfcBooleanResult::FSecondOperand));
}

ZELMAR_IFC_CLASS_INFO(TIfcBooleanClippingResult, TIfcBooleanResult)

TIfcBooleanClippingResult::TIfcBooleanClippingResult(TComponent *AOwner) : TIfcBooleanResult(AOwner) {}

TIfcBooleanClippingResult::~TIfcBooleanClippingResult() = default;

void TIfcBooleanClippingResult::Publish(TPublishedTable &) {}

// A box given by one corner and three lengths along the axes. With the corner at (1, 2, 3) and
// lengths 4, 5 and 6, the opposite corner is at (5, 7, 9).
ZELMAR_IFC_CLASS_INFO(TIfcBoundingBox, TIfcGeometricRepresentationItem)

TIfcBoundingBox::TIfcBoundingBox(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcBoundingBox::~TIfcBoundingBox() = default;

void TIfcBoundingBox::Publish(TPublishedTable &T)
{
  // The corner is a link to a point object, while the lengths are values in this object. An empty
  // corner leaves the box with a size but no location.
  IfcPublishReference(T, "Corner", IfcField(&TIfcBoundingBox::FCorner));
  IfcPublishSingle(T, "XDim", IfcField(&TIfcBoundingBox::FXDim));
  IfcPublishSingle(T, "YDim", IfcField(&TIfcBoundingBox::FYDim));
  IfcPublishSingle(T, "ZDim", IfcField(&TIfcBoundingBox::FZDim));
}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianPointList_Spec, TIfcGeometricRepresentationItem)

TIfcCartesianPointList_Spec::TIfcCartesianPointList_Spec(TComponent *AOwner)
    : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcCartesianPointList_Spec::~TIfcCartesianPointList_Spec() = default;

void TIfcCartesianPointList_Spec::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianPointList2D, TIfcCartesianPointList_Spec)

TIfcCartesianPointList2D::TIfcCartesianPointList2D(TComponent *AOwner) : TIfcCartesianPointList_Spec(AOwner)
{
  // Coordinates are kept as plain vectors in one list and not as an entity per point. Other
  // objects refer to a point by its place in the list, so inserting or removing one shifts the
  // later points.
  FCoordList = std::make_unique<TVector2List>();
  // Tags belong to points by position, the first tag to the first coordinate. The two lists are
  // separate objects, so a change to one needs the same change in the other to keep them aligned.
  FTagList = std::make_unique<TZelmarStringList>();
}

TIfcCartesianPointList2D::~TIfcCartesianPointList2D() = default;

void TIfcCartesianPointList2D::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "CoordList", IfcField(&TIfcCartesianPointList2D::FCoordList), "TVector2List", false);
  IfcPublishContainer(T, "TagList", IfcField(&TIfcCartesianPointList2D::FTagList), "TZelmarStringList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianPointList3D, TIfcCartesianPointList_Spec)

TIfcCartesianPointList3D::TIfcCartesianPointList3D(TComponent *AOwner) : TIfcCartesianPointList_Spec(AOwner)
{
  // Same name as in the 2D list, but the items have three components and the type text in Publish
  // differs accordingly. The field is declared per class and not in the common base, so code
  // holding only the base type can't reach the coordinates.
  FCoordList = std::make_unique<TVector3List>();
  FTagList = std::make_unique<TZelmarStringList>();
}

TIfcCartesianPointList3D::~TIfcCartesianPointList3D() = default;

void TIfcCartesianPointList3D::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "CoordList", IfcField(&TIfcCartesianPointList3D::FCoordList), "TVector3List", false);
  IfcPublishContainer(T, "TagList", IfcField(&TIfcCartesianPointList3D::FTagList), "TZelmarStringList",
                      false);
}

// Base of the block, pyramid, cone, cylinder and sphere. They are siblings, so a solid's kind is
// known from its class, and their shared published entries, LayerAssignment and StyledByItem, come
// from TIfcRepresentationItem.
ZELMAR_IFC_CLASS_INFO(TIfcCsgPrimitive3D, TIfcGeometricRepresentationItem)

TIfcCsgPrimitive3D::TIfcCsgPrimitive3D(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcCsgPrimitive3D::~TIfcCsgPrimitive3D() = default;

void TIfcCsgPrimitive3D::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBlock, TIfcCsgPrimitive3D)

TIfcBlock::TIfcBlock(TComponent *AOwner) : TIfcCsgPrimitive3D(AOwner) {}

TIfcBlock::~TIfcBlock() = default;

void TIfcBlock::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRectangularPyramid, TIfcCsgPrimitive3D)

TIfcRectangularPyramid::TIfcRectangularPyramid(TComponent *AOwner) : TIfcCsgPrimitive3D(AOwner) {}

TIfcRectangularPyramid::~TIfcRectangularPyramid() = default;

void TIfcRectangularPyramid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRightCircularCone, TIfcCsgPrimitive3D)

TIfcRightCircularCone::TIfcRightCircularCone(TComponent *AOwner) : TIfcCsgPrimitive3D(AOwner) {}

TIfcRightCircularCone::~TIfcRightCircularCone() = default;

void TIfcRightCircularCone::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRightCircularCylinder, TIfcCsgPrimitive3D)

TIfcRightCircularCylinder::TIfcRightCircularCylinder(TComponent *AOwner) : TIfcCsgPrimitive3D(AOwner) {}

TIfcRightCircularCylinder::~TIfcRightCircularCylinder() = default;

void TIfcRightCircularCylinder::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSphere, TIfcCsgPrimitive3D)

TIfcSphere::TIfcSphere(TComponent *AOwner) : TIfcCsgPrimitive3D(AOwner) {}

TIfcSphere::~TIfcSphere() = default;

void TIfcSphere::Publish(TPublishedTable &) {}

} // namespace zelmar
