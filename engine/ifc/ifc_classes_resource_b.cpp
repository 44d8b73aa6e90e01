// Generated class definitions: constructors, destructors and property tables.

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_publish.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

// Defines the members of a family of IFC entity classes covering curves, solids, surfaces, meshes,
// topology, loads, units and measures. Each class repeats one pattern: a class-info macro naming
// the class and its base, a constructor that hands the owner up the chain, a defaulted destructor,
// and Publish, which registers the fields that this level adds to a property table. A field
// registered through IfcPublishContainer is created by the constructor of the same class, so a new
// container needs an edit in both places. No Publish calls its base version, so a full property
// set is the sum over the inheritance chain.
ZELMAR_IFC_CLASS_INFO(TIfcCurve, TIfcGeometricRepresentationItem)

TIfcCurve::TIfcCurve(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

// Defaulted out of line, as every destructor here is, so that a std::unique_ptr member is
// destroyed where the headers have made its pointee type complete. Defaulting it in the class body
// could require the delete of a type that is only forward-declared there.
TIfcCurve::~TIfcCurve() = default;

// The parameter is unnamed because this level registers nothing. To add the first property, name
// the parameter and call the IfcPublish helper that fits the kind of field; entries added here
// concern all curve classes below.
void TIfcCurve::Publish(TPublishedTable &) {}

// Base of the B-spline, composite, indexed poly, polyline and trimmed curves. Conics, lines,
// offset curves and spirals derive from TIfcCurve directly, so a test for this class does not
// match them.
ZELMAR_IFC_CLASS_INFO(TIfcBoundedCurve, TIfcCurve)

TIfcBoundedCurve::TIfcBoundedCurve(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcBoundedCurve::~TIfcBoundedCurve() = default;

void TIfcBoundedCurve::Publish(TPublishedTable &) {}

// Root of a three-level B-spline chain, plain, with knots, and rational with knots. None of the
// three registers a property or fills a field in its constructor.
ZELMAR_IFC_CLASS_INFO(TIfcBSplineCurve, TIfcBoundedCurve)

TIfcBSplineCurve::TIfcBSplineCurve(TComponent *AOwner) : TIfcBoundedCurve(AOwner) {}

TIfcBSplineCurve::~TIfcBSplineCurve() = default;

void TIfcBSplineCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBSplineCurveWithKnots, TIfcBSplineCurve)

TIfcBSplineCurveWithKnots::TIfcBSplineCurveWithKnots(TComponent *AOwner) : TIfcBSplineCurve(AOwner) {}

TIfcBSplineCurveWithKnots::~TIfcBSplineCurveWithKnots() = default;

void TIfcBSplineCurveWithKnots::Publish(TPublishedTable &) {}

// Constructing this class runs five constructors defined here, in the order TIfcCurve,
// TIfcBoundedCurve, TIfcBSplineCurve, TIfcBSplineCurveWithKnots and finally its own. Destruction
// runs the other way.
ZELMAR_IFC_CLASS_INFO(TIfcRationalBSplineCurveWithKnots, TIfcBSplineCurveWithKnots)

TIfcRationalBSplineCurveWithKnots::TIfcRationalBSplineCurveWithKnots(TComponent *AOwner)
    : TIfcBSplineCurveWithKnots(AOwner)
{
}

TIfcRationalBSplineCurveWithKnots::~TIfcRationalBSplineCurveWithKnots() = default;

void TIfcRationalBSplineCurveWithKnots::Publish(TPublishedTable &) {}

// Five classes below build on this one: the on-surface, boundary and outer boundary curves in one
// line, and the gradient and segmented reference curves beside them. A change to its fields or
// published names reaches all five.
ZELMAR_IFC_CLASS_INFO(TIfcCompositeCurve, TIfcBoundedCurve)

TIfcCompositeCurve::TIfcCompositeCurve(TComponent *AOwner) : TIfcBoundedCurve(AOwner)
{
  // The list is created in the body, after the TIfcBoundedCurve part is complete. Code run from a
  // base constructor must therefore not expect it. From here on an object with no segments has an
  // empty list, not a null pointer.
  FSegments = std::make_unique<TIfcGenericList<TIfcSegment>>();
}

// Releases the segment list through its unique_ptr. Whether the segments themselves are deleted
// with it is decided by TIfcGenericList, not by this class.
TIfcCompositeCurve::~TIfcCompositeCurve() = default;

void TIfcCompositeCurve::Publish(TPublishedTable &T)
{
  // The published type text says TObjectList although the C++ field is a TIfcGenericList. It is a
  // string literal that the compiler does not compare with the field, so a change of the element
  // type has to be made here by hand as well.
  IfcPublishContainer(T, "Segments", IfcField(&TIfcCompositeCurve::FSegments), "TObjectList<TIfcSegment>",
                      false);
  // A pointer to member carries no object, so the entry describes where the flag lives in any
  // composite curve and not the value it has in one instance.
  IfcPublishBoolean(T, "SelfIntersect", IfcField(&TIfcCompositeCurve::FSelfIntersect), false);
}

ZELMAR_IFC_CLASS_INFO(TIfcCompositeCurveOnSurface, TIfcCompositeCurve)

TIfcCompositeCurveOnSurface::TIfcCompositeCurveOnSurface(TComponent *AOwner) : TIfcCompositeCurve(AOwner) {}

TIfcCompositeCurveOnSurface::~TIfcCompositeCurveOnSurface() = default;

// Does not forward to TIfcCompositeCurve::Publish. The Segments and SelfIntersect entries of an
// on-surface curve come from running that method, and repeating them here would register the same
// names a second time.
void TIfcCompositeCurveOnSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoundaryCurve, TIfcCompositeCurveOnSurface)

TIfcBoundaryCurve::TIfcBoundaryCurve(TComponent *AOwner) : TIfcCompositeCurveOnSurface(AOwner) {}

TIfcBoundaryCurve::~TIfcBoundaryCurve() = default;

void TIfcBoundaryCurve::Publish(TPublishedTable &) {}

// End of the longest composite line: six constructors defined here run for one object, and only
// the third, that of TIfcCompositeCurve, creates a list. All deeper levels share that one
// FSegments.
ZELMAR_IFC_CLASS_INFO(TIfcOuterBoundaryCurve, TIfcBoundaryCurve)

TIfcOuterBoundaryCurve::TIfcOuterBoundaryCurve(TComponent *AOwner) : TIfcBoundaryCurve(AOwner) {}

TIfcOuterBoundaryCurve::~TIfcOuterBoundaryCurve() = default;

void TIfcOuterBoundaryCurve::Publish(TPublishedTable &) {}

// Takes its segment list and self-intersection flag from TIfcCompositeCurve and adds nothing to
// them in its constructor or in Publish.
ZELMAR_IFC_CLASS_INFO(TIfcGradientCurve, TIfcCompositeCurve)

TIfcGradientCurve::TIfcGradientCurve(TComponent *AOwner) : TIfcCompositeCurve(AOwner) {}

TIfcGradientCurve::~TIfcGradientCurve() = default;

void TIfcGradientCurve::Publish(TPublishedTable &) {}

// Sibling of TIfcGradientCurve, not derived from it. Anything added to the gradient curve does not
// reach this class; something both need belongs in TIfcCompositeCurve.
ZELMAR_IFC_CLASS_INFO(TIfcSegmentedReferenceCurve, TIfcCompositeCurve)

TIfcSegmentedReferenceCurve::TIfcSegmentedReferenceCurve(TComponent *AOwner) : TIfcCompositeCurve(AOwner) {}

TIfcSegmentedReferenceCurve::~TIfcSegmentedReferenceCurve() = default;

void TIfcSegmentedReferenceCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcIndexedPolyCurve, TIfcBoundedCurve)

TIfcIndexedPolyCurve::TIfcIndexedPolyCurve(TComponent *AOwner) : TIfcBoundedCurve(AOwner)
{
  // The field has the same name as in TIfcCompositeCurve but holds TIfcSegmentIndexSelect items,
  // such as arc and line indices, instead of TIfcSegment objects. The classes are siblings, so the
  // two fields never meet in one object, but code cannot treat them alike.
  FSegments = std::make_unique<TIfcGenericList<TIfcSegmentIndexSelect>>();
}

TIfcIndexedPolyCurve::~TIfcIndexedPolyCurve() = default;

