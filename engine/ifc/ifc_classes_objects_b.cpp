// Generated class definitions: constructors, destructors and property tables.

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_publish.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

// Builds part of a class tree that mirrors entities of the IFC building schema: structural items,
// resources, type objects, property definitions and relationships. For each class, a macro names
// the class and its direct base, the constructor passes the owner up the chain and creates the
// list fields, and the defaulted destructor releases them. Publish then records field descriptions
// in a TPublishedTable, using member pointers and name strings, so it reads no object's values. No
// Publish here calls its base version. The macro's base and the constructor's base must agree when
// a class is moved.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralSurfaceReaction, TIfcStructuralReaction)

TIfcStructuralSurfaceReaction::TIfcStructuralSurfaceReaction(TComponent *AOwner)
    : TIfcStructuralReaction(AOwner)
{
}

// Defaulting the destructor here, outside the class body, places its code where the included list
// headers are in view. That matters for classes with lists held through make_unique results,
// because deleting such a list needs its complete type, which make_unique in the constructors also
// needs.
TIfcStructuralSurfaceReaction::~TIfcStructuralSurfaceReaction() = default;

// The parameter is unnamed because this class adds no entries, which avoids an unused-parameter
// warning. The empty body still has to exist: the class declares its own Publish, and removing the
// definition would leave that declaration with nothing to link to.
void TIfcStructuralSurfaceReaction::Publish(TPublishedTable &) {}

// Common base of the connection and member branches that follow. A field added at this level
// reaches both branches, and its entry belongs in this class's Publish, since the Publish methods
// of the derived classes do not call this one.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralItem, TIfcProduct)

TIfcStructuralItem::TIfcStructuralItem(TComponent *AOwner) : TIfcProduct(AOwner) {}

TIfcStructuralItem::~TIfcStructuralItem() = default;

void TIfcStructuralItem::Publish(TPublishedTable &) {}

// Curve, point and surface connections are siblings under this class. None derives from another,
// so code that handles all three has to work through this type, not through one of the leaves.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralConnection, TIfcStructuralItem)

TIfcStructuralConnection::TIfcStructuralConnection(TComponent *AOwner) : TIfcStructuralItem(AOwner) {}

TIfcStructuralConnection::~TIfcStructuralConnection() = default;

void TIfcStructuralConnection::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralCurveConnection, TIfcStructuralConnection)

TIfcStructuralCurveConnection::TIfcStructuralCurveConnection(TComponent *AOwner)
    : TIfcStructuralConnection(AOwner)
{
}

TIfcStructuralCurveConnection::~TIfcStructuralCurveConnection() = default;

void TIfcStructuralCurveConnection::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralPointConnection, TIfcStructuralConnection)

TIfcStructuralPointConnection::TIfcStructuralPointConnection(TComponent *AOwner)
    : TIfcStructuralConnection(AOwner)
{
}

TIfcStructuralPointConnection::~TIfcStructuralPointConnection() = default;

void TIfcStructuralPointConnection::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralSurfaceConnection, TIfcStructuralConnection)

TIfcStructuralSurfaceConnection::TIfcStructuralSurfaceConnection(TComponent *AOwner)
    : TIfcStructuralConnection(AOwner)
{
}

TIfcStructuralSurfaceConnection::~TIfcStructuralSurfaceConnection() = default;

void TIfcStructuralSurfaceConnection::Publish(TPublishedTable &) {}

// Second branch under TIfcStructuralItem. It splits into curve and surface members, and each of
// those has one further derived class for the varying form.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralMember, TIfcStructuralItem)

TIfcStructuralMember::TIfcStructuralMember(TComponent *AOwner) : TIfcStructuralItem(AOwner) {}

TIfcStructuralMember::~TIfcStructuralMember() = default;

void TIfcStructuralMember::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralCurveMember, TIfcStructuralMember)

TIfcStructuralCurveMember::TIfcStructuralCurveMember(TComponent *AOwner) : TIfcStructuralMember(AOwner) {}

TIfcStructuralCurveMember::~TIfcStructuralCurveMember() = default;

void TIfcStructuralCurveMember::Publish(TPublishedTable &) {}

// Construction runs from the base down. For this class the owner passes through
// TIfcStructuralCurveMember, TIfcStructuralMember and TIfcStructuralItem to TIfcProduct, whose
// constructor finishes first; the bodies then complete in the opposite order, ending here.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralCurveMemberVarying, TIfcStructuralCurveMember)

TIfcStructuralCurveMemberVarying::TIfcStructuralCurveMemberVarying(TComponent *AOwner)
    : TIfcStructuralCurveMember(AOwner)
{
}

TIfcStructuralCurveMemberVarying::~TIfcStructuralCurveMemberVarying() = default;

void TIfcStructuralCurveMemberVarying::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralSurfaceMember, TIfcStructuralMember)

TIfcStructuralSurfaceMember::TIfcStructuralSurfaceMember(TComponent *AOwner) : TIfcStructuralMember(AOwner) {}

TIfcStructuralSurfaceMember::~TIfcStructuralSurfaceMember() = default;

void TIfcStructuralSurfaceMember::Publish(TPublishedTable &) {}

// An instance is also a TIfcStructuralSurfaceMember. A chain of type tests has to check this class
// before its base, because a test for the base first would match both kinds and hide the varying
// one.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralSurfaceMemberVarying, TIfcStructuralSurfaceMember)

TIfcStructuralSurfaceMemberVarying::TIfcStructuralSurfaceMemberVarying(TComponent *AOwner)
    : TIfcStructuralSurfaceMember(AOwner)
{
}

TIfcStructuralSurfaceMemberVarying::~TIfcStructuralSurfaceMemberVarying() = default;

void TIfcStructuralSurfaceMemberVarying::Publish(TPublishedTable &) {}

// Occurrence side of the resource classes, based on TIfcObject. The similarly named
// TIfcTypeResource further down hangs from TIfcTypeObject instead, so the two trees do not share
// the lists that TIfcTypeObject creates.
ZELMAR_IFC_CLASS_INFO(TIfcResource, TIfcObject)

TIfcResource::TIfcResource(TComponent *AOwner) : TIfcObject(AOwner) {}

TIfcResource::~TIfcResource() = default;

void TIfcResource::Publish(TPublishedTable &) {}

// Six concrete resource kinds derive from this class. The same six names return with a Type suffix
// under TIfcConstructionResourceType, but no C++ inheritance ties a resource to its type class, so
// a change to one side does not carry over to the other.
ZELMAR_IFC_CLASS_INFO(TIfcConstructionResource, TIfcResource)

TIfcConstructionResource::TIfcConstructionResource(TComponent *AOwner) : TIfcResource(AOwner) {}

TIfcConstructionResource::~TIfcConstructionResource() = default;

void TIfcConstructionResource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConstructionEquipmentResource, TIfcConstructionResource)

TIfcConstructionEquipmentResource::TIfcConstructionEquipmentResource(TComponent *AOwner)
    : TIfcConstructionResource(AOwner)
{
}

TIfcConstructionEquipmentResource::~TIfcConstructionEquipmentResource() = default;

void TIfcConstructionEquipmentResource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConstructionMaterialResource, TIfcConstructionResource)

TIfcConstructionMaterialResource::TIfcConstructionMaterialResource(TComponent *AOwner)
    : TIfcConstructionResource(AOwner)
{
}

TIfcConstructionMaterialResource::~TIfcConstructionMaterialResource() = default;

void TIfcConstructionMaterialResource::Publish(TPublishedTable &) {}

// The word Product in the name does not place this class under TIfcProduct. Its chain is
// TIfcConstructionResource, TIfcResource, TIfcObject, so a function taking a TIfcResource pointer
// accepts it.
ZELMAR_IFC_CLASS_INFO(TIfcConstructionProductResource, TIfcConstructionResource)

TIfcConstructionProductResource::TIfcConstructionProductResource(TComponent *AOwner)
    : TIfcConstructionResource(AOwner)
{
}

TIfcConstructionProductResource::~TIfcConstructionProductResource() = default;

void TIfcConstructionProductResource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCrewResource, TIfcConstructionResource)

TIfcCrewResource::TIfcCrewResource(TComponent *AOwner) : TIfcConstructionResource(AOwner) {}

TIfcCrewResource::~TIfcCrewResource() = default;

void TIfcCrewResource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLaborResource, TIfcConstructionResource)

TIfcLaborResource::TIfcLaborResource(TComponent *AOwner) : TIfcConstructionResource(AOwner) {}

TIfcLaborResource::~TIfcLaborResource() = default;

void TIfcLaborResource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSubContractResource, TIfcConstructionResource)

TIfcSubContractResource::TIfcSubContractResource(TComponent *AOwner) : TIfcConstructionResource(AOwner) {}

TIfcSubContractResource::~TIfcSubContractResource() = default;

void TIfcSubContractResource::Publish(TPublishedTable &) {}

// Root of the type side of the tree, with process, product and resource branches below it. The two
// lists created in its constructor therefore exist in every class derived from it, from
// TIfcTaskType to TIfcCrewResourceType, with no further work in those constructors.
ZELMAR_IFC_CLASS_INFO(TIfcTypeObject, TIfcObjectDefinition)

TIfcTypeObject::TIfcTypeObject(TComponent *AOwner) : TIfcObjectDefinition(AOwner)
{
  // Starts as an empty list, so later code can reach it without first checking for a missing
  // object. Only the list is created, not any property set; this matters because
  // TIfcPropertySetDefinition in turn holds a list of type objects, and creating items on both
  // sides would never end.
  FHasPropertySets = std::make_unique<TIfcGenericList<TIfcPropertySetDefinition>>();
  // Holds the TIfcRelDefinesByType relationships in which this object is the relating type. It is
  // the far end of TIfcRelDefinesByType::FRelatingType, and creating the list here does not
  // connect the two ends.
  FTypes = std::make_unique<TIfcRelDefinesByTypeList>();
}

// Releases FHasPropertySets and FTypes through their smart pointers, so no explicit delete is
// needed. For a derived type object this runs after the derived part is destroyed, which means the
// base lists are still present while a derived destructor executes.
TIfcTypeObject::~TIfcTypeObject() = default;

void TIfcTypeObject::Publish(TPublishedTable &T)
{
  // The published name is the field name without its leading F, a convention the calls here share.
  // The compiler checks the member pointer but not the string: renaming the field breaks the
  // build, while a mistyped string would go through and change the published name.
  IfcPublishString(T, "ApplicableOccurrence", IfcField(&TIfcTypeObject::FApplicableOccurrence));
  // The type-name string says TObjectList although the C++ field is a TIfcGenericList of the same
  // element type. The two names differ on purpose of content, not by position: the string is plain
  // data passed to the table, so copying the C++ template name into it would change what is
  // recorded.
  IfcPublishContainer(T, "HasPropertySets", IfcField(&TIfcTypeObject::FHasPropertySets),
                      "TObjectList<TIfcPropertySetDefinition>", false);
  // For a dedicated list class the string equals the C++ class name, in contrast to the generic
  // list in the call above. When the field's list class changes, this string has to be updated by
  // hand.
  IfcPublishContainer(T, "Types", IfcField(&TIfcTypeObject::FTypes), "TIfcRelDefinesByTypeList", false);
}

// Groups event, procedure and task types. None of these adds a list or a published entry, so the
// instances differ from each other by class alone as far as the constructors and tables show.
ZELMAR_IFC_CLASS_INFO(TIfcTypeProcess, TIfcTypeObject)

TIfcTypeProcess::TIfcTypeProcess(TComponent *AOwner) : TIfcTypeObject(AOwner) {}

TIfcTypeProcess::~TIfcTypeProcess() = default;

void TIfcTypeProcess::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEventType, TIfcTypeProcess)

TIfcEventType::TIfcEventType(TComponent *AOwner) : TIfcTypeProcess(AOwner) {}

TIfcEventType::~TIfcEventType() = default;

void TIfcEventType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProcedureType, TIfcTypeProcess)

TIfcProcedureType::TIfcProcedureType(TComponent *AOwner) : TIfcTypeProcess(AOwner) {}

TIfcProcedureType::~TIfcProcedureType() = default;

void TIfcProcedureType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTaskType, TIfcTypeProcess)

TIfcTaskType::TIfcTaskType(TComponent *AOwner) : TIfcTypeProcess(AOwner) {}

TIfcTaskType::~TIfcTaskType() = default;

void TIfcTaskType::Publish(TPublishedTable &) {}

// The direct base is TIfcTypeObject, not TIfcProduct: this is the type side of products. Element
// types and spatial element types both descend from here and so share the representation maps and
// the tag.
ZELMAR_IFC_CLASS_INFO(TIfcTypeProduct, TIfcTypeObject)

TIfcTypeProduct::TIfcTypeProduct(TComponent *AOwner) : TIfcTypeObject(AOwner)
{
  // Created after the two lists of TIfcTypeObject, because the base constructor has already
  // finished when this body runs. Constructing a TIfcWallType, for example, makes
  // FHasPropertySets, then FTypes, then FRepresentationMaps, and the levels below add no list.
  FRepresentationMaps = std::make_unique<TIfcGenericList<TIfcRepresentationMap>>();
}

TIfcTypeProduct::~TIfcTypeProduct() = default;

// Adds the two entries that belong to this level. HasPropertySets, Types and ApplicableOccurrence
// are not repeated here; they come from TIfcTypeObject::Publish, which this method does not call.
void TIfcTypeProduct::Publish(TPublishedTable &T)
{
  // The name string again uses TObjectList for a generic list field. Its element name has to
  // follow the template argument used in the constructor, here TIfcRepresentationMap, since
  // nothing compares the two.
  IfcPublishContainer(T, "RepresentationMaps", IfcField(&TIfcTypeProduct::FRepresentationMaps),
                      "TObjectList<TIfcRepresentationMap>", false);
  IfcPublishString(T, "Tag", IfcField(&TIfcTypeProduct::FTag));
}

// Base of the built, civil, distribution, assembly, component, furnishing, geographic and
// transportation types. Spatial element types are not among them; they branch off one level
// higher, at TIfcTypeProduct.
ZELMAR_IFC_CLASS_INFO(TIfcElementType, TIfcTypeProduct)

