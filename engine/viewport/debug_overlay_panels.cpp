/*
 * Builds two inspector panels from stored JSON designs: a tree of components, and a table of one
 * component's published properties. Each constructor loads its design, looks up the named controls
 * and turns the row template into a factory that later makes the rows. The tree is walked again on
 * each Update, refilling a pool of row buttons in order and deleting the surplus, while the
 * property rows are made anew when the selection changes and after that just have their values
 * read again. Both panels register for free notifications, so that their pointers to inspected
 * components are cleared when one is destroyed. The tree lines take their indent and row height
 * from two file-wide values that are measured while the row list renders.
 */
#include "engine/viewport/debug_overlay_panels.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/published_properties.h"
#include "engine/controls/button.h"
#include "engine/controls/checkbox.h"
#include "engine/controls/edits.h"
#include "engine/controls/label.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/ui_font.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/component_json_factory.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/primitives_2d.h"
#include "engine/transform/behavior.h"
#include "engine/transform/transform.h"
#include "engine/ui/container.h"
#include "engine/viewport/debug_overlay.h"
#include "engine/viewport/debug_overlay_design.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

// Looks a control up by its design name and checks its class, so a design that no longer matches
// this code fails with an exception at load time rather than with a null pointer later.
template <class T> T *Find(TComponent *Owner, const std::string &Name)
{
  TComponent *C = FindRequiredComponent(*Owner, Name);
  auto *Result = dynamic_cast<T *>(C);
  if (Result == nullptr)
    throw EInternalError("Inspector design: " + Name + " is a " + C->ClassName());
  return Result;
}

/* Loads Design with a new design owner (owned by Parent) and inserts its root. */
TZelmarUserInterface *LoadDesign(TZelmarUserInterface *Parent, const char *Design, TComponent *&DesignOwner)
{
  // Belonging to Parent, the design owner is freed with the panel. The constructors do their name
  // lookups through it, so DesignOwner has to be set before the first Find.
  DesignOwner = new TComponent(Parent);
  auto *Root = dynamic_cast<TZelmarUserInterface *>(ComponentLoadFromString(Design, DesignOwner));
  if (Root == nullptr)
    throw EInternalError("Inspector design: the root is not a UI control");
  Parent->InsertFront(Root);
  return Root;
}

/* A row template becomes a factory (owned by Owner) and leaves the design. */
TZelmarComponentFactory *MakeRowFactory(TComponent *Owner, TZelmarUserInterface *Template)
{
  // The factory must take in the template before the template is deleted. The caller's Template
  // pointer is dead after this call.
  auto *Factory = new TZelmarComponentFactory(Owner);
  Factory->LoadFromComponent(Template);
  delete Template;
  return Factory;
}

// The indent of one level (four blanks in the rows' font) and the height of a row,
// shared by the tree lines of every row; measured when the row list renders.
Single GLevelIndent = 0, GRowHeight = 0;

/* The tree lines left of a row's caption: a vertical line through each level above
   the row's, and an elbow into the row at its own level. */