void TIfcIndexedPolyCurve::Publish(TPublishedTable &T)
{
  // Points is a reference to a single object here and the constructor does not create it.
  // TIfcPolyline uses the same property name for a point list that it creates itself, so a reader
  // of the property has to look at the class first.
  IfcPublishReference(T, "Points", IfcField(&TIfcIndexedPolyCurve::FPoints));
  // The type text must name the index selector and not TIfcSegment. Copying the entry of the same
  // name from the composite curve would describe the wrong item class.
  IfcPublishContainer(T, "Segments", IfcField(&TIfcIndexedPolyCurve::FSegments),
                      "TObjectList<TIfcSegmentIndexSelect>", false);
  IfcPublishBoolean(T, "SelfIntersect", IfcField(&TIfcIndexedPolyCurve::FSelfIntersect), false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPolyline, TIfcBoundedCurve)

TIfcPolyline::TIfcPolyline(TComponent *AOwner) : TIfcBoundedCurve(AOwner)
{
  // The polyline holds its own point list from construction on, so points can be added without a
  // null check, and a polyline without points is an empty list.
  FPoints = std::make_unique<TIfcCartesianPointList>();
}

TIfcPolyline::~TIfcPolyline() = default;

void TIfcPolyline::Publish(TPublishedTable &T)
{
  // For named list classes like this one the type text equals the C++ class name. The TObjectList
  // form is used only where the field is a TIfcGenericList.
  IfcPublishContainer(T, "Points", IfcField(&TIfcPolyline::FPoints), "TIfcCartesianPointList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcTrimmedCurve, TIfcBoundedCurve)

TIfcTrimmedCurve::TIfcTrimmedCurve(TComponent *AOwner) : TIfcBoundedCurve(AOwner)
{
  // Each end of the trim has its own list, so filling one leaves the other untouched. If the
  // second allocation throws, the first list is still freed, because the unique_ptr members are
  // already constructed when the body runs.
  FTrim1 = std::make_unique<TIfcCartesianPointList>();
  FTrim2 = std::make_unique<TIfcCartesianPointList>();
}

TIfcTrimmedCurve::~TIfcTrimmedCurve() = default;

void TIfcTrimmedCurve::Publish(TPublishedTable &T)
{
  // The curve being trimmed is a reference that this constructor does not set. The object
  // therefore starts with two empty trim lists, while the basis curve has to be supplied from
  // outside.
  IfcPublishReference(T, "BasisCurve", IfcField(&TIfcTrimmedCurve::FBasisCurve));
  IfcPublishContainer(T, "Trim1", IfcField(&TIfcTrimmedCurve::FTrim1), "TIfcCartesianPointList", false);
  IfcPublishContainer(T, "Trim2", IfcField(&TIfcTrimmedCurve::FTrim2), "TIfcCartesianPointList", false);
  IfcPublishBoolean(T, "SenseAgreement", IfcField(&TIfcTrimmedCurve::FSenseAgreement), false);
  // Enum fields go through a helper of their own that gets only the name and the field. Neither a
  // type text nor the trailing flag of the container and boolean calls is passed.
  IfcPublishEnum(T, "MasterRepresentation", IfcField(&TIfcTrimmedCurve::FMasterRepresentation));
}

// Shared base of circle and ellipse. It derives from TIfcCurve and not from TIfcBoundedCurve, so
// an arc cut from a conic is modelled by a trimmed curve around it, not by the conic itself.
ZELMAR_IFC_CLASS_INFO(TIfcConic, TIfcCurve)

TIfcConic::TIfcConic(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcConic::~TIfcConic() = default;

void TIfcConic::Publish(TPublishedTable &T)
{
  // Registered once at this level for both conic types. Circle and ellipse leave it out of their
  // own Publish, so moving or renaming it here affects both.
  IfcPublishReference(T, "Position", IfcField(&TIfcConic::FPosition));
}

ZELMAR_IFC_CLASS_INFO(TIfcCircle, TIfcConic)

TIfcCircle::TIfcCircle(TComponent *AOwner) : TIfcConic(AOwner) {}

TIfcCircle::~TIfcCircle() = default;

void TIfcCircle::Publish(TPublishedTable &T)
{
  // Together with Position from TIfcConic this gives a circle two entries from the classes defined
  // here: one reference and one number.
  IfcPublishSingle(T, "Radius", IfcField(&TIfcCircle::FRadius));
}

ZELMAR_IFC_CLASS_INFO(TIfcEllipse, TIfcConic)

TIfcEllipse::TIfcEllipse(TComponent *AOwner) : TIfcConic(AOwner) {}

TIfcEllipse::~TIfcEllipse() = default;

void TIfcEllipse::Publish(TPublishedTable &T)
{
  // The two semi-axes are separate numbers with no ordering between them enforced here, so code
  // must not assume that the first is the larger one. With the inherited Position an ellipse has
  // three entries.
  IfcPublishSingle(T, "SemiAxis1", IfcField(&TIfcEllipse::FSemiAxis1));
  IfcPublishSingle(T, "SemiAxis2", IfcField(&TIfcEllipse::FSemiAxis2));
}

// Derives straight from TIfcCurve, which keeps it apart from TIfcPolyline: code that accepts only
// TIfcBoundedCurve takes the polyline and refuses the line.
ZELMAR_IFC_CLASS_INFO(TIfcLine, TIfcCurve)

TIfcLine::TIfcLine(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcLine::~TIfcLine() = default;

void TIfcLine::Publish(TPublishedTable &) {}

// Common parent of the 2D, 3D and by-distances offset curves. The three are siblings, so testing
// for one of them does not match the others; test for this class to catch them all.
ZELMAR_IFC_CLASS_INFO(TIfcOffsetCurve, TIfcCurve)

TIfcOffsetCurve::TIfcOffsetCurve(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcOffsetCurve::~TIfcOffsetCurve() = default;

void TIfcOffsetCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOffsetCurve2D, TIfcOffsetCurve)

TIfcOffsetCurve2D::TIfcOffsetCurve2D(TComponent *AOwner) : TIfcOffsetCurve(AOwner) {}

TIfcOffsetCurve2D::~TIfcOffsetCurve2D() = default;

void TIfcOffsetCurve2D::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOffsetCurve3D, TIfcOffsetCurve)

TIfcOffsetCurve3D::TIfcOffsetCurve3D(TComponent *AOwner) : TIfcOffsetCurve(AOwner) {}

TIfcOffsetCurve3D::~TIfcOffsetCurve3D() = default;

void TIfcOffsetCurve3D::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOffsetCurveByDistances, TIfcOffsetCurve)

TIfcOffsetCurveByDistances::TIfcOffsetCurveByDistances(TComponent *AOwner) : TIfcOffsetCurve(AOwner) {}

TIfcOffsetCurveByDistances::~TIfcOffsetCurveByDistances() = default;

void TIfcOffsetCurveByDistances::Publish(TPublishedTable &) {}

// A direct child of TIfcCurve. It is not part of the TIfcSurfaceCurve branch, so a check for
// surface curves misses it.
ZELMAR_IFC_CLASS_INFO(TIfcPcurve, TIfcCurve)

TIfcPcurve::TIfcPcurve(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcPcurve::~TIfcPcurve() = default;

void TIfcPcurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPolynomialCurve, TIfcCurve)

TIfcPolynomialCurve::TIfcPolynomialCurve(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcPolynomialCurve::~TIfcPolynomialCurve() = default;

void TIfcPolynomialCurve::Publish(TPublishedTable &) {}

// Parent of six spiral types, namely clothoid, cosine, sine and the second, third and seventh
// order polynomial ones. All six derive from it directly, so the polynomial spirals have no base
// of their own and share nothing with TIfcPolynomialCurve beyond TIfcCurve.
ZELMAR_IFC_CLASS_INFO(TIfcSpiral, TIfcCurve)

TIfcSpiral::TIfcSpiral(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcSpiral::~TIfcSpiral() = default;

void TIfcSpiral::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcClothoid, TIfcSpiral)

TIfcClothoid::TIfcClothoid(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcClothoid::~TIfcClothoid() = default;

void TIfcClothoid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCosineSpiral, TIfcSpiral)

TIfcCosineSpiral::TIfcCosineSpiral(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcCosineSpiral::~TIfcCosineSpiral() = default;

void TIfcCosineSpiral::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSecondOrderPolynomialSpiral, TIfcSpiral)

TIfcSecondOrderPolynomialSpiral::TIfcSecondOrderPolynomialSpiral(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcSecondOrderPolynomialSpiral::~TIfcSecondOrderPolynomialSpiral() = default;

void TIfcSecondOrderPolynomialSpiral::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSeventhOrderPolynomialSpiral, TIfcSpiral)

TIfcSeventhOrderPolynomialSpiral::TIfcSeventhOrderPolynomialSpiral(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcSeventhOrderPolynomialSpiral::~TIfcSeventhOrderPolynomialSpiral() = default;

void TIfcSeventhOrderPolynomialSpiral::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSineSpiral, TIfcSpiral)

TIfcSineSpiral::TIfcSineSpiral(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcSineSpiral::~TIfcSineSpiral() = default;

void TIfcSineSpiral::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcThirdOrderPolynomialSpiral, TIfcSpiral)

TIfcThirdOrderPolynomialSpiral::TIfcThirdOrderPolynomialSpiral(TComponent *AOwner) : TIfcSpiral(AOwner) {}

TIfcThirdOrderPolynomialSpiral::~TIfcThirdOrderPolynomialSpiral() = default;

void TIfcThirdOrderPolynomialSpiral::Publish(TPublishedTable &) {}

// Parent of the intersection and seam curves. Despite the similar name it is unrelated to
// TIfcCompositeCurveOnSurface, which sits under the bounded curves; the two branches meet only at
// TIfcCurve.
ZELMAR_IFC_CLASS_INFO(TIfcSurfaceCurve, TIfcCurve)

TIfcSurfaceCurve::TIfcSurfaceCurve(TComponent *AOwner) : TIfcCurve(AOwner) {}

TIfcSurfaceCurve::~TIfcSurfaceCurve() = default;

void TIfcSurfaceCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcIntersectionCurve, TIfcSurfaceCurve)

TIfcIntersectionCurve::TIfcIntersectionCurve(TComponent *AOwner) : TIfcSurfaceCurve(AOwner) {}

TIfcIntersectionCurve::~TIfcIntersectionCurve() = default;

void TIfcIntersectionCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSeamCurve, TIfcSurfaceCurve)

TIfcSeamCurve::TIfcSeamCurve(TComponent *AOwner) : TIfcSurfaceCurve(AOwner) {}

TIfcSeamCurve::~TIfcSeamCurve() = default;

void TIfcSeamCurve::Publish(TPublishedTable &) {}

// Derives from the geometric item base directly and not from TIfcSurface or TIfcSolidModel.
// TIfcShellBasedSurfaceModel is placed the same way, so neither is found by a test for surfaces or
// solids.
ZELMAR_IFC_CLASS_INFO(TIfcFaceBasedSurfaceModel, TIfcGeometricRepresentationItem)

TIfcFaceBasedSurfaceModel::TIfcFaceBasedSurfaceModel(TComponent *AOwner)
    : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcFaceBasedSurfaceModel::~TIfcFaceBasedSurfaceModel() = default;

void TIfcFaceBasedSurfaceModel::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFillAreaStyleHatching, TIfcGeometricRepresentationItem)

TIfcFillAreaStyleHatching::TIfcFillAreaStyleHatching(TComponent *AOwner)
    : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcFillAreaStyleHatching::~TIfcFillAreaStyleHatching() = default;

void TIfcFillAreaStyleHatching::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFillAreaStyleTiles, TIfcGeometricRepresentationItem)

TIfcFillAreaStyleTiles::TIfcFillAreaStyleTiles(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcFillAreaStyleTiles::~TIfcFillAreaStyleTiles() = default;

void TIfcFillAreaStyleTiles::Publish(TPublishedTable &) {}

// The element list belongs to TIfcGeometricCurveSet and not to this base. Code that holds a plain
// TIfcGeometricSet has no Elements property from this level.
ZELMAR_IFC_CLASS_INFO(TIfcGeometricSet, TIfcGeometricRepresentationItem)

TIfcGeometricSet::TIfcGeometricSet(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcGeometricSet::~TIfcGeometricSet() = default;

void TIfcGeometricSet::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcGeometricCurveSet, TIfcGeometricSet)

TIfcGeometricCurveSet::TIfcGeometricCurveSet(TComponent *AOwner) : TIfcGeometricSet(AOwner)
{
  // The items are typed as the common geometric base, so both points and curves fit. The type
  // alone does not keep a surface or a solid out of the list; that rule would have to be kept by
  // whoever fills it.
  FElements = std::make_unique<TIfcGenericList<TIfcGeometricRepresentationItem>>();
}

TIfcGeometricCurveSet::~TIfcGeometricCurveSet() = default;

void TIfcGeometricCurveSet::Publish(TPublishedTable &T)
{
  // TIfcDerivedUnit also publishes a property named Elements, with another item type. The name is
  // therefore meaningful only together with the class it was registered for.
  IfcPublishContainer(T, "Elements", IfcField(&TIfcGeometricCurveSet::FElements),
                      "TObjectList<TIfcGeometricRepresentationItem>", false);
}

// Parent of the boxed and the polygonally bounded half space. It derives from the geometric item
// base and not from TIfcSolidModel, in spite of the word solid in its name, so a test for solid
// models skips all three.
ZELMAR_IFC_CLASS_INFO(TIfcHalfSpaceSolid, TIfcGeometricRepresentationItem)

TIfcHalfSpaceSolid::TIfcHalfSpaceSolid(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcHalfSpaceSolid::~TIfcHalfSpaceSolid() = default;

void TIfcHalfSpaceSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoxedHalfSpace, TIfcHalfSpaceSolid)

TIfcBoxedHalfSpace::TIfcBoxedHalfSpace(TComponent *AOwner) : TIfcHalfSpaceSolid(AOwner) {}

TIfcBoxedHalfSpace::~TIfcBoxedHalfSpace() = default;

void TIfcBoxedHalfSpace::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPolygonalBoundedHalfSpace, TIfcHalfSpaceSolid)

TIfcPolygonalBoundedHalfSpace::TIfcPolygonalBoundedHalfSpace(TComponent *AOwner) : TIfcHalfSpaceSolid(AOwner)
{
}

TIfcPolygonalBoundedHalfSpace::~TIfcPolygonalBoundedHalfSpace() = default;

void TIfcPolygonalBoundedHalfSpace::Publish(TPublishedTable &) {}

// Ambient, directional, goniometric and positional lights derive from this class directly, and the
// spot light through the positional one. None of these levels registers a property, so this is
// where an entry shared by all lights would go.
ZELMAR_IFC_CLASS_INFO(TIfcLightSource, TIfcGeometricRepresentationItem)

TIfcLightSource::TIfcLightSource(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcLightSource::~TIfcLightSource() = default;

void TIfcLightSource::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightSourceAmbient, TIfcLightSource)

TIfcLightSourceAmbient::TIfcLightSourceAmbient(TComponent *AOwner) : TIfcLightSource(AOwner) {}

TIfcLightSourceAmbient::~TIfcLightSourceAmbient() = default;

void TIfcLightSourceAmbient::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightSourceDirectional, TIfcLightSource)

TIfcLightSourceDirectional::TIfcLightSourceDirectional(TComponent *AOwner) : TIfcLightSource(AOwner) {}

TIfcLightSourceDirectional::~TIfcLightSourceDirectional() = default;

void TIfcLightSourceDirectional::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightSourceGoniometric, TIfcLightSource)

TIfcLightSourceGoniometric::TIfcLightSourceGoniometric(TComponent *AOwner) : TIfcLightSource(AOwner) {}

TIfcLightSourceGoniometric::~TIfcLightSourceGoniometric() = default;

void TIfcLightSourceGoniometric::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLightSourcePositional, TIfcLightSource)

TIfcLightSourcePositional::TIfcLightSourcePositional(TComponent *AOwner) : TIfcLightSource(AOwner) {}

TIfcLightSourcePositional::~TIfcLightSourcePositional() = default;

void TIfcLightSourcePositional::Publish(TPublishedTable &) {}

// A spot light is also a positional light by inheritance. When choosing by class, test for the
// spot light first, or the positional case will catch it.
ZELMAR_IFC_CLASS_INFO(TIfcLightSourceSpot, TIfcLightSourcePositional)

TIfcLightSourceSpot::TIfcLightSourceSpot(TComponent *AOwner) : TIfcLightSourcePositional(AOwner) {}

TIfcLightSourceSpot::~TIfcLightSourceSpot() = default;

void TIfcLightSourceSpot::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPlanarExtent, TIfcGeometricRepresentationItem)

TIfcPlanarExtent::TIfcPlanarExtent(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcPlanarExtent::~TIfcPlanarExtent() = default;

void TIfcPlanarExtent::Publish(TPublishedTable &T)
{
  // The two sizes are independent numbers and the constructor assigns neither, so their starting
  // values are those given by the field declarations.
  IfcPublishSingle(T, "SizeInX", IfcField(&TIfcPlanarExtent::FSizeInX));
  IfcPublishSingle(T, "SizeInY", IfcField(&TIfcPlanarExtent::FSizeInY));
}

// Gets its width and height from TIfcPlanarExtent. It registers nothing itself, so the two size
// entries of a box come from the parent's Publish.
ZELMAR_IFC_CLASS_INFO(TIfcPlanarBox, TIfcPlanarExtent)

TIfcPlanarBox::TIfcPlanarBox(TComponent *AOwner) : TIfcPlanarExtent(AOwner) {}

TIfcPlanarBox::~TIfcPlanarBox() = default;

void TIfcPlanarBox::Publish(TPublishedTable &) {}

// Parent of the Cartesian point and of the points given by distance expression, on a curve or on a
// surface. Only the Cartesian one publishes coordinates, so code that holds a TIfcPoint has to
// find out the actual class before reading them.
ZELMAR_IFC_CLASS_INFO(TIfcPoint, TIfcGeometricRepresentationItem)

TIfcPoint::TIfcPoint(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcPoint::~TIfcPoint() = default;

void TIfcPoint::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCartesianPoint, TIfcPoint)

TIfcCartesianPoint::TIfcCartesianPoint(TComponent *AOwner) : TIfcPoint(AOwner)
{
  // The vector object is created with nullptr as its argument, not with this point. Its lifetime
  // rests on the unique_ptr, which deletes it together with the point.
  FCoordinates = std::make_unique<TZelmarVector3PersistentSimple>(nullptr);
}

TIfcCartesianPoint::~TIfcCartesianPoint() = default;

void TIfcCartesianPoint::Publish(TPublishedTable &T)
{
  // The container helper is used here for a single vector object and not for a list. What counts
  // is that the field is a sub-object held by unique_ptr, which sets it apart from the fields
  // passed to IfcPublishReference.
  IfcPublishContainer(T, "Coordinates", IfcField(&TIfcCartesianPoint::FCoordinates),
                      "TZelmarVector3PersistentSimple", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPointByDistanceExpression, TIfcPoint)

TIfcPointByDistanceExpression::TIfcPointByDistanceExpression(TComponent *AOwner) : TIfcPoint(AOwner) {}

TIfcPointByDistanceExpression::~TIfcPointByDistanceExpression() = default;

void TIfcPointByDistanceExpression::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPointOnCurve, TIfcPoint)

TIfcPointOnCurve::TIfcPointOnCurve(TComponent *AOwner) : TIfcPoint(AOwner) {}

TIfcPointOnCurve::~TIfcPointOnCurve() = default;

void TIfcPointOnCurve::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPointOnSurface, TIfcPoint)

