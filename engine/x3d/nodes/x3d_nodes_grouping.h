#pragma once
// The nodes of the X3D Grouping component: Group, StaticGroup, Switch and Transform.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

struct TBox3D;
class TMFNode;
class TSFInt32;
class TSFRotation;
class TSFVec3f;

/* "Group". */
class TGroupNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TGroupNode, TAbstractGroupingNode)
};

/* "Switch". */
class TSwitchNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TSwitchNode, TAbstractGroupingNode)
public:
  /* whichChoice: SFInt32, inputOutput, -1, chSwitch2. */
  TSFInt32 *FdWhichChoice = nullptr;
  Integer WhichChoice() const;
  void SetWhichChoice(Integer Value);

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "Transform". */
class TTransformNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TTransformNode, TAbstractGroupingNode)
public:
  /* center: SFVec3f, inputOutput, 0 0 0, chTransform. */
  TSFVec3f *FdCenter = nullptr;
  /* rotation: SFRotation, inputOutput, 0 0 1 0, chTransform. */
  TSFRotation *FdRotation = nullptr;
  /* scale: SFVec3f, inputOutput, 1 1 1, chTransform. */
  TSFVec3f *FdScale = nullptr;
  /* scaleOrientation: SFRotation, inputOutput, 0 0 1 0, chTransform. */
  TSFRotation *FdScaleOrientation = nullptr;
  /* translation: SFVec3f, inputOutput, 0 0 0, chTransform. */
  TSFVec3f *FdTranslation = nullptr;
  TVector3 Center() const;
  void SetCenter(const TVector3 &Value);
  TVector4 Rotation() const;
  void SetRotation(const TVector4 &Value);
  TVector3 Scale() const;
  void SetScale(const TVector3 &Value);
  TVector4 ScaleOrientation() const;
  void SetScaleOrientation(const TVector4 &Value);
  TVector3 Translation() const;
  void SetTranslation(const TVector3 &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "StaticGroup". */
class TStaticGroupNode : public TAbstractInternalGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TStaticGroupNode, TAbstractInternalGroupingNode)
public:
  /* children: MFNode, initializeOnly, [ ], chGroupChildren; accepts TAbstractChildNode. */
  TMFNode *FdChildren = nullptr;
  /* bboxCenter: SFVec3f, initializeOnly, 0 0 0, chVisibleNonGeometry. */
  TSFVec3f *FdBboxCenter = nullptr;
  /* bboxSize: SFVec3f, initializeOnly, -1 -1 -1, chVisibleNonGeometry. */
  TSFVec3f *FdBboxSize = nullptr;
  void SetChildren(std::span<TX3DNode *const> Value);
  void SetChildren(std::initializer_list<TX3DNode *> Value)
  {
    SetChildren(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  /* bboxCenter and bboxSize as a box (empty when a size component is negative). */
  TBox3D BBox() const;
  void SetBBox(const TBox3D &Value);

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