TIfcElementType::TIfcElementType(TComponent *AOwner) : TIfcTypeProduct(AOwner) {}

TIfcElementType::~TIfcElementType() = default;

void TIfcElementType::Publish(TPublishedTable &T)
{
  // The ElementType name is published again by TIfcDistributionControlElementType,
  // TIfcFlowTerminalType and TIfcElementComponentType, all of which descend from this class. A
  // change to the name or to the kind of value has to be made in all four places to stay uniform.
  IfcPublishString(T, "ElementType", IfcField(&TIfcElementType::FElementType));
}

// Shared parent of the building part types. It publishes no PredefinedType of its own: six of its
// direct children, namely beam, building element proxy, door, slab, wall and window, each publish
// one from their own Publish.
ZELMAR_IFC_CLASS_INFO(TIfcBuiltElementType, TIfcElementType)

TIfcBuiltElementType::TIfcBuiltElementType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcBuiltElementType::~TIfcBuiltElementType() = default;

void TIfcBuiltElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBeamType, TIfcBuiltElementType)

TIfcBeamType::TIfcBeamType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcBeamType::~TIfcBeamType() = default;

// Records a single entry. The rest of a beam type's properties belong to the levels above:
// ElementType to TIfcElementType, Tag and RepresentationMaps to TIfcTypeProduct, and the property
// set and relationship lists to TIfcTypeObject.
void TIfcBeamType::Publish(TPublishedTable &T)
{
  // The member pointer is qualified with this class, although other classes have a field of the
  // same name. Copying the line into another class means changing the qualifier too, or the entry
  // would point at the wrong class's field.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBeamType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcBearingType, TIfcBuiltElementType)

TIfcBearingType::TIfcBearingType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcBearingType::~TIfcBearingType() = default;

void TIfcBearingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingElementProxyType, TIfcBuiltElementType)

TIfcBuildingElementProxyType::TIfcBuildingElementProxyType(TComponent *AOwner) : TIfcBuiltElementType(AOwner)
{
}

TIfcBuildingElementProxyType::~TIfcBuildingElementProxyType() = default;

void TIfcBuildingElementProxyType::Publish(TPublishedTable &T)
{
  // Uses the same published name as the beam, slab and wall types, but through this class's own
  // field. Code that looks up PredefinedType by name gets an entry per class, not one shared by
  // all built element types.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBuildingElementProxyType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcChimneyType, TIfcBuiltElementType)

TIfcChimneyType::TIfcChimneyType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcChimneyType::~TIfcChimneyType() = default;

void TIfcChimneyType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcColumnType, TIfcBuiltElementType)

TIfcColumnType::TIfcColumnType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcColumnType::~TIfcColumnType() = default;

// Unlike the beam type, a column type adds no PredefinedType entry. Code that walks the tables
// cannot assume that each built element type has one.
void TIfcColumnType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCourseType, TIfcBuiltElementType)

TIfcCourseType::TIfcCourseType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcCourseType::~TIfcCourseType() = default;

void TIfcCourseType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCoveringType, TIfcBuiltElementType)

TIfcCoveringType::TIfcCoveringType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcCoveringType::~TIfcCoveringType() = default;

void TIfcCoveringType::Publish(TPublishedTable &) {}

// The base is TIfcBuiltElementType, not TIfcWallType. A dynamic_cast or type test for TIfcWallType
// therefore does not match a curtain wall type, and code meant for both has to name both.
ZELMAR_IFC_CLASS_INFO(TIfcCurtainWallType, TIfcBuiltElementType)

TIfcCurtainWallType::TIfcCurtainWallType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcCurtainWallType::~TIfcCurtainWallType() = default;

void TIfcCurtainWallType::Publish(TPublishedTable &) {}

// Adds one level between the built element types and the caisson and pile types, so those two can
// be handled together. TIfcFootingType is not part of this group; it derives directly from
// TIfcBuiltElementType.
ZELMAR_IFC_CLASS_INFO(TIfcDeepFoundationType, TIfcBuiltElementType)

TIfcDeepFoundationType::TIfcDeepFoundationType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcDeepFoundationType::~TIfcDeepFoundationType() = default;

void TIfcDeepFoundationType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCaissonFoundationType, TIfcDeepFoundationType)

TIfcCaissonFoundationType::TIfcCaissonFoundationType(TComponent *AOwner) : TIfcDeepFoundationType(AOwner) {}

TIfcCaissonFoundationType::~TIfcCaissonFoundationType() = default;

void TIfcCaissonFoundationType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPileType, TIfcDeepFoundationType)

TIfcPileType::TIfcPileType(TComponent *AOwner) : TIfcDeepFoundationType(AOwner) {}

TIfcPileType::~TIfcPileType() = default;

void TIfcPileType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDoorType, TIfcBuiltElementType)

TIfcDoorType::TIfcDoorType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcDoorType::~TIfcDoorType() = default;

// Publishes the door-specific values with three kinds of helper: enum, boolean and string. Each
// helper has to fit the field's type, so changing a field from an enum to a string, for example,
// means changing the call as well as the declaration.
void TIfcDoorType::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcDoorType::FPredefinedType));
  // OperationType is separate from PredefinedType, so a door type carries two enum values side by
  // side. Neither is assigned in the constructor; a starting value has to come from the field
  // declarations.
  IfcPublishEnum(T, "OperationType", IfcField(&TIfcDoorType::FOperationType));
  IfcPublishBoolean(T, "ParameterTakesPrecedence", IfcField(&TIfcDoorType::FParameterTakesPrecedence), false);
  // Text companion of OperationType. Nothing in this class ties the two together, so setting this
  // string does not change the enum, and setting the enum does not clear the string.
  IfcPublishString(T, "UserDefinedOperationType", IfcField(&TIfcDoorType::FUserDefinedOperationType));
}

ZELMAR_IFC_CLASS_INFO(TIfcFootingType, TIfcBuiltElementType)

TIfcFootingType::TIfcFootingType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcFootingType::~TIfcFootingType() = default;

void TIfcFootingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcKerbType, TIfcBuiltElementType)

TIfcKerbType::TIfcKerbType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcKerbType::~TIfcKerbType() = default;

void TIfcKerbType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMemberType, TIfcBuiltElementType)

TIfcMemberType::TIfcMemberType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcMemberType::~TIfcMemberType() = default;

void TIfcMemberType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMooringDeviceType, TIfcBuiltElementType)

TIfcMooringDeviceType::TIfcMooringDeviceType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcMooringDeviceType::~TIfcMooringDeviceType() = default;

void TIfcMooringDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcNavigationElementType, TIfcBuiltElementType)

TIfcNavigationElementType::TIfcNavigationElementType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcNavigationElementType::~TIfcNavigationElementType() = default;

void TIfcNavigationElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPavementType, TIfcBuiltElementType)

TIfcPavementType::TIfcPavementType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcPavementType::~TIfcPavementType() = default;

void TIfcPavementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPlateType, TIfcBuiltElementType)

TIfcPlateType::TIfcPlateType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcPlateType::~TIfcPlateType() = default;

void TIfcPlateType::Publish(TPublishedTable &) {}

// Not to be confused with TIfcRailingType, which follows. They are siblings under
// TIfcBuiltElementType, and neither can stand in for the other through a pointer.
ZELMAR_IFC_CLASS_INFO(TIfcRailType, TIfcBuiltElementType)

TIfcRailType::TIfcRailType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcRailType::~TIfcRailType() = default;

void TIfcRailType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRailingType, TIfcBuiltElementType)

TIfcRailingType::TIfcRailingType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcRailingType::~TIfcRailingType() = default;

void TIfcRailingType::Publish(TPublishedTable &) {}

// A ramp flight type and a ramp type are siblings, with no inheritance between them. The same
// holds for stair flight and stair types further down, so a test for the whole does not match the
// flight.
ZELMAR_IFC_CLASS_INFO(TIfcRampFlightType, TIfcBuiltElementType)

TIfcRampFlightType::TIfcRampFlightType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcRampFlightType::~TIfcRampFlightType() = default;

void TIfcRampFlightType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRampType, TIfcBuiltElementType)

TIfcRampType::TIfcRampType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcRampType::~TIfcRampType() = default;

void TIfcRampType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRoofType, TIfcBuiltElementType)

TIfcRoofType::TIfcRoofType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcRoofType::~TIfcRoofType() = default;

void TIfcRoofType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcShadingDeviceType, TIfcBuiltElementType)

TIfcShadingDeviceType::TIfcShadingDeviceType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcShadingDeviceType::~TIfcShadingDeviceType() = default;

void TIfcShadingDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSlabType, TIfcBuiltElementType)

TIfcSlabType::TIfcSlabType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcSlabType::~TIfcSlabType() = default;

void TIfcSlabType::Publish(TPublishedTable &T)
{
  // Same name and helper as in the beam and wall types, with the slab's own field behind it. A
  // value read for one class should not be taken as a value of another class's enum on the
  // strength of the shared name.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSlabType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcStairFlightType, TIfcBuiltElementType)

TIfcStairFlightType::TIfcStairFlightType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcStairFlightType::~TIfcStairFlightType() = default;

void TIfcStairFlightType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStairType, TIfcBuiltElementType)

TIfcStairType::TIfcStairType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcStairType::~TIfcStairType() = default;

void TIfcStairType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTrackElementType, TIfcBuiltElementType)

TIfcTrackElementType::TIfcTrackElementType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcTrackElementType::~TIfcTrackElementType() = default;

void TIfcTrackElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWallType, TIfcBuiltElementType)

TIfcWallType::TIfcWallType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcWallType::~TIfcWallType() = default;

// The only entry added at this level is the enum. Creating a wall type still gives it three lists
// from its ancestors, so an almost empty table here does not mean an almost empty object.
void TIfcWallType::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcWallType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcWindowType, TIfcBuiltElementType)

TIfcWindowType::TIfcWindowType(TComponent *AOwner) : TIfcBuiltElementType(AOwner) {}

TIfcWindowType::~TIfcWindowType() = default;

// Has the same shape as the door type: two enums, a boolean and a string, with partitioning taking
// the place of operation. The two classes share no base below TIfcBuiltElementType that holds
// these fields, so a change to one is not picked up by the other.
void TIfcWindowType::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcWindowType::FPredefinedType));
  IfcPublishEnum(T, "PartitioningType", IfcField(&TIfcWindowType::FPartitioningType));
  // Published under the same name as the door's boolean, but from the window's own field. Code
  // that finds ParameterTakesPrecedence by name has to expect it in both classes.
  IfcPublishBoolean(T, "ParameterTakesPrecedence", IfcField(&TIfcWindowType::FParameterTakesPrecedence),
                    false);
  // Text companion of PartitioningType, as UserDefinedOperationType is for doors. No code in this
  // class keeps the string and the enum consistent, so that is left to whoever assigns them.
  IfcPublishString(T, "UserDefinedPartitioningType", IfcField(&TIfcWindowType::FUserDefinedPartitioningType));
}

ZELMAR_IFC_CLASS_INFO(TIfcCivilElementType, TIfcElementType)

TIfcCivilElementType::TIfcCivilElementType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcCivilElementType::~TIfcCivilElementType() = default;

void TIfcCivilElementType::Publish(TPublishedTable &) {}

// The direct base is TIfcElementType, not TIfcDistributionElementType, in spite of the similar
// names. A type test for TIfcDistributionElementType does not match actuator, sensor or controller
// types, so code covering all distribution equipment has to test for both branches.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionControlElementType, TIfcElementType)

TIfcDistributionControlElementType::TIfcDistributionControlElementType(TComponent *AOwner)
    : TIfcElementType(AOwner)
{
}

TIfcDistributionControlElementType::~TIfcDistributionControlElementType() = default;

void TIfcDistributionControlElementType::Publish(TPublishedTable &T)
{
  // The same property name is also published by TIfcElementType, one level up. If entries of both
  // levels are gathered into one view, the name turns up at two levels of the chain.
  IfcPublishString(T, "ElementType", IfcField(&TIfcDistributionControlElementType::FElementType));
}

ZELMAR_IFC_CLASS_INFO(TIfcActuatorType, TIfcDistributionControlElementType)

TIfcActuatorType::TIfcActuatorType(TComponent *AOwner) : TIfcDistributionControlElementType(AOwner) {}

TIfcActuatorType::~TIfcActuatorType() = default;

void TIfcActuatorType::Publish(TPublishedTable &T)
{
  // The actuator type is the one class under TIfcDistributionControlElementType with an entry of
  // its own. Its siblings for alarms, controllers, flow instruments, tripping units, sensors and
  // unitary control have empty Publish methods.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcActuatorType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcAlarmType, TIfcDistributionControlElementType)

TIfcAlarmType::TIfcAlarmType(TComponent *AOwner) : TIfcDistributionControlElementType(AOwner) {}

TIfcAlarmType::~TIfcAlarmType() = default;

void TIfcAlarmType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcControllerType, TIfcDistributionControlElementType)

TIfcControllerType::TIfcControllerType(TComponent *AOwner) : TIfcDistributionControlElementType(AOwner) {}

TIfcControllerType::~TIfcControllerType() = default;

void TIfcControllerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFlowInstrumentType, TIfcDistributionControlElementType)

TIfcFlowInstrumentType::TIfcFlowInstrumentType(TComponent *AOwner)
    : TIfcDistributionControlElementType(AOwner)
{
}

TIfcFlowInstrumentType::~TIfcFlowInstrumentType() = default;

void TIfcFlowInstrumentType::Publish(TPublishedTable &) {}

// Belongs to the control branch, while TIfcProtectiveDeviceType sits under TIfcFlowControllerType.
// The tripping unit and the device it is named after therefore meet only at TIfcElementType or
// above.
ZELMAR_IFC_CLASS_INFO(TIfcProtectiveDeviceTrippingUnitType, TIfcDistributionControlElementType)

TIfcProtectiveDeviceTrippingUnitType::TIfcProtectiveDeviceTrippingUnitType(TComponent *AOwner)
    : TIfcDistributionControlElementType(AOwner)
{
}

