// Generated class definitions: constructors, destructors and property tables.

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_publish.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

// Builds the IFC object branch, from the root entity down through projects, groups, products,
// building elements and spatial structure to structural activities. Each class repeats one
// pattern: a macro naming it and its parent, a constructor that passes the owner up the chain and
// allocates the lists this level adds, a destructor, and a Publish that registers this level's own
// fields in a property table. No Publish here calls its parent's version, so one call covers one
// level. Lists are created during construction, because later code such as SetFillsVoids
// dereferences them without first checking that they exist.
ZELMAR_IFC_CLASS_INFO(TIfcRoot, TIfcPersistent)

TIfcRoot::TIfcRoot(TComponent *AOwner) : TIfcPersistent(AOwner) {}

// Defaulted here instead of in the class body, so member destruction is compiled in this
// translation unit. That matters for the descendants that hold std::unique_ptr lists: the default
// deleter needs the complete list type at the point where the destructor is generated, and the
// list headers are included above.
TIfcRoot::~TIfcRoot() = default;

// Fills the table with three entries that belong to the root level. Descendants don't repeat them,
// and a table filled only by, say, TIfcBeam::Publish would contain PredefinedType but not Name.
// Whoever needs the full set has to visit each level of the chain.
void TIfcRoot::Publish(TPublishedTable &T)
{
  // Owner history is another object, so it goes through the reference helper, unlike the two text
  // fields after it. The choice of helper has to follow the kind of field: strings, numbers,
  // enums, references and lists each have their own.
  IfcPublishReference(T, "OwnerHistory", IfcField(&TIfcRoot::FOwnerHistory));
  // This is the single place where the Name entry is declared. &TIfcRoot::FName identifies the
  // field through the class and not through a particular object's value, and derived classes use
  // the same inherited field; TIfcProject writes to it in its constructor.
  IfcPublishString(T, "Name", IfcField(&TIfcRoot::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcRoot::FDescription));
}

// Sits between the root and TIfcObjectDefinition and adds neither lists nor published fields. In
// IFC the matching name is a select, a choice between entity types; here it is an ordinary base
// class, so everything derived from TIfcObjectDefinition is also a TIfcDefinitionSelect. The
// second macro argument repeats the C++ base by hand and has to change together with the base in
// the constructor.
ZELMAR_IFC_CLASS_INFO(TIfcDefinitionSelect, TIfcRoot)

TIfcDefinitionSelect::TIfcDefinitionSelect(TComponent *AOwner) : TIfcRoot(AOwner) {}

TIfcDefinitionSelect::~TIfcDefinitionSelect() = default;

// Deliberately present although it registers nothing. Without a Publish of its own, the name
// TIfcDefinitionSelect::Publish would resolve to the TIfcRoot version and register OwnerHistory,
// Name and Description a second time for this level. The same holds for the other empty bodies
// below, whose parameter is left unnamed because it is unused.
void TIfcDefinitionSelect::Publish(TPublishedTable &) {}

// The hierarchy forks here: TIfcContext, for projects and libraries, and TIfcObject, for nearly
// everything else, both derive from this class. A list or entry added at this level therefore
// reaches both branches, while one added to TIfcObject does not reach TIfcProject.
ZELMAR_IFC_CLASS_INFO(TIfcObjectDefinition, TIfcDefinitionSelect)

TIfcObjectDefinition::TIfcObjectDefinition(TComponent *AOwner) : TIfcDefinitionSelect(AOwner)
{
  // This list and the next have the same type but opposite directions. In IFC, a building that
  // aggregates a storey sees the relation under IsDecomposedBy, and the storey sees that same
  // relation under Decomposes. Because the types match, swapping the two would still compile, here
  // and in Publish.
  FIsDecomposedBy = std::make_unique<TIfcRelAggregatesList>();
  FDecomposes = std::make_unique<TIfcRelAggregatesList>();
  // Associations have a list type of their own, so unlike the two aggregate lists this one can't
  // be mixed up without a compile error. The three allocations don't depend on each other, and if
  // one throws, the lists already assigned are released by their unique_ptr members.
  FHasAssociations = std::make_unique<TIfcRelAssociatesList>();
}

// Frees the three lists through their unique_ptr members. C++ destroys derived levels first, so by
// the time this runs, lists added by TIfcObject, TIfcProduct or TIfcElement are already gone;
// nothing called from here may rely on them.
TIfcObjectDefinition::~TIfcObjectDefinition() = default;

// Registers one reference and the three lists allocated in the constructor. Every list that a
// constructor in this hierarchy creates has a matching entry in the same class's Publish, so a new
// list needs both halves: the allocation there and the registration here.
void TIfcObjectDefinition::Publish(TPublishedTable &T)
{
  // The context is a single object and not a list, and the constructor does not create one. Its
  // starting value comes from the field's declaration, so code that reads it can't assume a
  // context is attached just because the object was constructed.
  IfcPublishReference(T, "HasContext", IfcField(&TIfcObjectDefinition::FHasContext));
  // The fourth argument gives the list type as plain text. The compiler does not compare it with
  // the type of the field, so renaming or replacing the list class means editing the constructor
  // and this string together.
  IfcPublishContainer(T, "IsDecomposedBy", IfcField(&TIfcObjectDefinition::FIsDecomposedBy),
                      "TIfcRelAggregatesList", false);
  IfcPublishContainer(T, "Decomposes", IfcField(&TIfcObjectDefinition::FDecomposes), "TIfcRelAggregatesList",
                      false);
  IfcPublishContainer(T, "HasAssociations", IfcField(&TIfcObjectDefinition::FHasAssociations),
                      "TIfcRelAssociatesList", false);
}

// Common base of TIfcProject and TIfcProjectLibrary. It derives from TIfcObjectDefinition and not
// from TIfcObject, so a context is no TIfcObject, and code that works on TIfcObject pointers will
// not accept a project. Together with its parent's three lists, construction creates six.
ZELMAR_IFC_CLASS_INFO(TIfcContext, TIfcObjectDefinition)

TIfcContext::TIfcContext(TComponent *AOwner) : TIfcObjectDefinition(AOwner)
{
  // The base constructor has finished before this body starts, so the inherited decomposition and
  // association lists already exist at this point. These three only complete the set, and their
  // relative order has no effect on the result.
  FRepresentationContexts = std::make_unique<TIfcRepresentationContextList>();
  FIsDefinedBy = std::make_unique<TIfcRelDefinesByPropertiesList>();
  FDeclares = std::make_unique<TIfcRelDeclaresList>();
}

TIfcContext::~TIfcContext() = default;

// Adds seven entries to the seven declared above it in the chain (three in TIfcRoot, four in
// TIfcObjectDefinition), so fourteen describe a project in full. ObjectType and IsDefinedBy are
// also published by TIfcObject, which causes no clash because no class here descends from both.
void TIfcContext::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "ObjectType", IfcField(&TIfcContext::FObjectType));
  IfcPublishString(T, "LongName", IfcField(&TIfcContext::FLongName));
  IfcPublishString(T, "Phase", IfcField(&TIfcContext::FPhase));
  IfcPublishContainer(T, "RepresentationContexts", IfcField(&TIfcContext::FRepresentationContexts),
                      "TIfcRepresentationContextList", false);
  // Units are attached as one shared assignment object, hence a reference, while representation
  // contexts are a list because a project can have several. The constructor allocates only the
  // latter, so units have to be supplied separately.
  IfcPublishReference(T, "UnitsInContext", IfcField(&TIfcContext::FUnitsInContext));
  IfcPublishContainer(T, "IsDefinedBy", IfcField(&TIfcContext::FIsDefinedBy),
                      "TIfcRelDefinesByPropertiesList", false);
  // Watch the type when copying code between the two branches: Declares holds TIfcRelDeclares
  // relations here, but TIfcObject publishes an entry with the same name that holds
  // TIfcRelDefinesByObject relations. Looking a property up by name alone does not tell which list
  // comes back.
  IfcPublishContainer(T, "Declares", IfcField(&TIfcContext::FDeclares), "TIfcRelDeclaresList", false);
}

// The only class in this hierarchy whose constructor sets a plain value instead of allocating
// lists. It differs from its sibling TIfcProjectLibrary in nothing else shown here: both take all
// their lists and entries from TIfcContext.
ZELMAR_IFC_CLASS_INFO(TIfcProject, TIfcContext)

TIfcProject::TIfcProject(TComponent *AOwner) : TIfcContext(AOwner)
{
  // Gives a new project a readable name at once. FName belongs to TIfcRoot, and a constructor
  // can't initialise an inherited member in its initialiser list, so the assignment happens in the
  // body, after the whole base chain has run. Code that wants another name has to assign it after
  // construction.
  FName = "My Project";
}

TIfcProject::~TIfcProject() = default;

// Empty even though the constructor writes FName, because that field is already registered by
// TIfcRoot. Setting a default value for an inherited field does not make it a field of this level.
void TIfcProject::Publish(TPublishedTable &) {}

// A library gets the same lists as a project but no default name; its FName stays as the base
// classes leave it. Code that shows names for both kinds of context should therefore expect a
// library without one.
ZELMAR_IFC_CLASS_INFO(TIfcProjectLibrary, TIfcContext)

TIfcProjectLibrary::TIfcProjectLibrary(TComponent *AOwner) : TIfcContext(AOwner) {}

TIfcProjectLibrary::~TIfcProjectLibrary() = default;

void TIfcProjectLibrary::Publish(TPublishedTable &) {}

// Base of actors, controls, groups, processes and products, that is, of all classes that follow.
// Its four lists are created for each of them, including small helpers such as TIfcAnnotation, so
// an addition here costs memory in every object of a model.
ZELMAR_IFC_CLASS_INFO(TIfcObject, TIfcObjectDefinition)

TIfcObject::TIfcObject(TComponent *AOwner) : TIfcObjectDefinition(AOwner)
{
  // Another pair with one type and two directions. In IFC, the object that supplies the definition
  // sees the relation under Declares, and the objects that reflect it see it under IsDeclaredBy.
  // Only the field name separates them, so check the direction when editing either line.
  FIsDeclaredBy = std::make_unique<TIfcRelDefinesByObjectList>();
  FDeclares = std::make_unique<TIfcRelDefinesByObjectList>();
  // IFC allows an occurrence at most one type, yet the field is a list. An untyped object is thus
  // represented by a list with no entries and not by a null pointer, and a reader has to test the
  // count before taking the first element.
  FIsTypedBy = std::make_unique<TIfcRelDefinesByTypeList>();
  FIsDefinedBy = std::make_unique<TIfcRelDefinesByPropertiesList>();
}

TIfcObject::~TIfcObject() = default;

// Declares five entries, which brings the chain to twelve: three from TIfcRoot, four from
// TIfcObjectDefinition and these. Each class below starts from those twelve. ObjectType comes
// first as the only plain text; the four relation lists follow it.
void TIfcObject::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "ObjectType", IfcField(&TIfcObject::FObjectType));
  IfcPublishContainer(T, "IsDeclaredBy", IfcField(&TIfcObject::FIsDeclaredBy), "TIfcRelDefinesByObjectList",
                      false);
  IfcPublishContainer(T, "Declares", IfcField(&TIfcObject::FDeclares), "TIfcRelDefinesByObjectList", false);
  IfcPublishContainer(T, "IsTypedBy", IfcField(&TIfcObject::FIsTypedBy), "TIfcRelDefinesByTypeList", false);
  IfcPublishContainer(T, "IsDefinedBy", IfcField(&TIfcObject::FIsDefinedBy), "TIfcRelDefinesByPropertiesList",
                      false);
}

// Actor and its one descendant, TIfcOccupant, contribute no fields of their own, so both are
// described completely by the twelve inherited entries. They still need separate class records,
// because the class itself is what tells an occupant from a general actor.
ZELMAR_IFC_CLASS_INFO(TIfcActor, TIfcObject)

TIfcActor::TIfcActor(TComponent *AOwner) : TIfcObject(AOwner) {}

TIfcActor::~TIfcActor() = default;

void TIfcActor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOccupant, TIfcActor)

TIfcOccupant::TIfcOccupant(TComponent *AOwner) : TIfcActor(AOwner) {}

TIfcOccupant::~TIfcOccupant() = default;

void TIfcOccupant::Publish(TPublishedTable &) {}

// Collects requests, costs, permits, orders, calendars and work plans under one parent. None of
// the classes in this family publishes a field, so what distinguishes a cost item from a permit in
// the table is the class name and no property value.
ZELMAR_IFC_CLASS_INFO(TIfcControl, TIfcObject)

TIfcControl::TIfcControl(TComponent *AOwner) : TIfcObject(AOwner) {}

TIfcControl::~TIfcControl() = default;

void TIfcControl::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcActionRequest, TIfcControl)