class THierarchyRowLevelDisplay : public TZelmarUserInterface {
public:
  explicit THierarchyRowLevelDisplay(TComponent *AOwner) : TZelmarUserInterface(AOwner)
  {
    // The lines lie on top of the row button, which still has to receive the clicks.
    SetCapturesEvents(false);
  }
  // The depths of this row and of the row above it. AddRow sets both and then reports the size
  // change itself, since these are plain fields.
  Integer Level = 0, PreviousLevel = 0;
  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override
  {
    TZelmarUserInterface::ComputePreferredSize(PreferredWidth, PreferredHeight);
    // The control is as wide as the row's indent: level 3 with an indent of 16 gives 48, and a
    // top-level row gives 0.
    PreferredWidth = Single(Level) * GLevelIndent;
    PreferredHeight = GRowHeight;
  }
  void Render() override
  {
    TZelmarUserInterface::Render();
    // A top-level row has no lines, and before the first MeasureRows there is no indent to place
    // them by.
    if (Level == 0 || GLevelIndent <= 0)
      return;
    const TFloatRectangle R = RenderRect();
    const TVector4 Gray(0.5f, 0.5f, 0.5f, 1);
    // Y grows upwards here. With Level 2 under a row of level 1, column 0 gets a vertical line
    // that starts half a row higher, closing the gap below the elbow of the row above. Column 1
    // gets the elbow and starts at this row's own top, because the row above has no line in that
    // column.
    for (Integer I = 0; I < Level; ++I) {
      const Single Left = R.Left + Single(I) * GLevelIndent, Top = R.Bottom + R.Height;
      const Single CenterX = Left + GLevelIndent / 2, CenterY = R.Bottom + R.Height / 2;
      // Lines from the row above reach up to its middle.
      const Single TopEnd = I < PreviousLevel ? Top + GRowHeight * 0.5f : Top;
      if (I == Level - 1) {
        const TVector2 Points[3] = {{CenterX, TopEnd}, {CenterX, CenterY}, {Left + GLevelIndent, CenterY}};
        DrawPrimitive2D(pmLineStrip, Points, Gray);
      } else {
        const TVector2 Points[2] = {{CenterX, TopEnd}, {CenterX, R.Bottom}};
        DrawPrimitive2D(pmLines, Points, Gray);
      }
    }
  }
};

// Decides whether a component gets a row; the callers skip a hidden one together with its whole
// subtree. Leaving out the hierarchy panel also keeps the walk finite, as a listed row button
// would itself need a row. C must not be null.
bool HierarchyVisible(const TComponent *C)
{
  return dynamic_cast<const TZelmarInspector *>(C) == nullptr &&
         dynamic_cast<const TZelmarComponentProperties *>(C) == nullptr &&
         dynamic_cast<const TZelmarComponentsHierarchy *>(C) == nullptr &&
         !C->ComponentStyle().Contains(csTransient);
}

} // namespace

// Cuts by binary search over the number of characters kept, which relies on a longer text never
// being narrower. With 10 units per character and MaxWidth 50, "Button" (60) is too wide; the
// search tries 3 characters (60 with the dots, too wide), then 1 (40) and 2 (50), and returns
// "Bu...".
std::string FitTextToWidth(TZelmarAbstractFont &Font, const std::string &Text, Single MaxWidth)
{
  if (Text.empty() || Font.TextWidth(Text) <= MaxWidth)
    return Text;
  const std::string Dots = "...";
  if (Font.TextWidth(Dots) > MaxWidth)
    return std::string();
  // Starts[K]: the byte length of the first K characters (a character begins at every
  // byte that is not a UTF-8 continuation byte).
  std::vector<size_t> Starts;
  for (size_t I = 0; I < Text.size(); ++I)
    if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80)
      Starts.push_back(I);
  // The most characters that fit before the dots (the whole text does not fit).
  size_t Low = 0, High = Starts.size() - 1;
  while (Low < High) {
    // Rounded up, so that Low = Middle makes progress when High is Low + 1; rounded down, the loop
    // would never end there. If Low stays 0 the result is the dots alone, which are already known
    // to fit.
    const size_t Middle = (Low + High + 1) / 2;
    if (Font.TextWidth(Text.substr(0, Starts[Middle]) + Dots) <= MaxWidth)
      Low = Middle;
    else
      High = Middle - 1;
  }
  return Text.substr(0, Starts[Low]) + Dots;
}

// TZelmarComponentsHierarchy ----------------------------------------------------------------

TZelmarComponentsHierarchy::TZelmarComponentsHierarchy(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  LoadDesign(this, InspectorHierarchyDesign(), FDesignOwner);
  FHierarchyRowParent = Find<TZelmarUserInterface>(FDesignOwner, "HierarchyRowParent");
  FScrollView = Find<TZelmarScrollView>(FDesignOwner, "ScrollView3");
  FCheckboxShowEvenInternal = Find<TZelmarCheckbox>(FDesignOwner, "CheckboxShowEvenInternal");
  FButtonHierarchyHide = Find<TZelmarButton>(FDesignOwner, "ButtonHierarchyHide");
  // The result is not needed: the call checks that the design has this control.
  Find<TZelmarUserInterface>(FDesignOwner, "HierarchyBottomControls");
  FCheckboxShowEvenInternal->OnChange =
      TNotifyEvent::Method<&TZelmarComponentsHierarchy::ShowEvenInternalChange>(this);
  FRowFactory = MakeRowFactory(this, Find<TZelmarButton>(FDesignOwner, "HierarchyRowTemplate"));
  FHierarchyRowParent->OnRender = TUiNotifyEvent::Method<&TZelmarComponentsHierarchy::MeasureRows>(this);
}