TIfcProtectiveDeviceTrippingUnitType::~TIfcProtectiveDeviceTrippingUnitType() = default;

void TIfcProtectiveDeviceTrippingUnitType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSensorType, TIfcDistributionControlElementType)

TIfcSensorType::TIfcSensorType(TComponent *AOwner) : TIfcDistributionControlElementType(AOwner) {}

TIfcSensorType::~TIfcSensorType() = default;

void TIfcSensorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUnitaryControlElementType, TIfcDistributionControlElementType)

TIfcUnitaryControlElementType::TIfcUnitaryControlElementType(TComponent *AOwner)
    : TIfcDistributionControlElementType(AOwner)
{
}

TIfcUnitaryControlElementType::~TIfcUnitaryControlElementType() = default;

void TIfcUnitaryControlElementType::Publish(TPublishedTable &) {}

// Has a single direct child here, TIfcDistributionFlowElementType. The control element types do
// not pass through this level, so a field added here would reach the flow side alone.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionElementType, TIfcElementType)

TIfcDistributionElementType::TIfcDistributionElementType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcDistributionElementType::~TIfcDistributionElementType() = default;

void TIfcDistributionElementType::Publish(TPublishedTable &) {}

// Nine classes derive directly from this one: chamber, energy conversion, controller, fitting,
// moving device, segment, storage, terminal and treatment. All but the chamber have further
// derived classes of their own.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionFlowElementType, TIfcDistributionElementType)

TIfcDistributionFlowElementType::TIfcDistributionFlowElementType(TComponent *AOwner)
    : TIfcDistributionElementType(AOwner)
{
}

TIfcDistributionFlowElementType::~TIfcDistributionFlowElementType() = default;

void TIfcDistributionFlowElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionChamberElementType, TIfcDistributionFlowElementType)

TIfcDistributionChamberElementType::TIfcDistributionChamberElementType(TComponent *AOwner)
    : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcDistributionChamberElementType::~TIfcDistributionChamberElementType() = default;

void TIfcDistributionChamberElementType::Publish(TPublishedTable &) {}

// Largest group among the flow elements. The boiler type is its one member with a published entry;
// chillers, coils, motors and the others add nothing to the table at their own level.
ZELMAR_IFC_CLASS_INFO(TIfcEnergyConversionDeviceType, TIfcDistributionFlowElementType)

TIfcEnergyConversionDeviceType::TIfcEnergyConversionDeviceType(TComponent *AOwner)
    : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcEnergyConversionDeviceType::~TIfcEnergyConversionDeviceType() = default;

void TIfcEnergyConversionDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAirToAirHeatRecoveryType, TIfcEnergyConversionDeviceType)

TIfcAirToAirHeatRecoveryType::TIfcAirToAirHeatRecoveryType(TComponent *AOwner)
    : TIfcEnergyConversionDeviceType(AOwner)
{
}

TIfcAirToAirHeatRecoveryType::~TIfcAirToAirHeatRecoveryType() = default;

void TIfcAirToAirHeatRecoveryType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoilerType, TIfcEnergyConversionDeviceType)

TIfcBoilerType::TIfcBoilerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcBoilerType::~TIfcBoilerType() = default;

void TIfcBoilerType::Publish(TPublishedTable &T)
{
  // A boiler type is seven levels below TIfcTypeObject, counting energy conversion, flow,
  // distribution, element and product types on the way, yet this single call is its whole
  // contribution. The entries between here and the root come from TIfcElementType, TIfcTypeProduct
  // and TIfcTypeObject.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBoilerType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcBurnerType, TIfcEnergyConversionDeviceType)

TIfcBurnerType::TIfcBurnerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcBurnerType::~TIfcBurnerType() = default;

void TIfcBurnerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcChillerType, TIfcEnergyConversionDeviceType)

TIfcChillerType::TIfcChillerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcChillerType::~TIfcChillerType() = default;

void TIfcChillerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCoilType, TIfcEnergyConversionDeviceType)

TIfcCoilType::TIfcCoilType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcCoilType::~TIfcCoilType() = default;

void TIfcCoilType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCondenserType, TIfcEnergyConversionDeviceType)

TIfcCondenserType::TIfcCondenserType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcCondenserType::~TIfcCondenserType() = default;

void TIfcCondenserType::Publish(TPublishedTable &) {}

// An energy conversion device, unrelated to TIfcBeamType apart from the shared TIfcElementType
// ancestor. It has no PredefinedType entry, although the structural beam type has one.
ZELMAR_IFC_CLASS_INFO(TIfcCooledBeamType, TIfcEnergyConversionDeviceType)

TIfcCooledBeamType::TIfcCooledBeamType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcCooledBeamType::~TIfcCooledBeamType() = default;

void TIfcCooledBeamType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCoolingTowerType, TIfcEnergyConversionDeviceType)

TIfcCoolingTowerType::TIfcCoolingTowerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcCoolingTowerType::~TIfcCoolingTowerType() = default;

void TIfcCoolingTowerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricGeneratorType, TIfcEnergyConversionDeviceType)

TIfcElectricGeneratorType::TIfcElectricGeneratorType(TComponent *AOwner)
    : TIfcEnergyConversionDeviceType(AOwner)
{
}

TIfcElectricGeneratorType::~TIfcElectricGeneratorType() = default;

void TIfcElectricGeneratorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricMotorType, TIfcEnergyConversionDeviceType)

TIfcElectricMotorType::TIfcElectricMotorType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcElectricMotorType::~TIfcElectricMotorType() = default;

void TIfcElectricMotorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEngineType, TIfcEnergyConversionDeviceType)

TIfcEngineType::TIfcEngineType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcEngineType::~TIfcEngineType() = default;

void TIfcEngineType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEvaporativeCoolerType, TIfcEnergyConversionDeviceType)

TIfcEvaporativeCoolerType::TIfcEvaporativeCoolerType(TComponent *AOwner)
    : TIfcEnergyConversionDeviceType(AOwner)
{
}

TIfcEvaporativeCoolerType::~TIfcEvaporativeCoolerType() = default;

void TIfcEvaporativeCoolerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEvaporatorType, TIfcEnergyConversionDeviceType)

TIfcEvaporatorType::TIfcEvaporatorType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcEvaporatorType::~TIfcEvaporatorType() = default;

void TIfcEvaporatorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcHeatExchangerType, TIfcEnergyConversionDeviceType)

TIfcHeatExchangerType::TIfcHeatExchangerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcHeatExchangerType::~TIfcHeatExchangerType() = default;

void TIfcHeatExchangerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcHumidifierType, TIfcEnergyConversionDeviceType)

TIfcHumidifierType::TIfcHumidifierType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcHumidifierType::~TIfcHumidifierType() = default;

void TIfcHumidifierType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMotorConnectionType, TIfcEnergyConversionDeviceType)

TIfcMotorConnectionType::TIfcMotorConnectionType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner)
{
}

TIfcMotorConnectionType::~TIfcMotorConnectionType() = default;

void TIfcMotorConnectionType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSolarDeviceType, TIfcEnergyConversionDeviceType)

TIfcSolarDeviceType::TIfcSolarDeviceType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcSolarDeviceType::~TIfcSolarDeviceType() = default;

void TIfcSolarDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTransformerType, TIfcEnergyConversionDeviceType)

TIfcTransformerType::TIfcTransformerType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcTransformerType::~TIfcTransformerType() = default;

void TIfcTransformerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTubeBundleType, TIfcEnergyConversionDeviceType)

TIfcTubeBundleType::TIfcTubeBundleType(TComponent *AOwner) : TIfcEnergyConversionDeviceType(AOwner) {}

TIfcTubeBundleType::~TIfcTubeBundleType() = default;

void TIfcTubeBundleType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUnitaryEquipmentType, TIfcEnergyConversionDeviceType)

TIfcUnitaryEquipmentType::TIfcUnitaryEquipmentType(TComponent *AOwner)
    : TIfcEnergyConversionDeviceType(AOwner)
{
}

TIfcUnitaryEquipmentType::~TIfcUnitaryEquipmentType() = default;

void TIfcUnitaryEquipmentType::Publish(TPublishedTable &) {}

// Base of the devices that regulate or switch a flow, including dampers, valves, meters and
// boards. TIfcControllerType has a similar name but belongs to the control branch, so the two are
// not interchangeable.
ZELMAR_IFC_CLASS_INFO(TIfcFlowControllerType, TIfcDistributionFlowElementType)

TIfcFlowControllerType::TIfcFlowControllerType(TComponent *AOwner) : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcFlowControllerType::~TIfcFlowControllerType() = default;

void TIfcFlowControllerType::Publish(TPublishedTable &) {}

// Air terminal boxes are flow controllers, whereas TIfcAirTerminalType is a flow terminal. As a
// result the box type does not receive the ElementType entry that TIfcFlowTerminalType adds.
ZELMAR_IFC_CLASS_INFO(TIfcAirTerminalBoxType, TIfcFlowControllerType)

TIfcAirTerminalBoxType::TIfcAirTerminalBoxType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcAirTerminalBoxType::~TIfcAirTerminalBoxType() = default;

void TIfcAirTerminalBoxType::Publish(TPublishedTable &) {}

// Derives from the flow controllers. TIfcVibrationDamperType is an element component and shares no
// ancestor with this class below TIfcElementType.
ZELMAR_IFC_CLASS_INFO(TIfcDamperType, TIfcFlowControllerType)

TIfcDamperType::TIfcDamperType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcDamperType::~TIfcDamperType() = default;

void TIfcDamperType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionBoardType, TIfcFlowControllerType)

TIfcDistributionBoardType::TIfcDistributionBoardType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcDistributionBoardType::~TIfcDistributionBoardType() = default;

void TIfcDistributionBoardType::Publish(TPublishedTable &) {}

// A sibling of TIfcDistributionBoardType, not a specialisation of it. Code that should treat
// electric and general boards alike has to name both classes or go through TIfcFlowControllerType.
ZELMAR_IFC_CLASS_INFO(TIfcElectricDistributionBoardType, TIfcFlowControllerType)

TIfcElectricDistributionBoardType::TIfcElectricDistributionBoardType(TComponent *AOwner)
    : TIfcFlowControllerType(AOwner)
{
}

TIfcElectricDistributionBoardType::~TIfcElectricDistributionBoardType() = default;

void TIfcElectricDistributionBoardType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricTimeControlType, TIfcFlowControllerType)

TIfcElectricTimeControlType::TIfcElectricTimeControlType(TComponent *AOwner) : TIfcFlowControllerType(AOwner)
{
}

TIfcElectricTimeControlType::~TIfcElectricTimeControlType() = default;

void TIfcElectricTimeControlType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFlowMeterType, TIfcFlowControllerType)

TIfcFlowMeterType::TIfcFlowMeterType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcFlowMeterType::~TIfcFlowMeterType() = default;

void TIfcFlowMeterType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProtectiveDeviceType, TIfcFlowControllerType)

TIfcProtectiveDeviceType::TIfcProtectiveDeviceType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcProtectiveDeviceType::~TIfcProtectiveDeviceType() = default;

void TIfcProtectiveDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSwitchingDeviceType, TIfcFlowControllerType)

TIfcSwitchingDeviceType::TIfcSwitchingDeviceType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcSwitchingDeviceType::~TIfcSwitchingDeviceType() = default;

void TIfcSwitchingDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcValveType, TIfcFlowControllerType)

TIfcValveType::TIfcValveType(TComponent *AOwner) : TIfcFlowControllerType(AOwner) {}

TIfcValveType::~TIfcValveType() = default;

void TIfcValveType::Publish(TPublishedTable &) {}

// Fittings and segments are separate groups under the flow element type. Cables, cable carriers,
// ducts and pipes each have a class in both groups, so a duct run may involve TIfcDuctFittingType
// and TIfcDuctSegmentType with no closer shared base.
ZELMAR_IFC_CLASS_INFO(TIfcFlowFittingType, TIfcDistributionFlowElementType)

TIfcFlowFittingType::TIfcFlowFittingType(TComponent *AOwner) : TIfcDistributionFlowElementType(AOwner) {}

TIfcFlowFittingType::~TIfcFlowFittingType() = default;

void TIfcFlowFittingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableCarrierFittingType, TIfcFlowFittingType)

TIfcCableCarrierFittingType::TIfcCableCarrierFittingType(TComponent *AOwner) : TIfcFlowFittingType(AOwner) {}

TIfcCableCarrierFittingType::~TIfcCableCarrierFittingType() = default;

void TIfcCableCarrierFittingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableFittingType, TIfcFlowFittingType)

TIfcCableFittingType::TIfcCableFittingType(TComponent *AOwner) : TIfcFlowFittingType(AOwner) {}

TIfcCableFittingType::~TIfcCableFittingType() = default;

void TIfcCableFittingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctFittingType, TIfcFlowFittingType)

TIfcDuctFittingType::TIfcDuctFittingType(TComponent *AOwner) : TIfcFlowFittingType(AOwner) {}

TIfcDuctFittingType::~TIfcDuctFittingType() = default;

void TIfcDuctFittingType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcJunctionBoxType, TIfcFlowFittingType)

TIfcJunctionBoxType::TIfcJunctionBoxType(TComponent *AOwner) : TIfcFlowFittingType(AOwner) {}

TIfcJunctionBoxType::~TIfcJunctionBoxType() = default;

void TIfcJunctionBoxType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPipeFittingType, TIfcFlowFittingType)

TIfcPipeFittingType::TIfcPipeFittingType(TComponent *AOwner) : TIfcFlowFittingType(AOwner) {}

TIfcPipeFittingType::~TIfcPipeFittingType() = default;

void TIfcPipeFittingType::Publish(TPublishedTable &) {}

// Compressors, fans and pumps share this base. An entry common to the three would go in this
// Publish, but would still have to be looked up at this level, because the derived methods do not
// call it.
ZELMAR_IFC_CLASS_INFO(TIfcFlowMovingDeviceType, TIfcDistributionFlowElementType)

TIfcFlowMovingDeviceType::TIfcFlowMovingDeviceType(TComponent *AOwner)
    : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcFlowMovingDeviceType::~TIfcFlowMovingDeviceType() = default;

void TIfcFlowMovingDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCompressorType, TIfcFlowMovingDeviceType)

TIfcCompressorType::TIfcCompressorType(TComponent *AOwner) : TIfcFlowMovingDeviceType(AOwner) {}

TIfcCompressorType::~TIfcCompressorType() = default;

void TIfcCompressorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFanType, TIfcFlowMovingDeviceType)

TIfcFanType::TIfcFanType(TComponent *AOwner) : TIfcFlowMovingDeviceType(AOwner) {}

TIfcFanType::~TIfcFanType() = default;

void TIfcFanType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPumpType, TIfcFlowMovingDeviceType)

TIfcPumpType::TIfcPumpType(TComponent *AOwner) : TIfcFlowMovingDeviceType(AOwner) {}

TIfcPumpType::~TIfcPumpType() = default;

void TIfcPumpType::Publish(TPublishedTable &) {}

// Besides the four segment classes that pair up with fittings, this group has a conveyor segment
// with no fitting counterpart here. Code that pairs the two groups by name has to allow for that.
ZELMAR_IFC_CLASS_INFO(TIfcFlowSegmentType, TIfcDistributionFlowElementType)

TIfcFlowSegmentType::TIfcFlowSegmentType(TComponent *AOwner) : TIfcDistributionFlowElementType(AOwner) {}

TIfcFlowSegmentType::~TIfcFlowSegmentType() = default;

void TIfcFlowSegmentType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableCarrierSegmentType, TIfcFlowSegmentType)

TIfcCableCarrierSegmentType::TIfcCableCarrierSegmentType(TComponent *AOwner) : TIfcFlowSegmentType(AOwner) {}

TIfcCableCarrierSegmentType::~TIfcCableCarrierSegmentType() = default;

void TIfcCableCarrierSegmentType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableSegmentType, TIfcFlowSegmentType)

TIfcCableSegmentType::TIfcCableSegmentType(TComponent *AOwner) : TIfcFlowSegmentType(AOwner) {}

TIfcCableSegmentType::~TIfcCableSegmentType() = default;

void TIfcCableSegmentType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConveyorSegmentType, TIfcFlowSegmentType)

TIfcConveyorSegmentType::TIfcConveyorSegmentType(TComponent *AOwner) : TIfcFlowSegmentType(AOwner) {}

TIfcConveyorSegmentType::~TIfcConveyorSegmentType() = default;

void TIfcConveyorSegmentType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctSegmentType, TIfcFlowSegmentType)

TIfcDuctSegmentType::TIfcDuctSegmentType(TComponent *AOwner) : TIfcFlowSegmentType(AOwner) {}

TIfcDuctSegmentType::~TIfcDuctSegmentType() = default;

void TIfcDuctSegmentType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPipeSegmentType, TIfcFlowSegmentType)

TIfcPipeSegmentType::TIfcPipeSegmentType(TComponent *AOwner) : TIfcFlowSegmentType(AOwner) {}

TIfcPipeSegmentType::~TIfcPipeSegmentType() = default;

void TIfcPipeSegmentType::Publish(TPublishedTable &) {}

// Splits into electric storage and tanks. The electric class is two steps below
// TIfcDistributionFlowElementType, so a test for that type also matches stored electricity
// devices, not just pipes and ducts.
ZELMAR_IFC_CLASS_INFO(TIfcFlowStorageDeviceType, TIfcDistributionFlowElementType)

TIfcFlowStorageDeviceType::TIfcFlowStorageDeviceType(TComponent *AOwner)
    : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcFlowStorageDeviceType::~TIfcFlowStorageDeviceType() = default;

void TIfcFlowStorageDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricFlowStorageDeviceType, TIfcFlowStorageDeviceType)

TIfcElectricFlowStorageDeviceType::TIfcElectricFlowStorageDeviceType(TComponent *AOwner)
    : TIfcFlowStorageDeviceType(AOwner)
{
}

TIfcElectricFlowStorageDeviceType::~TIfcElectricFlowStorageDeviceType() = default;

void TIfcElectricFlowStorageDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTankType, TIfcFlowStorageDeviceType)

TIfcTankType::TIfcTankType(TComponent *AOwner) : TIfcFlowStorageDeviceType(AOwner) {}

TIfcTankType::~TIfcTankType() = default;

void TIfcTankType::Publish(TPublishedTable &) {}

// Unlike the other direct children of TIfcDistributionFlowElementType, this one publishes an entry
// itself. Fourteen or so leaf classes below it rely on this level for anything beyond their own
// enum.
ZELMAR_IFC_CLASS_INFO(TIfcFlowTerminalType, TIfcDistributionFlowElementType)

TIfcFlowTerminalType::TIfcFlowTerminalType(TComponent *AOwner) : TIfcDistributionFlowElementType(AOwner) {}

TIfcFlowTerminalType::~TIfcFlowTerminalType() = default;

void TIfcFlowTerminalType::Publish(TPublishedTable &T)
{
  // Repeats the ElementType name that TIfcElementType publishes four steps higher:
  // TIfcFlowTerminalType, TIfcDistributionFlowElementType, TIfcDistributionElementType,
  // TIfcElementType. Renaming it here alone would give terminals a different property name from
  // other element types.
  IfcPublishString(T, "ElementType", IfcField(&TIfcFlowTerminalType::FElementType));
}

ZELMAR_IFC_CLASS_INFO(TIfcAirTerminalType, TIfcFlowTerminalType)

TIfcAirTerminalType::TIfcAirTerminalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcAirTerminalType::~TIfcAirTerminalType() = default;

void TIfcAirTerminalType::Publish(TPublishedTable &T)
{
  // Air terminals and sanitary terminals are the two terminal types that publish a PredefinedType.
  // For the other terminals a lookup of that name at the class's own level finds nothing.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcAirTerminalType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcAudioVisualApplianceType, TIfcFlowTerminalType)

TIfcAudioVisualApplianceType::TIfcAudioVisualApplianceType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner)
{
}

TIfcAudioVisualApplianceType::~TIfcAudioVisualApplianceType() = default;

void TIfcAudioVisualApplianceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCommunicationsApplianceType, TIfcFlowTerminalType)

TIfcCommunicationsApplianceType::TIfcCommunicationsApplianceType(TComponent *AOwner)
    : TIfcFlowTerminalType(AOwner)
{
}

TIfcCommunicationsApplianceType::~TIfcCommunicationsApplianceType() = default;

void TIfcCommunicationsApplianceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricApplianceType, TIfcFlowTerminalType)

TIfcElectricApplianceType::TIfcElectricApplianceType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcElectricApplianceType::~TIfcElectricApplianceType() = default;

void TIfcElectricApplianceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFireSuppressionTerminalType, TIfcFlowTerminalType)

TIfcFireSuppressionTerminalType::TIfcFireSuppressionTerminalType(TComponent *AOwner)
    : TIfcFlowTerminalType(AOwner)
{
}

TIfcFireSuppressionTerminalType::~TIfcFireSuppressionTerminalType() = default;

void TIfcFireSuppressionTerminalType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLampType, TIfcFlowTerminalType)

TIfcLampType::TIfcLampType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcLampType::~TIfcLampType() = default;

void TIfcLampType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightFixtureType, TIfcFlowTerminalType)

TIfcLightFixtureType::TIfcLightFixtureType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcLightFixtureType::~TIfcLightFixtureType() = default;

void TIfcLightFixtureType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLiquidTerminalType, TIfcFlowTerminalType)

TIfcLiquidTerminalType::TIfcLiquidTerminalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcLiquidTerminalType::~TIfcLiquidTerminalType() = default;

void TIfcLiquidTerminalType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMedicalDeviceType, TIfcFlowTerminalType)

TIfcMedicalDeviceType::TIfcMedicalDeviceType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcMedicalDeviceType::~TIfcMedicalDeviceType() = default;

void TIfcMedicalDeviceType::Publish(TPublishedTable &) {}

// Stands beside TIfcCommunicationsApplianceType under the flow terminals and does not derive from
// it. A type test for communications appliances therefore leaves this class out.
ZELMAR_IFC_CLASS_INFO(TIfcMobileTelecommunicationsApplianceType, TIfcFlowTerminalType)

TIfcMobileTelecommunicationsApplianceType::TIfcMobileTelecommunicationsApplianceType(TComponent *AOwner)
    : TIfcFlowTerminalType(AOwner)
{
}

TIfcMobileTelecommunicationsApplianceType::~TIfcMobileTelecommunicationsApplianceType() = default;

void TIfcMobileTelecommunicationsApplianceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOutletType, TIfcFlowTerminalType)

TIfcOutletType::TIfcOutletType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcOutletType::~TIfcOutletType() = default;

void TIfcOutletType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSanitaryTerminalType, TIfcFlowTerminalType)

TIfcSanitaryTerminalType::TIfcSanitaryTerminalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcSanitaryTerminalType::~TIfcSanitaryTerminalType() = default;

void TIfcSanitaryTerminalType::Publish(TPublishedTable &T)
{
  // The field belongs to the sanitary terminal type itself, so its enum values are independent of
  // those of the air terminal type, even though both are published as PredefinedType.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSanitaryTerminalType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcSignalType, TIfcFlowTerminalType)

TIfcSignalType::TIfcSignalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcSignalType::~TIfcSignalType() = default;

void TIfcSignalType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpaceHeaterType, TIfcFlowTerminalType)

TIfcSpaceHeaterType::TIfcSpaceHeaterType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcSpaceHeaterType::~TIfcSpaceHeaterType() = default;

void TIfcSpaceHeaterType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStackTerminalType, TIfcFlowTerminalType)

TIfcStackTerminalType::TIfcStackTerminalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcStackTerminalType::~TIfcStackTerminalType() = default;

void TIfcStackTerminalType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWasteTerminalType, TIfcFlowTerminalType)

TIfcWasteTerminalType::TIfcWasteTerminalType(TComponent *AOwner) : TIfcFlowTerminalType(AOwner) {}

TIfcWasteTerminalType::~TIfcWasteTerminalType() = default;

void TIfcWasteTerminalType::Publish(TPublishedTable &) {}

// Covers duct silencers, electric treatment devices, filters and interceptors. The electric class
// is a sibling of the other three, not a parent of electrical variants of them.
ZELMAR_IFC_CLASS_INFO(TIfcFlowTreatmentDeviceType, TIfcDistributionFlowElementType)

TIfcFlowTreatmentDeviceType::TIfcFlowTreatmentDeviceType(TComponent *AOwner)
    : TIfcDistributionFlowElementType(AOwner)
{
}

TIfcFlowTreatmentDeviceType::~TIfcFlowTreatmentDeviceType() = default;

void TIfcFlowTreatmentDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctSilencerType, TIfcFlowTreatmentDeviceType)

TIfcDuctSilencerType::TIfcDuctSilencerType(TComponent *AOwner) : TIfcFlowTreatmentDeviceType(AOwner) {}

TIfcDuctSilencerType::~TIfcDuctSilencerType() = default;

void TIfcDuctSilencerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricFlowTreatmentDeviceType, TIfcFlowTreatmentDeviceType)

TIfcElectricFlowTreatmentDeviceType::TIfcElectricFlowTreatmentDeviceType(TComponent *AOwner)
    : TIfcFlowTreatmentDeviceType(AOwner)
{
}

TIfcElectricFlowTreatmentDeviceType::~TIfcElectricFlowTreatmentDeviceType() = default;

void TIfcElectricFlowTreatmentDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFilterType, TIfcFlowTreatmentDeviceType)

TIfcFilterType::TIfcFilterType(TComponent *AOwner) : TIfcFlowTreatmentDeviceType(AOwner) {}

TIfcFilterType::~TIfcFilterType() = default;

void TIfcFilterType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcInterceptorType, TIfcFlowTreatmentDeviceType)

TIfcInterceptorType::TIfcInterceptorType(TComponent *AOwner) : TIfcFlowTreatmentDeviceType(AOwner) {}

TIfcInterceptorType::~TIfcInterceptorType() = default;

void TIfcInterceptorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElementAssemblyType, TIfcElementType)

TIfcElementAssemblyType::TIfcElementAssemblyType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcElementAssemblyType::~TIfcElementAssemblyType() = default;

void TIfcElementAssemblyType::Publish(TPublishedTable &T)
{
  // An assembly type derives straight from TIfcElementType, so it gets the general ElementType
  // entry there and adds its enum here. It has no list of its parts: this constructor creates
  // nothing beyond what the ancestors make.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcElementAssemblyType::FPredefinedType));
}

// Base for small parts and accessories: element parts, fasteners, reinforcement, signs and
// vibration devices. These are not built element types, so a test for TIfcBuiltElementType passes
// over all of them.
ZELMAR_IFC_CLASS_INFO(TIfcElementComponentType, TIfcElementType)

TIfcElementComponentType::TIfcElementComponentType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcElementComponentType::~TIfcElementComponentType() = default;

void TIfcElementComponentType::Publish(TPublishedTable &T)
{
  // Same property name as in TIfcElementType, the direct base. The qualifier names this class, so
  // the entry is tied to what FElementType means when looked up from here.
  IfcPublishString(T, "ElementType", IfcField(&TIfcElementComponentType::FElementType));
}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingElementPartType, TIfcElementComponentType)

TIfcBuildingElementPartType::TIfcBuildingElementPartType(TComponent *AOwner)
    : TIfcElementComponentType(AOwner)
{
}

TIfcBuildingElementPartType::~TIfcBuildingElementPartType() = default;

// A building element part is a component type, despite a name close to
// TIfcBuildingElementProxyType, which is a built element type. Its own table gets the enum;
// ElementType belongs to TIfcElementComponentType.
void TIfcBuildingElementPartType::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBuildingElementPartType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcDiscreteAccessoryType, TIfcElementComponentType)

TIfcDiscreteAccessoryType::TIfcDiscreteAccessoryType(TComponent *AOwner) : TIfcElementComponentType(AOwner) {}

TIfcDiscreteAccessoryType::~TIfcDiscreteAccessoryType() = default;