TIfcActionRequest::TIfcActionRequest(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcActionRequest::~TIfcActionRequest() = default;

void TIfcActionRequest::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCostItem, TIfcControl)

TIfcCostItem::TIfcCostItem(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcCostItem::~TIfcCostItem() = default;

void TIfcCostItem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCostSchedule, TIfcControl)

TIfcCostSchedule::TIfcCostSchedule(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcCostSchedule::~TIfcCostSchedule() = default;

void TIfcCostSchedule::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPerformanceHistory, TIfcControl)

TIfcPerformanceHistory::TIfcPerformanceHistory(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcPerformanceHistory::~TIfcPerformanceHistory() = default;

void TIfcPerformanceHistory::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPermit, TIfcControl)

TIfcPermit::TIfcPermit(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcPermit::~TIfcPermit() = default;

void TIfcPermit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProjectOrder, TIfcControl)

TIfcProjectOrder::TIfcProjectOrder(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcProjectOrder::~TIfcProjectOrder() = default;

void TIfcProjectOrder::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWorkCalendar, TIfcControl)

TIfcWorkCalendar::TIfcWorkCalendar(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcWorkCalendar::~TIfcWorkCalendar() = default;

void TIfcWorkCalendar::Publish(TPublishedTable &) {}

// Adds one extra level for plans and schedules only. TIfcWorkCalendar looks related by name but
// derives directly from TIfcControl, so a test for TIfcWorkControl matches TIfcWorkPlan and
// TIfcWorkSchedule and leaves calendars out.
ZELMAR_IFC_CLASS_INFO(TIfcWorkControl, TIfcControl)

TIfcWorkControl::TIfcWorkControl(TComponent *AOwner) : TIfcControl(AOwner) {}

TIfcWorkControl::~TIfcWorkControl() = default;

void TIfcWorkControl::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWorkPlan, TIfcWorkControl)

TIfcWorkPlan::TIfcWorkPlan(TComponent *AOwner) : TIfcWorkControl(AOwner) {}

TIfcWorkPlan::~TIfcWorkPlan() = default;

void TIfcWorkPlan::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWorkSchedule, TIfcWorkControl)

TIfcWorkSchedule::TIfcWorkSchedule(TComponent *AOwner) : TIfcWorkControl(AOwner) {}

TIfcWorkSchedule::~TIfcWorkSchedule() = default;

void TIfcWorkSchedule::Publish(TPublishedTable &) {}

// Parent of assets, inventories, load groups, result groups and systems. No member list is
// allocated at this level: the class adds nothing to the seven lists that TIfcObject and
// TIfcObjectDefinition create, so the grouped objects can't be found through a field of the group
// itself.
ZELMAR_IFC_CLASS_INFO(TIfcGroup, TIfcObject)

TIfcGroup::TIfcGroup(TComponent *AOwner) : TIfcObject(AOwner) {}

TIfcGroup::~TIfcGroup() = default;

void TIfcGroup::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAsset, TIfcGroup)

TIfcAsset::TIfcAsset(TComponent *AOwner) : TIfcGroup(AOwner) {}

TIfcAsset::~TIfcAsset() = default;

void TIfcAsset::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcInventory, TIfcGroup)

TIfcInventory::TIfcInventory(TComponent *AOwner) : TIfcGroup(AOwner) {}

TIfcInventory::~TIfcInventory() = default;

void TIfcInventory::Publish(TPublishedTable &) {}

// Load cases derive from this class, so handling a load group also covers TIfcStructuralLoadCase.
// TIfcStructuralResultGroup does not: it derives from TIfcGroup directly, and code that wants both
// loads and results has to name both.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadGroup, TIfcGroup)

TIfcStructuralLoadGroup::TIfcStructuralLoadGroup(TComponent *AOwner) : TIfcGroup(AOwner) {}

TIfcStructuralLoadGroup::~TIfcStructuralLoadGroup() = default;

void TIfcStructuralLoadGroup::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadCase, TIfcStructuralLoadGroup)

TIfcStructuralLoadCase::TIfcStructuralLoadCase(TComponent *AOwner) : TIfcStructuralLoadGroup(AOwner) {}

TIfcStructuralLoadCase::~TIfcStructuralLoadCase() = default;

void TIfcStructuralLoadCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralResultGroup, TIfcGroup)

TIfcStructuralResultGroup::TIfcStructuralResultGroup(TComponent *AOwner) : TIfcGroup(AOwner) {}

TIfcStructuralResultGroup::~TIfcStructuralResultGroup() = default;

void TIfcStructuralResultGroup::Publish(TPublishedTable &) {}

// The longest path among the groups runs through here. A TIfcDistributionCircuit is constructed as
// root, definition select, object definition, object, group, system, distribution system and
// finally circuit: eight levels, of which only object definition and object allocate lists.
ZELMAR_IFC_CLASS_INFO(TIfcSystem, TIfcGroup)

TIfcSystem::TIfcSystem(TComponent *AOwner) : TIfcGroup(AOwner) {}

TIfcSystem::~TIfcSystem() = default;

void TIfcSystem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingSystem, TIfcSystem)

TIfcBuildingSystem::TIfcBuildingSystem(TComponent *AOwner) : TIfcSystem(AOwner) {}

TIfcBuildingSystem::~TIfcBuildingSystem() = default;

void TIfcBuildingSystem::Publish(TPublishedTable &) {}

// Sibling of TIfcBuildingSystem and not an alias for it. The two names differ by a few letters,
// share the parent TIfcSystem and have no inheritance between them, so a check written for one
// does not recognise the other.
ZELMAR_IFC_CLASS_INFO(TIfcBuiltSystem, TIfcSystem)

TIfcBuiltSystem::TIfcBuiltSystem(TComponent *AOwner) : TIfcSystem(AOwner) {}

TIfcBuiltSystem::~TIfcBuiltSystem() = default;

void TIfcBuiltSystem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionSystem, TIfcSystem)

TIfcDistributionSystem::TIfcDistributionSystem(TComponent *AOwner) : TIfcSystem(AOwner) {}

TIfcDistributionSystem::~TIfcDistributionSystem() = default;

void TIfcDistributionSystem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionCircuit, TIfcDistributionSystem)

TIfcDistributionCircuit::TIfcDistributionCircuit(TComponent *AOwner) : TIfcDistributionSystem(AOwner) {}

TIfcDistributionCircuit::~TIfcDistributionCircuit() = default;

void TIfcDistributionCircuit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralAnalysisModel, TIfcSystem)

TIfcStructuralAnalysisModel::TIfcStructuralAnalysisModel(TComponent *AOwner) : TIfcSystem(AOwner) {}

TIfcStructuralAnalysisModel::~TIfcStructuralAnalysisModel() = default;

void TIfcStructuralAnalysisModel::Publish(TPublishedTable &) {}

// A zone is a kind of system here, and through that a group. It is unrelated to TIfcSpatialZone
// further down, which is a product with placement and representation; a TIfcZone has neither of
// those entries.
ZELMAR_IFC_CLASS_INFO(TIfcZone, TIfcSystem)

TIfcZone::TIfcZone(TComponent *AOwner) : TIfcSystem(AOwner) {}

TIfcZone::~TIfcZone() = default;

void TIfcZone::Publish(TPublishedTable &) {}

// Events, procedures and tasks share this parent. Being objects but not products, they have no
// ObjectPlacement or Representation entry, so code that walks a model to draw it should filter on
// TIfcProduct and not on TIfcObject.
ZELMAR_IFC_CLASS_INFO(TIfcProcess, TIfcObject)

TIfcProcess::TIfcProcess(TComponent *AOwner) : TIfcObject(AOwner) {}

TIfcProcess::~TIfcProcess() = default;

void TIfcProcess::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEvent, TIfcProcess)

TIfcEvent::TIfcEvent(TComponent *AOwner) : TIfcProcess(AOwner) {}

TIfcEvent::~TIfcEvent() = default;

void TIfcEvent::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProcedure, TIfcProcess)

TIfcProcedure::TIfcProcedure(TComponent *AOwner) : TIfcProcess(AOwner) {}

TIfcProcedure::~TIfcProcedure() = default;

void TIfcProcedure::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTask, TIfcProcess)

TIfcTask::TIfcTask(TComponent *AOwner) : TIfcProcess(AOwner) {}

TIfcTask::~TIfcTask() = default;

void TIfcTask::Publish(TPublishedTable &) {}

// From here on objects can have a place and a shape. Elements, grids, spatial structure, ports,
// linear elements, annotations and structural activities all derive from this class, so it is the
// natural type to test for when geometry is wanted.
ZELMAR_IFC_CLASS_INFO(TIfcProduct, TIfcObject)

TIfcProduct::TIfcProduct(TComponent *AOwner) : TIfcObject(AOwner)
{
  // Raises the number of lists created per object to eight: three in TIfcObjectDefinition, four in
  // TIfcObject and this one. In IFC it holds the relations that place the product relative to a
  // positioning element; the opposite end is the Positions list of TIfcPositioningElement.
  FPositionedRelativeTo = std::make_unique<TIfcRelPositionsList>();
}

TIfcProduct::~TIfcProduct() = default;

// Placement and shape come before the relation entries, following the pattern used elsewhere in
// this hierarchy: attributes stored with the entity first, relation ends after them. With these
// four the chain stands at sixteen entries.
void TIfcProduct::Publish(TPublishedTable &T)
{
  // Both this and the representation below are references that the constructor leaves untouched. A
  // product without geometry is normal, for instance a spatial element that only groups others, so
  // readers have to handle each of the two being absent independently.
  IfcPublishReference(T, "ObjectPlacement", IfcField(&TIfcProduct::FObjectPlacement));
  IfcPublishReference(T, "Representation", IfcField(&TIfcProduct::FRepresentation));
  IfcPublishContainer(T, "PositionedRelativeTo", IfcField(&TIfcProduct::FPositionedRelativeTo),
                      "TIfcRelPositionsList", false);
  // Published as one reference although its name is plural, which sets it apart from the list
  // entry just above. The constructor creates nothing for it, so it can't be iterated or counted
  // the way PositionedRelativeTo can.
  IfcPublishReference(T, "ReferencedInStructures", IfcField(&TIfcProduct::FReferencedInStructures));
}

// Adds nothing to TIfcProduct, so an annotation has placement and representation but none of the
// element relations. It can't carry openings, coverings or a ContainedInStructure list, since
// those start with TIfcElement.
ZELMAR_IFC_CLASS_INFO(TIfcAnnotation, TIfcProduct)

TIfcAnnotation::TIfcAnnotation(TComponent *AOwner) : TIfcProduct(AOwner) {}

TIfcAnnotation::~TIfcAnnotation() = default;

void TIfcAnnotation::Publish(TPublishedTable &) {}

// The widest level of the hierarchy: twelve lists and thirteen entries, inherited by walls, pipes,
// furniture, openings and all other elements. It is also the only class whose source here includes
// a property setter, the one for FillsVoids.
ZELMAR_IFC_CLASS_INFO(TIfcElement, TIfcProduct)

void TIfcElement::SetFillsVoids(TIfcRelFillsElementList *Value)
{
  // Passes the owned list by reference and the incoming list by pointer, so the object keeps its
  // own container and hands the update to the helper; FFillsVoids is not replaced by Value. The
  // dereference requires that the constructor has allocated the list, which it does first of all.
  IfcAssignContainer(*FFillsVoids, Value);
}

TIfcElement::TIfcElement(TComponent *AOwner) : TIfcProduct(AOwner)
{
  // Doors and windows use this list to find the opening they sit in. In IFC the relation joins an
  // opening and its filling: the opening sees it under HasFillings in TIfcOpeningElement, the door
  // sees it here.
  FFillsVoids = std::make_unique<TIfcRelFillsElementList>();
  FConnectedTo = std::make_unique<TIfcRelConnectsElementsList>();
  // Interference has two ends, and both lists use the generic template because no named list class
  // is used for this relation. The same applies to projections, realising connections, space
  // boundaries, coverings and surface features; the remaining six lists of this constructor have
  // named classes.
  FIsInterferedByElements = std::make_unique<TIfcGenericList<TIfcRelInterferesElements>>();
  FInterferesElements = std::make_unique<TIfcGenericList<TIfcRelInterferesElements>>();
  FHasProjections = std::make_unique<TIfcGenericList<TIfcRelProjectsElement>>();
  // Holds the relations that cut openings into this element. A wall with a window is connected in
  // steps: the wall's HasOpenings, then the opening's HasFillings, then the window. The opening
  // end of the first relation is VoidsElements in TIfcFeatureElementSubtraction.
  FHasOpenings = std::make_unique<TIfcRelVoidsElementList>();
  FIsConnectionRealization = std::make_unique<TIfcGenericList<TIfcRelConnectsWithRealizingElements>>();
  FProvidesBoundaries = std::make_unique<TIfcGenericList<TIfcRelSpaceBoundary>>();
  // Counterpart of FConnectedTo, with the same list type. A connection between two elements
  // appears under ConnectedTo for the relating one and ConnectedFrom for the related one, so
  // finding all neighbours of an element means reading both lists.
  FConnectedFrom = std::make_unique<TIfcRelConnectsElementsList>();
  // Links an element to the storey, space or other spatial element that contains it; the container
  // sees the relation under ContainsElements. Use of a list means that an element not yet assigned
  // to any storey shows up as having no entries.
  FContainedInStructure = std::make_unique<TIfcRelContainedInSpatialStructureList>();
  FHasCoverings = std::make_unique<TIfcGenericList<TIfcRelCoversBldgElements>>();
  FHasSurfaceFeatures = std::make_unique<TIfcGenericList<TIfcRelAdheresToElement>>();
}