// The rows come from one template and get the same font size, so the first one stands for all.
// Without rows the last measurements stay in force.
void TZelmarComponentsHierarchy::MeasureRows(TZelmarUserInterface *)
{
  if (FUsedRows == 0)
    return;
  TZelmarButton *First = FRows[0].Button;
  GLevelIndent = First->Font()->TextWidth("    ");
  GRowHeight = First->EffectiveHeight() * First->UIScale();
}

TZelmarComponentsHierarchy::~TZelmarComponentsHierarchy() = default;

// Lists the new tree at once rather than at the next Update. The selection is kept, even if the
// new tree does not contain it.
void TZelmarComponentsHierarchy::SetRoot(TComponent *Value)
{
  if (FRoot == Value)
    return;
  // Free notifications are never withdrawn here: rows may list the same components.
  FRoot = Value;
  if (FRoot != nullptr)
    FRoot->FreeNotification(this);
  Refresh();
}

void TZelmarComponentsHierarchy::SetListContainerControls(bool Value)
{
  if (FListContainerControls == Value)
    return;
  FListContainerControls = Value;
  // With a Root set, Refresh does not look at this flag, so the rows would come out the same.
  if (FRoot == nullptr)
    Refresh();
}

void TZelmarComponentsHierarchy::SetSelectedComponent(TComponent *Value)
{
  if (FSelectedComponent == Value)
    return;
  FSelectedComponent = Value;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->FreeNotification(this);
  // Shows the new selection right away, without waiting for the next Refresh.
  for (Integer I = 0; I < FUsedRows; ++I)
    FRows[static_cast<size_t>(I)].Button->SetPressed(FRows[static_cast<size_t>(I)].Component == Value);
  // Called last, so that a handler already sees the new selection and the updated rows. Selecting
  // the same component again does not get here.
  if (OnSelect)
    OnSelect(this);
}

void TZelmarComponentsHierarchy::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarUserInterface::Notification(AComponent, Operation);
  // The rows themselves stay until the next Refresh; what matters now is that no pointer to the
  // dying component survives.
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // Freed rows must not point at the component anymore.
  for (TRow &Row : FRows)
    if (Row.Component == AComponent)
      Row.Component = nullptr;
  if (AComponent == FRoot)
    FRoot = nullptr;
  // The field is cleared directly and before the call, so a handler of OnSelect reads a null
  // selection and not the component that is being destroyed.
  if (AComponent == FSelectedComponent) {
    FSelectedComponent = nullptr;
    if (OnSelect)
      OnSelect(this);
  }
}

// Index must lie in 0 .. RowCount() - 1 here and in the other row getters; none of them checks it.
std::string TZelmarComponentsHierarchy::RowCaption(Integer Index) const
{
  return FRows[static_cast<size_t>(Index)].FullCaption;
}

std::string TZelmarComponentsHierarchy::RowSuffix(Integer Index) const
{
  return FRows[static_cast<size_t>(Index)].FullSuffix;
}

std::string TZelmarComponentsHierarchy::RowShownText(Integer Index) const
{
  const TRow &Row = FRows[static_cast<size_t>(Index)];
  return Row.Button->Caption() + Row.Suffix->Caption();
}

Single TZelmarComponentsHierarchy::RowTextWidth()
{
  const Single ScrollBar = FScrollView != nullptr ? FScrollView->EffectiveScrollBarWidth() : 0;
  // Counts the padding on both sides, taken from the first row. A panel of 300 with a scroll bar
  // of 20 and a padding of 5 leaves 270 for the texts. A panel narrower than that overhead gives
  // 0, never a negative width.
  const Single Padding = FRows.empty() ? 0 : 2 * FRows.front().Button->PaddingHorizontal();
  return std::max(0.0f, EffectiveWidthWithoutBorder() - ScrollBar - Padding);
}