TIfcPointOnSurface::TIfcPointOnSurface(TComponent *AOwner) : TIfcPoint(AOwner) {}

TIfcPointOnSurface::~TIfcPointOnSurface() = default;

void TIfcPointOnSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionedSpine, TIfcGeometricRepresentationItem)

TIfcSectionedSpine::TIfcSectionedSpine(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcSectionedSpine::~TIfcSectionedSpine() = default;

void TIfcSectionedSpine::Publish(TPublishedTable &) {}

// Item type of TIfcCompositeCurve::FSegments. Its members can be defined after that use because
// the class itself comes from the header; the order of the definitions here has no effect on it.
ZELMAR_IFC_CLASS_INFO(TIfcSegment, TIfcGeometricRepresentationItem)

TIfcSegment::TIfcSegment(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcSegment::~TIfcSegment() = default;

void TIfcSegment::Publish(TPublishedTable &T)
{
  // Transition sits at this level, so both kinds of segment have it: the composite curve segment
  // with its parent curve and the separate TIfcCurveSegment.
  IfcPublishEnum(T, "Transition", IfcField(&TIfcSegment::FTransition));
}

ZELMAR_IFC_CLASS_INFO(TIfcCompositeCurveSegment, TIfcSegment)

TIfcCompositeCurveSegment::TIfcCompositeCurveSegment(TComponent *AOwner) : TIfcSegment(AOwner) {}

TIfcCompositeCurveSegment::~TIfcCompositeCurveSegment() = default;

void TIfcCompositeCurveSegment::Publish(TPublishedTable &T)
{
  // Along with the inherited Transition, a composite curve segment has three entries from the
  // classes defined here, one enum, one boolean and one reference.
  IfcPublishBoolean(T, "SameSense", IfcField(&TIfcCompositeCurveSegment::FSameSense), false);
  // The curve is referenced and not created by the segment. A TIfcCompositeCurve thus reaches its
  // geometry in two steps, from the segment list to a segment and from there to its parent curve.
  IfcPublishReference(T, "ParentCurve", IfcField(&TIfcCompositeCurveSegment::FParentCurve));
}

// Being a TIfcCompositeCurveSegment, it can stand wherever that class is expected and keeps the
// meaning of SameSense and ParentCurve. Nothing is added to them at this level.
ZELMAR_IFC_CLASS_INFO(TIfcReparametrisedCompositeCurveSegment, TIfcCompositeCurveSegment)

TIfcReparametrisedCompositeCurveSegment::TIfcReparametrisedCompositeCurveSegment(TComponent *AOwner)
    : TIfcCompositeCurveSegment(AOwner)
{
}

TIfcReparametrisedCompositeCurveSegment::~TIfcReparametrisedCompositeCurveSegment() = default;

void TIfcReparametrisedCompositeCurveSegment::Publish(TPublishedTable &) {}

// Sibling of TIfcCompositeCurveSegment directly under TIfcSegment. It has no SameSense or
// ParentCurve, so a loop over the segments of a composite curve must check the class before it
// reads those two.
ZELMAR_IFC_CLASS_INFO(TIfcCurveSegment, TIfcSegment)

TIfcCurveSegment::TIfcCurveSegment(TComponent *AOwner) : TIfcSegment(AOwner) {}

TIfcCurveSegment::~TIfcCurveSegment() = default;

void TIfcCurveSegment::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcShellBasedSurfaceModel, TIfcGeometricRepresentationItem)

TIfcShellBasedSurfaceModel::TIfcShellBasedSurfaceModel(TComponent *AOwner)
    : TIfcGeometricRepresentationItem(AOwner)
{
}

TIfcShellBasedSurfaceModel::~TIfcShellBasedSurfaceModel() = default;

void TIfcShellBasedSurfaceModel::Publish(TPublishedTable &) {}

// Root of the solids: CSG, boundary representation, sectioned, swept area and swept disk. It has
// no entries of its own, so code that works on a TIfcSolidModel must branch on the derived class
// to get at any geometry.
ZELMAR_IFC_CLASS_INFO(TIfcSolidModel, TIfcGeometricRepresentationItem)

TIfcSolidModel::TIfcSolidModel(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcSolidModel::~TIfcSolidModel() = default;

void TIfcSolidModel::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCsgSolid, TIfcSolidModel)

TIfcCsgSolid::TIfcCsgSolid(TComponent *AOwner) : TIfcSolidModel(AOwner) {}

TIfcCsgSolid::~TIfcCsgSolid() = default;

void TIfcCsgSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcManifoldSolidBrep, TIfcSolidModel)

TIfcManifoldSolidBrep::TIfcManifoldSolidBrep(TComponent *AOwner) : TIfcSolidModel(AOwner) {}

TIfcManifoldSolidBrep::~TIfcManifoldSolidBrep() = default;

void TIfcManifoldSolidBrep::Publish(TPublishedTable &T)
{
  // The outer shell is a reference placed at this level, which lets the faceted and the advanced
  // forms, each with its variant with voids, share one property. The constructor does not create a
  // shell.
  IfcPublishReference(T, "Outer", IfcField(&TIfcManifoldSolidBrep::FOuter));
}

ZELMAR_IFC_CLASS_INFO(TIfcAdvancedBrep, TIfcManifoldSolidBrep)

TIfcAdvancedBrep::TIfcAdvancedBrep(TComponent *AOwner) : TIfcManifoldSolidBrep(AOwner) {}

TIfcAdvancedBrep::~TIfcAdvancedBrep() = default;

void TIfcAdvancedBrep::Publish(TPublishedTable &) {}

// Derives from TIfcAdvancedBrep, while TIfcFacetedBrepWithVoids derives from TIfcFacetedBrep. The
// two classes with voids therefore have no common base for voids; their nearest shared class is
// TIfcManifoldSolidBrep.
ZELMAR_IFC_CLASS_INFO(TIfcAdvancedBrepWithVoids, TIfcAdvancedBrep)

TIfcAdvancedBrepWithVoids::TIfcAdvancedBrepWithVoids(TComponent *AOwner) : TIfcAdvancedBrep(AOwner) {}

TIfcAdvancedBrepWithVoids::~TIfcAdvancedBrepWithVoids() = default;

void TIfcAdvancedBrepWithVoids::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFacetedBrep, TIfcManifoldSolidBrep)

TIfcFacetedBrep::TIfcFacetedBrep(TComponent *AOwner) : TIfcManifoldSolidBrep(AOwner) {}

TIfcFacetedBrep::~TIfcFacetedBrep() = default;

void TIfcFacetedBrep::Publish(TPublishedTable &) {}

// Also counts as a TIfcFacetedBrep. Code that handles faceted solids by base class receives this
// one too, so a case meant just for voids has to be tested before the general one.
ZELMAR_IFC_CLASS_INFO(TIfcFacetedBrepWithVoids, TIfcFacetedBrep)

TIfcFacetedBrepWithVoids::TIfcFacetedBrepWithVoids(TComponent *AOwner) : TIfcFacetedBrep(AOwner) {}

TIfcFacetedBrepWithVoids::~TIfcFacetedBrepWithVoids() = default;

void TIfcFacetedBrepWithVoids::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionedSolid, TIfcSolidModel)

TIfcSectionedSolid::TIfcSectionedSolid(TComponent *AOwner) : TIfcSolidModel(AOwner) {}

TIfcSectionedSolid::~TIfcSectionedSolid() = default;

void TIfcSectionedSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionedSolidHorizontal, TIfcSectionedSolid)

TIfcSectionedSolidHorizontal::TIfcSectionedSolidHorizontal(TComponent *AOwner) : TIfcSectionedSolid(AOwner) {}

TIfcSectionedSolidHorizontal::~TIfcSectionedSolidHorizontal() = default;

void TIfcSectionedSolidHorizontal::Publish(TPublishedTable &) {}

// Splits into the extruded, revolved and directrix-based solids. The profile and its placement are
// stored at this level so that all of them can be read the same way up to the point where the
// sweep itself matters.
ZELMAR_IFC_CLASS_INFO(TIfcSweptAreaSolid, TIfcSolidModel)

TIfcSweptAreaSolid::TIfcSweptAreaSolid(TComponent *AOwner) : TIfcSolidModel(AOwner) {}

TIfcSweptAreaSolid::~TIfcSweptAreaSolid() = default;

void TIfcSweptAreaSolid::Publish(TPublishedTable &T)
{
  // Both entries are references, and the constructor leaves them alone. An extrusion, for example,
  // is usable only after its profile has been assigned by other code.
  IfcPublishReference(T, "SweptArea", IfcField(&TIfcSweptAreaSolid::FSweptArea));
  IfcPublishReference(T, "Position", IfcField(&TIfcSweptAreaSolid::FPosition));
}

// Groups the solids swept along a curve. It separates the fixed reference and surface curve
// variants from extrusions and revolutions, and itself adds no entry.
ZELMAR_IFC_CLASS_INFO(TIfcDirectrixCurveSweptAreaSolid, TIfcSweptAreaSolid)

TIfcDirectrixCurveSweptAreaSolid::TIfcDirectrixCurveSweptAreaSolid(TComponent *AOwner)
    : TIfcSweptAreaSolid(AOwner)
{
}

TIfcDirectrixCurveSweptAreaSolid::~TIfcDirectrixCurveSweptAreaSolid() = default;

void TIfcDirectrixCurveSweptAreaSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFixedReferenceSweptAreaSolid, TIfcDirectrixCurveSweptAreaSolid)

TIfcFixedReferenceSweptAreaSolid::TIfcFixedReferenceSweptAreaSolid(TComponent *AOwner)
    : TIfcDirectrixCurveSweptAreaSolid(AOwner)
{
}

TIfcFixedReferenceSweptAreaSolid::~TIfcFixedReferenceSweptAreaSolid() = default;

void TIfcFixedReferenceSweptAreaSolid::Publish(TPublishedTable &) {}

// Derives from the fixed reference solid and so stands for one as well. Five constructors defined
// here run for it, from TIfcSolidModel down, and of those five levels only TIfcSweptAreaSolid
// registers anything.
ZELMAR_IFC_CLASS_INFO(TIfcDirectrixDerivedReferenceSweptAreaSolid, TIfcFixedReferenceSweptAreaSolid)

TIfcDirectrixDerivedReferenceSweptAreaSolid::TIfcDirectrixDerivedReferenceSweptAreaSolid(TComponent *AOwner)
    : TIfcFixedReferenceSweptAreaSolid(AOwner)
{
}

TIfcDirectrixDerivedReferenceSweptAreaSolid::~TIfcDirectrixDerivedReferenceSweptAreaSolid() = default;

void TIfcDirectrixDerivedReferenceSweptAreaSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceCurveSweptAreaSolid, TIfcDirectrixCurveSweptAreaSolid)

TIfcSurfaceCurveSweptAreaSolid::TIfcSurfaceCurveSweptAreaSolid(TComponent *AOwner)
    : TIfcDirectrixCurveSweptAreaSolid(AOwner)
{
}

TIfcSurfaceCurveSweptAreaSolid::~TIfcSurfaceCurveSweptAreaSolid() = default;

void TIfcSurfaceCurveSweptAreaSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcExtrudedAreaSolid, TIfcSweptAreaSolid)

TIfcExtrudedAreaSolid::TIfcExtrudedAreaSolid(TComponent *AOwner) : TIfcSweptAreaSolid(AOwner) {}

TIfcExtrudedAreaSolid::~TIfcExtrudedAreaSolid() = default;

void TIfcExtrudedAreaSolid::Publish(TPublishedTable &T)
{
  // With SweptArea and Position from the parent, an extrusion has four entries from the classes
  // defined here. The direction is a reference to another object, while the depth on the next line
  // is a plain number stored in the solid itself.
  IfcPublishReference(T, "ExtrudedDirection", IfcField(&TIfcExtrudedAreaSolid::FExtrudedDirection));
  IfcPublishSingle(T, "Depth", IfcField(&TIfcExtrudedAreaSolid::FDepth));
}