// Releases twelve lists at this level, after which the base destructors release eight more.
// Whether the relation objects inside go with them is decided by the list classes and not by this
// destructor, which only owns the containers.
TIfcElement::~TIfcElement() = default;

// Registers the tag and then the lists in the order the constructor creates them, which makes the
// two bodies easy to compare line by line. After this level the chain declares 3 + 4 + 5 + 4 + 13
// = 29 entries, the starting point for each element class.
void TIfcElement::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Tag", IfcField(&TIfcElement::FTag));
  // The one container in this hierarchy registered with true as its last argument; all other
  // container entries pass false. It is also the one list with a setter defined here,
  // SetFillsVoids. Keep that pairing in mind before changing the flag or copying this line for
  // another list.
  IfcPublishContainer(T, "FillsVoids", IfcField(&TIfcElement::FFillsVoids), "TIfcRelFillsElementList", true);
  IfcPublishContainer(T, "ConnectedTo", IfcField(&TIfcElement::FConnectedTo), "TIfcRelConnectsElementsList",
                      false);
  // For lists built from the generic template the type text reads TObjectList<...>, although the
  // C++ type in the constructor is TIfcGenericList<...>. Only the element type is the same in
  // both. Lists with a class of their own use that class name unchanged, as in the entry for
  // ConnectedTo.
  IfcPublishContainer(T, "IsInterferedByElements", IfcField(&TIfcElement::FIsInterferedByElements),
                      "TObjectList<TIfcRelInterferesElements>", false);
  IfcPublishContainer(T, "InterferesElements", IfcField(&TIfcElement::FInterferesElements),
                      "TObjectList<TIfcRelInterferesElements>", false);
  IfcPublishContainer(T, "HasProjections", IfcField(&TIfcElement::FHasProjections),
                      "TObjectList<TIfcRelProjectsElement>", false);
  IfcPublishContainer(T, "HasOpenings", IfcField(&TIfcElement::FHasOpenings), "TIfcRelVoidsElementList",
                      false);
  IfcPublishContainer(T, "IsConnectionRealization", IfcField(&TIfcElement::FIsConnectionRealization),
                      "TObjectList<TIfcRelConnectsWithRealizingElements>", false);
  IfcPublishContainer(T, "ProvidesBoundaries", IfcField(&TIfcElement::FProvidesBoundaries),
                      "TObjectList<TIfcRelSpaceBoundary>", false);
  IfcPublishContainer(T, "ConnectedFrom", IfcField(&TIfcElement::FConnectedFrom),
                      "TIfcRelConnectsElementsList", false);
  IfcPublishContainer(T, "ContainedInStructure", IfcField(&TIfcElement::FContainedInStructure),
                      "TIfcRelContainedInSpatialStructureList", false);
  IfcPublishContainer(T, "HasCoverings", IfcField(&TIfcElement::FHasCoverings),
                      "TObjectList<TIfcRelCoversBldgElements>", false);
  IfcPublishContainer(T, "HasSurfaceFeatures", IfcField(&TIfcElement::FHasSurfaceFeatures),
                      "TObjectList<TIfcRelAdheresToElement>", false);
}

// Groups the fixed parts of a construction, such as walls, slabs and doors, without adding fields.
// Its purpose is the type itself: furniture, distribution equipment, assemblies and openings are
// elements too, but they branch off TIfcElement separately and are not matched by a test for this
// class.
ZELMAR_IFC_CLASS_INFO(TIfcBuiltElement, TIfcElement)

TIfcBuiltElement::TIfcBuiltElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcBuiltElement::~TIfcBuiltElement() = default;

void TIfcBuiltElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBeam, TIfcBuiltElement)

TIfcBeam::TIfcBeam(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcBeam::~TIfcBeam() = default;

// PredefinedType recurs in many classes below, but never twice along one inheritance path, because
// each leaf family registers its own field. Moving the entry up to TIfcBuiltElement would give it
// to classes such as TIfcRoof that do not publish it.
void TIfcBeam::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBeam::FPredefinedType));
}

// Inherits the beam's PredefinedType along with everything else, so the empty Publish avoids a
// second entry of the same name. A test for TIfcBeam includes this class; the column, slab and
// wall variants below relate to their parents in the same way.
ZELMAR_IFC_CLASS_INFO(TIfcBeamStandardCase, TIfcBeam)

TIfcBeamStandardCase::TIfcBeamStandardCase(TComponent *AOwner) : TIfcBeam(AOwner) {}

TIfcBeamStandardCase::~TIfcBeamStandardCase() = default;

void TIfcBeamStandardCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBearing, TIfcBuiltElement)

TIfcBearing::TIfcBearing(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcBearing::~TIfcBearing() = default;

void TIfcBearing::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingElementProxy, TIfcBuiltElement)

TIfcBuildingElementProxy::TIfcBuildingElementProxy(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcBuildingElementProxy::~TIfcBuildingElementProxy() = default;

// Proxies stand for parts that no specific class describes, so the enum registered here and the
// inherited ObjectType text are the main means of telling one proxy from another. ObjectType comes
// from TIfcObject and must not be registered again at this level.
void TIfcBuildingElementProxy::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBuildingElementProxy::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcChimney, TIfcBuiltElement)

TIfcChimney::TIfcChimney(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcChimney::~TIfcChimney() = default;

void TIfcChimney::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcColumn, TIfcBuiltElement)

TIfcColumn::TIfcColumn(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcColumn::~TIfcColumn() = default;

void TIfcColumn::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcColumn::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcColumnStandardCase, TIfcColumn)

TIfcColumnStandardCase::TIfcColumnStandardCase(TComponent *AOwner) : TIfcColumn(AOwner) {}

TIfcColumnStandardCase::~TIfcColumnStandardCase() = default;

void TIfcColumnStandardCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCourse, TIfcBuiltElement)

TIfcCourse::TIfcCourse(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcCourse::~TIfcCourse() = default;

void TIfcCourse::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCovering, TIfcBuiltElement)

TIfcCovering::TIfcCovering(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcCovering::~TIfcCovering() = default;

void TIfcCovering::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurtainWall, TIfcBuiltElement)

TIfcCurtainWall::TIfcCurtainWall(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcCurtainWall::~TIfcCurtainWall() = default;

void TIfcCurtainWall::Publish(TPublishedTable &) {}

// An intermediate level for caissons and piles. TIfcFooting is not part of it: footings derive
// directly from TIfcBuiltElement, so collecting all foundations requires a check for both
// TIfcDeepFoundation and TIfcFooting.
ZELMAR_IFC_CLASS_INFO(TIfcDeepFoundation, TIfcBuiltElement)

TIfcDeepFoundation::TIfcDeepFoundation(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcDeepFoundation::~TIfcDeepFoundation() = default;

void TIfcDeepFoundation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCaissonFoundation, TIfcDeepFoundation)

TIfcCaissonFoundation::TIfcCaissonFoundation(TComponent *AOwner) : TIfcDeepFoundation(AOwner) {}

TIfcCaissonFoundation::~TIfcCaissonFoundation() = default;

void TIfcCaissonFoundation::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPile, TIfcDeepFoundation)

TIfcPile::TIfcPile(TComponent *AOwner) : TIfcDeepFoundation(AOwner) {}

TIfcPile::~TIfcPile() = default;

void TIfcPile::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDoor, TIfcBuiltElement)

TIfcDoor::TIfcDoor(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcDoor::~TIfcDoor() = default;

// Five entries of three kinds: two numeric sizes, two enums and a text. Added to the 29 inherited
// from the element chain, they give 34 for a door. Height is registered before width, the same
// order TIfcWindow uses, so take care when reading the sizes by position.
void TIfcDoor::Publish(TPublishedTable &T)
{
  // The overall size is stored on the door itself, separate from the shape in Representation.
  // Nothing at this level connects the two, so code that changes one and wants the other to agree
  // has to update it explicitly.
  IfcPublishSingle(T, "OverallHeight", IfcField(&TIfcDoor::FOverallHeight));
  IfcPublishSingle(T, "OverallWidth", IfcField(&TIfcDoor::FOverallWidth));
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcDoor::FPredefinedType));
  IfcPublishEnum(T, "OperationType", IfcField(&TIfcDoor::FOperationType));
  // In IFC this text matters only when OperationType says the operation is user defined; otherwise
  // the enum alone describes it. The table registers them as two independent entries, so the
  // dependency has to be respected by the code that reads or writes them.
  IfcPublishString(T, "UserDefinedOperationType", IfcField(&TIfcDoor::FUserDefinedOperationType));
}

// Parent of fills and reinforced soil only. Cuts are modelled elsewhere: TIfcEarthworksCut takes
// material away and so derives from TIfcFeatureElementSubtraction, which means a test for this
// class finds the added earth but not the removed.
ZELMAR_IFC_CLASS_INFO(TIfcEarthworksElement, TIfcBuiltElement)

TIfcEarthworksElement::TIfcEarthworksElement(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcEarthworksElement::~TIfcEarthworksElement() = default;

void TIfcEarthworksElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEarthworksFill, TIfcEarthworksElement)

TIfcEarthworksFill::TIfcEarthworksFill(TComponent *AOwner) : TIfcEarthworksElement(AOwner) {}

TIfcEarthworksFill::~TIfcEarthworksFill() = default;

void TIfcEarthworksFill::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcedSoil, TIfcEarthworksElement)

TIfcReinforcedSoil::TIfcReinforcedSoil(TComponent *AOwner) : TIfcEarthworksElement(AOwner) {}

TIfcReinforcedSoil::~TIfcReinforcedSoil() = default;

void TIfcReinforcedSoil::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFooting, TIfcBuiltElement)

TIfcFooting::TIfcFooting(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcFooting::~TIfcFooting() = default;

void TIfcFooting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcKerb, TIfcBuiltElement)

TIfcKerb::TIfcKerb(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcKerb::~TIfcKerb() = default;

void TIfcKerb::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMember, TIfcBuiltElement)

TIfcMember::TIfcMember(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcMember::~TIfcMember() = default;

void TIfcMember::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMooringDevice, TIfcBuiltElement)

TIfcMooringDevice::TIfcMooringDevice(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcMooringDevice::~TIfcMooringDevice() = default;

void TIfcMooringDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcNavigationElement, TIfcBuiltElement)

TIfcNavigationElement::TIfcNavigationElement(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcNavigationElement::~TIfcNavigationElement() = default;

void TIfcNavigationElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPavement, TIfcBuiltElement)

TIfcPavement::TIfcPavement(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcPavement::~TIfcPavement() = default;

void TIfcPavement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPlate, TIfcBuiltElement)

TIfcPlate::TIfcPlate(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcPlate::~TIfcPlate() = default;

void TIfcPlate::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRail, TIfcBuiltElement)