void TIfcDiscreteAccessoryType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFastenerType, TIfcElementComponentType)

TIfcFastenerType::TIfcFastenerType(TComponent *AOwner) : TIfcElementComponentType(AOwner) {}

TIfcFastenerType::~TIfcFastenerType() = default;

void TIfcFastenerType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcImpactProtectionDeviceType, TIfcElementComponentType)

TIfcImpactProtectionDeviceType::TIfcImpactProtectionDeviceType(TComponent *AOwner)
    : TIfcElementComponentType(AOwner)
{
}

TIfcImpactProtectionDeviceType::~TIfcImpactProtectionDeviceType() = default;

void TIfcImpactProtectionDeviceType::Publish(TPublishedTable &) {}

// Mechanical fasteners do not derive from TIfcFastenerType; both sit directly under
// TIfcElementComponentType. Code that counts or filters fasteners through TIfcFastenerType would
// miss the mechanical ones.
ZELMAR_IFC_CLASS_INFO(TIfcMechanicalFastenerType, TIfcElementComponentType)

TIfcMechanicalFastenerType::TIfcMechanicalFastenerType(TComponent *AOwner) : TIfcElementComponentType(AOwner)
{
}

TIfcMechanicalFastenerType::~TIfcMechanicalFastenerType() = default;

void TIfcMechanicalFastenerType::Publish(TPublishedTable &) {}

// Groups bars, meshes, tendons, tendon anchors and tendon conduits. The base is the component
// type, so these classes also inherit the lists made in TIfcTypeObject and TIfcTypeProduct.
ZELMAR_IFC_CLASS_INFO(TIfcReinforcingElementType, TIfcElementComponentType)

TIfcReinforcingElementType::TIfcReinforcingElementType(TComponent *AOwner) : TIfcElementComponentType(AOwner)
{
}

TIfcReinforcingElementType::~TIfcReinforcingElementType() = default;

void TIfcReinforcingElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcingBarType, TIfcReinforcingElementType)

TIfcReinforcingBarType::TIfcReinforcingBarType(TComponent *AOwner) : TIfcReinforcingElementType(AOwner) {}

TIfcReinforcingBarType::~TIfcReinforcingBarType() = default;

// The bar type has the longest table in its group, mixing two enums, three numbers and a string.
// It is also the one class here that uses IfcPublishSingle; the mesh and tendon types publish
// nothing themselves.
void TIfcReinforcingBarType::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcReinforcingBarType::FPredefinedType));
  // Diameter, area and length are three independent fields. Nothing in this class derives the area
  // from the diameter, so a changed diameter leaves CrossSectionArea as it was until it is
  // assigned too. The names carry no unit, and none is recorded by these calls.
  IfcPublishSingle(T, "NominalDiameter", IfcField(&TIfcReinforcingBarType::FNominalDiameter));
  IfcPublishSingle(T, "CrossSectionArea", IfcField(&TIfcReinforcingBarType::FCrossSectionArea));
  IfcPublishSingle(T, "BarLength", IfcField(&TIfcReinforcingBarType::FBarLength));
  // BarSurface is a second enum next to PredefinedType. Both go through the same helper, so what
  // tells them apart is the name and the member pointer; swapping one without the other would
  // expose one field under the other's name.
  IfcPublishEnum(T, "BarSurface", IfcField(&TIfcReinforcingBarType::FBarSurface));
  // Published as text, so the code can hold letters as well as digits. No check or conversion
  // takes place in this class.
  IfcPublishString(T, "BendingShapeCode", IfcField(&TIfcReinforcingBarType::FBendingShapeCode));
}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcingMeshType, TIfcReinforcingElementType)

TIfcReinforcingMeshType::TIfcReinforcingMeshType(TComponent *AOwner) : TIfcReinforcingElementType(AOwner) {}

TIfcReinforcingMeshType::~TIfcReinforcingMeshType() = default;

void TIfcReinforcingMeshType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendonAnchorType, TIfcReinforcingElementType)

TIfcTendonAnchorType::TIfcTendonAnchorType(TComponent *AOwner) : TIfcReinforcingElementType(AOwner) {}

TIfcTendonAnchorType::~TIfcTendonAnchorType() = default;

void TIfcTendonAnchorType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendonConduitType, TIfcReinforcingElementType)

TIfcTendonConduitType::TIfcTendonConduitType(TComponent *AOwner) : TIfcReinforcingElementType(AOwner) {}

TIfcTendonConduitType::~TIfcTendonConduitType() = default;

void TIfcTendonConduitType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendonType, TIfcReinforcingElementType)

TIfcTendonType::TIfcTendonType(TComponent *AOwner) : TIfcReinforcingElementType(AOwner) {}

TIfcTendonType::~TIfcTendonType() = default;

void TIfcTendonType::Publish(TPublishedTable &) {}

// Signs are element components, whereas TIfcSignalType is a flow terminal. The names differ by two
// letters but the classes part at TIfcElementType.
ZELMAR_IFC_CLASS_INFO(TIfcSignType, TIfcElementComponentType)

TIfcSignType::TIfcSignType(TComponent *AOwner) : TIfcElementComponentType(AOwner) {}

TIfcSignType::~TIfcSignType() = default;

void TIfcSignType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVibrationDamperType, TIfcElementComponentType)

TIfcVibrationDamperType::TIfcVibrationDamperType(TComponent *AOwner) : TIfcElementComponentType(AOwner) {}

TIfcVibrationDamperType::~TIfcVibrationDamperType() = default;

void TIfcVibrationDamperType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVibrationIsolatorType, TIfcElementComponentType)

TIfcVibrationIsolatorType::TIfcVibrationIsolatorType(TComponent *AOwner) : TIfcElementComponentType(AOwner) {}

TIfcVibrationIsolatorType::~TIfcVibrationIsolatorType() = default;

void TIfcVibrationIsolatorType::Publish(TPublishedTable &) {}

// Parent of the two furniture classes. It has no entry of its own, which is why each child
// publishes its own PredefinedType.
ZELMAR_IFC_CLASS_INFO(TIfcFurnishingElementType, TIfcElementType)

TIfcFurnishingElementType::TIfcFurnishingElementType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcFurnishingElementType::~TIfcFurnishingElementType() = default;

void TIfcFurnishingElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFurnitureType, TIfcFurnishingElementType)

TIfcFurnitureType::TIfcFurnitureType(TComponent *AOwner) : TIfcFurnishingElementType(AOwner) {}

TIfcFurnitureType::~TIfcFurnitureType() = default;

void TIfcFurnitureType::Publish(TPublishedTable &T)
{
  // AssemblyPlace exists for furniture but not for system furniture, which publishes just
  // PredefinedType. Generic code over TIfcFurnishingElementType has to treat this entry as
  // optional.
  IfcPublishEnum(T, "AssemblyPlace", IfcField(&TIfcFurnitureType::FAssemblyPlace));
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcFurnitureType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcSystemFurnitureElementType, TIfcFurnishingElementType)

TIfcSystemFurnitureElementType::TIfcSystemFurnitureElementType(TComponent *AOwner)
    : TIfcFurnishingElementType(AOwner)
{
}

TIfcSystemFurnitureElementType::~TIfcSystemFurnitureElementType() = default;

void TIfcSystemFurnitureElementType::Publish(TPublishedTable &T)
{
  // Shares the PredefinedType name with TIfcFurnitureType, its sibling, but not the field. The two
  // entries may refer to different enum types, so values should not be carried from one class to
  // the other by name.
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSystemFurnitureElementType::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcGeographicElementType, TIfcElementType)

TIfcGeographicElementType::TIfcGeographicElementType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcGeographicElementType::~TIfcGeographicElementType() = default;

void TIfcGeographicElementType::Publish(TPublishedTable &) {}

// Transport elements and vehicles are siblings below this class. Code that needs both should use
// this base, because TIfcTransportElementType does not include vehicles.
ZELMAR_IFC_CLASS_INFO(TIfcTransportationDeviceType, TIfcElementType)

TIfcTransportationDeviceType::TIfcTransportationDeviceType(TComponent *AOwner) : TIfcElementType(AOwner) {}

TIfcTransportationDeviceType::~TIfcTransportationDeviceType() = default;

void TIfcTransportationDeviceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTransportElementType, TIfcTransportationDeviceType)

TIfcTransportElementType::TIfcTransportElementType(TComponent *AOwner) : TIfcTransportationDeviceType(AOwner)
{
}

TIfcTransportElementType::~TIfcTransportElementType() = default;

void TIfcTransportElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVehicleType, TIfcTransportationDeviceType)

TIfcVehicleType::TIfcVehicleType(TComponent *AOwner) : TIfcTransportationDeviceType(AOwner) {}

TIfcVehicleType::~TIfcVehicleType() = default;

void TIfcVehicleType::Publish(TPublishedTable &) {}

// Derives from TIfcTypeProduct directly and so bypasses TIfcElementType. Spatial types therefore
// have Tag and RepresentationMaps in their ancestry but no ElementType entry.
ZELMAR_IFC_CLASS_INFO(TIfcSpatialElementType, TIfcTypeProduct)

TIfcSpatialElementType::TIfcSpatialElementType(TComponent *AOwner) : TIfcTypeProduct(AOwner) {}

TIfcSpatialElementType::~TIfcSpatialElementType() = default;

void TIfcSpatialElementType::Publish(TPublishedTable &) {}

// Adds a level that TIfcSpaceType uses and TIfcSpatialZoneType does not. A test for structure
// elements matches a space type but not a zone type; a test for TIfcSpatialElementType matches
// both.
ZELMAR_IFC_CLASS_INFO(TIfcSpatialStructureElementType, TIfcSpatialElementType)

TIfcSpatialStructureElementType::TIfcSpatialStructureElementType(TComponent *AOwner)
    : TIfcSpatialElementType(AOwner)
{
}

TIfcSpatialStructureElementType::~TIfcSpatialStructureElementType() = default;

void TIfcSpatialStructureElementType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpaceType, TIfcSpatialStructureElementType)

TIfcSpaceType::TIfcSpaceType(TComponent *AOwner) : TIfcSpatialStructureElementType(AOwner) {}

TIfcSpaceType::~TIfcSpaceType() = default;

void TIfcSpaceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpatialZoneType, TIfcSpatialElementType)

TIfcSpatialZoneType::TIfcSpatialZoneType(TComponent *AOwner) : TIfcSpatialElementType(AOwner) {}

TIfcSpatialZoneType::~TIfcSpatialZoneType() = default;

void TIfcSpatialZoneType::Publish(TPublishedTable &) {}

// Type-side counterpart of TIfcResource. It descends from TIfcTypeObject without passing
// TIfcTypeProduct, so these classes get FHasPropertySets and FTypes but no representation maps and
// no tag.
ZELMAR_IFC_CLASS_INFO(TIfcTypeResource, TIfcTypeObject)

TIfcTypeResource::TIfcTypeResource(TComponent *AOwner) : TIfcTypeObject(AOwner) {}

TIfcTypeResource::~TIfcTypeResource() = default;

void TIfcTypeResource::Publish(TPublishedTable &) {}

// Base of six resource type classes whose names match the occurrence classes under
// TIfcConstructionResource. Creating a TIfcLaborResourceType makes the two TIfcTypeObject lists,
// whereas the constructors shown for TIfcLaborResource and its bases up to TIfcResource make none.
ZELMAR_IFC_CLASS_INFO(TIfcConstructionResourceType, TIfcTypeResource)

TIfcConstructionResourceType::TIfcConstructionResourceType(TComponent *AOwner) : TIfcTypeResource(AOwner) {}

TIfcConstructionResourceType::~TIfcConstructionResourceType() = default;

void TIfcConstructionResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConstructionEquipmentResourceType, TIfcConstructionResourceType)

TIfcConstructionEquipmentResourceType::TIfcConstructionEquipmentResourceType(TComponent *AOwner)
    : TIfcConstructionResourceType(AOwner)
{
}

TIfcConstructionEquipmentResourceType::~TIfcConstructionEquipmentResourceType() = default;

void TIfcConstructionEquipmentResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConstructionMaterialResourceType, TIfcConstructionResourceType)

TIfcConstructionMaterialResourceType::TIfcConstructionMaterialResourceType(TComponent *AOwner)
    : TIfcConstructionResourceType(AOwner)
{
}

TIfcConstructionMaterialResourceType::~TIfcConstructionMaterialResourceType() = default;

void TIfcConstructionMaterialResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConstructionProductResourceType, TIfcConstructionResourceType)

TIfcConstructionProductResourceType::TIfcConstructionProductResourceType(TComponent *AOwner)
    : TIfcConstructionResourceType(AOwner)
{
}

TIfcConstructionProductResourceType::~TIfcConstructionProductResourceType() = default;

void TIfcConstructionProductResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCrewResourceType, TIfcConstructionResourceType)

TIfcCrewResourceType::TIfcCrewResourceType(TComponent *AOwner) : TIfcConstructionResourceType(AOwner) {}

TIfcCrewResourceType::~TIfcCrewResourceType() = default;

void TIfcCrewResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLaborResourceType, TIfcConstructionResourceType)

TIfcLaborResourceType::TIfcLaborResourceType(TComponent *AOwner) : TIfcConstructionResourceType(AOwner) {}

TIfcLaborResourceType::~TIfcLaborResourceType() = default;

void TIfcLaborResourceType::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSubContractResourceType, TIfcConstructionResourceType)

TIfcSubContractResourceType::TIfcSubContractResourceType(TComponent *AOwner)
    : TIfcConstructionResourceType(AOwner)
{
}

TIfcSubContractResourceType::~TIfcSubContractResourceType() = default;

void TIfcSubContractResourceType::Publish(TPublishedTable &) {}

// Root of property sets and property templates. It derives from TIfcDefinitionSelect, the type
// named by the lists in TIfcRelAssociates and TIfcRelDeclares.
ZELMAR_IFC_CLASS_INFO(TIfcPropertyDefinition, TIfcDefinitionSelect)