// Inherits all four entries of the plain extrusion. Code that treats it as a TIfcExtrudedAreaSolid
// sees just those and cannot tell from them that the solid is tapered, so check the class where
// that matters.
ZELMAR_IFC_CLASS_INFO(TIfcExtrudedAreaSolidTapered, TIfcExtrudedAreaSolid)

TIfcExtrudedAreaSolidTapered::TIfcExtrudedAreaSolidTapered(TComponent *AOwner) : TIfcExtrudedAreaSolid(AOwner)
{
}

TIfcExtrudedAreaSolidTapered::~TIfcExtrudedAreaSolidTapered() = default;

void TIfcExtrudedAreaSolidTapered::Publish(TPublishedTable &) {}

// Has the profile and position of TIfcSweptAreaSolid but none of the extrusion entries: direction
// and depth belong to the sibling branch.
ZELMAR_IFC_CLASS_INFO(TIfcRevolvedAreaSolid, TIfcSweptAreaSolid)

TIfcRevolvedAreaSolid::TIfcRevolvedAreaSolid(TComponent *AOwner) : TIfcSweptAreaSolid(AOwner) {}

TIfcRevolvedAreaSolid::~TIfcRevolvedAreaSolid() = default;

void TIfcRevolvedAreaSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRevolvedAreaSolidTapered, TIfcRevolvedAreaSolid)

TIfcRevolvedAreaSolidTapered::TIfcRevolvedAreaSolidTapered(TComponent *AOwner) : TIfcRevolvedAreaSolid(AOwner)
{
}

TIfcRevolvedAreaSolidTapered::~TIfcRevolvedAreaSolidTapered() = default;

void TIfcRevolvedAreaSolidTapered::Publish(TPublishedTable &) {}

// Derives from TIfcSolidModel and not from TIfcSweptAreaSolid. A swept disk therefore has no
// SweptArea or Position, and code for swept solids that expects a profile does not match it.
ZELMAR_IFC_CLASS_INFO(TIfcSweptDiskSolid, TIfcSolidModel)

TIfcSweptDiskSolid::TIfcSweptDiskSolid(TComponent *AOwner) : TIfcSolidModel(AOwner) {}

TIfcSweptDiskSolid::~TIfcSweptDiskSolid() = default;

void TIfcSweptDiskSolid::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSweptDiskSolidPolygonal, TIfcSweptDiskSolid)

TIfcSweptDiskSolidPolygonal::TIfcSweptDiskSolidPolygonal(TComponent *AOwner) : TIfcSweptDiskSolid(AOwner) {}

TIfcSweptDiskSolidPolygonal::~TIfcSweptDiskSolidPolygonal() = default;

void TIfcSweptDiskSolidPolygonal::Publish(TPublishedTable &) {}

// Four branches start here: bounded, elementary, sectioned and swept surfaces. No level of any of
// them registers a property, so for these classes the class itself is the only information this
// code contributes.
ZELMAR_IFC_CLASS_INFO(TIfcSurface, TIfcGeometricRepresentationItem)

TIfcSurface::TIfcSurface(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcSurface::~TIfcSurface() = default;

void TIfcSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBoundedSurface, TIfcSurface)

TIfcBoundedSurface::TIfcBoundedSurface(TComponent *AOwner) : TIfcSurface(AOwner) {}

TIfcBoundedSurface::~TIfcBoundedSurface() = default;

void TIfcBoundedSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBSplineSurface, TIfcBoundedSurface)

TIfcBSplineSurface::TIfcBSplineSurface(TComponent *AOwner) : TIfcBoundedSurface(AOwner) {}

TIfcBSplineSurface::~TIfcBSplineSurface() = default;

void TIfcBSplineSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcBSplineSurfaceWithKnots, TIfcBSplineSurface)

TIfcBSplineSurfaceWithKnots::TIfcBSplineSurfaceWithKnots(TComponent *AOwner) : TIfcBSplineSurface(AOwner) {}

TIfcBSplineSurfaceWithKnots::~TIfcBSplineSurfaceWithKnots() = default;

void TIfcBSplineSurfaceWithKnots::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRationalBSplineSurfaceWithKnots, TIfcBSplineSurfaceWithKnots)

TIfcRationalBSplineSurfaceWithKnots::TIfcRationalBSplineSurfaceWithKnots(TComponent *AOwner)
    : TIfcBSplineSurfaceWithKnots(AOwner)
{
}

TIfcRationalBSplineSurfaceWithKnots::~TIfcRationalBSplineSurfaceWithKnots() = default;

void TIfcRationalBSplineSurfaceWithKnots::Publish(TPublishedTable &) {}

// Placed under TIfcBoundedSurface and not under TIfcPlane, although its name speaks of a plane.
// Testing for TIfcPlane or TIfcElementarySurface does not find it.
ZELMAR_IFC_CLASS_INFO(TIfcCurveBoundedPlane, TIfcBoundedSurface)

TIfcCurveBoundedPlane::TIfcCurveBoundedPlane(TComponent *AOwner) : TIfcBoundedSurface(AOwner) {}

TIfcCurveBoundedPlane::~TIfcCurveBoundedPlane() = default;

void TIfcCurveBoundedPlane::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurveBoundedSurface, TIfcBoundedSurface)

TIfcCurveBoundedSurface::TIfcCurveBoundedSurface(TComponent *AOwner) : TIfcBoundedSurface(AOwner) {}

TIfcCurveBoundedSurface::~TIfcCurveBoundedSurface() = default;

void TIfcCurveBoundedSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRectangularTrimmedSurface, TIfcBoundedSurface)

TIfcRectangularTrimmedSurface::TIfcRectangularTrimmedSurface(TComponent *AOwner) : TIfcBoundedSurface(AOwner)
{
}

TIfcRectangularTrimmedSurface::~TIfcRectangularTrimmedSurface() = default;

void TIfcRectangularTrimmedSurface::Publish(TPublishedTable &) {}

// Parent of the plane and of the cylindrical, spherical and toroidal surfaces. All four are direct
// children, so the order in which they are tested does not matter.
ZELMAR_IFC_CLASS_INFO(TIfcElementarySurface, TIfcSurface)

TIfcElementarySurface::TIfcElementarySurface(TComponent *AOwner) : TIfcSurface(AOwner) {}

TIfcElementarySurface::~TIfcElementarySurface() = default;

void TIfcElementarySurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCylindricalSurface, TIfcElementarySurface)

TIfcCylindricalSurface::TIfcCylindricalSurface(TComponent *AOwner) : TIfcElementarySurface(AOwner) {}

TIfcCylindricalSurface::~TIfcCylindricalSurface() = default;

void TIfcCylindricalSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPlane, TIfcElementarySurface)

TIfcPlane::TIfcPlane(TComponent *AOwner) : TIfcElementarySurface(AOwner) {}

TIfcPlane::~TIfcPlane() = default;

void TIfcPlane::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSphericalSurface, TIfcElementarySurface)

TIfcSphericalSurface::TIfcSphericalSurface(TComponent *AOwner) : TIfcElementarySurface(AOwner) {}

TIfcSphericalSurface::~TIfcSphericalSurface() = default;

void TIfcSphericalSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcToroidalSurface, TIfcElementarySurface)

TIfcToroidalSurface::TIfcToroidalSurface(TComponent *AOwner) : TIfcElementarySurface(AOwner) {}

TIfcToroidalSurface::~TIfcToroidalSurface() = default;

void TIfcToroidalSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSectionedSurface, TIfcSurface)

TIfcSectionedSurface::TIfcSectionedSurface(TComponent *AOwner) : TIfcSurface(AOwner) {}

TIfcSectionedSurface::~TIfcSectionedSurface() = default;

void TIfcSectionedSurface::Publish(TPublishedTable &) {}

// Parent of the surfaces of linear extrusion and of revolution. These are surfaces, not to be
// mixed up with the swept solids, which come from TIfcSolidModel and carry a profile and a
// position.
ZELMAR_IFC_CLASS_INFO(TIfcSweptSurface, TIfcSurface)

TIfcSweptSurface::TIfcSweptSurface(TComponent *AOwner) : TIfcSurface(AOwner) {}

TIfcSweptSurface::~TIfcSweptSurface() = default;

void TIfcSweptSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceOfLinearExtrusion, TIfcSweptSurface)

TIfcSurfaceOfLinearExtrusion::TIfcSurfaceOfLinearExtrusion(TComponent *AOwner) : TIfcSweptSurface(AOwner) {}

TIfcSurfaceOfLinearExtrusion::~TIfcSurfaceOfLinearExtrusion() = default;

void TIfcSurfaceOfLinearExtrusion::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceOfRevolution, TIfcSweptSurface)

TIfcSurfaceOfRevolution::TIfcSurfaceOfRevolution(TComponent *AOwner) : TIfcSweptSurface(AOwner) {}

TIfcSurfaceOfRevolution::~TIfcSurfaceOfRevolution() = default;

void TIfcSurfaceOfRevolution::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTessellatedItem, TIfcGeometricRepresentationItem)

TIfcTessellatedItem::TIfcTessellatedItem(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner)
{
  // The layer list is made at the root of the tessellated classes, so every face and face set has
  // one as soon as its own constructor body starts.
  FLayerAssignment = std::make_unique<TIfcPresentationLayerAssignmentList>();
}

TIfcTessellatedItem::~TIfcTessellatedItem() = default;

void TIfcTessellatedItem::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "LayerAssignment", IfcField(&TIfcTessellatedItem::FLayerAssignment),
                      "TIfcPresentationLayerAssignmentList", false);
  // The style is a single reference, whereas the layers are a list. An item without a style must
  // be expected, since this class never sets the field.
  IfcPublishReference(T, "StyledByItem", IfcField(&TIfcTessellatedItem::FStyledByItem));
}

ZELMAR_IFC_CLASS_INFO(TIfcIndexedPolygonalFace, TIfcTessellatedItem)

TIfcIndexedPolygonalFace::TIfcIndexedPolygonalFace(TComponent *AOwner) : TIfcTessellatedItem(AOwner)
{
  // A flat list of integers that belongs to one face, so the number of corners can differ from
  // face to face. TIfcTriangulatedFaceSet uses the same field name for a list of integer triples
  // instead.
  FCoordIndex = std::make_unique<TIntegerList>();
  // The list leads from a face to face sets, while TIfcPolygonalFaceSet::FFaces leads from a set
  // to its faces. This constructor creates the list empty and makes no link, so adding a face to a
  // set does not by itself pass through this code.
  FToFaceSet = std::make_unique<TIfcPolygonalFaceSetList>();
}

TIfcIndexedPolygonalFace::~TIfcIndexedPolygonalFace() = default;

void TIfcIndexedPolygonalFace::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "CoordIndex", IfcField(&TIfcIndexedPolygonalFace::FCoordIndex), "TIntegerList",
                      false);
  IfcPublishContainer(T, "ToFaceSet", IfcField(&TIfcIndexedPolygonalFace::FToFaceSet),
                      "TIfcPolygonalFaceSetList", false);
  // The texture coordinates are one optional link and not a list. It pairs with
  // TIfcTextureCoordinateIndices, whose TexCoordsOf entry is a reference in the opposite
  // direction.
  IfcPublishReference(T, "HasTexCoords", IfcField(&TIfcIndexedPolygonalFace::FHasTexCoords));
}

// Three containers exist in such a face: the layer list from TIfcTessellatedItem and the two made
// by TIfcIndexedPolygonalFace. This level adds no container and publishes nothing for its voids.
ZELMAR_IFC_CLASS_INFO(TIfcIndexedPolygonalFaceWithVoids, TIfcIndexedPolygonalFace)

TIfcIndexedPolygonalFaceWithVoids::TIfcIndexedPolygonalFaceWithVoids(TComponent *AOwner)
    : TIfcIndexedPolygonalFace(AOwner)
{
}

TIfcIndexedPolygonalFaceWithVoids::~TIfcIndexedPolygonalFaceWithVoids() = default;

void TIfcIndexedPolygonalFaceWithVoids::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTessellatedFaceSet, TIfcTessellatedItem)

TIfcTessellatedFaceSet::TIfcTessellatedFaceSet(TComponent *AOwner) : TIfcTessellatedItem(AOwner)
{
  // Texture maps are collected at the level shared by polygonal and triangulated sets. Without
  // textures the list is simply empty, so a loop over it needs no special case.
  FHasTextures = std::make_unique<TIfcGenericList<TIfcIndexedTextureMap>>();
}

TIfcTessellatedFaceSet::~TIfcTessellatedFaceSet() = default;