TIfcRail::TIfcRail(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcRail::~TIfcRail() = default;

void TIfcRail::Publish(TPublishedTable &) {}

// Not related to TIfcRail by inheritance in spite of the name: one is a guard or handrail, the
// other a track rail, and both derive straight from TIfcBuiltElement. The class name has to be
// compared in full, since one is a prefix of the other.
ZELMAR_IFC_CLASS_INFO(TIfcRailing, TIfcBuiltElement)

TIfcRailing::TIfcRailing(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcRailing::~TIfcRailing() = default;

void TIfcRailing::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRamp, TIfcBuiltElement)

TIfcRamp::TIfcRamp(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcRamp::~TIfcRamp() = default;

void TIfcRamp::Publish(TPublishedTable &) {}

// A flight is a sibling of TIfcRamp and not a descendant. A ramp made of several flights links to
// them through the inherited decomposition lists, so going from the whole to its parts means
// following IsDecomposedBy. Stairs and stair flights are arranged the same way.
ZELMAR_IFC_CLASS_INFO(TIfcRampFlight, TIfcBuiltElement)

TIfcRampFlight::TIfcRampFlight(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcRampFlight::~TIfcRampFlight() = default;

void TIfcRampFlight::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRoof, TIfcBuiltElement)

TIfcRoof::TIfcRoof(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcRoof::~TIfcRoof() = default;

void TIfcRoof::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcShadingDevice, TIfcBuiltElement)

TIfcShadingDevice::TIfcShadingDevice(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcShadingDevice::~TIfcShadingDevice() = default;

void TIfcShadingDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSlab, TIfcBuiltElement)

TIfcSlab::TIfcSlab(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcSlab::~TIfcSlab() = default;

// Registers the slab's own enum, which TIfcSlabStandardCase then inherits. Floors, landings and
// base slabs can share this one class, because in IFC the predefined type states the role; a
// reader that treats each TIfcSlab as a floor would misjudge some of them.
void TIfcSlab::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSlab::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcSlabStandardCase, TIfcSlab)

TIfcSlabStandardCase::TIfcSlabStandardCase(TComponent *AOwner) : TIfcSlab(AOwner) {}

TIfcSlabStandardCase::~TIfcSlabStandardCase() = default;

void TIfcSlabStandardCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStair, TIfcBuiltElement)

TIfcStair::TIfcStair(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcStair::~TIfcStair() = default;

void TIfcStair::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStairFlight, TIfcBuiltElement)

TIfcStairFlight::TIfcStairFlight(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcStairFlight::~TIfcStairFlight() = default;

void TIfcStairFlight::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTrackElement, TIfcBuiltElement)

TIfcTrackElement::TIfcTrackElement(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcTrackElement::~TIfcTrackElement() = default;

void TIfcTrackElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWall, TIfcBuiltElement)

TIfcWall::TIfcWall(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcWall::~TIfcWall() = default;

// Walls declare just one entry at this level; the relations that make them interesting, such as
// openings, coverings and connections, are already supplied by TIfcElement. Both special cases
// below reuse this enum, giving 30 entries for each of the three wall classes.
void TIfcWall::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcWall::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcWallElementedCase, TIfcWall)

TIfcWallElementedCase::TIfcWallElementedCase(TComponent *AOwner) : TIfcWall(AOwner) {}

TIfcWallElementedCase::~TIfcWallElementedCase() = default;

void TIfcWallElementedCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWallStandardCase, TIfcWall)

TIfcWallStandardCase::TIfcWallStandardCase(TComponent *AOwner) : TIfcWall(AOwner) {}

TIfcWallStandardCase::~TIfcWallStandardCase() = default;

void TIfcWallStandardCase::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWindow, TIfcBuiltElement)

TIfcWindow::TIfcWindow(TComponent *AOwner) : TIfcBuiltElement(AOwner) {}

TIfcWindow::~TIfcWindow() = default;

// Mirrors the door's layout, with partitioning in place of operation. The enum and the
// user-defined text again form a pair in which the text is meaningful only for the user-defined
// case. The names differ from the door's, so code shared by both can rely on OverallHeight,
// OverallWidth and PredefinedType only.
void TIfcWindow::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "OverallHeight", IfcField(&TIfcWindow::FOverallHeight));
  IfcPublishSingle(T, "OverallWidth", IfcField(&TIfcWindow::FOverallWidth));
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcWindow::FPredefinedType));
  IfcPublishEnum(T, "PartitioningType", IfcField(&TIfcWindow::FPartitioningType));
  IfcPublishString(T, "UserDefinedPartitioningType", IfcField(&TIfcWindow::FUserDefinedPartitioningType));
}

ZELMAR_IFC_CLASS_INFO(TIfcCivilElement, TIfcElement)

TIfcCivilElement::TIfcCivilElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcCivilElement::~TIfcCivilElement() = default;

void TIfcCivilElement::Publish(TPublishedTable &) {}

// Head of the building services family, which splits into control devices and flow elements.
// Neither this class nor its two direct children add fields; the first published entry in the
// family appears two levels further down in TIfcBoiler or TIfcAirTerminal.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionElement, TIfcElement)

TIfcDistributionElement::TIfcDistributionElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcDistributionElement::~TIfcDistributionElement() = default;

void TIfcDistributionElement::Publish(TPublishedTable &) {}

// Sensors, actuators, alarms and controllers belong here because they act on a flow without
// carrying it. TIfcFlowController, despite the similar name, is in the other half: valves and
// dampers are flow elements, so a test for this class does not find them.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionControlElement, TIfcDistributionElement)

TIfcDistributionControlElement::TIfcDistributionControlElement(TComponent *AOwner)
    : TIfcDistributionElement(AOwner)
{
}

TIfcDistributionControlElement::~TIfcDistributionControlElement() = default;

void TIfcDistributionControlElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcActuator, TIfcDistributionControlElement)

TIfcActuator::TIfcActuator(TComponent *AOwner) : TIfcDistributionControlElement(AOwner) {}

TIfcActuator::~TIfcActuator() = default;

void TIfcActuator::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlarm, TIfcDistributionControlElement)

TIfcAlarm::TIfcAlarm(TComponent *AOwner) : TIfcDistributionControlElement(AOwner) {}

TIfcAlarm::~TIfcAlarm() = default;

void TIfcAlarm::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcController, TIfcDistributionControlElement)

TIfcController::TIfcController(TComponent *AOwner) : TIfcDistributionControlElement(AOwner) {}

TIfcController::~TIfcController() = default;

void TIfcController::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFlowInstrument, TIfcDistributionControlElement)

TIfcFlowInstrument::TIfcFlowInstrument(TComponent *AOwner) : TIfcDistributionControlElement(AOwner) {}

TIfcFlowInstrument::~TIfcFlowInstrument() = default;

void TIfcFlowInstrument::Publish(TPublishedTable &) {}

// The tripping unit is a control element, while the TIfcProtectiveDevice it works with is a flow
// controller. The two therefore meet first at TIfcDistributionElement, and code that looks for the
// unit among the descendants of the device will not find it.
ZELMAR_IFC_CLASS_INFO(TIfcProtectiveDeviceTrippingUnit, TIfcDistributionControlElement)

TIfcProtectiveDeviceTrippingUnit::TIfcProtectiveDeviceTrippingUnit(TComponent *AOwner)
    : TIfcDistributionControlElement(AOwner)
{
}

TIfcProtectiveDeviceTrippingUnit::~TIfcProtectiveDeviceTrippingUnit() = default;

void TIfcProtectiveDeviceTrippingUnit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSensor, TIfcDistributionControlElement)

TIfcSensor::TIfcSensor(TComponent *AOwner) : TIfcDistributionControlElement(AOwner) {}

TIfcSensor::~TIfcSensor() = default;

void TIfcSensor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUnitaryControlElement, TIfcDistributionControlElement)

TIfcUnitaryControlElement::TIfcUnitaryControlElement(TComponent *AOwner)
    : TIfcDistributionControlElement(AOwner)
{
}

TIfcUnitaryControlElement::~TIfcUnitaryControlElement() = default;

void TIfcUnitaryControlElement::Publish(TPublishedTable &) {}

// Everything the medium passes through derives from here, in nine direct branches: chambers,
// energy conversion, controllers, fittings, moving devices, segments, storage, terminals and
// treatment. Tracing a duct run usually crosses several of them, so this is the type to use for a
// whole network.
ZELMAR_IFC_CLASS_INFO(TIfcDistributionFlowElement, TIfcDistributionElement)

TIfcDistributionFlowElement::TIfcDistributionFlowElement(TComponent *AOwner) : TIfcDistributionElement(AOwner)
{
}

TIfcDistributionFlowElement::~TIfcDistributionFlowElement() = default;

void TIfcDistributionFlowElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionChamberElement, TIfcDistributionFlowElement)

TIfcDistributionChamberElement::TIfcDistributionChamberElement(TComponent *AOwner)
    : TIfcDistributionFlowElement(AOwner)
{
}

TIfcDistributionChamberElement::~TIfcDistributionChamberElement() = default;

void TIfcDistributionChamberElement::Publish(TPublishedTable &) {}

// Twenty equipment classes derive from this one, and of these only TIfcBoiler registers a field of
// its own. To expose a field for another, give the class the member and write the entry in its own
// Publish; adding it at this level would place it on all twenty.
ZELMAR_IFC_CLASS_INFO(TIfcEnergyConversionDevice, TIfcDistributionFlowElement)

TIfcEnergyConversionDevice::TIfcEnergyConversionDevice(TComponent *AOwner)
    : TIfcDistributionFlowElement(AOwner)
{
}

TIfcEnergyConversionDevice::~TIfcEnergyConversionDevice() = default;

void TIfcEnergyConversionDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAirToAirHeatRecovery, TIfcEnergyConversionDevice)

TIfcAirToAirHeatRecovery::TIfcAirToAirHeatRecovery(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcAirToAirHeatRecovery::~TIfcAirToAirHeatRecovery() = default;

void TIfcAirToAirHeatRecovery::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoiler, TIfcEnergyConversionDevice)

TIfcBoiler::TIfcBoiler(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcBoiler::~TIfcBoiler() = default;

// With this single enum a boiler has 30 entries: 29 from TIfcElement and its bases, none from the
// three levels in between, and one here. Those three levels are the distribution, flow and energy
// conversion classes.
void TIfcBoiler::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBoiler::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcBurner, TIfcEnergyConversionDevice)

TIfcBurner::TIfcBurner(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcBurner::~TIfcBurner() = default;

void TIfcBurner::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcChiller, TIfcEnergyConversionDevice)

TIfcChiller::TIfcChiller(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcChiller::~TIfcChiller() = default;

void TIfcChiller::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCoil, TIfcEnergyConversionDevice)

TIfcCoil::TIfcCoil(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcCoil::~TIfcCoil() = default;

void TIfcCoil::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCondenser, TIfcEnergyConversionDevice)

TIfcCondenser::TIfcCondenser(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcCondenser::~TIfcCondenser() = default;

void TIfcCondenser::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCooledBeam, TIfcEnergyConversionDevice)

TIfcCooledBeam::TIfcCooledBeam(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcCooledBeam::~TIfcCooledBeam() = default;

void TIfcCooledBeam::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCoolingTower, TIfcEnergyConversionDevice)

TIfcCoolingTower::TIfcCoolingTower(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcCoolingTower::~TIfcCoolingTower() = default;

void TIfcCoolingTower::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricGenerator, TIfcEnergyConversionDevice)

TIfcElectricGenerator::TIfcElectricGenerator(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcElectricGenerator::~TIfcElectricGenerator() = default;

void TIfcElectricGenerator::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricMotor, TIfcEnergyConversionDevice)

TIfcElectricMotor::TIfcElectricMotor(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcElectricMotor::~TIfcElectricMotor() = default;

void TIfcElectricMotor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEngine, TIfcEnergyConversionDevice)

TIfcEngine::TIfcEngine(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcEngine::~TIfcEngine() = default;

void TIfcEngine::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEvaporativeCooler, TIfcEnergyConversionDevice)

TIfcEvaporativeCooler::TIfcEvaporativeCooler(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcEvaporativeCooler::~TIfcEvaporativeCooler() = default;

void TIfcEvaporativeCooler::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEvaporator, TIfcEnergyConversionDevice)

TIfcEvaporator::TIfcEvaporator(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcEvaporator::~TIfcEvaporator() = default;

void TIfcEvaporator::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcHeatExchanger, TIfcEnergyConversionDevice)

TIfcHeatExchanger::TIfcHeatExchanger(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcHeatExchanger::~TIfcHeatExchanger() = default;

void TIfcHeatExchanger::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcHumidifier, TIfcEnergyConversionDevice)

TIfcHumidifier::TIfcHumidifier(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcHumidifier::~TIfcHumidifier() = default;

void TIfcHumidifier::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMotorConnection, TIfcEnergyConversionDevice)

TIfcMotorConnection::TIfcMotorConnection(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcMotorConnection::~TIfcMotorConnection() = default;

void TIfcMotorConnection::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSolarDevice, TIfcEnergyConversionDevice)

TIfcSolarDevice::TIfcSolarDevice(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcSolarDevice::~TIfcSolarDevice() = default;

void TIfcSolarDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTransformer, TIfcEnergyConversionDevice)

TIfcTransformer::TIfcTransformer(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcTransformer::~TIfcTransformer() = default;

void TIfcTransformer::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTubeBundle, TIfcEnergyConversionDevice)

TIfcTubeBundle::TIfcTubeBundle(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcTubeBundle::~TIfcTubeBundle() = default;

void TIfcTubeBundle::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUnitaryEquipment, TIfcEnergyConversionDevice)

TIfcUnitaryEquipment::TIfcUnitaryEquipment(TComponent *AOwner) : TIfcEnergyConversionDevice(AOwner) {}

TIfcUnitaryEquipment::~TIfcUnitaryEquipment() = default;

void TIfcUnitaryEquipment::Publish(TPublishedTable &) {}