// Shares the width between name and class name. Take 10 units per character, the name "Box" and
// the suffix " (TZelmarBox)" (130): at width 200 both fit whole. At 150, the name and a blank use
// 40, and the suffix is cut to the remaining 110 as " (TZelma...". At 60 only 20 remain, too
// little for the dots, so the button shows "Box..." and the suffix is empty.
void TZelmarComponentsHierarchy::FitRow(TRow &Row)
{
  const Single Width = RowTextWidth();
  // RowTextWidth is never negative, so the -1 that AddRow stores for changed texts always differs
  // and forces a new fit.
  if (Row.FittedWidth == Width)
    return;
  Row.FittedWidth = Width;
  TZelmarAbstractFont *CaptionFont = Row.Button->Font();
  TZelmarAbstractFont *SuffixFont = Row.Suffix->Font();
  if (CaptionFont == nullptr || SuffixFont == nullptr)
    return;
  // The name first; the class name gets what is left after it (nothing when the name
  // itself had to be shortened).
  std::string Shown = FitTextToWidth(*CaptionFont, Row.FullCaption, Width);
  const bool NameIsEmpty = Row.FullCaption.find_first_not_of(' ') == std::string::npos;
  // A name is followed by a blank's width before the suffix. For a component without a name the
  // caption is just the indent, and the suffix starts right after it.
  Single CaptionWidth = CaptionFont->TextWidth(NameIsEmpty ? Shown : Shown + " ");
  const std::string ShownSuffix = Shown == Row.FullCaption
                                      ? FitTextToWidth(*SuffixFont, Row.FullSuffix, Width - CaptionWidth)
                                      : std::string();
  if (Shown == Row.FullCaption && ShownSuffix.empty() && !Row.FullSuffix.empty()) {
    // The whole name fits, but not even "..." of the class name after it: the name is
    // shortened instead, so that a cut row always ends with "...".
    Shown = FitTextToWidth(*CaptionFont, Row.FullCaption + Row.FullSuffix, Width);
    CaptionWidth = CaptionFont->TextWidth(Shown + " ");
  }
  // Refresh runs on each update, so the captions are set only when they really differ.
  if (Row.Button->Caption() != Shown)
    Row.Button->SetCaption(Shown);
  if (Row.Suffix->Caption() != ShownSuffix)
    Row.Suffix->SetCaption(ShownSuffix);
  // The suffix is placed from the button's edge, while the caption starts after the padding, so
  // the padding is added to the caption's width.
  Row.Suffix->AnchorHorizontal(hpLeft, hpLeft, CaptionWidth + Row.Button->PaddingHorizontal());
}

// Null for a row whose component was freed after the last Refresh.
TComponent *TZelmarComponentsHierarchy::RowComponent(Integer Index) const
{
  return FRows[static_cast<size_t>(Index)].Component;
}

TZelmarButton *TZelmarComponentsHierarchy::RowButton(Integer Index) const
{
  return FRows[static_cast<size_t>(Index)].Button;
}