void TIfcTessellatedFaceSet::Publish(TPublishedTable &T)
{
  // Coordinates is a reference to a separate point list object. Faces and triangles store just
  // indices, so the two parts must be kept in step: removing a point shifts the meaning of the
  // indices that follow it.
  IfcPublishReference(T, "Coordinates", IfcField(&TIfcTessellatedFaceSet::FCoordinates));
  IfcPublishReference(T, "HasColours", IfcField(&TIfcTessellatedFaceSet::FHasColours));
  IfcPublishContainer(T, "HasTextures", IfcField(&TIfcTessellatedFaceSet::FHasTextures),
                      "TObjectList<TIfcIndexedTextureMap>", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPolygonalFaceSet, TIfcTessellatedFaceSet)

TIfcPolygonalFaceSet::TIfcPolygonalFaceSet(TComponent *AOwner) : TIfcTessellatedFaceSet(AOwner)
{
  // Each face is an object with an index list of its own, which is what allows polygons of
  // different size in one set. The triangulated set gets by with one list of triples because its
  // faces all have three corners.
  FFaces = std::make_unique<TIfcGenericList<TIfcIndexedPolygonalFace>>();
  // A second level of indices for the whole set, separate from the index list of each face. It is
  // created even when unused, so code should test for an empty list and not for null.
  FPnIndex = std::make_unique<TIntegerList>();
}

TIfcPolygonalFaceSet::~TIfcPolygonalFaceSet() = default;

void TIfcPolygonalFaceSet::Publish(TPublishedTable &T)
{
  // Closed is registered here and again in TIfcTriangulatedFaceSet, each for a field of its own.
  // TIfcTessellatedFaceSet has no such entry, so the flag cannot be read through the common base.
  IfcPublishBoolean(T, "Closed", IfcField(&TIfcPolygonalFaceSet::FClosed), false);
  IfcPublishContainer(T, "Faces", IfcField(&TIfcPolygonalFaceSet::FFaces),
                      "TObjectList<TIfcIndexedPolygonalFace>", false);
  IfcPublishContainer(T, "PnIndex", IfcField(&TIfcPolygonalFaceSet::FPnIndex), "TIntegerList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcTriangulatedFaceSet, TIfcTessellatedFaceSet)

TIfcTriangulatedFaceSet::TIfcTriangulatedFaceSet(TComponent *AOwner) : TIfcTessellatedFaceSet(AOwner)
{
  // Holds vectors, unlike the two index lists created after it. Nothing here ties its length to
  // the number of points or triangles, so code that reads normals has to check the count.
  FNormals = std::make_unique<TVector3List>();
  // Each item is a triple of integers, one triangle. A mesh of two triangles thus has two items
  // here, not six as it would in a TIntegerList.
  FCoordIndex = std::make_unique<TVector3IntegerList>();
  FPnIndex = std::make_unique<TIntegerList>();
}

TIfcTriangulatedFaceSet::~TIfcTriangulatedFaceSet() = default;

void TIfcTriangulatedFaceSet::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Normals", IfcField(&TIfcTriangulatedFaceSet::FNormals), "TVector3List", false);
  IfcPublishBoolean(T, "Closed", IfcField(&TIfcTriangulatedFaceSet::FClosed), false);
  // The type text has to stay TVector3IntegerList. The same property name on a polygonal face is
  // published as TIntegerList, so a copied line would describe triples as single numbers.
  IfcPublishContainer(T, "CoordIndex", IfcField(&TIfcTriangulatedFaceSet::FCoordIndex), "TVector3IntegerList",
                      false);
  IfcPublishContainer(T, "PnIndex", IfcField(&TIfcTriangulatedFaceSet::FPnIndex), "TIntegerList", false);
}

// The chain from TIfcTessellatedItem down creates five containers for this class: layers,
// textures, normals, coordinate triples and the point index list. It publishes nine entries, two,
// three and four from the three levels above, and none from this one.
ZELMAR_IFC_CLASS_INFO(TIfcTriangulatedIrregularNetwork, TIfcTriangulatedFaceSet)

TIfcTriangulatedIrregularNetwork::TIfcTriangulatedIrregularNetwork(TComponent *AOwner)
    : TIfcTriangulatedFaceSet(AOwner)
{
}

TIfcTriangulatedIrregularNetwork::~TIfcTriangulatedIrregularNetwork() = default;

void TIfcTriangulatedIrregularNetwork::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextLiteral, TIfcGeometricRepresentationItem)

TIfcTextLiteral::TIfcTextLiteral(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner)
{
  // Gives the text direction a definite start value, so a literal whose path is never assigned
  // reads as Right. It is the only plain value set by a constructor here; the others create
  // containers.
  FPath = TIfcTextPath::Right;
}

TIfcTextLiteral::~TIfcTextLiteral() = default;

void TIfcTextLiteral::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Literal", IfcField(&TIfcTextLiteral::FLiteral));
  IfcPublishReference(T, "Placement", IfcField(&TIfcTextLiteral::FPlacement));
  // Publishes the same field that the constructor sets to Right. If the starting value is changed
  // there, check whether users of this entry rely on the old one.
  IfcPublishEnum(T, "Path", IfcField(&TIfcTextLiteral::FPath));
}

ZELMAR_IFC_CLASS_INFO(TIfcTextLiteralWithExtent, TIfcTextLiteral)

TIfcTextLiteralWithExtent::TIfcTextLiteralWithExtent(TComponent *AOwner) : TIfcTextLiteral(AOwner) {}

TIfcTextLiteralWithExtent::~TIfcTextLiteralWithExtent() = default;

void TIfcTextLiteralWithExtent::Publish(TPublishedTable &T)
{
  // The extent is a separate object and is not made by the constructor, so a text literal of this
  // class can exist without one. Text, placement and path come from TIfcTextLiteral, which makes
  // five entries in all.
  IfcPublishReference(T, "Extent", IfcField(&TIfcTextLiteralWithExtent::FExtent));
  // The alignment is published as text and not as an enum, unlike Path in the parent class. Any
  // spelling can be stored, and the check of the value falls to the code that reads it.
  IfcPublishString(T, "BoxAlignment", IfcField(&TIfcTextLiteralWithExtent::FBoxAlignment));
}

ZELMAR_IFC_CLASS_INFO(TIfcVector, TIfcGeometricRepresentationItem)

TIfcVector::TIfcVector(TComponent *AOwner) : TIfcGeometricRepresentationItem(AOwner) {}

TIfcVector::~TIfcVector() = default;

void TIfcVector::Publish(TPublishedTable &) {}

// Derives from TIfcRepresentationItem and not from the geometric base. A list typed for
// TIfcGeometricRepresentationItem, such as the one in TIfcGeometricCurveSet, cannot hold it.
ZELMAR_IFC_CLASS_INFO(TIfcMappedItem, TIfcRepresentationItem)

TIfcMappedItem::TIfcMappedItem(TComponent *AOwner) : TIfcRepresentationItem(AOwner) {}

TIfcMappedItem::~TIfcMappedItem() = default;

void TIfcMappedItem::Publish(TPublishedTable &T)
{
  // Source and target are both references. Several mapped items can point to the same source map,
  // which is how one shape is placed many times without being copied.
  IfcPublishReference(T, "MappingSource", IfcField(&TIfcMappedItem::FMappingSource));
  IfcPublishReference(T, "MappingTarget", IfcField(&TIfcMappedItem::FMappingTarget));
}

// Parent of the one-axis, 2D, 3D and linear placements. Like the mapped item it stands beside the
// geometric items and not among them.
ZELMAR_IFC_CLASS_INFO(TIfcPlacement, TIfcRepresentationItem)

TIfcPlacement::TIfcPlacement(TComponent *AOwner) : TIfcRepresentationItem(AOwner) {}

TIfcPlacement::~TIfcPlacement() = default;

void TIfcPlacement::Publish(TPublishedTable &T)
{
  // The origin is common to all placements and is registered just at this level. The derived
  // classes add their directions to it.
  IfcPublishReference(T, "Location", IfcField(&TIfcPlacement::FLocation));
}

ZELMAR_IFC_CLASS_INFO(TIfcAxis1Placement, TIfcPlacement)

TIfcAxis1Placement::TIfcAxis1Placement(TComponent *AOwner) : TIfcPlacement(AOwner) {}

TIfcAxis1Placement::~TIfcAxis1Placement() = default;

void TIfcAxis1Placement::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAxis2Placement2D, TIfcPlacement)

TIfcAxis2Placement2D::TIfcAxis2Placement2D(TComponent *AOwner) : TIfcPlacement(AOwner) {}

TIfcAxis2Placement2D::~TIfcAxis2Placement2D() = default;

void TIfcAxis2Placement2D::Publish(TPublishedTable &T)
{
  // The 2D placement has one direction besides the inherited location. RefDirection is declared
  // separately in the 3D class too, so it cannot be read through TIfcPlacement.
  IfcPublishReference(T, "RefDirection", IfcField(&TIfcAxis2Placement2D::FRefDirection));
}

ZELMAR_IFC_CLASS_INFO(TIfcAxis2Placement3D, TIfcPlacement)

TIfcAxis2Placement3D::TIfcAxis2Placement3D(TComponent *AOwner) : TIfcPlacement(AOwner) {}

TIfcAxis2Placement3D::~TIfcAxis2Placement3D() = default;

void TIfcAxis2Placement3D::Publish(TPublishedTable &T)
{
  // Axis and RefDirection are independent references, and this class neither sets them nor makes
  // them perpendicular. Code that builds a coordinate frame from them has to deal with a missing
  // direction itself. With Location there are three entries.
  IfcPublishReference(T, "Axis", IfcField(&TIfcAxis2Placement3D::FAxis));
  IfcPublishReference(T, "RefDirection", IfcField(&TIfcAxis2Placement3D::FRefDirection));
}

ZELMAR_IFC_CLASS_INFO(TIfcAxis2PlacementLinear, TIfcPlacement)

TIfcAxis2PlacementLinear::TIfcAxis2PlacementLinear(TComponent *AOwner) : TIfcPlacement(AOwner) {}

TIfcAxis2PlacementLinear::~TIfcAxis2PlacementLinear() = default;

void TIfcAxis2PlacementLinear::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStyledItem, TIfcRepresentationItem)

TIfcStyledItem::TIfcStyledItem(TComponent *AOwner) : TIfcRepresentationItem(AOwner)
{
  // Several styles can apply to one item, so they are held in a list. The styled item itself is
  // one reference, published below, and the link runs from the style holder to the geometry.
  FStyles = std::make_unique<TIfcGenericList<TIfcPresentationStyle>>();
}

TIfcStyledItem::~TIfcStyledItem() = default;

void TIfcStyledItem::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "Item", IfcField(&TIfcStyledItem::FItem));
  IfcPublishContainer(T, "Styles", IfcField(&TIfcStyledItem::FStyles), "TObjectList<TIfcPresentationStyle>",
                      false);
  IfcPublishString(T, "Name", IfcField(&TIfcStyledItem::FName));
}

// Separates topology, that is faces, edges, loops, paths, shells and vertices, from the geometric
// items. The two families share TIfcRepresentationItem, so a list of either kind needs that type.
ZELMAR_IFC_CLASS_INFO(TIfcTopologicalRepresentationItem, TIfcRepresentationItem)

TIfcTopologicalRepresentationItem::TIfcTopologicalRepresentationItem(TComponent *AOwner)
    : TIfcRepresentationItem(AOwner)
{
}

TIfcTopologicalRepresentationItem::~TIfcTopologicalRepresentationItem() = default;

void TIfcTopologicalRepresentationItem::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConnectedFaceSet, TIfcTopologicalRepresentationItem)

TIfcConnectedFaceSet::TIfcConnectedFaceSet(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner)
{
  // The faces of a shell are stored here for the closed as well as the open form. An empty list is
  // possible and is not rejected by this class.
  FCfsFaces = std::make_unique<TIfcGenericList<TIfcFace>>();
}

TIfcConnectedFaceSet::~TIfcConnectedFaceSet() = default;

void TIfcConnectedFaceSet::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "CfsFaces", IfcField(&TIfcConnectedFaceSet::FCfsFaces), "TObjectList<TIfcFace>",
                      false);
}

// Adds neither data nor a test that the faces really enclose a volume. Closed and open shells
// differ here by class alone, so creating the right one is up to the caller.
ZELMAR_IFC_CLASS_INFO(TIfcClosedShell, TIfcConnectedFaceSet)

TIfcClosedShell::TIfcClosedShell(TComponent *AOwner) : TIfcConnectedFaceSet(AOwner) {}

TIfcClosedShell::~TIfcClosedShell() = default;

void TIfcClosedShell::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcOpenShell, TIfcConnectedFaceSet)

TIfcOpenShell::TIfcOpenShell(TComponent *AOwner) : TIfcConnectedFaceSet(AOwner) {}

TIfcOpenShell::~TIfcOpenShell() = default;

void TIfcOpenShell::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEdge, TIfcTopologicalRepresentationItem)

TIfcEdge::TIfcEdge(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner) {}

TIfcEdge::~TIfcEdge() = default;

void TIfcEdge::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEdgeCurve, TIfcEdge)

TIfcEdgeCurve::TIfcEdgeCurve(TComponent *AOwner) : TIfcEdge(AOwner) {}

TIfcEdgeCurve::~TIfcEdgeCurve() = default;

void TIfcEdgeCurve::Publish(TPublishedTable &) {}

// An intermediate class between TIfcEdge and TIfcOrientedEdge. The next class names it as its base
// in both the class info and the constructor, so it cannot be dropped or renamed without changing
// those two places.
ZELMAR_IFC_CLASS_INFO(TIfcOrientedEdge_Temp, TIfcEdge)

TIfcOrientedEdge_Temp::TIfcOrientedEdge_Temp(TComponent *AOwner) : TIfcEdge(AOwner) {}

TIfcOrientedEdge_Temp::~TIfcOrientedEdge_Temp() = default;

void TIfcOrientedEdge_Temp::Publish(TPublishedTable &) {}

// Reaches TIfcEdge through TIfcOrientedEdge_Temp, three levels in total. A test for TIfcEdge still
// matches it.
ZELMAR_IFC_CLASS_INFO(TIfcOrientedEdge, TIfcOrientedEdge_Temp)