// Covers devices that regulate or interrupt a flow, including electrical ones such as switching
// devices and distribution boards. TIfcDistributionBoard and TIfcElectricDistributionBoard are
// siblings at this level, so handling one of them does not include the other.
ZELMAR_IFC_CLASS_INFO(TIfcFlowController, TIfcDistributionFlowElement)

TIfcFlowController::TIfcFlowController(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowController::~TIfcFlowController() = default;

void TIfcFlowController::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAirTerminalBox, TIfcFlowController)

TIfcAirTerminalBox::TIfcAirTerminalBox(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcAirTerminalBox::~TIfcAirTerminalBox() = default;

void TIfcAirTerminalBox::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDamper, TIfcFlowController)

TIfcDamper::TIfcDamper(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcDamper::~TIfcDamper() = default;

void TIfcDamper::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionBoard, TIfcFlowController)

TIfcDistributionBoard::TIfcDistributionBoard(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcDistributionBoard::~TIfcDistributionBoard() = default;

void TIfcDistributionBoard::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricDistributionBoard, TIfcFlowController)

TIfcElectricDistributionBoard::TIfcElectricDistributionBoard(TComponent *AOwner) : TIfcFlowController(AOwner)
{
}

TIfcElectricDistributionBoard::~TIfcElectricDistributionBoard() = default;

void TIfcElectricDistributionBoard::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricTimeControl, TIfcFlowController)

TIfcElectricTimeControl::TIfcElectricTimeControl(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcElectricTimeControl::~TIfcElectricTimeControl() = default;

void TIfcElectricTimeControl::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFlowMeter, TIfcFlowController)

TIfcFlowMeter::TIfcFlowMeter(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcFlowMeter::~TIfcFlowMeter() = default;

void TIfcFlowMeter::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProtectiveDevice, TIfcFlowController)

TIfcProtectiveDevice::TIfcProtectiveDevice(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcProtectiveDevice::~TIfcProtectiveDevice() = default;

void TIfcProtectiveDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSwitchingDevice, TIfcFlowController)

TIfcSwitchingDevice::TIfcSwitchingDevice(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcSwitchingDevice::~TIfcSwitchingDevice() = default;

void TIfcSwitchingDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcValve, TIfcFlowController)

TIfcValve::TIfcValve(TComponent *AOwner) : TIfcFlowController(AOwner) {}

TIfcValve::~TIfcValve() = default;

void TIfcValve::Publish(TPublishedTable &) {}

// Connecting pieces for cables, ducts and pipes. For each medium the fitting and the straight run
// are in different branches: TIfcPipeFitting is here, TIfcPipeSegment under TIfcFlowSegment.
// Collecting all piping needs both classes, because no common parent is limited to pipes.
ZELMAR_IFC_CLASS_INFO(TIfcFlowFitting, TIfcDistributionFlowElement)

TIfcFlowFitting::TIfcFlowFitting(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowFitting::~TIfcFlowFitting() = default;

void TIfcFlowFitting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableCarrierFitting, TIfcFlowFitting)

TIfcCableCarrierFitting::TIfcCableCarrierFitting(TComponent *AOwner) : TIfcFlowFitting(AOwner) {}

TIfcCableCarrierFitting::~TIfcCableCarrierFitting() = default;

void TIfcCableCarrierFitting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableFitting, TIfcFlowFitting)

TIfcCableFitting::TIfcCableFitting(TComponent *AOwner) : TIfcFlowFitting(AOwner) {}

TIfcCableFitting::~TIfcCableFitting() = default;

void TIfcCableFitting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctFitting, TIfcFlowFitting)

TIfcDuctFitting::TIfcDuctFitting(TComponent *AOwner) : TIfcFlowFitting(AOwner) {}

TIfcDuctFitting::~TIfcDuctFitting() = default;

void TIfcDuctFitting::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcJunctionBox, TIfcFlowFitting)

TIfcJunctionBox::TIfcJunctionBox(TComponent *AOwner) : TIfcFlowFitting(AOwner) {}

TIfcJunctionBox::~TIfcJunctionBox() = default;

void TIfcJunctionBox::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPipeFitting, TIfcFlowFitting)

TIfcPipeFitting::TIfcPipeFitting(TComponent *AOwner) : TIfcFlowFitting(AOwner) {}

TIfcPipeFitting::~TIfcPipeFitting() = default;

void TIfcPipeFitting::Publish(TPublishedTable &) {}

// Compressors, fans and pumps, the devices that drive a flow. TIfcElectricMotor is not among them:
// as a device that converts energy it derives from TIfcEnergyConversionDevice, so a pump and its
// motor are two objects in separate branches.
ZELMAR_IFC_CLASS_INFO(TIfcFlowMovingDevice, TIfcDistributionFlowElement)

TIfcFlowMovingDevice::TIfcFlowMovingDevice(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowMovingDevice::~TIfcFlowMovingDevice() = default;

void TIfcFlowMovingDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCompressor, TIfcFlowMovingDevice)

TIfcCompressor::TIfcCompressor(TComponent *AOwner) : TIfcFlowMovingDevice(AOwner) {}

TIfcCompressor::~TIfcCompressor() = default;

void TIfcCompressor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFan, TIfcFlowMovingDevice)

TIfcFan::TIfcFan(TComponent *AOwner) : TIfcFlowMovingDevice(AOwner) {}

TIfcFan::~TIfcFan() = default;

void TIfcFan::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPump, TIfcFlowMovingDevice)

TIfcPump::TIfcPump(TComponent *AOwner) : TIfcFlowMovingDevice(AOwner) {}

TIfcPump::~TIfcPump() = default;

void TIfcPump::Publish(TPublishedTable &) {}

// Straight runs between fittings, including conveyor segments, which carry goods and not a fluid
// or current. Code that computes pressure or similar values for TIfcFlowSegment should therefore
// choose the concrete class first instead of treating all descendants alike.
ZELMAR_IFC_CLASS_INFO(TIfcFlowSegment, TIfcDistributionFlowElement)

TIfcFlowSegment::TIfcFlowSegment(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowSegment::~TIfcFlowSegment() = default;

void TIfcFlowSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableCarrierSegment, TIfcFlowSegment)

TIfcCableCarrierSegment::TIfcCableCarrierSegment(TComponent *AOwner) : TIfcFlowSegment(AOwner) {}

TIfcCableCarrierSegment::~TIfcCableCarrierSegment() = default;

void TIfcCableCarrierSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCableSegment, TIfcFlowSegment)

TIfcCableSegment::TIfcCableSegment(TComponent *AOwner) : TIfcFlowSegment(AOwner) {}

TIfcCableSegment::~TIfcCableSegment() = default;

void TIfcCableSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConveyorSegment, TIfcFlowSegment)

TIfcConveyorSegment::TIfcConveyorSegment(TComponent *AOwner) : TIfcFlowSegment(AOwner) {}

TIfcConveyorSegment::~TIfcConveyorSegment() = default;

void TIfcConveyorSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctSegment, TIfcFlowSegment)

TIfcDuctSegment::TIfcDuctSegment(TComponent *AOwner) : TIfcFlowSegment(AOwner) {}

TIfcDuctSegment::~TIfcDuctSegment() = default;

void TIfcDuctSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPipeSegment, TIfcFlowSegment)

TIfcPipeSegment::TIfcPipeSegment(TComponent *AOwner) : TIfcFlowSegment(AOwner) {}

TIfcPipeSegment::~TIfcPipeSegment() = default;

void TIfcPipeSegment::Publish(TPublishedTable &) {}

// Separates storage into electrical devices and tanks. The electrical class keeps its generic
// name, so batteries and similar units have no class of their own here and show up as
// TIfcElectricFlowStorageDevice.
ZELMAR_IFC_CLASS_INFO(TIfcFlowStorageDevice, TIfcDistributionFlowElement)

TIfcFlowStorageDevice::TIfcFlowStorageDevice(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowStorageDevice::~TIfcFlowStorageDevice() = default;

void TIfcFlowStorageDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricFlowStorageDevice, TIfcFlowStorageDevice)

TIfcElectricFlowStorageDevice::TIfcElectricFlowStorageDevice(TComponent *AOwner)
    : TIfcFlowStorageDevice(AOwner)
{
}

TIfcElectricFlowStorageDevice::~TIfcElectricFlowStorageDevice() = default;

void TIfcElectricFlowStorageDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTank, TIfcFlowStorageDevice)

TIfcTank::TIfcTank(TComponent *AOwner) : TIfcFlowStorageDevice(AOwner) {}

TIfcTank::~TIfcTank() = default;

void TIfcTank::Publish(TPublishedTable &) {}

// End points of a network, from air outlets to lamps, sockets and sanitary fixtures. Two of its
// descendants, TIfcAirTerminal and TIfcSanitaryTerminal, register a predefined type; the others
// are told apart by class alone.
ZELMAR_IFC_CLASS_INFO(TIfcFlowTerminal, TIfcDistributionFlowElement)

TIfcFlowTerminal::TIfcFlowTerminal(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowTerminal::~TIfcFlowTerminal() = default;

void TIfcFlowTerminal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAirTerminal, TIfcFlowTerminal)

TIfcAirTerminal::TIfcAirTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcAirTerminal::~TIfcAirTerminal() = default;

// The enum belongs to the terminal and not to the box that feeds it: TIfcAirTerminalBox is a flow
// controller in another branch and has an empty Publish. A search by the words air terminal has to
// keep the two classes apart.
void TIfcAirTerminal::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcAirTerminal::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcAudioVisualAppliance, TIfcFlowTerminal)

TIfcAudioVisualAppliance::TIfcAudioVisualAppliance(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcAudioVisualAppliance::~TIfcAudioVisualAppliance() = default;

void TIfcAudioVisualAppliance::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCommunicationsAppliance, TIfcFlowTerminal)

TIfcCommunicationsAppliance::TIfcCommunicationsAppliance(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcCommunicationsAppliance::~TIfcCommunicationsAppliance() = default;

void TIfcCommunicationsAppliance::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricAppliance, TIfcFlowTerminal)

TIfcElectricAppliance::TIfcElectricAppliance(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcElectricAppliance::~TIfcElectricAppliance() = default;

void TIfcElectricAppliance::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFireSuppressionTerminal, TIfcFlowTerminal)

TIfcFireSuppressionTerminal::TIfcFireSuppressionTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcFireSuppressionTerminal::~TIfcFireSuppressionTerminal() = default;

void TIfcFireSuppressionTerminal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLamp, TIfcFlowTerminal)

TIfcLamp::TIfcLamp(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcLamp::~TIfcLamp() = default;

void TIfcLamp::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightFixture, TIfcFlowTerminal)

TIfcLightFixture::TIfcLightFixture(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcLightFixture::~TIfcLightFixture() = default;

void TIfcLightFixture::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLiquidTerminal, TIfcFlowTerminal)

TIfcLiquidTerminal::TIfcLiquidTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcLiquidTerminal::~TIfcLiquidTerminal() = default;

void TIfcLiquidTerminal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMedicalDevice, TIfcFlowTerminal)

TIfcMedicalDevice::TIfcMedicalDevice(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcMedicalDevice::~TIfcMedicalDevice() = default;

void TIfcMedicalDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMobileTelecommunicationsAppliance, TIfcFlowTerminal)

TIfcMobileTelecommunicationsAppliance::TIfcMobileTelecommunicationsAppliance(TComponent *AOwner)
    : TIfcFlowTerminal(AOwner)
{
}

TIfcMobileTelecommunicationsAppliance::~TIfcMobileTelecommunicationsAppliance() = default;

void TIfcMobileTelecommunicationsAppliance::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOutlet, TIfcFlowTerminal)

TIfcOutlet::TIfcOutlet(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcOutlet::~TIfcOutlet() = default;

void TIfcOutlet::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSanitaryTerminal, TIfcFlowTerminal)

TIfcSanitaryTerminal::TIfcSanitaryTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcSanitaryTerminal::~TIfcSanitaryTerminal() = default;

// Basins, baths and toilets can all use this class, so the enum registered here is what identifies
// the fixture. The field is declared by this class itself; TIfcWasteTerminal, although it also
// deals with drainage, neither derives from it nor has the entry.
void TIfcSanitaryTerminal::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSanitaryTerminal::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcSignal, TIfcFlowTerminal)

TIfcSignal::TIfcSignal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcSignal::~TIfcSignal() = default;

void TIfcSignal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpaceHeater, TIfcFlowTerminal)

TIfcSpaceHeater::TIfcSpaceHeater(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcSpaceHeater::~TIfcSpaceHeater() = default;

void TIfcSpaceHeater::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStackTerminal, TIfcFlowTerminal)

TIfcStackTerminal::TIfcStackTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcStackTerminal::~TIfcStackTerminal() = default;

void TIfcStackTerminal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWasteTerminal, TIfcFlowTerminal)

