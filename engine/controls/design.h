#pragma once
// TZelmarDesign: a control that loads a UI design file from Url and shows its
// root as a child, so designs embed designs. TZelmarMask: draws its other
// children only where (or where not) its Mask child draws, through the
// stencil buffer. Main thread only.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TFreeNotificationObserver;

/* A design embeds itself, or designs nest beyond Limits().DesignMaxNestedLoads. */
ZELMAR_DECLARE_EXCEPTION(EMaximumDesignDepth, Exception)

class TZelmarDesign : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarDesign, TZelmarUserInterface)
public:
  explicit TZelmarDesign(TComponent *AOwner);
  ~TZelmarDesign() override;
  static void PublishProperties(TPropertyBuilder<TZelmarDesign> &P);

  const std::string &Url() const { return FUrl; }
  /* Frees the loaded design and loads the new one. A failure (an unreadable
     file, a root that is no UI control, recursion or nesting beyond the
     budget) leaves Url set, nothing loaded, and raises. */
  void SetUrl(const std::string &Value);
  /* The loaded root's FullSize, or the value kept for the next load. */
  bool Stretch() const;
  void SetStretch(bool Value);
  /* Stored with the component, not used otherwise. */
  std::string RevertUrl;

  /* The loaded root, nullptr when none. */
  TZelmarUserInterface *Design() const { return FDesign; }
  /* The loaded component named Name; nullptr when none. */
  TComponent *DesignedComponent(const std::string &Name) const;
  /* The same, raising EComponentNotFound when there is none (Required). */
  TComponent *DesignedComponent(const std::string &Name, bool Required) const;
  /* Loads the file again. */
  void ReloadDesign();

  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void DesignFreed(TFreeNotificationObserver *Sender);

  TZelmarUserInterface *FDesign = nullptr;
  TComponent *FDesignOwner = nullptr;
  TFreeNotificationObserver *FDesignObserver = nullptr;
  std::string FUrl;
  bool FStretchWhenEmpty = true;
};

enum TMaskRendering : Byte { mrChildrenWhereNoMask, mrChildrenWhereMask, mrChildrenIgnoreMask, mrMask };
inline constexpr const char *MaskRenderingNames[] = {"mrChildrenWhereNoMask", "mrChildrenWhereMask",
                                                     "mrChildrenIgnoreMask", "mrMask"};
constexpr TEnumTypeInfo EnumTypeInfo(TMaskRendering)
{
  return {"TMaskRendering", MaskRenderingNames};
}

class TZelmarMask : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarMask, TZelmarUserInterface)
public:
  explicit TZelmarMask(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarMask> &P);

  /* The child whose drawing is the mask (full size; put the mask shapes in it). */
  TZelmarUserInterface *Mask() const { return FMask; }
  TMaskRendering MaskRendering() const { return FMaskRendering; }
  void SetMaskRendering(TMaskRendering Value);

  void RenderChildren(const TRectangle &ViewportRect) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void RenderOthers(const TRectangle &ViewportRect);
  TZelmarUserInterface *FMask = nullptr;
  TMaskRendering FMaskRendering = mrChildrenWhereNoMask;
};

} // namespace zelmar