TIfcOrientedEdge::TIfcOrientedEdge(TComponent *AOwner) : TIfcOrientedEdge_Temp(AOwner) {}

TIfcOrientedEdge::~TIfcOrientedEdge() = default;

void TIfcOrientedEdge::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSubedge, TIfcEdge)

TIfcSubedge::TIfcSubedge(TComponent *AOwner) : TIfcEdge(AOwner) {}

TIfcSubedge::~TIfcSubedge() = default;

void TIfcSubedge::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFace, TIfcTopologicalRepresentationItem)

TIfcFace::TIfcFace(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner)
{
  // A face is described by a list of bounds and not by points. To get at the corners, go from the
  // face to its bounds, from a bound to its loop, and from a TIfcPolyLoop to the points in
  // FPolygon.
  FBounds = std::make_unique<TIfcGenericList<TIfcFaceBound>>();
}

TIfcFace::~TIfcFace() = default;

void TIfcFace::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Bounds", IfcField(&TIfcFace::FBounds), "TObjectList<TIfcFaceBound>", false);
}

// Inherits the bounds of TIfcFace and passes them on to TIfcAdvancedFace. Neither class registers
// an entry for a surface, so Bounds is what both offer through these tables.
ZELMAR_IFC_CLASS_INFO(TIfcFaceSurface, TIfcFace)

TIfcFaceSurface::TIfcFaceSurface(TComponent *AOwner) : TIfcFace(AOwner) {}

TIfcFaceSurface::~TIfcFaceSurface() = default;

void TIfcFaceSurface::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAdvancedFace, TIfcFaceSurface)

TIfcAdvancedFace::TIfcAdvancedFace(TComponent *AOwner) : TIfcFaceSurface(AOwner) {}

TIfcAdvancedFace::~TIfcAdvancedFace() = default;

void TIfcAdvancedFace::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFaceBound, TIfcTopologicalRepresentationItem)

TIfcFaceBound::TIfcFaceBound(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner) {}

TIfcFaceBound::~TIfcFaceBound() = default;

void TIfcFaceBound::Publish(TPublishedTable &T)
{
  // The loop is reached through a reference, and the class of the loop decides how it is read: a
  // poly loop publishes points, while edge and vertex loops publish nothing here.
  IfcPublishReference(T, "Bound", IfcField(&TIfcFaceBound::FBound));
  // Orientation belongs to the bound and not to the loop. Code that collects the corner points has
  // to take the flag into account separately, because the point list in the loop is the same
  // either way.
  IfcPublishBoolean(T, "Orientation", IfcField(&TIfcFaceBound::FOrientation), false);
}

// Marks the outer boundary by its class alone and has no entry that says so. Code that must tell
// the outline from holes has to check the class of each item in FBounds.
ZELMAR_IFC_CLASS_INFO(TIfcFaceOuterBound, TIfcFaceBound)

TIfcFaceOuterBound::TIfcFaceOuterBound(TComponent *AOwner) : TIfcFaceBound(AOwner) {}

TIfcFaceOuterBound::~TIfcFaceOuterBound() = default;

void TIfcFaceOuterBound::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLoop, TIfcTopologicalRepresentationItem)

TIfcLoop::TIfcLoop(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner) {}

TIfcLoop::~TIfcLoop() = default;

void TIfcLoop::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEdgeLoop, TIfcLoop)

TIfcEdgeLoop::TIfcEdgeLoop(TComponent *AOwner) : TIfcLoop(AOwner) {}

TIfcEdgeLoop::~TIfcEdgeLoop() = default;

void TIfcEdgeLoop::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPolyLoop, TIfcLoop)

TIfcPolyLoop::TIfcPolyLoop(TComponent *AOwner) : TIfcLoop(AOwner)
{
  // Created here so that a loop can be filled straight away. Nothing in the class requires a
  // minimum number of points or stops the last from repeating the first.
  FPolygon = std::make_unique<TIfcCartesianPointList>();
}

TIfcPolyLoop::~TIfcPolyLoop() = default;

void TIfcPolyLoop::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Polygon", IfcField(&TIfcPolyLoop::FPolygon), "TIfcCartesianPointList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcVertexLoop, TIfcLoop)

TIfcVertexLoop::TIfcVertexLoop(TComponent *AOwner) : TIfcLoop(AOwner) {}

TIfcVertexLoop::~TIfcVertexLoop() = default;

void TIfcVertexLoop::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcPath, TIfcTopologicalRepresentationItem)

TIfcPath::TIfcPath(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner) {}

TIfcPath::~TIfcPath() = default;

void TIfcPath::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVertex, TIfcTopologicalRepresentationItem)

TIfcVertex::TIfcVertex(TComponent *AOwner) : TIfcTopologicalRepresentationItem(AOwner) {}

TIfcVertex::~TIfcVertex() = default;

void TIfcVertex::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcVertexPoint, TIfcVertex)

TIfcVertexPoint::TIfcVertexPoint(TComponent *AOwner) : TIfcVertex(AOwner) {}

TIfcVertexPoint::~TIfcVertexPoint() = default;

void TIfcVertexPoint::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRepresentationMap, TIfcPersistent)

TIfcRepresentationMap::TIfcRepresentationMap(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Derives from TIfcPersistent and not from the representation items, because the map is a
  // reusable definition and not something placed in a model. Placement is done by TIfcMappedItem,
  // which refers back to it.
  FHasShapeAspects = std::make_unique<TIfcShapeAspectList>();
  // Lists the mapped items that use this map, the reverse of the MappingSource reference in
  // TIfcMappedItem. It starts empty, and this constructor sets up no link between the two
  // directions.
  FMapUsage = std::make_unique<TIfcGenericList<TIfcMappedItem>>();
}

TIfcRepresentationMap::~TIfcRepresentationMap() = default;

void TIfcRepresentationMap::Publish(TPublishedTable &T)
{
  // Origin and representation are references that have to be assigned from outside. They form the
  // content of the map, while the two containers below describe who uses it.
  IfcPublishReference(T, "MappingOrigin", IfcField(&TIfcRepresentationMap::FMappingOrigin));
  IfcPublishReference(T, "MappedRepresentation", IfcField(&TIfcRepresentationMap::FMappedRepresentation));
  IfcPublishContainer(T, "HasShapeAspects", IfcField(&TIfcRepresentationMap::FHasShapeAspects),
                      "TIfcShapeAspectList", false);
  IfcPublishContainer(T, "MapUsage", IfcField(&TIfcRepresentationMap::FMapUsage),
                      "TObjectList<TIfcMappedItem>", false);
}

// Gives name and description to a group of relationship classes. Of these, the external reference,
// material, organization and property dependency ones register further entries; the others offer
// just the two texts.
ZELMAR_IFC_CLASS_INFO(TIfcResourceLevelRelationship, TIfcPersistent)

TIfcResourceLevelRelationship::TIfcResourceLevelRelationship(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcResourceLevelRelationship::~TIfcResourceLevelRelationship() = default;

void TIfcResourceLevelRelationship::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcResourceLevelRelationship::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcResourceLevelRelationship::FDescription));
}

ZELMAR_IFC_CLASS_INFO(TIfcApprovalRelationship, TIfcResourceLevelRelationship)

TIfcApprovalRelationship::TIfcApprovalRelationship(TComponent *AOwner) : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcApprovalRelationship::~TIfcApprovalRelationship() = default;

void TIfcApprovalRelationship::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcCurrencyRelationship, TIfcResourceLevelRelationship)

TIfcCurrencyRelationship::TIfcCurrencyRelationship(TComponent *AOwner) : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcCurrencyRelationship::~TIfcCurrencyRelationship() = default;

void TIfcCurrencyRelationship::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDocumentInformationRelationship, TIfcResourceLevelRelationship)

TIfcDocumentInformationRelationship::TIfcDocumentInformationRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcDocumentInformationRelationship::~TIfcDocumentInformationRelationship() = default;

void TIfcDocumentInformationRelationship::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcExternalReferenceRelationship, TIfcResourceLevelRelationship)

TIfcExternalReferenceRelationship::TIfcExternalReferenceRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcExternalReferenceRelationship::~TIfcExternalReferenceRelationship() = default;

void TIfcExternalReferenceRelationship::Publish(TPublishedTable &T)
{
  // Publishes one side of the relationship, the external reference. The objects that carry such
  // links hold them in lists of this class, as TIfcShapeAspect and TIfcConversionBasedUnit do.
  IfcPublishReference(T, "RelatingReference",
                      IfcField(&TIfcExternalReferenceRelationship::FRelatingReference));
}

ZELMAR_IFC_CLASS_INFO(TIfcMaterialRelationship, TIfcResourceLevelRelationship)

TIfcMaterialRelationship::TIfcMaterialRelationship(TComponent *AOwner) : TIfcResourceLevelRelationship(AOwner)
{
  // One relating material stands against many related ones, so just the related side is a list.
  // The relating side is a reference and is not created here.
  FRelatedMaterials = std::make_unique<TIfcMaterialList>();
}

TIfcMaterialRelationship::~TIfcMaterialRelationship() = default;

void TIfcMaterialRelationship::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "RelatingMaterial", IfcField(&TIfcMaterialRelationship::FRelatingMaterial));
  IfcPublishContainer(T, "RelatedMaterials", IfcField(&TIfcMaterialRelationship::FRelatedMaterials),
                      "TIfcMaterialList", false);
  IfcPublishString(T, "MaterialExpression", IfcField(&TIfcMaterialRelationship::FMaterialExpression));
}

ZELMAR_IFC_CLASS_INFO(TIfcOrganizationRelationship, TIfcResourceLevelRelationship)

TIfcOrganizationRelationship::TIfcOrganizationRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
  // Same one-to-many shape as in the material relationship: a list for the related side and a
  // reference for the relating one. Swapping the two names in Publish would still compile.
  FRelatedOrganizations = std::make_unique<TIfcOrganizationList>();
}

TIfcOrganizationRelationship::~TIfcOrganizationRelationship() = default;

void TIfcOrganizationRelationship::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "RelatingOrganization",
                      IfcField(&TIfcOrganizationRelationship::FRelatingOrganization));
  IfcPublishContainer(T, "RelatedOrganizations",
                      IfcField(&TIfcOrganizationRelationship::FRelatedOrganizations), "TIfcOrganizationList",
                      false);
}

ZELMAR_IFC_CLASS_INFO(TIfcPropertyDependencyRelationship, TIfcResourceLevelRelationship)

TIfcPropertyDependencyRelationship::TIfcPropertyDependencyRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcPropertyDependencyRelationship::~TIfcPropertyDependencyRelationship() = default;

void TIfcPropertyDependencyRelationship::Publish(TPublishedTable &T)
{
  IfcPublishReference(T, "DependingProperty",
                      IfcField(&TIfcPropertyDependencyRelationship::FDependingProperty));
  // The spelling Dependant is the one used by the IFC schema for this attribute. Keep the
  // published string as it is, even if the field should ever be renamed.
  IfcPublishReference(T, "DependantProperty",
                      IfcField(&TIfcPropertyDependencyRelationship::FDependantProperty));
  IfcPublishString(T, "Expression", IfcField(&TIfcPropertyDependencyRelationship::FExpression));
}

ZELMAR_IFC_CLASS_INFO(TIfcResourceApprovalRelationship, TIfcResourceLevelRelationship)

TIfcResourceApprovalRelationship::TIfcResourceApprovalRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcResourceApprovalRelationship::~TIfcResourceApprovalRelationship() = default;

void TIfcResourceApprovalRelationship::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcResourceConstraintRelationship, TIfcResourceLevelRelationship)

TIfcResourceConstraintRelationship::TIfcResourceConstraintRelationship(TComponent *AOwner)
    : TIfcResourceLevelRelationship(AOwner)
{
}

TIfcResourceConstraintRelationship::~TIfcResourceConstraintRelationship() = default;

void TIfcResourceConstraintRelationship::Publish(TPublishedTable &) {}

// Parent of event, lag, resource, task and work times, with the recurring task time under the task
// time. These are scheduling records and are separate from TIfcTimePeriod and the time series
// classes, which derive from TIfcPersistent on their own.
ZELMAR_IFC_CLASS_INFO(TIfcSchedulingTime, TIfcPersistent)

TIfcSchedulingTime::TIfcSchedulingTime(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcSchedulingTime::~TIfcSchedulingTime() = default;

void TIfcSchedulingTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcEventTime, TIfcSchedulingTime)

TIfcEventTime::TIfcEventTime(TComponent *AOwner) : TIfcSchedulingTime(AOwner) {}

TIfcEventTime::~TIfcEventTime() = default;

void TIfcEventTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcLagTime, TIfcSchedulingTime)

TIfcLagTime::TIfcLagTime(TComponent *AOwner) : TIfcSchedulingTime(AOwner) {}

TIfcLagTime::~TIfcLagTime() = default;

void TIfcLagTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcResourceTime, TIfcSchedulingTime)

TIfcResourceTime::TIfcResourceTime(TComponent *AOwner) : TIfcSchedulingTime(AOwner) {}

TIfcResourceTime::~TIfcResourceTime() = default;

void TIfcResourceTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTaskTime, TIfcSchedulingTime)

TIfcTaskTime::TIfcTaskTime(TComponent *AOwner) : TIfcSchedulingTime(AOwner) {}