TIfcWasteTerminal::TIfcWasteTerminal(TComponent *AOwner) : TIfcFlowTerminal(AOwner) {}

TIfcWasteTerminal::~TIfcWasteTerminal() = default;

void TIfcWasteTerminal::Publish(TPublishedTable &) {}

// Devices that alter or clean what passes through them: silencers, filters, interceptors and
// electrical treatment. TIfcDamper is not one of them, since it regulates the flow and derives
// from TIfcFlowController, and TIfcVibrationDamper is an element component outside the
// distribution family.
ZELMAR_IFC_CLASS_INFO(TIfcFlowTreatmentDevice, TIfcDistributionFlowElement)

TIfcFlowTreatmentDevice::TIfcFlowTreatmentDevice(TComponent *AOwner) : TIfcDistributionFlowElement(AOwner) {}

TIfcFlowTreatmentDevice::~TIfcFlowTreatmentDevice() = default;

void TIfcFlowTreatmentDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDuctSilencer, TIfcFlowTreatmentDevice)

TIfcDuctSilencer::TIfcDuctSilencer(TComponent *AOwner) : TIfcFlowTreatmentDevice(AOwner) {}

TIfcDuctSilencer::~TIfcDuctSilencer() = default;

void TIfcDuctSilencer::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElectricFlowTreatmentDevice, TIfcFlowTreatmentDevice)

TIfcElectricFlowTreatmentDevice::TIfcElectricFlowTreatmentDevice(TComponent *AOwner)
    : TIfcFlowTreatmentDevice(AOwner)
{
}

TIfcElectricFlowTreatmentDevice::~TIfcElectricFlowTreatmentDevice() = default;

void TIfcElectricFlowTreatmentDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFilter, TIfcFlowTreatmentDevice)

TIfcFilter::TIfcFilter(TComponent *AOwner) : TIfcFlowTreatmentDevice(AOwner) {}

TIfcFilter::~TIfcFilter() = default;

void TIfcFilter::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcInterceptor, TIfcFlowTreatmentDevice)

TIfcInterceptor::TIfcInterceptor(TComponent *AOwner) : TIfcFlowTreatmentDevice(AOwner) {}

TIfcInterceptor::~TIfcInterceptor() = default;

void TIfcInterceptor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcElementAssembly, TIfcElement)

TIfcElementAssembly::TIfcElementAssembly(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcElementAssembly::~TIfcElementAssembly() = default;

// Records where the assembly is put together as well as what kind it is. The parts themselves are
// not fields of this level: an assembly reaches them through IsDecomposedBy, inherited from
// TIfcObjectDefinition, and each part points back through Decomposes.
void TIfcElementAssembly::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "AssemblyPlace", IfcField(&TIfcElementAssembly::FAssemblyPlace));
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcElementAssembly::FPredefinedType));
}

// Parent of small parts that usually belong to a larger element: fasteners, accessories,
// reinforcement, signs and vibration devices. Quantity listings often want to treat these
// separately from TIfcBuiltElement, and the two branches share nothing below TIfcElement.
ZELMAR_IFC_CLASS_INFO(TIfcElementComponent, TIfcElement)

TIfcElementComponent::TIfcElementComponent(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcElementComponent::~TIfcElementComponent() = default;

void TIfcElementComponent::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingElementPart, TIfcElementComponent)

TIfcBuildingElementPart::TIfcBuildingElementPart(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcBuildingElementPart::~TIfcBuildingElementPart() = default;

// Describes a layer or piece of another element, such as one leaf of a wall. As a component and
// not a built element it is missed by code that filters on TIfcBuiltElement, even though its host
// wall is found.
void TIfcBuildingElementPart::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcBuildingElementPart::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcDiscreteAccessory, TIfcElementComponent)

TIfcDiscreteAccessory::TIfcDiscreteAccessory(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcDiscreteAccessory::~TIfcDiscreteAccessory() = default;

void TIfcDiscreteAccessory::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFastener, TIfcElementComponent)

TIfcFastener::TIfcFastener(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcFastener::~TIfcFastener() = default;

void TIfcFastener::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcImpactProtectionDevice, TIfcElementComponent)

TIfcImpactProtectionDevice::TIfcImpactProtectionDevice(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcImpactProtectionDevice::~TIfcImpactProtectionDevice() = default;

void TIfcImpactProtectionDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMechanicalFastener, TIfcElementComponent)

TIfcMechanicalFastener::TIfcMechanicalFastener(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcMechanicalFastener::~TIfcMechanicalFastener() = default;

void TIfcMechanicalFastener::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcingElement, TIfcElementComponent)

TIfcReinforcingElement::TIfcReinforcingElement(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcReinforcingElement::~TIfcReinforcingElement() = default;

// The steel grade is registered once at this level for all reinforcement: bars, meshes, tendons,
// anchors and conduits. It is free text, so comparing grades means comparing strings, and
// differing spellings of one grade count as different values.
void TIfcReinforcingElement::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "SteelGrade", IfcField(&TIfcReinforcingElement::FSteelGrade));
}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcingBar, TIfcReinforcingElement)

TIfcReinforcingBar::TIfcReinforcingBar(TComponent *AOwner) : TIfcReinforcingElement(AOwner) {}

TIfcReinforcingBar::~TIfcReinforcingBar() = default;

// Three numbers and two enums, on top of the grade from the parent. That makes 29 + 1 + 5 = 35
// entries, the most of any class defined here. The components level between TIfcElement and the
// reinforcing classes adds none.
void TIfcReinforcingBar::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "NominalDiameter", IfcField(&TIfcReinforcingBar::FNominalDiameter));
  // Area is stored beside the diameter and not computed from it. For a round bar of diameter 16
  // the plain circle gives about 201, but nothing in this class compares the two numbers, so an
  // edit to one leaves the other as it was.
  IfcPublishSingle(T, "CrossSectionArea", IfcField(&TIfcReinforcingBar::FCrossSectionArea));
  IfcPublishSingle(T, "BarLength", IfcField(&TIfcReinforcingBar::FBarLength));
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcReinforcingBar::FPredefinedType));
  IfcPublishEnum(T, "BarSurface", IfcField(&TIfcReinforcingBar::FBarSurface));
}

ZELMAR_IFC_CLASS_INFO(TIfcReinforcingMesh, TIfcReinforcingElement)

TIfcReinforcingMesh::TIfcReinforcingMesh(TComponent *AOwner) : TIfcReinforcingElement(AOwner) {}

TIfcReinforcingMesh::~TIfcReinforcingMesh() = default;

void TIfcReinforcingMesh::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendon, TIfcReinforcingElement)

TIfcTendon::TIfcTendon(TComponent *AOwner) : TIfcReinforcingElement(AOwner) {}

TIfcTendon::~TIfcTendon() = default;

void TIfcTendon::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendonAnchor, TIfcReinforcingElement)

TIfcTendonAnchor::TIfcTendonAnchor(TComponent *AOwner) : TIfcReinforcingElement(AOwner) {}

TIfcTendonAnchor::~TIfcTendonAnchor() = default;

void TIfcTendonAnchor::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTendonConduit, TIfcReinforcingElement)

TIfcTendonConduit::TIfcTendonConduit(TComponent *AOwner) : TIfcReinforcingElement(AOwner) {}

TIfcTendonConduit::~TIfcTendonConduit() = default;

void TIfcTendonConduit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSign, TIfcElementComponent)

TIfcSign::TIfcSign(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcSign::~TIfcSign() = default;

void TIfcSign::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVibrationDamper, TIfcElementComponent)

TIfcVibrationDamper::TIfcVibrationDamper(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcVibrationDamper::~TIfcVibrationDamper() = default;

void TIfcVibrationDamper::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVibrationIsolator, TIfcElementComponent)

TIfcVibrationIsolator::TIfcVibrationIsolator(TComponent *AOwner) : TIfcElementComponent(AOwner) {}

TIfcVibrationIsolator::~TIfcVibrationIsolator() = default;

void TIfcVibrationIsolator::Publish(TPublishedTable &) {}

// Splits into features that add volume, features that remove it and surface features. The
// direction of the change is expressed by the class and by no field, so geometry code has to
// decide between union and difference by testing the type.
ZELMAR_IFC_CLASS_INFO(TIfcFeatureElement, TIfcElement)

TIfcFeatureElement::TIfcFeatureElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcFeatureElement::~TIfcFeatureElement() = default;

void TIfcFeatureElement::Publish(TPublishedTable &) {}

// Only TIfcProjectionElement derives from this level. Its link to the host is not a field here, in
// contrast to the subtraction side: the host element has HasProjections, but this class registers
// no matching entry for the way back.
ZELMAR_IFC_CLASS_INFO(TIfcFeatureElementAddition, TIfcFeatureElement)

TIfcFeatureElementAddition::TIfcFeatureElementAddition(TComponent *AOwner) : TIfcFeatureElement(AOwner) {}

TIfcFeatureElementAddition::~TIfcFeatureElementAddition() = default;

void TIfcFeatureElementAddition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcProjectionElement, TIfcFeatureElementAddition)

TIfcProjectionElement::TIfcProjectionElement(TComponent *AOwner) : TIfcFeatureElementAddition(AOwner) {}

TIfcProjectionElement::~TIfcProjectionElement() = default;

void TIfcProjectionElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFeatureElementSubtraction, TIfcFeatureElement)

TIfcFeatureElementSubtraction::TIfcFeatureElementSubtraction(TComponent *AOwner) : TIfcFeatureElement(AOwner)
{
  // The way back from an opening to the element it cuts. This makes the subtraction branch the
  // only feature branch with a list of its own, the twenty-first created for such an object after
  // the twenty from TIfcElement and its bases.
  FVoidsElements = std::make_unique<TIfcRelVoidsElementList>();
}

TIfcFeatureElementSubtraction::~TIfcFeatureElementSubtraction() = default;

// VoidsElements uses the same list type as HasOpenings in TIfcElement. Since a subtraction is
// itself an element, it has both entries: VoidsElements names the relations to its host,
// HasOpenings those to openings cut into the feature itself. Mixing them up compiles but reverses
// the meaning.
void TIfcFeatureElementSubtraction::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "VoidsElements", IfcField(&TIfcFeatureElementSubtraction::FVoidsElements),
                      "TIfcRelVoidsElementList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcEarthworksCut, TIfcFeatureElementSubtraction)

TIfcEarthworksCut::TIfcEarthworksCut(TComponent *AOwner) : TIfcFeatureElementSubtraction(AOwner) {}

TIfcEarthworksCut::~TIfcEarthworksCut() = default;

void TIfcEarthworksCut::Publish(TPublishedTable &) {}

// An opening is an element in its own right and so has placement, shape and all element relations.
// A plain listing of TIfcElement objects therefore contains the holes as well as the walls, and
// code that counts or draws solid parts needs to leave this class out.
ZELMAR_IFC_CLASS_INFO(TIfcOpeningElement, TIfcFeatureElementSubtraction)

TIfcOpeningElement::TIfcOpeningElement(TComponent *AOwner) : TIfcFeatureElementSubtraction(AOwner)
{
  // Records what fills the hole, for example a door. It has the same type as the inherited
  // FFillsVoids but runs the opposite way. An opening without a door or window keeps this list
  // with no relations in it, which is how a bare niche or passage appears.
  FHasFillings = std::make_unique<TIfcRelFillsElementList>();
}

TIfcOpeningElement::~TIfcOpeningElement() = default;

// Contributes two entries to the 30 that end with VoidsElements, giving 32. HasFillings passes
// false as its last argument, although FillsVoids, the other end of the same relation type, passes
// true in TIfcElement.
void TIfcOpeningElement::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcOpeningElement::FPredefinedType));
  IfcPublishContainer(T, "HasFillings", IfcField(&TIfcOpeningElement::FHasFillings),
                      "TIfcRelFillsElementList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcVoidingFeature, TIfcFeatureElementSubtraction)

TIfcVoidingFeature::TIfcVoidingFeature(TComponent *AOwner) : TIfcFeatureElementSubtraction(AOwner) {}

TIfcVoidingFeature::~TIfcVoidingFeature() = default;

void TIfcVoidingFeature::Publish(TPublishedTable &) {}

// Markings and treatments that change a surface and not the volume. It derives from
// TIfcFeatureElement directly, so it has no VoidsElements list; the host refers to it through
// HasSurfaceFeatures, created in TIfcElement.
ZELMAR_IFC_CLASS_INFO(TIfcSurfaceFeature, TIfcFeatureElement)

TIfcSurfaceFeature::TIfcSurfaceFeature(TComponent *AOwner) : TIfcFeatureElement(AOwner) {}

TIfcSurfaceFeature::~TIfcSurfaceFeature() = default;

void TIfcSurfaceFeature::Publish(TPublishedTable &) {}

// Furniture and system furniture derive from this class side by side. Each registers its own
// PredefinedType, so the name is shared but the fields are separate members, and a pointer of this
// parent type gives no direct access to either.
ZELMAR_IFC_CLASS_INFO(TIfcFurnishingElement, TIfcElement)

TIfcFurnishingElement::TIfcFurnishingElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcFurnishingElement::~TIfcFurnishingElement() = default;

void TIfcFurnishingElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFurniture, TIfcFurnishingElement)