// Fills the next row of the pool and makes a new one only when the pool is used up. Rows are
// appended here and removed from the back in Refresh, so their order in the parent stays the order
// of FRows.
void TZelmarComponentsHierarchy::AddRow(Integer Depth, const std::string &Caption, const std::string &Suffix,
                                        TComponent *C)
{
  if (static_cast<size_t>(FUsedRows) == FRows.size()) {
    TRow Row;
    Row.Button = dynamic_cast<TZelmarButton *>(FRowFactory->ComponentLoad(this));
    if (Row.Button == nullptr)
      throw EInternalError("Inspector design: the hierarchy row is not a button");
    Row.Button->OnClick = TNotifyEvent::Method<&TZelmarComponentsHierarchy::RowClick>(this);
    Row.Button->SetCulling(true);
    Row.Button->SetWidth(EffectiveWidthWithoutBorder());
    FHierarchyRowParent->InsertFront(Row.Button);
    // The label and the lines belong to the button, so deleting the button frees the whole row.
    Row.Suffix = new TZelmarLabel(Row.Button);
    Row.Suffix->SetColor(TVector4(0.6f, 0.6f, 0.6f, 1));
    Row.Suffix->AnchorVertical(vpMiddle, vpMiddle, 0);
    Row.Button->InsertFront(Row.Suffix);
    Row.Lines = new THierarchyRowLevelDisplay(Row.Button);
    Row.Button->InsertFront(Row.Lines);
    UseFallbackThemeAndFont(Row.Button);
    // The smaller size of the inspector's other rows: whole names at 800 x 600.
    Row.Button->SetFontSize(15);
    Row.Suffix->SetFontSize(15);
    FRows.push_back(Row);
  }
  // Taken after the push_back above, which may move the elements of FRows. For the same reason no
  // reference to a row may be held across a call of AddRow.
  TRow &Row = FRows[static_cast<size_t>(FUsedRows)];
  // Depth 2 puts 8 blanks before the name. MeasureRows measures the same four blanks per level;
  // change both together, or the lines no longer meet the captions.
  const std::string Text = std::string(static_cast<size_t>(4 * Depth), ' ') + Caption;
  if (Row.FullCaption != Text || Row.FullSuffix != Suffix) {
    Row.FullCaption = Text;
    Row.FullSuffix = Suffix;
    Row.FittedWidth = -1;
  }
  FitRow(Row);
  // Registers for the free notification when the row gets another component, not again on each
  // update.
  if (Row.Component != C) {
    Row.Component = C;
    if (C != nullptr)
      C->FreeNotification(this);
  }
  // Header rows carry the component they belong to but have an empty suffix. That keeps them
  // released when this component is the selected one.
  Row.Button->SetPressed(C != nullptr && C == FSelectedComponent && Suffix.size() > 0);
  auto *Lines = static_cast<THierarchyRowLevelDisplay *>(Row.Lines);
  if (Lines->Level != Depth || Lines->PreviousLevel != FPreviousDepth) {
    Lines->Level = Depth;
    Lines->PreviousLevel = FPreviousDepth;
    // The preferred width depends on Level, so the layout has to be told that it changed.
    Lines->VisibleChange({chRectangle});
  }
  // Stored after the lines above have used the old value, which is the depth of the row before
  // this one.
  FPreviousDepth = Depth;
  ++FUsedRows;
}

// Walks depth first, a component before its parts. A transform "Box" at depth 0 with a behavior
// "Spin" and a child "Lid" gives Box at 0, "Behaviors" at 1, Spin at 2 and Lid at 1, if it has no
// non-visual components to list.
void TZelmarComponentsHierarchy::AddComponent(TComponent *C, Integer Depth)
{
  const std::string Suffix = " (" + C->ClassName() + ")";
  const auto AddNonVisual = [&](TZelmarComponent *Z) {
    bool Header = false;
    for (Integer I = 0; I < Z->NonVisualComponentsCount(); ++I) {
      TComponent *N = Z->GetNonVisualComponent(I);
      if (!HierarchyVisible(N))
        continue;
      // The header waits for the first visible entry, so a component whose non-visual parts are
      // all hidden gets no empty header.
      if (!Header) {
        AddRow(Depth + 1, "Non-Visual Components", "", Z);
        Header = true;
      }
      AddComponent(N, Depth + 2);
    }
  };
  if (auto *Control = dynamic_cast<TZelmarUserInterface *>(C)) {
    AddRow(Depth, C->Name(), Suffix, C);
    AddNonVisual(Control);
    for (Integer I = 0; I < Control->ControlsCount(); ++I)
      if (HierarchyVisible(Control->Controls(I)))
        AddComponent(Control->Controls(I), Depth + 1);
    // The world of a viewport is not one of its child controls, so it is added separately, at the
    // same depth as they are.
    if (auto *V = dynamic_cast<TZelmarViewport *>(Control))
      if (HierarchyVisible(V->Items()))
        AddComponent(V->Items(), Depth + 1);
  } else if (auto *T = dynamic_cast<TZelmarTransform *>(C)) {
    AddRow(Depth, C->Name(), Suffix, C);
    AddNonVisual(T);
    bool Header = false;
    for (Integer I = 0; I < T->BehaviorsCount(); ++I) {
      TZelmarBehavior *B = T->Behaviors(I);
      if (!HierarchyVisible(B))
        continue;
      if (!Header) {
        AddRow(Depth + 1, "Behaviors", "", T);
        Header = true;
      }
      AddComponent(B, Depth + 2);
    }
    for (Integer I = 0; I < T->Count(); ++I)
      if (HierarchyVisible(T->Items(I)))
        AddComponent(T->Items(I), Depth + 1);
  } else {
    // Anything that is neither a control nor a transform, such as a behavior, gets its own row and
    // those of its non-visual components.
    AddRow(Depth, C->Name(), Suffix, C);
    if (auto *Z = dynamic_cast<TZelmarComponent *>(C))
      AddNonVisual(Z);
  }
}