TIfcTaskTime::~TIfcTaskTime() = default;

void TIfcTaskTime::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTaskTimeRecurring, TIfcTaskTime)

TIfcTaskTimeRecurring::TIfcTaskTimeRecurring(TComponent *AOwner) : TIfcTaskTime(AOwner) {}

TIfcTaskTimeRecurring::~TIfcTaskTimeRecurring() = default;

void TIfcTaskTimeRecurring::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcWorkTime, TIfcSchedulingTime)

TIfcWorkTime::TIfcWorkTime(TComponent *AOwner) : TIfcSchedulingTime(AOwner) {}

TIfcWorkTime::~TIfcWorkTime() = default;

void TIfcWorkTime::Publish(TPublishedTable &) {}

// Item type of TIfcIndexedPolyCurve::FSegments. It has no indices itself; they are in the arc and
// line classes, so a loop over the segments has to find out which of the two it holds.
ZELMAR_IFC_CLASS_INFO(TIfcSegmentIndexSelect, TIfcPersistent)

TIfcSegmentIndexSelect::TIfcSegmentIndexSelect(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcSegmentIndexSelect::~TIfcSegmentIndexSelect() = default;

void TIfcSegmentIndexSelect::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcArcIndex, TIfcSegmentIndexSelect)

TIfcArcIndex::TIfcArcIndex(TComponent *AOwner) : TIfcSegmentIndexSelect(AOwner)
{
  // Both index classes create a list of this name, each for itself, because the base has none. The
  // class tells whether the numbers describe an arc or straight pieces; the lists look the same.
  FValue = std::make_unique<TIntegerList>();
}

TIfcArcIndex::~TIfcArcIndex() = default;

void TIfcArcIndex::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Value", IfcField(&TIfcArcIndex::FValue), "TIntegerList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcLineIndex, TIfcSegmentIndexSelect)

TIfcLineIndex::TIfcLineIndex(TComponent *AOwner) : TIfcSegmentIndexSelect(AOwner)
{
  // Same field type as in TIfcArcIndex. The list length is not limited here, so one line index can
  // run through more than two points: the indices 1, 2, 3 give two straight pieces.
  FValue = std::make_unique<TIntegerList>();
}

TIfcLineIndex::~TIfcLineIndex() = default;

void TIfcLineIndex::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Value", IfcField(&TIfcLineIndex::FValue), "TIntegerList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcShapeAspect, TIfcPersistent)

TIfcShapeAspect::TIfcShapeAspect(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // A shape aspect can have several representations, kept in a list of its own.
  // TIfcRepresentationMap holds the opposite list, FHasShapeAspects, and neither constructor
  // connects the two.
  FShapeRepresentations = std::make_unique<TIfcShapeModelList>();
  FHasExternalReferences = std::make_unique<TIfcExternalReferenceRelationshipList>();
}

TIfcShapeAspect::~TIfcShapeAspect() = default;

void TIfcShapeAspect::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "ShapeRepresentations", IfcField(&TIfcShapeAspect::FShapeRepresentations),
                      "TIfcShapeModelList", false);
  IfcPublishString(T, "Name", IfcField(&TIfcShapeAspect::FName));
  IfcPublishString(T, "Description", IfcField(&TIfcShapeAspect::FDescription));
  IfcPublishBoolean(T, "ProductDefinitional", IfcField(&TIfcShapeAspect::FProductDefinitional), false);
  // The name is plural here, while TIfcConversionBasedUnit publishes the same list type as
  // HasExternalReference without the final s. Look up each class by its own spelling.
  IfcPublishContainer(T, "HasExternalReferences", IfcField(&TIfcShapeAspect::FHasExternalReferences),
                      "TIfcExternalReferenceRelationshipList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralConnectionCondition, TIfcPersistent)

TIfcStructuralConnectionCondition::TIfcStructuralConnectionCondition(TComponent *AOwner)
    : TIfcPersistent(AOwner)
{
}

TIfcStructuralConnectionCondition::~TIfcStructuralConnectionCondition() = default;

void TIfcStructuralConnectionCondition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcFailureConnectionCondition, TIfcStructuralConnectionCondition)

TIfcFailureConnectionCondition::TIfcFailureConnectionCondition(TComponent *AOwner)
    : TIfcStructuralConnectionCondition(AOwner)
{
}

TIfcFailureConnectionCondition::~TIfcFailureConnectionCondition() = default;

void TIfcFailureConnectionCondition::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSlippageConnectionCondition, TIfcStructuralConnectionCondition)

TIfcSlippageConnectionCondition::TIfcSlippageConnectionCondition(TComponent *AOwner)
    : TIfcStructuralConnectionCondition(AOwner)
{
}

TIfcSlippageConnectionCondition::~TIfcSlippageConnectionCondition() = default;

void TIfcSlippageConnectionCondition::Publish(TPublishedTable &) {}

// Splits into load configurations and TIfcStructuralLoadOrResult. Force, displacement and
// temperature loads lie two or more levels further down, so generic code should test for this
// class to catch them all.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoad, TIfcPersistent)

TIfcStructuralLoad::TIfcStructuralLoad(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcStructuralLoad::~TIfcStructuralLoad() = default;

void TIfcStructuralLoad::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadConfiguration, TIfcStructuralLoad)

TIfcStructuralLoadConfiguration::TIfcStructuralLoadConfiguration(TComponent *AOwner)
    : TIfcStructuralLoad(AOwner)
{
}

TIfcStructuralLoadConfiguration::~TIfcStructuralLoadConfiguration() = default;

void TIfcStructuralLoadConfiguration::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadOrResult, TIfcStructuralLoad)

TIfcStructuralLoadOrResult::TIfcStructuralLoadOrResult(TComponent *AOwner) : TIfcStructuralLoad(AOwner) {}

TIfcStructuralLoadOrResult::~TIfcStructuralLoadOrResult() = default;

void TIfcStructuralLoadOrResult::Publish(TPublishedTable &) {}

// Parent of the linear, planar and single forces, the single displacement and the temperature
// load. TIfcSurfaceReinforcementArea is not among them; it hangs one level higher, under
// TIfcStructuralLoadOrResult.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadStatic, TIfcStructuralLoadOrResult)

TIfcStructuralLoadStatic::TIfcStructuralLoadStatic(TComponent *AOwner) : TIfcStructuralLoadOrResult(AOwner) {}

TIfcStructuralLoadStatic::~TIfcStructuralLoadStatic() = default;

void TIfcStructuralLoadStatic::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadLinearForce, TIfcStructuralLoadStatic)

TIfcStructuralLoadLinearForce::TIfcStructuralLoadLinearForce(TComponent *AOwner)
    : TIfcStructuralLoadStatic(AOwner)
{
}

TIfcStructuralLoadLinearForce::~TIfcStructuralLoadLinearForce() = default;

void TIfcStructuralLoadLinearForce::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadPlanarForce, TIfcStructuralLoadStatic)

TIfcStructuralLoadPlanarForce::TIfcStructuralLoadPlanarForce(TComponent *AOwner)
    : TIfcStructuralLoadStatic(AOwner)
{
}

TIfcStructuralLoadPlanarForce::~TIfcStructuralLoadPlanarForce() = default;

void TIfcStructuralLoadPlanarForce::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadSingleDisplacement, TIfcStructuralLoadStatic)

TIfcStructuralLoadSingleDisplacement::TIfcStructuralLoadSingleDisplacement(TComponent *AOwner)
    : TIfcStructuralLoadStatic(AOwner)
{
}

TIfcStructuralLoadSingleDisplacement::~TIfcStructuralLoadSingleDisplacement() = default;

void TIfcStructuralLoadSingleDisplacement::Publish(TPublishedTable &) {}

// Is also a TIfcStructuralLoadSingleDisplacement, as the warping class further down is also a
// single force. Test for the more specific class first when the two need different handling.
ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadSingleDisplacementDistortion, TIfcStructuralLoadSingleDisplacement)

TIfcStructuralLoadSingleDisplacementDistortion::TIfcStructuralLoadSingleDisplacementDistortion(
    TComponent *AOwner)
    : TIfcStructuralLoadSingleDisplacement(AOwner)
{
}

TIfcStructuralLoadSingleDisplacementDistortion::~TIfcStructuralLoadSingleDisplacementDistortion() = default;

void TIfcStructuralLoadSingleDisplacementDistortion::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadSingleForce, TIfcStructuralLoadStatic)

TIfcStructuralLoadSingleForce::TIfcStructuralLoadSingleForce(TComponent *AOwner)
    : TIfcStructuralLoadStatic(AOwner)
{
}

TIfcStructuralLoadSingleForce::~TIfcStructuralLoadSingleForce() = default;

void TIfcStructuralLoadSingleForce::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadSingleForceWarping, TIfcStructuralLoadSingleForce)

TIfcStructuralLoadSingleForceWarping::TIfcStructuralLoadSingleForceWarping(TComponent *AOwner)
    : TIfcStructuralLoadSingleForce(AOwner)
{
}

TIfcStructuralLoadSingleForceWarping::~TIfcStructuralLoadSingleForceWarping() = default;

void TIfcStructuralLoadSingleForceWarping::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcStructuralLoadTemperature, TIfcStructuralLoadStatic)

TIfcStructuralLoadTemperature::TIfcStructuralLoadTemperature(TComponent *AOwner)
    : TIfcStructuralLoadStatic(AOwner)
{
}

TIfcStructuralLoadTemperature::~TIfcStructuralLoadTemperature() = default;

void TIfcStructuralLoadTemperature::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcSurfaceReinforcementArea, TIfcStructuralLoadOrResult)

TIfcSurfaceReinforcementArea::TIfcSurfaceReinforcementArea(TComponent *AOwner)
    : TIfcStructuralLoadOrResult(AOwner)
{
}

TIfcSurfaceReinforcementArea::~TIfcSurfaceReinforcementArea() = default;

void TIfcSurfaceReinforcementArea::Publish(TPublishedTable &) {}

// Table, column and row each derive directly from TIfcPersistent. There is no base common to the
// three alone, and no Publish here links a table to its rows or columns.
ZELMAR_IFC_CLASS_INFO(TIfcTable, TIfcPersistent)

TIfcTable::TIfcTable(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTable::~TIfcTable() = default;

void TIfcTable::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTableColumn, TIfcPersistent)

TIfcTableColumn::TIfcTableColumn(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTableColumn::~TIfcTableColumn() = default;

void TIfcTableColumn::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTableRow, TIfcPersistent)

TIfcTableRow::TIfcTableRow(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTableRow::~TIfcTableRow() = default;

void TIfcTableRow::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTextureCoordinateIndices, TIfcPersistent)

TIfcTextureCoordinateIndices::TIfcTextureCoordinateIndices(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // These are indices into texture coordinates, not into points. They are kept apart from
  // FCoordIndex of the face, so the two lists have to follow the same corner order to match up.
  FTexCoordIndex = std::make_unique<TIntegerList>();
}

TIfcTextureCoordinateIndices::~TIfcTextureCoordinateIndices() = default;

void TIfcTextureCoordinateIndices::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "TexCoordIndex", IfcField(&TIfcTextureCoordinateIndices::FTexCoordIndex),
                      "TIntegerList", false);
  // One reference goes to the face that the indices describe, the other on the next line to the
  // texture map. Neither is set by the constructor, so both may still be missing on a new object.
  IfcPublishReference(T, "TexCoordsOf", IfcField(&TIfcTextureCoordinateIndices::FTexCoordsOf));
  IfcPublishReference(T, "ToTexMap", IfcField(&TIfcTextureCoordinateIndices::FToTexMap));
}

ZELMAR_IFC_CLASS_INFO(TIfcTextureCoordinateIndicesWithVoids, TIfcTextureCoordinateIndices)

TIfcTextureCoordinateIndicesWithVoids::TIfcTextureCoordinateIndicesWithVoids(TComponent *AOwner)
    : TIfcTextureCoordinateIndices(AOwner)
{
}

TIfcTextureCoordinateIndicesWithVoids::~TIfcTextureCoordinateIndicesWithVoids() = default;

void TIfcTextureCoordinateIndicesWithVoids::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTimePeriod, TIfcPersistent)

TIfcTimePeriod::TIfcTimePeriod(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTimePeriod::~TIfcTimePeriod() = default;

void TIfcTimePeriod::Publish(TPublishedTable &) {}

// Parent of the regular and irregular series. TIfcTimeSeriesValue is a separate class beside them
// and not a kind of series.
ZELMAR_IFC_CLASS_INFO(TIfcTimeSeries, TIfcPersistent)

TIfcTimeSeries::TIfcTimeSeries(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTimeSeries::~TIfcTimeSeries() = default;

void TIfcTimeSeries::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcIrregularTimeSeries, TIfcTimeSeries)

TIfcIrregularTimeSeries::TIfcIrregularTimeSeries(TComponent *AOwner) : TIfcTimeSeries(AOwner) {}

TIfcIrregularTimeSeries::~TIfcIrregularTimeSeries() = default;

void TIfcIrregularTimeSeries::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcRegularTimeSeries, TIfcTimeSeries)

TIfcRegularTimeSeries::TIfcRegularTimeSeries(TComponent *AOwner) : TIfcTimeSeries(AOwner) {}

TIfcRegularTimeSeries::~TIfcRegularTimeSeries() = default;

