#pragma once
// The hierarchy and properties panels of the run-time inspector, each built from a
// stored component design (debug_overlay_design.h).
//
// TZelmarComponentsHierarchy lists, as an indented tree of toggle buttons, the
// components under Root (or, without Root and with ListContainerControls, the
// controls of its container): UI controls with their non-visual components and
// children, a viewport's world, 3D objects with their behaviours (under a
// "Behaviors" header) and children. Internal (transient) components and the
// inspector's own panels are left out. Clicking a row selects its component
// (OnSelect). The rows are rebuilt every update, reusing their buttons.
//
// TZelmarComponentProperties lists the published properties of SelectedComponent,
// sorted by name, one row each: a checkbox for a Boolean (clicking it changes the
// component), the value as text otherwise, blue when it is not the default. The
// values refresh twice a second. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TPropInfo;
class TZelmarAbstractFont;
class TZelmarButton;
class TZelmarCheckbox;
class TZelmarEdit;
class TZelmarLabel;
class TZelmarScrollView;
class TZelmarComponentFactory;

/* Text when Font shows it within MaxWidth; otherwise its longest start of whole UTF-8
   characters followed by "..." that fits (empty when not even "..." fits). */
std::string FitTextToWidth(TZelmarAbstractFont &Font, const std::string &Text, Single MaxWidth);

class TZelmarComponentsHierarchy : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarComponentsHierarchy, TZelmarUserInterface)
public:
  explicit TZelmarComponentsHierarchy(TComponent *AOwner);
  ~TZelmarComponentsHierarchy() override;
  static void PublishProperties(TPropertyBuilder<TZelmarComponentsHierarchy> &) {}

  /* The component whose subtree is listed (free-notified). */
  TComponent *Root() const { return FRoot; }
  void SetRoot(TComponent *Value);
  /* Without Root: list the controls of the container. */
  bool ListContainerControls() const { return FListContainerControls; }
  void SetListContainerControls(bool Value);
  /* The picked component (free-notified); setting it presses exactly its rows. */
  TComponent *SelectedComponent() const { return FSelectedComponent; }
  void SetSelectedComponent(TComponent *Value);
  /* After SelectedComponent changed. */
  TNotifyEvent OnSelect;
  /* The hide button of the header. */
  TZelmarButton *HideButton() const { return FButtonHierarchyHide; }

  /* The rows now: captions (4 blanks per level), the component of each (a header
     row's is the object it belongs to), and the row buttons. Caption and suffix are
     the whole texts; a row shows them shortened with "..." where the panel is too
     narrow (RowShownText). */
  Integer RowCount() const { return FUsedRows; }
  std::string RowCaption(Integer Index) const;
  std::string RowSuffix(Integer Index) const;
  TComponent *RowComponent(Integer Index) const;
  TZelmarButton *RowButton(Integer Index) const;
  /* The caption and suffix as the row shows them. */
  std::string RowShownText(Integer Index) const;

  /* Rebuilds the rows now. */
  void Refresh();
  void Update(Single SecondsPassed, bool &HandleInput) override;
  void Resize() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  struct TRow {
    TZelmarButton *Button = nullptr;
    TZelmarLabel *Suffix = nullptr;
    TZelmarUserInterface *Lines = nullptr;
    TComponent *Component = nullptr;
    /* The whole texts, and the width they were last fitted to. */
    std::string FullCaption, FullSuffix;
    Single FittedWidth = -1;
  };
  /* Shortens the row's texts to the row width (when the texts or the width changed). */
  void FitRow(TRow &Row);
  /* The width a row's texts may take: the panel's without the scroll bar and padding. */
  Single RowTextWidth();
  void AddComponent(TComponent *C, Integer Depth);
  void AddRow(Integer Depth, const std::string &Caption, const std::string &Suffix, TComponent *C);
  void RowClick(TObject *Sender);
  void ShowEvenInternalChange(TObject *) { Refresh(); }
  /* The indent and row height the tree lines use, from the first row. */
  void MeasureRows(TZelmarUserInterface *Sender);

  TComponent *FDesignOwner = nullptr;
  TZelmarScrollView *FScrollView = nullptr;
  TZelmarUserInterface *FHierarchyRowParent = nullptr;
  TZelmarCheckbox *FCheckboxShowEvenInternal = nullptr;
  TZelmarButton *FButtonHierarchyHide = nullptr;
  TZelmarComponentFactory *FRowFactory = nullptr;
  TComponent *FRoot = nullptr;
  bool FListContainerControls = false;
  TComponent *FSelectedComponent = nullptr;
  std::vector<TRow> FRows;
  Integer FUsedRows = 0;
  Integer FPreviousDepth = 0;
};

class TZelmarComponentProperties : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarComponentProperties, TZelmarUserInterface)
public:
  /* One shown property. */
  class TPropertyDisplay : public TComponent {
  public:
    explicit TPropertyDisplay(TComponent *AOwner) : TComponent(AOwner) {}
    void Initialize(TComponent *AComponent, const TPropInfo *APropInfo, TZelmarUserInterface *ARowUi);
    /* Shows the property's current value (and whether it is the default). */
    void UpdateCurrentValue();
    const std::string &PropName() const;
    TZelmarUserInterface *RowUi() const { return FRowUi; }
    /* The value edit (nullptr for a Boolean) and the checkbox (nullptr otherwise). */
    TZelmarEdit *ValueEdit() const { return FValueEdit; }
    TZelmarCheckbox *ValueCheckbox() const { return FValueCheckbox; }

  private:
    void CheckboxChange(TObject *);
    TComponent *FComponent = nullptr;
    const TPropInfo *FPropInfo = nullptr;
    TZelmarUserInterface *FRowUi = nullptr;
    TZelmarEdit *FValueEdit = nullptr;
    TZelmarCheckbox *FValueCheckbox = nullptr;
  };

  explicit TZelmarComponentProperties(TComponent *AOwner);
  ~TZelmarComponentProperties() override;
  static void PublishProperties(TPropertyBuilder<TZelmarComponentProperties> &) {}

  TComponent *SelectedComponent() const { return FSelectedComponent; }
  void SetSelectedComponent(TComponent *Value);
  /* The header text: "Properties - Name (Class)", or "Properties" (shown cut with "..."
     when the panel is too narrow for it). */
  std::string HeaderText() const;
  TZelmarButton *HideButton() const { return FButtonPropertiesHide; }
  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
  TPropertyDisplay *Row(Integer Index) const { return FRows[static_cast<size_t>(Index)]; }

  void Update(Single SecondsPassed, bool &HandleInput) override;
  void Resize() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void Rebuild();
  void FreeRows();
  /* The header's caption: the header text, fitted left of the close button. */
  void FitHeader();

  TComponent *FDesignOwner = nullptr;
  std::string FHeaderFullText = "Properties";
  TZelmarScrollView *FScrollProperties = nullptr;
  TZelmarLabel *FLabelPropertiesHeader = nullptr;
  TZelmarUserInterface *FPropertyRowParent = nullptr;
  TZelmarButton *FButtonPropertiesHide = nullptr;
  TZelmarComponentFactory *FRowFactory = nullptr;
  TComponent *FSelectedComponent = nullptr;
  std::vector<TPropertyDisplay *> FRows;
  double FRefreshCountdown = 0;
};

} // namespace zelmar