TIfcPropertyDefinition::TIfcPropertyDefinition(TComponent *AOwner) : TIfcDefinitionSelect(AOwner)
{
  // Holds the associations that refer to this definition, the reverse direction of
  // TIfcRelAssociates::FRelatedObjects. Neither constructor fills the other side, so code that
  // adds a link has to see to both lists if both directions are to be followed.
  FHasAssociations = std::make_unique<TIfcRelAssociatesList>();
}

TIfcPropertyDefinition::~TIfcPropertyDefinition() = default;

void TIfcPropertyDefinition::Publish(TPublishedTable &T)
{
  // A single reference, in contrast to the association list published next. The constructor does
  // not assign it, so code should not expect a context before one has been set. TIfcRelDeclares
  // publishes the matching direction as RelatingContext.
  IfcPublishReference(T, "HasContext", IfcField(&TIfcPropertyDefinition::FHasContext));
  IfcPublishContainer(T, "HasAssociations", IfcField(&TIfcPropertyDefinition::FHasAssociations),
                      "TIfcRelAssociatesList", false);
}

// Base of the predefined sets, TIfcPropertySet and the quantity sets. Its three lists record who
// uses the set: type objects, templates and property relationships, each kept apart because the
// link goes through a different class.
ZELMAR_IFC_CLASS_INFO(TIfcPropertySetDefinition, TIfcPropertyDefinition)

TIfcPropertySetDefinition::TIfcPropertySetDefinition(TComponent *AOwner) : TIfcPropertyDefinition(AOwner)
{
  // Reverse of TIfcTypeObject::FHasPropertySets and the one direct link of the three, holding type
  // objects and not relationship objects. If a later allocation in this body throws, the lists
  // already stored are freed by their smart pointers, although this class's destructor does not
  // run.
  FDefinesType = std::make_unique<TIfcTypeObjectList>();
  // Template relationships that list this set, the counterpart of
  // TIfcRelDefinesByTemplate::FRelatedPropertySets. The same list class is used in
  // TIfcPropertySetTemplate::FDefines, so both ends of the relationship can be followed back to
  // it.
  FIsDefinedBy = std::make_unique<TIfcRelDefinesByTemplateList>();
  // Property relationships that use this set, the counterpart of
  // TIfcRelDefinesByProperties::FRelatingPropertyDefinition. Going from a set to the objects it
  // describes takes two steps: this list, then FRelatedObjects of each relationship.
  FDefinesOccurrence = std::make_unique<TIfcRelDefinesByPropertiesList>();
}

TIfcPropertySetDefinition::~TIfcPropertySetDefinition() = default;

// Publishes the three usage lists but not the association list, which belongs to
// TIfcPropertyDefinition::Publish. The type strings here repeat the list class names used in the
// constructor and have to be kept equal to them by hand.
void TIfcPropertySetDefinition::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "DefinesType", IfcField(&TIfcPropertySetDefinition::FDefinesType),
                      "TIfcTypeObjectList", false);
  IfcPublishContainer(T, "IsDefinedBy", IfcField(&TIfcPropertySetDefinition::FIsDefinedBy),
                      "TIfcRelDefinesByTemplateList", false);
  IfcPublishContainer(T, "DefinesOccurrence", IfcField(&TIfcPropertySetDefinition::FDefinesOccurrence),
                      "TIfcRelDefinesByPropertiesList", false);
}

// Parent of the door, window, covering and reinforcement property classes. Each of them starts
// with four lists: FHasAssociations from TIfcPropertyDefinition and the three from
// TIfcPropertySetDefinition.
ZELMAR_IFC_CLASS_INFO(TIfcPreDefinedPropertySet, TIfcPropertySetDefinition)

TIfcPreDefinedPropertySet::TIfcPreDefinedPropertySet(TComponent *AOwner) : TIfcPropertySetDefinition(AOwner)
{
}

TIfcPreDefinedPropertySet::~TIfcPreDefinedPropertySet() = default;

void TIfcPreDefinedPropertySet::Publish(TPublishedTable &) {}

// A property set, not part of the door type's own class. The lining and panel classes are separate
// siblings, so one object does not carry both groups of values, and neither publishes any at its
// own level.
ZELMAR_IFC_CLASS_INFO(TIfcDoorLiningProperties, TIfcPreDefinedPropertySet)

TIfcDoorLiningProperties::TIfcDoorLiningProperties(TComponent *AOwner) : TIfcPreDefinedPropertySet(AOwner) {}

TIfcDoorLiningProperties::~TIfcDoorLiningProperties() = default;

void TIfcDoorLiningProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDoorPanelProperties, TIfcPreDefinedPropertySet)

TIfcDoorPanelProperties::TIfcDoorPanelProperties(TComponent *AOwner) : TIfcPreDefinedPropertySet(AOwner) {}

TIfcDoorPanelProperties::~TIfcDoorPanelProperties() = default;

void TIfcDoorPanelProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPermeableCoveringProperties, TIfcPreDefinedPropertySet)

TIfcPermeableCoveringProperties::TIfcPermeableCoveringProperties(TComponent *AOwner)
    : TIfcPreDefinedPropertySet(AOwner)
{
}

TIfcPermeableCoveringProperties::~TIfcPermeableCoveringProperties() = default;

void TIfcPermeableCoveringProperties::Publish(TPublishedTable &) {}

// A property set about reinforcement, unconnected by inheritance to TIfcReinforcingElementType.
// The bar values published by TIfcReinforcingBarType are not available through this class.
ZELMAR_IFC_CLASS_INFO(TIfcReinforcementDefinitionProperties, TIfcPreDefinedPropertySet)

TIfcReinforcementDefinitionProperties::TIfcReinforcementDefinitionProperties(TComponent *AOwner)
    : TIfcPreDefinedPropertySet(AOwner)
{
}

TIfcReinforcementDefinitionProperties::~TIfcReinforcementDefinitionProperties() = default;

void TIfcReinforcementDefinitionProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWindowLiningProperties, TIfcPreDefinedPropertySet)

TIfcWindowLiningProperties::TIfcWindowLiningProperties(TComponent *AOwner) : TIfcPreDefinedPropertySet(AOwner)
{
}

TIfcWindowLiningProperties::~TIfcWindowLiningProperties() = default;

void TIfcWindowLiningProperties::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWindowPanelProperties, TIfcPreDefinedPropertySet)

TIfcWindowPanelProperties::TIfcWindowPanelProperties(TComponent *AOwner) : TIfcPreDefinedPropertySet(AOwner)
{
}

TIfcWindowPanelProperties::~TIfcWindowPanelProperties() = default;

void TIfcWindowPanelProperties::Publish(TPublishedTable &) {}

// The set class with a general list of properties, where the predefined sets have none. It sits
// beside TIfcPreDefinedPropertySet and TIfcQuantitySet, so a TIfcPropertySetDefinition pointer has
// to be tested before HasProperties is used.
ZELMAR_IFC_CLASS_INFO(TIfcPropertySet, TIfcPropertySetDefinition)

TIfcPropertySet::TIfcPropertySet(TComponent *AOwner) : TIfcPropertySetDefinition(AOwner)
{
  // Fifth list of a property set object. The other four exist by now, since the constructors of
  // TIfcPropertyDefinition and TIfcPropertySetDefinition have finished.
  FHasProperties = std::make_unique<TIfcPropertyList>();
}

// Destruction reverses construction: FHasProperties goes first, then the three usage lists in the
// base class, then FHasAssociations.
TIfcPropertySet::~TIfcPropertySet() = default;

void TIfcPropertySet::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "HasProperties", IfcField(&TIfcPropertySet::FHasProperties), "TIfcPropertyList",
                      false);
}

// Splits quantities from ordinary properties. It has no property list, so code that reads
// TIfcPropertySet::FHasProperties cannot be applied to a TIfcElementQuantity, even though both are
// property set definitions.
ZELMAR_IFC_CLASS_INFO(TIfcQuantitySet, TIfcPropertySetDefinition)

TIfcQuantitySet::TIfcQuantitySet(TComponent *AOwner) : TIfcPropertySetDefinition(AOwner) {}

TIfcQuantitySet::~TIfcQuantitySet() = default;

void TIfcQuantitySet::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElementQuantity, TIfcQuantitySet)

TIfcElementQuantity::TIfcElementQuantity(TComponent *AOwner) : TIfcQuantitySet(AOwner) {}

TIfcElementQuantity::~TIfcElementQuantity() = default;

void TIfcElementQuantity::Publish(TPublishedTable &) {}

// Common base of set templates and property templates. It derives from TIfcPropertyDefinition but
// not from TIfcPropertySetDefinition, so a template has associations and a context but not the
// three usage lists.
ZELMAR_IFC_CLASS_INFO(TIfcPropertyTemplateDefinition, TIfcPropertyDefinition)

TIfcPropertyTemplateDefinition::TIfcPropertyTemplateDefinition(TComponent *AOwner)
    : TIfcPropertyDefinition(AOwner)
{
}

TIfcPropertyTemplateDefinition::~TIfcPropertyTemplateDefinition() = default;

void TIfcPropertyTemplateDefinition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPropertySetTemplate, TIfcPropertyTemplateDefinition)

TIfcPropertySetTemplate::TIfcPropertySetTemplate(TComponent *AOwner) : TIfcPropertyTemplateDefinition(AOwner)
{
  // Downward link from a set template to its property templates.
  // TIfcPropertyTemplate::FPartOfPsetTemplate is the way back, and it is a list as well, so one
  // property template can be recorded under several set templates.
  FHasPropertyTemplates = std::make_unique<TIfcPropertyTemplateList>();
  // Relationships in which this template is the relating one, the reverse of
  // TIfcRelDefinesByTemplate::FRelatingTemplate. To reach the sets made from the template, go
  // through this list to each relationship's FRelatedPropertySets.
  FDefines = std::make_unique<TIfcRelDefinesByTemplateList>();
}

TIfcPropertySetTemplate::~TIfcPropertySetTemplate() = default;

void TIfcPropertySetTemplate::Publish(TPublishedTable &T)
{
  // Enum and string entries describe the template itself, while the two containers below describe
  // its links. The constructor creates the containers but does not assign TemplateType or
  // ApplicableEntity.
  IfcPublishEnum(T, "TemplateType", IfcField(&TIfcPropertySetTemplate::FTemplateType));
  IfcPublishString(T, "ApplicableEntity", IfcField(&TIfcPropertySetTemplate::FApplicableEntity));
  IfcPublishContainer(T, "HasPropertyTemplates", IfcField(&TIfcPropertySetTemplate::FHasPropertyTemplates),
                      "TIfcPropertyTemplateList", false);
  // The published name Defines faces IsDefinedBy on the property set side. Both are recorded with
  // the same list class, and both lead to the same kind of relationship object from opposite ends.
  IfcPublishContainer(T, "Defines", IfcField(&TIfcPropertySetTemplate::FDefines),
                      "TIfcRelDefinesByTemplateList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyTemplate, TIfcPropertyTemplateDefinition)

TIfcPropertyTemplate::TIfcPropertyTemplate(TComponent *AOwner) : TIfcPropertyTemplateDefinition(AOwner)
{
  // Created as an empty list for simple and complex templates alike, since both derive from this
  // class. An empty list simply means that no set template has been recorded as a parent.
  FPartOfPsetTemplate = std::make_unique<TIfcPropertySetTemplateList>();
}

TIfcPropertyTemplate::~TIfcPropertyTemplate() = default;

void TIfcPropertyTemplate::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "PartOfPsetTemplate", IfcField(&TIfcPropertyTemplate::FPartOfPsetTemplate),
                      "TIfcPropertySetTemplateList", false);
}

// Complex and simple templates are siblings and neither adds a list or an entry. Telling them
// apart takes a type test; the published tables of the two leaf classes look the same.
ZELMAR_IFC_CLASS_INFO(TIfcComplexPropertyTemplate, TIfcPropertyTemplate)

TIfcComplexPropertyTemplate::TIfcComplexPropertyTemplate(TComponent *AOwner) : TIfcPropertyTemplate(AOwner) {}

TIfcComplexPropertyTemplate::~TIfcComplexPropertyTemplate() = default;

void TIfcComplexPropertyTemplate::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSimplePropertyTemplate, TIfcPropertyTemplate)

TIfcSimplePropertyTemplate::TIfcSimplePropertyTemplate(TComponent *AOwner) : TIfcPropertyTemplate(AOwner) {}

TIfcSimplePropertyTemplate::~TIfcSimplePropertyTemplate() = default;

void TIfcSimplePropertyTemplate::Publish(TPublishedTable &) {}

// Derives from TIfcRoot directly, while the other TIfcRel classes here descend from
// TIfcRelationship. A cast or type test for TIfcRelationship does not match it, so code that walks
// relationships by that type has to handle openings separately.
ZELMAR_IFC_CLASS_INFO(TIfcRelVoidsElement, TIfcRoot)

TIfcRelVoidsElement::TIfcRelVoidsElement(TComponent *AOwner) : TIfcRoot(AOwner) {}

TIfcRelVoidsElement::~TIfcRelVoidsElement() = default;

void TIfcRelVoidsElement::Publish(TPublishedTable &T)
{
  // One building element and one opening per relationship, both held as single references and not
  // as lists. An element with three openings therefore needs three of these objects, each naming
  // the same relating element.
  IfcPublishReference(T, "RelatingBuildingElement", IfcField(&TIfcRelVoidsElement::FRelatingBuildingElement));
  IfcPublishReference(T, "RelatedOpeningElement", IfcField(&TIfcRelVoidsElement::FRelatedOpeningElement));
}

// Base of six relationship families: assigns, associates, connects, declares, decomposes and
// defines. It holds no related or relating field itself; those are declared by whichever subclass
// needs them, under differing names and types.
ZELMAR_IFC_CLASS_INFO(TIfcRelationship, TIfcRoot)

TIfcRelationship::TIfcRelationship(TComponent *AOwner) : TIfcRoot(AOwner) {}

TIfcRelationship::~TIfcRelationship() = default;

void TIfcRelationship::Publish(TPublishedTable &) {}

// Parent of the assignment relationships for actors, controls, groups, processes, products and
// resources. None of them creates a list or publishes an entry at its own level, in contrast to
// TIfcRelAssociates, which does both for its family.
ZELMAR_IFC_CLASS_INFO(TIfcRelAssigns, TIfcRelationship)