void TZelmarComponentsHierarchy::Refresh()
{
  // Starts refilling the pool from its first row. The existing rows are not cleared, since AddRow
  // compares each with its new content and changes just what differs.
  FUsedRows = 0;
  FPreviousDepth = 0;
  if (FRoot != nullptr) {
    // A hidden root gives an empty list; the container's controls are not used in its place.
    if (HierarchyVisible(FRoot))
      AddComponent(FRoot, 0);
  } else if (FListContainerControls && Container() != nullptr) {
    const TInternalChildrenControls &Controls = Container()->Controls();
    for (Integer I = 0; I < Controls.Count(); ++I)
      if (HierarchyVisible(Controls[I]))
        AddComponent(Controls[I], 0);
  }
  // Drops the rows this walk did not need: after 12 rows and then 9, the last three go. Each
  // leaves FRows before its button is deleted, so the list never holds a dead button.
  while (FRows.size() > static_cast<size_t>(FUsedRows)) {
    TRow Row = FRows.back();
    FRows.pop_back();
    delete Row.Button;
  }
}

void TZelmarComponentsHierarchy::RowClick(TObject *Sender)
{
  for (Integer I = 0; I < FUsedRows; ++I)
    if (FRows[static_cast<size_t>(I)].Button == Sender) {
      TComponent *C = FRows[static_cast<size_t>(I)].Component;
      // Clicking a toggle button flips it: the selection decides what is pressed.
      SetSelectedComponent(C);
      // Clicking the row that is already selected releases its button, and SetSelectedComponent
      // then returns early without touching it. This presses it again, so a second click does not
      // deselect.
      FRows[static_cast<size_t>(I)].Button->SetPressed(C == FSelectedComponent);
      return;
    }
}

void TZelmarComponentsHierarchy::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  // Walking the tree anew picks up renamed, added and moved components without any change events.
  Refresh();
}

void TZelmarComponentsHierarchy::Resize()
{
  TZelmarUserInterface::Resize();
  // The texts need no work here: the next Refresh finds another row width and fits them again.
  for (TRow &Row : FRows)
    Row.Button->SetWidth(EffectiveWidthWithoutBorder());
}

// TZelmarComponentProperties -------------------------------------------------------------------

void TZelmarComponentProperties::TPropertyDisplay::Initialize(TComponent *AComponent,
                                                              const TPropInfo *APropInfo,
                                                              TZelmarUserInterface *ARowUi)
{
  // The row UI must have been loaded with this object as its owner, because the names are looked
  // up in it. The row arrives with both an edit and a checkbox; the one that does not suit the
  // property's type is deleted and its pointer stays null.
  FComponent = AComponent;
  FPropInfo = APropInfo;
  FRowUi = ARowUi;
  UseFallbackThemeAndFont(FRowUi);
  // The smaller size of the inspector's other rows, and a wider name column: whole
  // names in a panel of 300.
  auto *NameLabel = Find<TZelmarLabel>(this, "PropName");
  NameLabel->SetFontSize(15);
  NameLabel->SetCaption(APropInfo->Name);
  if (PropertyType(APropInfo) == ptBoolean) {
    FValueCheckbox = Find<TZelmarCheckbox>(this, "PropValueCheckbox");
    Find<TZelmarUserInterface>(this, "PropValueCheckboxParent")->SetWidthFraction(0.45f);
    FValueCheckbox->OnChange = TNotifyEvent::Method<&TPropertyDisplay::CheckboxChange>(this);
    delete Find<TZelmarEdit>(this, "PropValue");
  } else {
    FValueEdit = Find<TZelmarEdit>(this, "PropValue");
    FValueEdit->SetFontSize(15);
    FValueEdit->SetWidthFraction(0.45f);
    delete Find<TZelmarUserInterface>(this, "PropValueCheckboxParent");
  }
  UpdateCurrentValue();
}