TIfcFurniture::TIfcFurniture(TComponent *AOwner) : TIfcFurnishingElement(AOwner) {}

TIfcFurniture::~TIfcFurniture() = default;

void TIfcFurniture::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcFurniture::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcSystemFurnitureElement, TIfcFurnishingElement)

TIfcSystemFurnitureElement::TIfcSystemFurnitureElement(TComponent *AOwner) : TIfcFurnishingElement(AOwner) {}

TIfcSystemFurnitureElement::~TIfcSystemFurnitureElement() = default;

// Has the same entry name as TIfcFurniture, yet refers to this class's own member. When copying
// such a line between classes, change the class in the IfcField argument as well; a field of a
// sibling class would describe an object of a different type.
void TIfcSystemFurnitureElement::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSystemFurnitureElement::FPredefinedType));
}

ZELMAR_IFC_CLASS_INFO(TIfcGeographicElement, TIfcElement)

TIfcGeographicElement::TIfcGeographicElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcGeographicElement::~TIfcGeographicElement() = default;

void TIfcGeographicElement::Publish(TPublishedTable &) {}

// Divides the ground into assemblies, such as boreholes, models and slices, and the strata found
// within them. Strata do not derive from the assembly class, so the layers of a borehole are
// reached through relations and not through the type hierarchy.
ZELMAR_IFC_CLASS_INFO(TIfcGeotechnicalElement, TIfcElement)

TIfcGeotechnicalElement::TIfcGeotechnicalElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcGeotechnicalElement::~TIfcGeotechnicalElement() = default;

void TIfcGeotechnicalElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeotechnicalAssembly, TIfcGeotechnicalElement)

TIfcGeotechnicalAssembly::TIfcGeotechnicalAssembly(TComponent *AOwner) : TIfcGeotechnicalElement(AOwner) {}

TIfcGeotechnicalAssembly::~TIfcGeotechnicalAssembly() = default;

void TIfcGeotechnicalAssembly::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBorehole, TIfcGeotechnicalAssembly)

TIfcBorehole::TIfcBorehole(TComponent *AOwner) : TIfcGeotechnicalAssembly(AOwner) {}

TIfcBorehole::~TIfcBorehole() = default;

void TIfcBorehole::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeomodel, TIfcGeotechnicalAssembly)

TIfcGeomodel::TIfcGeomodel(TComponent *AOwner) : TIfcGeotechnicalAssembly(AOwner) {}

TIfcGeomodel::~TIfcGeomodel() = default;

void TIfcGeomodel::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeoslice, TIfcGeotechnicalAssembly)

TIfcGeoslice::TIfcGeoslice(TComponent *AOwner) : TIfcGeotechnicalAssembly(AOwner) {}

TIfcGeoslice::~TIfcGeoslice() = default;

void TIfcGeoslice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeotechnicalStratum, TIfcGeotechnicalElement)

TIfcGeotechnicalStratum::TIfcGeotechnicalStratum(TComponent *AOwner) : TIfcGeotechnicalElement(AOwner) {}

TIfcGeotechnicalStratum::~TIfcGeotechnicalStratum() = default;

void TIfcGeotechnicalStratum::Publish(TPublishedTable &) {}

// Lifts and similar installations are TIfcTransportElement, moving units are TIfcVehicle, and both
// derive from this class. It is separate from TIfcFlowSegment, where conveyor segments are found,
// so transport in the wide sense spans two branches.
ZELMAR_IFC_CLASS_INFO(TIfcTransportationDevice, TIfcElement)

TIfcTransportationDevice::TIfcTransportationDevice(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcTransportationDevice::~TIfcTransportationDevice() = default;

void TIfcTransportationDevice::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTransportElement, TIfcTransportationDevice)

TIfcTransportElement::TIfcTransportElement(TComponent *AOwner) : TIfcTransportationDevice(AOwner) {}

TIfcTransportElement::~TIfcTransportElement() = default;

void TIfcTransportElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVehicle, TIfcTransportationDevice)

TIfcVehicle::TIfcVehicle(TComponent *AOwner) : TIfcTransportationDevice(AOwner) {}

TIfcVehicle::~TIfcVehicle() = default;

void TIfcVehicle::Publish(TPublishedTable &) {}

// Represents something with an extent but no material, such as an imaginary boundary between two
// spaces. It still inherits the full set of twenty lists, so it can take part in space boundaries
// just as a wall does through ProvidesBoundaries.
ZELMAR_IFC_CLASS_INFO(TIfcVirtualElement, TIfcElement)

TIfcVirtualElement::TIfcVirtualElement(TComponent *AOwner) : TIfcElement(AOwner) {}

TIfcVirtualElement::~TIfcVirtualElement() = default;

void TIfcVirtualElement::Publish(TPublishedTable &) {}

// Holds the parts of an alignment: horizontal, vertical and cant layouts and their segments. The
// TIfcAlignment that they belong to is not in this branch; it derives from
// TIfcLinearPositioningElement, and the two sides first meet at TIfcProduct.
ZELMAR_IFC_CLASS_INFO(TIfcLinearElement, TIfcProduct)

TIfcLinearElement::TIfcLinearElement(TComponent *AOwner) : TIfcProduct(AOwner) {}

TIfcLinearElement::~TIfcLinearElement() = default;

void TIfcLinearElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentCant, TIfcLinearElement)

TIfcAlignmentCant::TIfcAlignmentCant(TComponent *AOwner) : TIfcLinearElement(AOwner) {}

TIfcAlignmentCant::~TIfcAlignmentCant() = default;

void TIfcAlignmentCant::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentHorizontal, TIfcLinearElement)

TIfcAlignmentHorizontal::TIfcAlignmentHorizontal(TComponent *AOwner) : TIfcLinearElement(AOwner) {}

TIfcAlignmentHorizontal::~TIfcAlignmentHorizontal() = default;

void TIfcAlignmentHorizontal::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentSegment, TIfcLinearElement)

TIfcAlignmentSegment::TIfcAlignmentSegment(TComponent *AOwner) : TIfcLinearElement(AOwner) {}

TIfcAlignmentSegment::~TIfcAlignmentSegment() = default;

void TIfcAlignmentSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignmentVertical, TIfcLinearElement)

TIfcAlignmentVertical::TIfcAlignmentVertical(TComponent *AOwner) : TIfcLinearElement(AOwner) {}

TIfcAlignmentVertical::~TIfcAlignmentVertical() = default;

void TIfcAlignmentVertical::Publish(TPublishedTable &) {}

// Ports are connection points and derive from TIfcProduct, not from TIfcElement. They therefore
// have a placement but no ConnectedTo or ContainedInStructure list, and the connections between
// equipment can't be read from element relations at this level.
ZELMAR_IFC_CLASS_INFO(TIfcPort, TIfcProduct)

TIfcPort::TIfcPort(TComponent *AOwner) : TIfcProduct(AOwner) {}

TIfcPort::~TIfcPort() = default;

void TIfcPort::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDistributionPort, TIfcPort)

TIfcDistributionPort::TIfcDistributionPort(TComponent *AOwner) : TIfcPort(AOwner) {}

TIfcDistributionPort::~TIfcDistributionPort() = default;

void TIfcDistributionPort::Publish(TPublishedTable &) {}

// Base for things that other products are positioned against: grids, alignments and referents. It
// does not derive from TIfcElement, so it lacks tags and openings and declares its own link to the
// containing structure.
ZELMAR_IFC_CLASS_INFO(TIfcPositioningElement, TIfcProduct)

TIfcPositioningElement::TIfcPositioningElement(TComponent *AOwner) : TIfcProduct(AOwner)
{
  // Opposite end of PositionedRelativeTo in TIfcProduct, and of the same type. Because a
  // positioning element is itself a product, it owns both lists: this one for what it positions,
  // the inherited one for what it is positioned against.
  FPositions = std::make_unique<TIfcRelPositionsList>();
}

TIfcPositioningElement::~TIfcPositioningElement() = default;

void TIfcPositioningElement::Publish(TPublishedTable &T)
{
  // The same entry name exists in TIfcElement, but there it is a list and here a single reference
  // that the constructor leaves alone. Generic code that looks up ContainedInStructure must check
  // which kind it received before iterating.
  IfcPublishReference(T, "ContainedInStructure", IfcField(&TIfcPositioningElement::FContainedInStructure));
  IfcPublishContainer(T, "Positions", IfcField(&TIfcPositioningElement::FPositions), "TIfcRelPositionsList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcGrid, TIfcPositioningElement)

TIfcGrid::TIfcGrid(TComponent *AOwner) : TIfcPositioningElement(AOwner)
{
  // All three axis lists are created, including the third, which IFC treats as optional. A
  // rectangular grid with only two directions thus has a third list without axes and not a null
  // pointer, and loops over the three need no special case.
  FUAxes = std::make_unique<TIfcGridAxisList>();
  FVAxes = std::make_unique<TIfcGridAxisList>();
  FWAxes = std::make_unique<TIfcGridAxisList>();
}

TIfcGrid::~TIfcGrid() = default;

// Adds four entries to the eighteen declared from TIfcRoot to TIfcPositioningElement, twenty-two
// in all. The three axis lists share one type, so a mistaken pairing of name and field would
// compile and would show only as exchanged grid directions.
void TIfcGrid::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "UAxes", IfcField(&TIfcGrid::FUAxes), "TIfcGridAxisList", false);
  IfcPublishContainer(T, "VAxes", IfcField(&TIfcGrid::FVAxes), "TIfcGridAxisList", false);
  IfcPublishContainer(T, "WAxes", IfcField(&TIfcGrid::FWAxes), "TIfcGridAxisList", false);
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcGrid::FPredefinedType));
}

// Adds a level for line-based positioning, with TIfcAlignment as its one descendant here.
// TIfcReferent, a marked point along such a line, derives from TIfcPositioningElement instead and
// is not matched by a test for linear positioning.
ZELMAR_IFC_CLASS_INFO(TIfcLinearPositioningElement, TIfcPositioningElement)

TIfcLinearPositioningElement::TIfcLinearPositioningElement(TComponent *AOwner)
    : TIfcPositioningElement(AOwner)
{
}

TIfcLinearPositioningElement::~TIfcLinearPositioningElement() = default;

void TIfcLinearPositioningElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAlignment, TIfcLinearPositioningElement)

TIfcAlignment::TIfcAlignment(TComponent *AOwner) : TIfcLinearPositioningElement(AOwner) {}

TIfcAlignment::~TIfcAlignment() = default;

void TIfcAlignment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcReferent, TIfcPositioningElement)

TIfcReferent::TIfcReferent(TComponent *AOwner) : TIfcPositioningElement(AOwner) {}

TIfcReferent::~TIfcReferent() = default;

void TIfcReferent::Publish(TPublishedTable &) {}

// Root of sites, buildings, storeys, spaces, zones and external regions. These are products but
// not elements, so they contain elements without being listed among them, and a model walk usually
// handles the two branches with separate code.
ZELMAR_IFC_CLASS_INFO(TIfcSpatialElement, TIfcProduct)

TIfcSpatialElement::TIfcSpatialElement(TComponent *AOwner) : TIfcProduct(AOwner)
{
  // Lists the relations to contained elements, the reverse of ContainedInStructure in TIfcElement.
  // It does not hold sub-spaces: a building reaches its storeys through IsDecomposedBy and a
  // storey reaches its walls through this list, so a complete walk has to follow both.
  FContainsElements = std::make_unique<TIfcRelContainedInSpatialStructureList>();
}

TIfcSpatialElement::~TIfcSpatialElement() = default;

// LongName is registered separately from the Name of TIfcRoot; in practice the short one often
// holds a number and the long one a description. TIfcContext has an entry of the same name, but as
// a different member in a different branch.
void TIfcSpatialElement::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "LongName", IfcField(&TIfcSpatialElement::FLongName));
  IfcPublishContainer(T, "ContainsElements", IfcField(&TIfcSpatialElement::FContainsElements),
                      "TIfcRelContainedInSpatialStructureList", false);
}

// Describes regions outside the building. It parallels TIfcSpatialStructureElement and does not
// derive from it, so an external region has LongName and ContainsElements but no CompositionType
// entry.
ZELMAR_IFC_CLASS_INFO(TIfcExternalSpatialStructureElement, TIfcSpatialElement)