TIfcRelAssigns::TIfcRelAssigns(TComponent *AOwner) : TIfcRelationship(AOwner) {}

TIfcRelAssigns::~TIfcRelAssigns() = default;

void TIfcRelAssigns::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToActor, TIfcRelAssigns)

TIfcRelAssignsToActor::TIfcRelAssignsToActor(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToActor::~TIfcRelAssignsToActor() = default;

void TIfcRelAssignsToActor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToControl, TIfcRelAssigns)

TIfcRelAssignsToControl::TIfcRelAssignsToControl(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToControl::~TIfcRelAssignsToControl() = default;

void TIfcRelAssignsToControl::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToGroup, TIfcRelAssigns)

TIfcRelAssignsToGroup::TIfcRelAssignsToGroup(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToGroup::~TIfcRelAssignsToGroup() = default;

void TIfcRelAssignsToGroup::Publish(TPublishedTable &) {}

// The one assignment class with an extra level: it is also a TIfcRelAssignsToGroup. Type tests
// have to check it before its base if the two are to be treated differently.
ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToGroupByFactor, TIfcRelAssignsToGroup)

TIfcRelAssignsToGroupByFactor::TIfcRelAssignsToGroupByFactor(TComponent *AOwner)
    : TIfcRelAssignsToGroup(AOwner)
{
}

TIfcRelAssignsToGroupByFactor::~TIfcRelAssignsToGroupByFactor() = default;

void TIfcRelAssignsToGroupByFactor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToProcess, TIfcRelAssigns)

TIfcRelAssignsToProcess::TIfcRelAssignsToProcess(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToProcess::~TIfcRelAssignsToProcess() = default;

void TIfcRelAssignsToProcess::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToProduct, TIfcRelAssigns)

TIfcRelAssignsToProduct::TIfcRelAssignsToProduct(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToProduct::~TIfcRelAssignsToProduct() = default;

void TIfcRelAssignsToProduct::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssignsToResource, TIfcRelAssigns)

TIfcRelAssignsToResource::TIfcRelAssignsToResource(TComponent *AOwner) : TIfcRelAssigns(AOwner) {}

TIfcRelAssignsToResource::~TIfcRelAssignsToResource() = default;

void TIfcRelAssignsToResource::Publish(TPublishedTable &) {}

// Puts the related side in the base class and leaves the relating side to the subclasses. The
// seven derived classes thus share one list, and TIfcRelAssociatesMaterial adds a reference for
// its own target.
ZELMAR_IFC_CLASS_INFO(TIfcRelAssociates, TIfcRelationship)

TIfcRelAssociates::TIfcRelAssociates(TComponent *AOwner) : TIfcRelationship(AOwner)
{
  // A list of TIfcDefinitionSelect items, the type from which TIfcPropertyDefinition derives.
  // Property sets and templates can therefore appear here, and their FHasAssociations lists give
  // the way back.
  FRelatedObjects = std::make_unique<TIfcDefinitionSelectList>();
}

TIfcRelAssociates::~TIfcRelAssociates() = default;

void TIfcRelAssociates::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "RelatedObjects", IfcField(&TIfcRelAssociates::FRelatedObjects),
                      "TIfcDefinitionSelectList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesApproval, TIfcRelAssociates)

TIfcRelAssociatesApproval::TIfcRelAssociatesApproval(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesApproval::~TIfcRelAssociatesApproval() = default;

void TIfcRelAssociatesApproval::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesClassification, TIfcRelAssociates)

TIfcRelAssociatesClassification::TIfcRelAssociatesClassification(TComponent *AOwner)
    : TIfcRelAssociates(AOwner)
{
}

TIfcRelAssociatesClassification::~TIfcRelAssociatesClassification() = default;

void TIfcRelAssociatesClassification::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesConstraint, TIfcRelAssociates)

TIfcRelAssociatesConstraint::TIfcRelAssociatesConstraint(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesConstraint::~TIfcRelAssociatesConstraint() = default;

void TIfcRelAssociatesConstraint::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesDocument, TIfcRelAssociates)

TIfcRelAssociatesDocument::TIfcRelAssociatesDocument(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesDocument::~TIfcRelAssociatesDocument() = default;

void TIfcRelAssociatesDocument::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesLibrary, TIfcRelAssociates)

TIfcRelAssociatesLibrary::TIfcRelAssociatesLibrary(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesLibrary::~TIfcRelAssociatesLibrary() = default;

void TIfcRelAssociatesLibrary::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesMaterial, TIfcRelAssociates)

TIfcRelAssociatesMaterial::TIfcRelAssociatesMaterial(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesMaterial::~TIfcRelAssociatesMaterial() = default;

void TIfcRelAssociatesMaterial::Publish(TPublishedTable &T)
{
  // Completes the link for materials: RelatedObjects in the base class says which definitions are
  // covered, and this reference says by what. Since one reference serves the whole list, objects
  // with different materials need separate relationship objects.
  IfcPublishReference(T, "RelatingMaterial", IfcField(&TIfcRelAssociatesMaterial::FRelatingMaterial));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelAssociatesProfileDef, TIfcRelAssociates)

TIfcRelAssociatesProfileDef::TIfcRelAssociatesProfileDef(TComponent *AOwner) : TIfcRelAssociates(AOwner) {}

TIfcRelAssociatesProfileDef::~TIfcRelAssociatesProfileDef() = default;

void TIfcRelAssociatesProfileDef::Publish(TPublishedTable &) {}

// Base of the relationships that join elements, ports, spaces, structures and processes. It fixes
// no fields, because its subclasses differ in shape: some hold two references, others a reference
// and a list.
ZELMAR_IFC_CLASS_INFO(TIfcRelConnects, TIfcRelationship)

TIfcRelConnects::TIfcRelConnects(TComponent *AOwner) : TIfcRelationship(AOwner) {}

TIfcRelConnects::~TIfcRelConnects() = default;

void TIfcRelConnects::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsElements, TIfcRelConnects)

TIfcRelConnectsElements::TIfcRelConnectsElements(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelConnectsElements::~TIfcRelConnectsElements() = default;

void TIfcRelConnectsElements::Publish(TPublishedTable &T)
{
  // The geometry is held as its own reference next to the two elements, so a connection can be
  // recorded without one. None of the three references is assigned in the constructor.
  IfcPublishReference(T, "ConnectionGeometry", IfcField(&TIfcRelConnectsElements::FConnectionGeometry));
  // Relating and Related are the two sides of the connection and are published as separate names.
  // Swapping the member pointers would still compile if the fields have the same type, and would
  // quietly reverse the direction of each connection.
  IfcPublishReference(T, "RelatingElement", IfcField(&TIfcRelConnectsElements::FRelatingElement));
  IfcPublishReference(T, "RelatedElement", IfcField(&TIfcRelConnectsElements::FRelatedElement));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsPathElements, TIfcRelConnectsElements)

TIfcRelConnectsPathElements::TIfcRelConnectsPathElements(TComponent *AOwner) : TIfcRelConnectsElements(AOwner)
{
}

TIfcRelConnectsPathElements::~TIfcRelConnectsPathElements() = default;

void TIfcRelConnectsPathElements::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsWithRealizingElements, TIfcRelConnectsElements)

TIfcRelConnectsWithRealizingElements::TIfcRelConnectsWithRealizingElements(TComponent *AOwner)
    : TIfcRelConnectsElements(AOwner)
{
  // Adds a list on top of the two element references of the base class. A connection between two
  // elements made with four bolts, for instance, would have one relating element, one related
  // element and four entries here.
  FRealizingElements = std::make_unique<TIfcElementList>();
}

TIfcRelConnectsWithRealizingElements::~TIfcRelConnectsWithRealizingElements() = default;

void TIfcRelConnectsWithRealizingElements::Publish(TPublishedTable &T)
{
  // The list holds elements, as its class name TIfcElementList says, and the type string has to
  // match that name. The elements being joined are not in this entry; they are published by
  // TIfcRelConnectsElements.
  IfcPublishContainer(T, "RealizingElements",
                      IfcField(&TIfcRelConnectsWithRealizingElements::FRealizingElements), "TIfcElementList",
                      false);
  IfcPublishString(T, "ConnectionType", IfcField(&TIfcRelConnectsWithRealizingElements::FConnectionType));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsPortToElement, TIfcRelConnects)

TIfcRelConnectsPortToElement::TIfcRelConnectsPortToElement(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelConnectsPortToElement::~TIfcRelConnectsPortToElement() = default;

void TIfcRelConnectsPortToElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsPorts, TIfcRelConnects)

TIfcRelConnectsPorts::TIfcRelConnectsPorts(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelConnectsPorts::~TIfcRelConnectsPorts() = default;

void TIfcRelConnectsPorts::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsStructuralActivity, TIfcRelConnects)

TIfcRelConnectsStructuralActivity::TIfcRelConnectsStructuralActivity(TComponent *AOwner)
    : TIfcRelConnects(AOwner)
{
}

TIfcRelConnectsStructuralActivity::~TIfcRelConnectsStructuralActivity() = default;

void TIfcRelConnectsStructuralActivity::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsStructuralMember, TIfcRelConnects)

TIfcRelConnectsStructuralMember::TIfcRelConnectsStructuralMember(TComponent *AOwner) : TIfcRelConnects(AOwner)
{
}

TIfcRelConnectsStructuralMember::~TIfcRelConnectsStructuralMember() = default;

void TIfcRelConnectsStructuralMember::Publish(TPublishedTable &) {}

// Extends the structural member connection, so it is found by a test for
// TIfcRelConnectsStructuralMember as well. A check for the eccentric form has to come first when
// both are handled in one chain.
ZELMAR_IFC_CLASS_INFO(TIfcRelConnectsWithEccentricity, TIfcRelConnectsStructuralMember)

TIfcRelConnectsWithEccentricity::TIfcRelConnectsWithEccentricity(TComponent *AOwner)
    : TIfcRelConnectsStructuralMember(AOwner)
{
}

TIfcRelConnectsWithEccentricity::~TIfcRelConnectsWithEccentricity() = default;

void TIfcRelConnectsWithEccentricity::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelContainedInSpatialStructure, TIfcRelConnects)

TIfcRelContainedInSpatialStructure::TIfcRelContainedInSpatialStructure(TComponent *AOwner)
    : TIfcRelConnects(AOwner)
{
  // Despite the name RelatedElements, the list class is TIfcProductList. Code reading it should
  // work with products and test for an element before using element-only fields.
  FRelatedElements = std::make_unique<TIfcProductList>();
}

TIfcRelContainedInSpatialStructure::~TIfcRelContainedInSpatialStructure() = default;

void TIfcRelContainedInSpatialStructure::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "RelatedElements", IfcField(&TIfcRelContainedInSpatialStructure::FRelatedElements),
                      "TIfcProductList", false);
  // One structure for the whole list: for five products on one storey, a single relationship with
  // five list entries is enough. Products of another storey need their own relationship object,
  // because this reference holds one structure.
  IfcPublishReference(T, "RelatingStructure",
                      IfcField(&TIfcRelContainedInSpatialStructure::FRelatingStructure));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelCoversBldgElements, TIfcRelConnects)