const std::string &TZelmarComponentProperties::TPropertyDisplay::PropName() const
{
  return FPropInfo->Name;
}

// Reads the property back after writing, so the box shows what the component really holds, in the
// colour that fits it. Nothing here writes an edit's text back to the component.
void TZelmarComponentProperties::TPropertyDisplay::CheckboxChange(TObject *)
{
  PropertySetBoolean(FComponent, FPropInfo, FValueCheckbox->Checked());
  UpdateCurrentValue();
}

void TZelmarComponentProperties::TPropertyDisplay::UpdateCurrentValue()
{
  const bool IsDefault = PropertyValueIsDefault(FComponent, FPropInfo, true);
  // The checkbox pointer tells the two kinds of row apart, as Initialize sets it for Booleans
  // alone.
  if (FValueCheckbox != nullptr) {
    FValueCheckbox->SetChecked(PropertyGetBoolean(FComponent, FPropInfo));
    FValueCheckbox->SetTextColor(IsDefault ? TVector4(0, 0, 0, 1) : TVector4(0, 0, 1, 1));
    return;
  }
  std::string Name, Value;
  // On failure the row keeps its last text and colours. Rebuild made rows just for properties that
  // could be read, hence the warning.
  if (!PropertyGet(FComponent, FPropInfo, Name, Value)) {
    WriteWarningUncategorized("Cannot read property name/value, but it was possible to read it earlier");
    return;
  }
  if (FValueEdit->Text() != Value)
    FValueEdit->SetText(Value);
  FValueEdit->SetFocusedColor(IsDefault ? TVector4(0, 0, 0, 1) : TVector4(0, 0, 1, 1));
  FValueEdit->SetUnfocusedColor(IsDefault ? TVector4(0.25f, 0.25f, 0.25f, 1) : TVector4(0.25f, 0.25f, 1, 1));
}

TZelmarComponentProperties::TZelmarComponentProperties(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  LoadDesign(this, InspectorPropertiesDesign(), FDesignOwner);
  FScrollProperties = Find<TZelmarScrollView>(FDesignOwner, "ScrollProperties");
  FLabelPropertiesHeader = Find<TZelmarLabel>(FDesignOwner, "LabelPropertiesHeader");
  FPropertyRowParent = Find<TZelmarUserInterface>(FDesignOwner, "PropertyRowParent");
  FButtonPropertiesHide = Find<TZelmarButton>(FDesignOwner, "ButtonPropertiesHide");
  FRowFactory = MakeRowFactory(this, Find<TZelmarUserInterface>(FDesignOwner, "PropertyRowTemplate"));
}

TZelmarComponentProperties::~TZelmarComponentProperties()
{
  // Withdraws the free notification and frees the rows while the design's controls still exist.
  // The setter uses the header and the scroll view, which the base destructor frees along with the
  // design owner.
  SetSelectedComponent(nullptr);
}

std::string TZelmarComponentProperties::HeaderText() const
{
  return FHeaderFullText;
}

void TZelmarComponentProperties::FreeRows()
{
  // The list is emptied before the first row is deleted, so FRows never holds a freed row.
  std::vector<TPropertyDisplay *> Rows;
  Rows.swap(FRows);
  for (TPropertyDisplay *Row : Rows)
    delete Row; // frees its row UI, which it owns
}

void TZelmarComponentProperties::SetSelectedComponent(TComponent *Value)
{
  if (FSelectedComponent == Value)
    return;
  // This panel registers with the selected component alone, so the old registration can be
  // withdrawn here.
  if (FSelectedComponent != nullptr)
    FSelectedComponent->RemoveFreeNotification(this);
  FSelectedComponent = Value;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->FreeNotification(this);
  FHeaderFullText =
      Value != nullptr ? "Properties - " + Value->Name() + " (" + Value->ClassName() + ")" : "Properties";
  FitHeader();
  // The scroll position of the previous component means nothing for the new list.
  FScrollProperties->SetScroll(TZelmarScrollView::ScrollMin());
  Rebuild();
}