void TIfcRegularTimeSeries::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcTimeSeriesValue, TIfcPersistent)

TIfcTimeSeriesValue::TIfcTimeSeriesValue(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcTimeSeriesValue::~TIfcTimeSeriesValue() = default;

void TIfcTimeSeriesValue::Publish(TPublishedTable &) {}

// Common type of derived, monetary and named units, which lets one unit list hold a mixture of
// them. It has no name or kind itself; those are published by the derived classes, each in its own
// way.
ZELMAR_IFC_CLASS_INFO(TIfcUnit, TIfcPersistent)

TIfcUnit::TIfcUnit(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcUnit::~TIfcUnit() = default;

void TIfcUnit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcDerivedUnit, TIfcUnit)

TIfcDerivedUnit::TIfcDerivedUnit(TComponent *AOwner) : TIfcUnit(AOwner)
{
  // A derived unit is put together from elements held in this list. An empty list is the starting
  // state, so code that multiplies out the elements has to decide what a unit without any means.
  FElements = std::make_unique<TIfcGenericList<TIfcDerivedUnitElement>>();
}

TIfcDerivedUnit::~TIfcDerivedUnit() = default;

void TIfcDerivedUnit::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Elements", IfcField(&TIfcDerivedUnit::FElements),
                      "TObjectList<TIfcDerivedUnitElement>", false);
  // UnitType is also published by TIfcNamedUnit, from another class and field. The two cannot be
  // read through TIfcUnit, so find out which branch the unit belongs to first.
  IfcPublishEnum(T, "UnitType", IfcField(&TIfcDerivedUnit::FUnitType));
  IfcPublishString(T, "UserDefinedType", IfcField(&TIfcDerivedUnit::FUserDefinedType));
  IfcPublishString(T, "Name", IfcField(&TIfcDerivedUnit::FName));
}

ZELMAR_IFC_CLASS_INFO(TIfcMonetaryUnit, TIfcUnit)

TIfcMonetaryUnit::TIfcMonetaryUnit(TComponent *AOwner) : TIfcUnit(AOwner) {}

TIfcMonetaryUnit::~TIfcMonetaryUnit() = default;

void TIfcMonetaryUnit::Publish(TPublishedTable &T)
{
  // The currency is stored as text, and this single entry is all that a monetary unit adds. It has
  // no dimensions or unit type, since those belong to TIfcNamedUnit.
  IfcPublishString(T, "Currency", IfcField(&TIfcMonetaryUnit::FCurrency));
}

ZELMAR_IFC_CLASS_INFO(TIfcNamedUnit, TIfcUnit)

TIfcNamedUnit::TIfcNamedUnit(TComponent *AOwner) : TIfcUnit(AOwner) {}

TIfcNamedUnit::~TIfcNamedUnit() = default;

void TIfcNamedUnit::Publish(TPublishedTable &T)
{
  // Dimensions and kind are registered here for the SI, conversion-based and context-dependent
  // units alike. Dimensions is a reference that this class does not create.
  IfcPublishReference(T, "Dimensions", IfcField(&TIfcNamedUnit::FDimensions));
  IfcPublishEnum(T, "UnitType", IfcField(&TIfcNamedUnit::FUnitType));
}

ZELMAR_IFC_CLASS_INFO(TIfcContextDependentUnit, TIfcNamedUnit)

TIfcContextDependentUnit::TIfcContextDependentUnit(TComponent *AOwner) : TIfcNamedUnit(AOwner) {}

TIfcContextDependentUnit::~TIfcContextDependentUnit() = default;

void TIfcContextDependentUnit::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcConversionBasedUnit, TIfcNamedUnit)

TIfcConversionBasedUnit::TIfcConversionBasedUnit(TComponent *AOwner) : TIfcNamedUnit(AOwner)
{
  FHasExternalReference = std::make_unique<TIfcExternalReferenceRelationshipList>();
}

TIfcConversionBasedUnit::~TIfcConversionBasedUnit() = default;

void TIfcConversionBasedUnit::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "Name", IfcField(&TIfcConversionBasedUnit::FName));
  // The factor is a reference to another object and not a number. A conversion has to follow it to
  // get the value, and must be ready for it to be unset.
  IfcPublishReference(T, "ConversionFactor", IfcField(&TIfcConversionBasedUnit::FConversionFactor));
  IfcPublishContainer(T, "HasExternalReference", IfcField(&TIfcConversionBasedUnit::FHasExternalReference),
                      "TIfcExternalReferenceRelationshipList", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcConversionBasedUnitWithOffset, TIfcConversionBasedUnit)

TIfcConversionBasedUnitWithOffset::TIfcConversionBasedUnitWithOffset(TComponent *AOwner)
    : TIfcConversionBasedUnit(AOwner)
{
}

TIfcConversionBasedUnitWithOffset::~TIfcConversionBasedUnitWithOffset() = default;

void TIfcConversionBasedUnitWithOffset::Publish(TPublishedTable &T)
{
  // The offset is a plain number, unlike the referenced factor. In all the class has six entries
  // from the levels defined here: two from TIfcNamedUnit, three from TIfcConversionBasedUnit and
  // this one.
  IfcPublishSingle(T, "ConversionOffset", IfcField(&TIfcConversionBasedUnitWithOffset::FConversionOffset));
}

ZELMAR_IFC_CLASS_INFO(TIfcSIUnit, TIfcNamedUnit)

TIfcSIUnit::TIfcSIUnit(TComponent *AOwner) : TIfcNamedUnit(AOwner) {}

TIfcSIUnit::~TIfcSIUnit() = default;

void TIfcSIUnit::Publish(TPublishedTable &T)
{
  IfcPublishEnum(T, "Prefix", IfcField(&TIfcSIUnit::FPrefix));
  // Name is an enum here, but a string in TIfcConversionBasedUnit and TIfcDerivedUnit. Code that
  // reads a unit name by property has to handle both kinds.
  IfcPublishEnum(T, "Name", IfcField(&TIfcSIUnit::FName));
}

// Sibling of TIfcSIUnit and not its base, unlike the _Temp class for oriented edges. A test for
// TIfcSIUnit does not match it, and it has no Prefix or Name entry.
ZELMAR_IFC_CLASS_INFO(TIfcSIUnit_Temp, TIfcNamedUnit)

TIfcSIUnit_Temp::TIfcSIUnit_Temp(TComponent *AOwner) : TIfcNamedUnit(AOwner) {}

TIfcSIUnit_Temp::~TIfcSIUnit_Temp() = default;

void TIfcSIUnit_Temp::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcUnitAssignment, TIfcPersistent)

TIfcUnitAssignment::TIfcUnitAssignment(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // Holds units of all branches side by side in one list. Nothing here prevents two units of the
  // same kind, so a search for, say, the length unit has to decide which match counts.
  FUnits = std::make_unique<TIfcUnitList>();
}

TIfcUnitAssignment::~TIfcUnitAssignment() = default;

void TIfcUnitAssignment::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "Units", IfcField(&TIfcUnitAssignment::FUnits), "TIfcUnitList", false);
}

// Base for the boxed values, in which a plain number becomes an object that can be referenced. It
// publishes no Value; each concrete class registers its own.
ZELMAR_IFC_CLASS_INFO(TIfcValue, TIfcPersistent)

TIfcValue::TIfcValue(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcValue::~TIfcValue() = default;

void TIfcValue::Publish(TPublishedTable &) {}

// Eight measure classes derive from this one, from area to volume. Each has a separate FValue, so
// a number cannot be read through this base without knowing the concrete class or going through
// the property table.
ZELMAR_IFC_CLASS_INFO(TIfcMeasureValue, TIfcValue)

TIfcMeasureValue::TIfcMeasureValue(TComponent *AOwner) : TIfcValue(AOwner) {}

TIfcMeasureValue::~TIfcMeasureValue() = default;

void TIfcMeasureValue::Publish(TPublishedTable &) {}

ZELMAR_IFC_CLASS_INFO(TIfcAreaMeasure_Boxed, TIfcMeasureValue)

TIfcAreaMeasure_Boxed::TIfcAreaMeasure_Boxed(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcAreaMeasure_Boxed::~TIfcAreaMeasure_Boxed() = default;

void TIfcAreaMeasure_Boxed::Publish(TPublishedTable &T)
{
  // The number is stored without a unit. The class says that it is an area, but the scale has to
  // come from elsewhere, for example from the units in a TIfcUnitAssignment.
  IfcPublishSingle(T, "Value", IfcField(&TIfcAreaMeasure_Boxed::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcLengthMeasure_Boxed, TIfcMeasureValue)

TIfcLengthMeasure_Boxed::TIfcLengthMeasure_Boxed(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcLengthMeasure_Boxed::~TIfcLengthMeasure_Boxed() = default;

void TIfcLengthMeasure_Boxed::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcLengthMeasure_Boxed::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcMassMeasure, TIfcMeasureValue)

TIfcMassMeasure::TIfcMassMeasure(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcMassMeasure::~TIfcMassMeasure() = default;

void TIfcMassMeasure::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcMassMeasure::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcPlaneAngleMeasure, TIfcMeasureValue)

TIfcPlaneAngleMeasure::TIfcPlaneAngleMeasure(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcPlaneAngleMeasure::~TIfcPlaneAngleMeasure() = default;

void TIfcPlaneAngleMeasure::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcPlaneAngleMeasure::FValue));
}

// Derives from TIfcMeasureValue and not from TIfcLengthMeasure_Boxed. Code that accepts lengths by
// class has to name both, or positive lengths are passed over.
ZELMAR_IFC_CLASS_INFO(TIfcPositiveLengthMeasure_Boxed, TIfcMeasureValue)

TIfcPositiveLengthMeasure_Boxed::TIfcPositiveLengthMeasure_Boxed(TComponent *AOwner)
    : TIfcMeasureValue(AOwner)
{
}

TIfcPositiveLengthMeasure_Boxed::~TIfcPositiveLengthMeasure_Boxed() = default;

void TIfcPositiveLengthMeasure_Boxed::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcPositiveLengthMeasure_Boxed::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcPressureMeasure, TIfcMeasureValue)

TIfcPressureMeasure::TIfcPressureMeasure(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcPressureMeasure::~TIfcPressureMeasure() = default;

void TIfcPressureMeasure::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcPressureMeasure::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcThermodynamicTemperatureMeasure, TIfcMeasureValue)

TIfcThermodynamicTemperatureMeasure::TIfcThermodynamicTemperatureMeasure(TComponent *AOwner)
    : TIfcMeasureValue(AOwner)
{
}

TIfcThermodynamicTemperatureMeasure::~TIfcThermodynamicTemperatureMeasure() = default;

void TIfcThermodynamicTemperatureMeasure::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcThermodynamicTemperatureMeasure::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcVolumeMeasure, TIfcMeasureValue)

TIfcVolumeMeasure::TIfcVolumeMeasure(TComponent *AOwner) : TIfcMeasureValue(AOwner) {}

TIfcVolumeMeasure::~TIfcVolumeMeasure() = default;

void TIfcVolumeMeasure::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcVolumeMeasure::FValue));
}

// Sits directly under TIfcValue, next to TIfcMeasureValue. A plain real therefore does not count
// as a measure, and code that tests only for measures skips it.
ZELMAR_IFC_CLASS_INFO(TIfcReal_Boxed, TIfcValue)

TIfcReal_Boxed::TIfcReal_Boxed(TComponent *AOwner) : TIfcValue(AOwner) {}

TIfcReal_Boxed::~TIfcReal_Boxed() = default;

void TIfcReal_Boxed::Publish(TPublishedTable &T)
{
  IfcPublishSingle(T, "Value", IfcField(&TIfcReal_Boxed::FValue));
}

ZELMAR_IFC_CLASS_INFO(TIfcVirtualGridIntersection, TIfcPersistent)

TIfcVirtualGridIntersection::TIfcVirtualGridIntersection(TComponent *AOwner) : TIfcPersistent(AOwner)
{
  // The axes are kept in a list, so the type does not fix their number. The constructor leaves it
  // empty, and an intersection has no meaning until axes have been added.
  FIntersectingAxes = std::make_unique<TIfcGridAxisList>();
  // Three components in one vector object, again created with nullptr and freed by the unique_ptr,
  // as the coordinates of TIfcCartesianPoint are.
  FOffsetDistances = std::make_unique<TZelmarVector3PersistentSimple>(nullptr);
}

TIfcVirtualGridIntersection::~TIfcVirtualGridIntersection() = default;

void TIfcVirtualGridIntersection::Publish(TPublishedTable &T)
{
  IfcPublishContainer(T, "IntersectingAxes", IfcField(&TIfcVirtualGridIntersection::FIntersectingAxes),
                      "TIfcGridAxisList", false);
  // Uses the container helper with the name of the vector class as type text. The entry thus
  // describes one vector of offsets and not a list with one offset for each axis.
  IfcPublishContainer(T, "OffsetDistances", IfcField(&TIfcVirtualGridIntersection::FOffsetDistances),
                      "TZelmarVector3PersistentSimple", false);
}

ZELMAR_IFC_CLASS_INFO(TIfcWellKnownText, TIfcPersistent)

TIfcWellKnownText::TIfcWellKnownText(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcWellKnownText::~TIfcWellKnownText() = default;

void TIfcWellKnownText::Publish(TPublishedTable &) {}

} // namespace zelmar