TIfcRelCoversBldgElements::TIfcRelCoversBldgElements(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelCoversBldgElements::~TIfcRelCoversBldgElements() = default;

void TIfcRelCoversBldgElements::Publish(TPublishedTable &T)
{
  // Names the building element being covered. The same published name is used by
  // TIfcRelVoidsElement, but the classes are unrelated below TIfcRoot, so the name alone does not
  // identify the relationship.
  IfcPublishReference(T, "RelatingBuildingElement",
                      IfcField(&TIfcRelCoversBldgElements::FRelatingBuildingElement));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelCoversSpaces, TIfcRelConnects)

TIfcRelCoversSpaces::TIfcRelCoversSpaces(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelCoversSpaces::~TIfcRelCoversSpaces() = default;

void TIfcRelCoversSpaces::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelFillsElement, TIfcRelConnects)

TIfcRelFillsElement::TIfcRelFillsElement(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelFillsElement::~TIfcRelFillsElement() = default;

void TIfcRelFillsElement::Publish(TPublishedTable &T)
{
  // Read together with TIfcRelVoidsElement, this gives the path from a wall to a window: the
  // voiding relationship leads from the wall to the opening, and this one leads from the opening
  // to the element that fills it. The opening is the related side there and the relating side
  // here.
  IfcPublishReference(T, "RelatingOpeningElement", IfcField(&TIfcRelFillsElement::FRelatingOpeningElement));
  IfcPublishReference(T, "RelatedBuildingElement", IfcField(&TIfcRelFillsElement::FRelatedBuildingElement));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelFlowControlElements, TIfcRelConnects)

TIfcRelFlowControlElements::TIfcRelFlowControlElements(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelFlowControlElements::~TIfcRelFlowControlElements() = default;

void TIfcRelFlowControlElements::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelInterferesElements, TIfcRelConnects)

TIfcRelInterferesElements::TIfcRelInterferesElements(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelInterferesElements::~TIfcRelInterferesElements() = default;

void TIfcRelInterferesElements::Publish(TPublishedTable &T)
{
  // The shape and the space of the interference are separate references, published on either side
  // of the descriptive values. The two interfering elements are not among the entries added by
  // this method.
  IfcPublishReference(T, "InterferenceGeometry", IfcField(&TIfcRelInterferesElements::FInterferenceGeometry));
  IfcPublishString(T, "InterferenceType", IfcField(&TIfcRelInterferesElements::FInterferenceType));
  // Stored as a plain boolean, so it can say yes or no but has no third state for unknown at this
  // level. The constructor does not assign it.
  IfcPublishBoolean(T, "ImpliedOrder", IfcField(&TIfcRelInterferesElements::FImpliedOrder), false);
  IfcPublishReference(T, "InterferenceSpace", IfcField(&TIfcRelInterferesElements::FInterferenceSpace));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelPositions, TIfcRelConnects)

TIfcRelPositions::TIfcRelPositions(TComponent *AOwner) : TIfcRelConnects(AOwner)
{
  // Uses the same list class as TIfcRelContainedInSpatialStructure, but under the name
  // RelatedProducts. The two relationships are independent, so listing a product here does not
  // place it in a spatial structure.
  FRelatedProducts = std::make_unique<TIfcProductList>();
}

TIfcRelPositions::~TIfcRelPositions() = default;

void TIfcRelPositions::Publish(TPublishedTable &T)
{
  // One positioning element serves all products in the list that follows. The published order puts
  // the reference first here, while the containment relationship records its list first, so
  // entries should be found by name and not by position.
  IfcPublishReference(T, "RelatingPositioningElement",
                      IfcField(&TIfcRelPositions::FRelatingPositioningElement));
  IfcPublishContainer(T, "RelatedProducts", IfcField(&TIfcRelPositions::FRelatedProducts), "TIfcProductList",
                      false);
}

// Sibling of TIfcRelContainedInSpatialStructure with a similar name, but its constructor makes no
// product list and its Publish adds nothing. Code written for containment cannot be pointed at
// this class unchanged.
ZELMAR_IFC_CLASS_INFO(TIfcRelReferencedInSpatialStructure, TIfcRelConnects)

TIfcRelReferencedInSpatialStructure::TIfcRelReferencedInSpatialStructure(TComponent *AOwner)
    : TIfcRelConnects(AOwner)
{
}

TIfcRelReferencedInSpatialStructure::~TIfcRelReferencedInSpatialStructure() = default;

void TIfcRelReferencedInSpatialStructure::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelSequence, TIfcRelConnects)

TIfcRelSequence::TIfcRelSequence(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelSequence::~TIfcRelSequence() = default;

void TIfcRelSequence::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelServicesBuildings, TIfcRelConnects)

TIfcRelServicesBuildings::TIfcRelServicesBuildings(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelServicesBuildings::~TIfcRelServicesBuildings() = default;

void TIfcRelServicesBuildings::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelSpaceBoundary, TIfcRelConnects)

TIfcRelSpaceBoundary::TIfcRelSpaceBoundary(TComponent *AOwner) : TIfcRelConnects(AOwner) {}

TIfcRelSpaceBoundary::~TIfcRelSpaceBoundary() = default;

void TIfcRelSpaceBoundary::Publish(TPublishedTable &T)
{
  // Joins a building element to the boundary geometry and two classifying enums. It has the same
  // published name as the filling element in TIfcRelFillsElement, from a field of this class.
  IfcPublishReference(T, "RelatedBuildingElement", IfcField(&TIfcRelSpaceBoundary::FRelatedBuildingElement));
  IfcPublishReference(T, "ConnectionGeometry", IfcField(&TIfcRelSpaceBoundary::FConnectionGeometry));
  // Two separate enums describe the boundary, one for physical against virtual and one for
  // internal against external. They vary independently, so a virtual boundary can still be marked
  // internal or external.
  IfcPublishEnum(T, "PhysicalOrVirtualBoundary", IfcField(&TIfcRelSpaceBoundary::FPhysicalOrVirtualBoundary));
  IfcPublishEnum(T, "InternalOrExternalBoundary",
                 IfcField(&TIfcRelSpaceBoundary::FInternalOrExternalBoundary));
}

// First level boundaries add no entries. Their element, geometry and enums are described by
// TIfcRelSpaceBoundary::Publish, which this empty method does not call.
ZELMAR_IFC_CLASS_INFO(TIfcRelSpaceBoundary1stLevel, TIfcRelSpaceBoundary)

TIfcRelSpaceBoundary1stLevel::TIfcRelSpaceBoundary1stLevel(TComponent *AOwner) : TIfcRelSpaceBoundary(AOwner)
{
}

TIfcRelSpaceBoundary1stLevel::~TIfcRelSpaceBoundary1stLevel() = default;

void TIfcRelSpaceBoundary1stLevel::Publish(TPublishedTable &) {}

// Derives from the first level class, so each second level boundary also counts as a first level
// one in a type test. Code that wants first level boundaries alone has to exclude this class
// explicitly.
ZELMAR_IFC_CLASS_INFO(TIfcRelSpaceBoundary2ndLevel, TIfcRelSpaceBoundary1stLevel)

TIfcRelSpaceBoundary2ndLevel::TIfcRelSpaceBoundary2ndLevel(TComponent *AOwner)
    : TIfcRelSpaceBoundary1stLevel(AOwner)
{
}

TIfcRelSpaceBoundary2ndLevel::~TIfcRelSpaceBoundary2ndLevel() = default;

void TIfcRelSpaceBoundary2ndLevel::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelDeclares, TIfcRelationship)

TIfcRelDeclares::TIfcRelDeclares(TComponent *AOwner) : TIfcRelationship(AOwner)
{
  // Uses the same definition list class as TIfcRelAssociates, so property definitions fit in it.
  // From the other side, TIfcPropertyDefinition keeps a single HasContext reference, with no list
  // of declaring relationships published there.
  FRelatedDefinitions = std::make_unique<TIfcDefinitionSelectList>();
}

TIfcRelDeclares::~TIfcRelDeclares() = default;

void TIfcRelDeclares::Publish(TPublishedTable &T)
{
  // One context per relationship and a list of definitions under it. Publishing the reference does
  // not set it: until one is assigned, the list has no context to belong to.
  IfcPublishReference(T, "RelatingContext", IfcField(&TIfcRelDeclares::FRelatingContext));
  IfcPublishContainer(T, "RelatedDefinitions", IfcField(&TIfcRelDeclares::FRelatedDefinitions),
                      "TIfcDefinitionSelectList", false);
}

// Base of aggregation, nesting, adhesion and projection. TIfcRelVoidsElement is not among them,
// since it derives straight from TIfcRoot.
ZELMAR_IFC_CLASS_INFO(TIfcRelDecomposes, TIfcRelationship)

TIfcRelDecomposes::TIfcRelDecomposes(TComponent *AOwner) : TIfcRelationship(AOwner) {}

TIfcRelDecomposes::~TIfcRelDecomposes() = default;

void TIfcRelDecomposes::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelAdheresToElement, TIfcRelDecomposes)

TIfcRelAdheresToElement::TIfcRelAdheresToElement(TComponent *AOwner) : TIfcRelDecomposes(AOwner) {}

TIfcRelAdheresToElement::~TIfcRelAdheresToElement() = default;

void TIfcRelAdheresToElement::Publish(TPublishedTable &T)
{
  // Gives the element that carries the adhering features. The projecting relationship publishes
  // the same name along with a second reference, so the two can be read alike for the carrying
  // side.
  IfcPublishReference(T, "RelatingElement", IfcField(&TIfcRelAdheresToElement::FRelatingElement));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelAggregates, TIfcRelDecomposes)

TIfcRelAggregates::TIfcRelAggregates(TComponent *AOwner) : TIfcRelDecomposes(AOwner)
{
  // The element type is TIfcObjectDefinition, a base of TIfcTypeObject, so type objects fit in
  // this list as well as other object definitions. TIfcRelDefinesByObject and TIfcRelDefinesByType
  // use TIfcObjectList for a field of the same name.
  FRelatedObjects = std::make_unique<TIfcGenericList<TIfcObjectDefinition>>();
}

TIfcRelAggregates::~TIfcRelAggregates() = default;

void TIfcRelAggregates::Publish(TPublishedTable &T)
{
  // The whole is a single reference and the parts are a list. A building with three storeys takes
  // one relationship with the building here and three entries in RelatedObjects; a storey's own
  // parts need a further relationship with that storey as the whole.
  IfcPublishReference(T, "RelatingObject", IfcField(&TIfcRelAggregates::FRelatingObject));
  IfcPublishContainer(T, "RelatedObjects", IfcField(&TIfcRelAggregates::FRelatedObjects),
                      "TObjectList<TIfcObjectDefinition>", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcRelNests, TIfcRelDecomposes)

TIfcRelNests::TIfcRelNests(TComponent *AOwner) : TIfcRelDecomposes(AOwner) {}

TIfcRelNests::~TIfcRelNests() = default;

void TIfcRelNests::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelProjectsElement, TIfcRelDecomposes)

TIfcRelProjectsElement::TIfcRelProjectsElement(TComponent *AOwner) : TIfcRelDecomposes(AOwner) {}

TIfcRelProjectsElement::~TIfcRelProjectsElement() = default;

void TIfcRelProjectsElement::Publish(TPublishedTable &T)
{
  // The element and its projecting feature are both single references, so each projection has its
  // own relationship object. This mirrors the one-to-one form of TIfcRelVoidsElement.
  IfcPublishReference(T, "RelatingElement", IfcField(&TIfcRelProjectsElement::FRelatingElement));
  IfcPublishReference(T, "RelatedFeatureElement", IfcField(&TIfcRelProjectsElement::FRelatedFeatureElement));
}

// Family of four relationships, by object, properties, template and type. All four create a list
// for the related side; they differ in the relating side, which is a reference in three of them
// and a list in the properties case.
ZELMAR_IFC_CLASS_INFO(TIfcRelDefines, TIfcRelationship)

TIfcRelDefines::TIfcRelDefines(TComponent *AOwner) : TIfcRelationship(AOwner) {}

TIfcRelDefines::~TIfcRelDefines() = default;

void TIfcRelDefines::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRelDefinesByObject, TIfcRelDefines)

TIfcRelDefinesByObject::TIfcRelDefinesByObject(TComponent *AOwner) : TIfcRelDefines(AOwner)
{
  FRelatedObjects = std::make_unique<TIfcObjectList>();
}

TIfcRelDefinesByObject::~TIfcRelDefinesByObject() = default;

void TIfcRelDefinesByObject::Publish(TPublishedTable &T)
{
  // The list of objects being defined is recorded before the object that defines them. Both names
  // share the ending Object, so the plural is what separates the list entry from the single
  // reference.
  IfcPublishContainer(T, "RelatedObjects", IfcField(&TIfcRelDefinesByObject::FRelatedObjects),
                      "TIfcObjectList", false);
  IfcPublishReference(T, "RelatingObject", IfcField(&TIfcRelDefinesByObject::FRelatingObject));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelDefinesByProperties, TIfcRelDefines)

void TIfcRelDefinesByProperties::SetRelatingPropertyDefinition(
    TIfcGenericList<TIfcPropertySetDefinition> *Value)
{
  // Passes the owned list by reference as the target, so the list object itself stays in place and
  // the smart pointer is not replaced. This needs FRelatingPropertyDefinition to exist, which the
  // constructor ensures. Value is handed on unchecked, null included, so its treatment is decided
  // by IfcAssignContainer.
  IfcAssignContainer(*FRelatingPropertyDefinition, Value);
}

TIfcRelDefinesByProperties::TIfcRelDefinesByProperties(TComponent *AOwner) : TIfcRelDefines(AOwner)
{
  // Related objects are object definitions, which admits type objects too. Each list gets its own
  // make_unique call, so if the second one throws, the first is already held and is released.
  FRelatedObjects = std::make_unique<TIfcGenericList<TIfcObjectDefinition>>();
  // A list where the sibling relationships have one reference, so several property sets can define
  // the same objects through one relationship. It has to be created here because
  // SetRelatingPropertyDefinition dereferences it without a check.
  FRelatingPropertyDefinition = std::make_unique<TIfcGenericList<TIfcPropertySetDefinition>>();
}

TIfcRelDefinesByProperties::~TIfcRelDefinesByProperties() = default;

void TIfcRelDefinesByProperties::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "RelatedObjects", IfcField(&TIfcRelDefinesByProperties::FRelatedObjects),
                      "TObjectList<TIfcObjectDefinition>", false);
  // The one container here published with true as the last argument; the others pass false. It is
  // also the one field with a setter in this code, so the flag should be kept in mind if the
  // setter is removed or a setter is added to another list.
  IfcPublishContainer(T, "RelatingPropertyDefinition",
                      IfcField(&TIfcRelDefinesByProperties::FRelatingPropertyDefinition),
                      "TObjectList<TIfcPropertySetDefinition>", true);
}

ZELMAR_IFC_CLASS_INFO(TIfcRelDefinesByTemplate, TIfcRelDefines)

TIfcRelDefinesByTemplate::TIfcRelDefinesByTemplate(TComponent *AOwner) : TIfcRelDefines(AOwner)
{
  // Property sets made from one template. Each set has FIsDefinedBy as its way back to the
  // relationship, and the template has FDefines, but creating this list updates neither.
  FRelatedPropertySets = std::make_unique<TIfcGenericList<TIfcPropertySetDefinition>>();
}

TIfcRelDefinesByTemplate::~TIfcRelDefinesByTemplate() = default;

void TIfcRelDefinesByTemplate::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "RelatedPropertySets", IfcField(&TIfcRelDefinesByTemplate::FRelatedPropertySets),
                      "TObjectList<TIfcPropertySetDefinition>", false);
  // One template for all sets in the list. Sets based on two templates need two relationship
  // objects, each of which can then appear in its own template's Defines list.
  IfcPublishReference(T, "RelatingTemplate", IfcField(&TIfcRelDefinesByTemplate::FRelatingTemplate));
}

ZELMAR_IFC_CLASS_INFO(TIfcRelDefinesByType, TIfcRelDefines)

TIfcRelDefinesByType::TIfcRelDefinesByType(TComponent *AOwner) : TIfcRelDefines(AOwner)
{
  // The occurrences that share one type. A type object finds them through its FTypes list, which
  // leads to this relationship, and then through this list; with ten equal windows, that is one
  // relationship holding ten entries.
  FRelatedObjects = std::make_unique<TIfcObjectList>();
}

TIfcRelDefinesByType::~TIfcRelDefinesByType() = default;

void TIfcRelDefinesByType::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "RelatedObjects", IfcField(&TIfcRelDefinesByType::FRelatedObjects), "TIfcObjectList",
                      false);
  // Points at the shared type and forms the other half of TIfcTypeObject::FTypes. The constructor
  // leaves it unassigned, so a new relationship has an empty object list and still needs its type
  // set.
  IfcPublishReference(T, "RelatingType", IfcField(&TIfcRelDefinesByType::FRelatingType));
}

} // namespace zelmar