void TZelmarComponentProperties::Rebuild()
{
  FreeRows();
  if (FSelectedComponent == nullptr)
    return;
  const bool SubComponent = FSelectedComponent->ComponentStyle().Contains(csSubComponent);
  // The rows keep the TPropInfo pointers after this local list is gone, so the objects they point
  // to must outlive it.
  const TPropInfoList Properties(FSelectedComponent, AllKindsExceptMethods());
  std::vector<const TPropInfo *> Sorted(Properties.begin(), Properties.end());
  // Compares byte by byte, so capitals come first: "Width" stands before "height". Equal names
  // keep the order of the property list.
  std::stable_sort(Sorted.begin(), Sorted.end(),
                   [](const TPropInfo *A, const TPropInfo *B) { return A->Name < B->Name; });
  for (const TPropInfo *P : Sorted) {
    if (SubComponent && P->Name == "Name")
      continue;
    std::string Name, Value;
    if (!PropertyGet(FSelectedComponent, P, Name, Value))
      continue;
    // Each row UI is loaded with its own display as owner. The same design names can then repeat
    // from row to row, and deleting the display frees its controls.
    auto *Display = new TPropertyDisplay(this);
    auto *RowUi = dynamic_cast<TZelmarUserInterface *>(FRowFactory->ComponentLoad(Display));
    if (RowUi == nullptr)
      throw EInternalError("Inspector design: the property row is not a UI control");
    RowUi->SetCulling(true);
    RowUi->SetWidth(EffectiveWidthWithoutBorder());
    Display->Initialize(FSelectedComponent, P, RowUi);
    FRows.push_back(Display);
    FPropertyRowParent->InsertFront(RowUi);
  }
}

void TZelmarComponentProperties::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarUserInterface::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FSelectedComponent) {
    // SetSelectedComponent is not used here, as it would call back into the component that is
    // being destroyed.
    FSelectedComponent = nullptr;
    // The rows read the component being freed: drop them without reading.
    FreeRows();
    FHeaderFullText = "Properties";
    FitHeader();
  }
}

void TZelmarComponentProperties::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  // Starts at 0, so the first update with time passed refreshes at once. Later the time over the
  // limit is not carried on: with steps of 0.2, 0.5 falls to 0.3, 0.1 and -0.1, and the values are
  // read again after 0.6 seconds.
  FRefreshCountdown -= SecondsPassed;
  if (FRefreshCountdown < 0) {
    for (TPropertyDisplay *Row : FRows)
      Row->UpdateCurrentValue();
    FRefreshCountdown = 0.5;
  }
}

void TZelmarComponentProperties::FitHeader()
{
  // The title never runs under the close button: cut with "..." to the room left of it.
  TZelmarAbstractFont *Font = FLabelPropertiesHeader->Font();
  std::string Caption = FHeaderFullText;
  if (Font != nullptr && FButtonPropertiesHide != nullptr) {
    // With a panel of 300, a button of 30 and a label border of 10, the title gets 255, the last 5
    // being a gap before the button. While the label has no font, the text is set uncut.
    const Single Room = EffectiveWidthWithoutBorder() - FButtonPropertiesHide->EffectiveWidth() -
                        FLabelPropertiesHeader->Border().TotalWidth() - 5;
    Caption = FitTextToWidth(*Font, FHeaderFullText, std::max(0.0f, Room));
  }
  if (FLabelPropertiesHeader->Caption() != Caption)
    FLabelPropertiesHeader->SetCaption(Caption);
}

void TZelmarComponentProperties::Resize()
{
  TZelmarUserInterface::Resize();
  // The room for the title depends on the panel's width, so it is fitted again before the rows are
  // widened.
  FitHeader();
  for (Integer I = 0; I < FPropertyRowParent->ControlsCount(); ++I)
    FPropertyRowParent->Controls(I)->SetWidth(EffectiveWidthWithoutBorder());
}

} // namespace zelmar