TIfcExternalSpatialStructureElement::TIfcExternalSpatialStructureElement(TComponent *AOwner)
    : TIfcSpatialElement(AOwner)
{
}

TIfcExternalSpatialStructureElement::~TIfcExternalSpatialStructureElement() = default;

void TIfcExternalSpatialStructureElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcExternalSpatialElement, TIfcExternalSpatialStructureElement)

TIfcExternalSpatialElement::TIfcExternalSpatialElement(TComponent *AOwner)
    : TIfcExternalSpatialStructureElement(AOwner)
{
}

TIfcExternalSpatialElement::~TIfcExternalSpatialElement() = default;

void TIfcExternalSpatialElement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpatialStructureElement, TIfcSpatialElement)

TIfcSpatialStructureElement::TIfcSpatialStructureElement(TComponent *AOwner) : TIfcSpatialElement(AOwner) {}

TIfcSpatialStructureElement::~TIfcSpatialStructureElement() = default;

// The composition type says whether an object is a whole, a part or a group of its kind, as when
// several buildings form a complex. It is registered here for sites, facilities, storeys and
// spaces alike, which takes the chain to nineteen entries.
void TIfcSpatialStructureElement::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "CompositionType", IfcField(&TIfcSpatialStructureElement::FCompositionType));
}

ZELMAR_IFC_CLASS_INFO(TIfcBuildingStorey, TIfcSpatialStructureElement)

TIfcBuildingStorey::TIfcBuildingStorey(TComponent *AOwner) : TIfcSpatialStructureElement(AOwner) {}

TIfcBuildingStorey::~TIfcBuildingStorey() = default;

// The elevation is a number kept beside the placement inherited from TIfcProduct. Moving a storey
// by its placement does not alter this field, so code that shifts storeys has to keep the two in
// agreement itself. A storey ends up with twenty entries.
void TIfcBuildingStorey::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Elevation", IfcField(&TIfcBuildingStorey::FElevation));
}

// Common parent of buildings, bridges, marine works, railways and roads. Only TIfcBuilding
// registers fields of its own; code that reads elevations or an address has to test for that class
// and not for the facility in general.
ZELMAR_IFC_CLASS_INFO(TIfcFacility, TIfcSpatialStructureElement)

TIfcFacility::TIfcFacility(TComponent *AOwner) : TIfcSpatialStructureElement(AOwner) {}

TIfcFacility::~TIfcFacility() = default;

void TIfcFacility::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBridge, TIfcFacility)

TIfcBridge::TIfcBridge(TComponent *AOwner) : TIfcFacility(AOwner) {}

TIfcBridge::~TIfcBridge() = default;

void TIfcBridge::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBuilding, TIfcFacility)

TIfcBuilding::TIfcBuilding(TComponent *AOwner) : TIfcFacility(AOwner) {}

TIfcBuilding::~TIfcBuilding() = default;

// Both elevations belong to the building and are independent of the storeys' Elevation values. The
// address is an object of its own, registered by reference and not created in the constructor, so
// a building without an address has to be expected.
void TIfcBuilding::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "ElevationOfRefHeight", IfcField(&TIfcBuilding::FElevationOfRefHeight));
  IfcPublishSingle(T, "ElevationOfTerrain", IfcField(&TIfcBuilding::FElevationOfTerrain));
  IfcPublishReference(T, "BuildingAddress", IfcField(&TIfcBuilding::FBuildingAddress));
}

ZELMAR_IFC_CLASS_INFO(TIfcMarineFacility, TIfcFacility)

TIfcMarineFacility::TIfcMarineFacility(TComponent *AOwner) : TIfcFacility(AOwner) {}

TIfcMarineFacility::~TIfcMarineFacility() = default;

void TIfcMarineFacility::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRailway, TIfcFacility)

TIfcRailway::TIfcRailway(TComponent *AOwner) : TIfcFacility(AOwner) {}

TIfcRailway::~TIfcRailway() = default;

void TIfcRailway::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRoad, TIfcFacility)

TIfcRoad::TIfcRoad(TComponent *AOwner) : TIfcFacility(AOwner) {}

TIfcRoad::~TIfcRoad() = default;

void TIfcRoad::Publish(TPublishedTable &) {}

// Parts are siblings of whole facilities, not descendants: TIfcBridgePart and TIfcBridge share
// only TIfcSpatialStructureElement. The link from a bridge to its parts is the aggregate relation.
// TIfcBuilding has no counterpart here, since storeys take that role.
ZELMAR_IFC_CLASS_INFO(TIfcFacilityPart, TIfcSpatialStructureElement)

TIfcFacilityPart::TIfcFacilityPart(TComponent *AOwner) : TIfcSpatialStructureElement(AOwner) {}

TIfcFacilityPart::~TIfcFacilityPart() = default;

void TIfcFacilityPart::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBridgePart, TIfcFacilityPart)

TIfcBridgePart::TIfcBridgePart(TComponent *AOwner) : TIfcFacilityPart(AOwner) {}

TIfcBridgePart::~TIfcBridgePart() = default;

void TIfcBridgePart::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFacilityPartCommon, TIfcFacilityPart)

TIfcFacilityPartCommon::TIfcFacilityPartCommon(TComponent *AOwner) : TIfcFacilityPart(AOwner) {}

TIfcFacilityPartCommon::~TIfcFacilityPartCommon() = default;

void TIfcFacilityPartCommon::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcMarinePart, TIfcFacilityPart)

TIfcMarinePart::TIfcMarinePart(TComponent *AOwner) : TIfcFacilityPart(AOwner) {}

TIfcMarinePart::~TIfcMarinePart() = default;

void TIfcMarinePart::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRailwayPart, TIfcFacilityPart)

TIfcRailwayPart::TIfcRailwayPart(TComponent *AOwner) : TIfcFacilityPart(AOwner) {}

TIfcRailwayPart::~TIfcRailwayPart() = default;

void TIfcRailwayPart::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRoadPart, TIfcFacilityPart)

TIfcRoadPart::TIfcRoadPart(TComponent *AOwner) : TIfcFacilityPart(AOwner) {}

TIfcRoadPart::~TIfcRoadPart() = default;

void TIfcRoadPart::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSite, TIfcSpatialStructureElement)

TIfcSite::TIfcSite(TComponent *AOwner) : TIfcSpatialStructureElement(AOwner) {}

TIfcSite::~TIfcSite() = default;

// Mixes all the simple kinds except enums: three references, one number and one text. With the
// nineteen entries inherited through TIfcSpatialStructureElement a site has twenty-four. Like
// other references, the position and address are not set by the constructor.
void TIfcSite::Publish(TPublishedTable &T)
{
  // Latitude and longitude are registered as references and not as numbers. IFC writes such an
  // angle as separate parts, degrees, minutes and seconds, so the value has to be combined before
  // calculating: 48, 30, 0 means 48 + 30/60 = 48.5 degrees. The elevation below is a plain number.
  IfcPublishReference(T, "RefLatitude", IfcField(&TIfcSite::FRefLatitude));
  IfcPublishReference(T, "RefLongitude", IfcField(&TIfcSite::FRefLongitude));
  IfcPublishSingle(T, "RefElevation", IfcField(&TIfcSite::FRefElevation));
  IfcPublishString(T, "LandTitleNumber", IfcField(&TIfcSite::FLandTitleNumber));
  IfcPublishReference(T, "SiteAddress", IfcField(&TIfcSite::FSiteAddress));
}

// Adds no fields, so a space is described by the nineteen entries that end with CompositionType.
// Its bounding elements are not listed at this level either; the relation appears on the element
// side, under ProvidesBoundaries.
ZELMAR_IFC_CLASS_INFO(TIfcSpace, TIfcSpatialStructureElement)

TIfcSpace::TIfcSpace(TComponent *AOwner) : TIfcSpatialStructureElement(AOwner) {}

TIfcSpace::~TIfcSpace() = default;

void TIfcSpace::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSpatialZone, TIfcSpatialElement)

TIfcSpatialZone::TIfcSpatialZone(TComponent *AOwner) : TIfcSpatialElement(AOwner) {}

TIfcSpatialZone::~TIfcSpatialZone() = default;

// A spatial zone skips the structure level and derives from TIfcSpatialElement, so it has this
// enum but no CompositionType. It can overlap the site, building and storey tree without being
// part of it, which is why a walk down that tree does not reach zones.
void TIfcSpatialZone::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "PredefinedType", IfcField(&TIfcSpatialZone::FPredefinedType));
}

// Loads and reactions are products, so each can have a placement and a shape and owns the eight
// lists created down to TIfcProduct. None of the classes from here on publishes a field; the kind
// of activity is expressed only by the class.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralActivity, TIfcProduct)

TIfcStructuralActivity::TIfcStructuralActivity(TComponent *AOwner) : TIfcProduct(AOwner) {}

TIfcStructuralActivity::~TIfcStructuralActivity() = default;

void TIfcStructuralActivity::Publish(TPublishedTable &) {}

// Covers what is applied to a structure, by curve, point or surface. Actions are collected for
// analysis by TIfcStructuralLoadGroup, which belongs to the group branch, so the load group and
// the action are joined by relations and not by inheritance.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralAction, TIfcStructuralActivity)

TIfcStructuralAction::TIfcStructuralAction(TComponent *AOwner) : TIfcStructuralActivity(AOwner) {}

TIfcStructuralAction::~TIfcStructuralAction() = default;

void TIfcStructuralAction::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralCurveAction, TIfcStructuralAction)

TIfcStructuralCurveAction::TIfcStructuralCurveAction(TComponent *AOwner) : TIfcStructuralAction(AOwner) {}

TIfcStructuralCurveAction::~TIfcStructuralCurveAction() = default;

void TIfcStructuralCurveAction::Publish(TPublishedTable &) {}

// A linear action is a special curve action, so code that handles TIfcStructuralCurveAction also
// receives it. When both need different treatment, test for this narrower class first, or the
// general case will catch it.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralLinearAction, TIfcStructuralCurveAction)

TIfcStructuralLinearAction::TIfcStructuralLinearAction(TComponent *AOwner) : TIfcStructuralCurveAction(AOwner)
{
}

TIfcStructuralLinearAction::~TIfcStructuralLinearAction() = default;

void TIfcStructuralLinearAction::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralPointAction, TIfcStructuralAction)

TIfcStructuralPointAction::TIfcStructuralPointAction(TComponent *AOwner) : TIfcStructuralAction(AOwner) {}

TIfcStructuralPointAction::~TIfcStructuralPointAction() = default;

void TIfcStructuralPointAction::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralSurfaceAction, TIfcStructuralAction)

TIfcStructuralSurfaceAction::TIfcStructuralSurfaceAction(TComponent *AOwner) : TIfcStructuralAction(AOwner) {}

TIfcStructuralSurfaceAction::~TIfcStructuralSurfaceAction() = default;

void TIfcStructuralSurfaceAction::Publish(TPublishedTable &) {}

// Relates to surface actions as the linear action relates to curve actions: the narrower class
// derives from the general one. Point actions have no such specialisation and derive from
// TIfcStructuralAction without a level in between.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralPlanarAction, TIfcStructuralSurfaceAction)

TIfcStructuralPlanarAction::TIfcStructuralPlanarAction(TComponent *AOwner)
    : TIfcStructuralSurfaceAction(AOwner)
{
}

TIfcStructuralPlanarAction::~TIfcStructuralPlanarAction() = default;

void TIfcStructuralPlanarAction::Publish(TPublishedTable &) {}

// The answer of a structure to its loads, kept apart from TIfcStructuralAction so that a sum over
// actions does not count support reactions too. A test for the common parent
// TIfcStructuralActivity accepts both kinds.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralReaction, TIfcStructuralActivity)

TIfcStructuralReaction::TIfcStructuralReaction(TComponent *AOwner) : TIfcStructuralActivity(AOwner) {}

TIfcStructuralReaction::~TIfcStructuralReaction() = default;

void TIfcStructuralReaction::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralCurveReaction, TIfcStructuralReaction)

TIfcStructuralCurveReaction::TIfcStructuralCurveReaction(TComponent *AOwner) : TIfcStructuralReaction(AOwner)
{
}

TIfcStructuralCurveReaction::~TIfcStructuralCurveReaction() = default;

void TIfcStructuralCurveReaction::Publish(TPublishedTable &) {}

// Reactions at a point and along a curve are siblings, and neither carries values as published
// fields. As with the other classes of this family, a member added later appears in the table only
// after an entry for it is written in this class's own Publish.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralPointReaction, TIfcStructuralReaction)

TIfcStructuralPointReaction::TIfcStructuralPointReaction(TComponent *AOwner) : TIfcStructuralReaction(AOwner)
{
}

TIfcStructuralPointReaction::~TIfcStructuralPointReaction() = default;

void TIfcStructuralPointReaction::Publish(TPublishedTable &) {}

} // namespace zelmar
