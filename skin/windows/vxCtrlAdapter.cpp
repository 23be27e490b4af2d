/*
 * Finds and tracks the controls of a skinned form that take their look from outside. A windowed
 * control whose class name a ThirdParty list of the skin manager names gets a TvxAdapterItem,
 * which attaches the window adapter that ThirdPartyKindOf chooses; a speed button gets a
 * TvxGraphItem with a speed-button handler. AddAllItems walks owned components and child controls
 * and asks IsControlSupported; AddNewItem and AddGraphControl then consult the provider's
 * OnSkinItem, create or reuse the item, and drop a fresh item that got no adapter. Plain labels
 * are only recoloured. ControlGone flags the items of a vanishing control as dead, and CleanItems
 * later drops them.
 */
#include "skin/windows/vxCtrlAdapter.h"

#include <algorithm>

#include "gui/Buttons.h"
#include "gui/StdCtrls.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBtnWnd.h"
#include "skin/windows/vxComboBoxWnd.h"
#include "skin/windows/vxEditWnd.h"
#include "skin/windows/vxGridWnd.h"
#include "skin/windows/vxListViewWnd.h"
#include "skin/windows/vxPanelWnd.h"
#include "skin/windows/vxSpeedButton.h"
#include "skin/windows/vxSpinWnd.h"
#include "skin/windows/vxStatusBarWnd.h"
#include "skin/windows/vxTabWnd.h"
#include "skin/windows/vxToolBarWnd.h"

namespace {

// The walk runs; a walk started meanwhile does nothing.
bool walking = false;

// The control skins itself: its window answers skin command 7 (low byte not 0).
bool SkinsItself(TControl* control) { return (SendSkinCommandToControl(control, cmdIsSkinned, 0) & 0xFF) != 0; }

// A label of the class library, not one of the package's own (which keep their colours).
bool PlainLabel(const TComponent* component)
{
    return dynamic_cast<const TLabel*>(component) && !component->InheritsFrom("TsCustomLabel");
}

// Creates a window adapter of type T on the control's window, bound to the item's own skin link
// and that link's manager. An empty section picks the kind's default, so a grid whose OnSkinItem
// left the section empty gets "EDIT".
template <class T, class D>
T* Adapt(TWinControl* control, D* item, const std::string& section, const char* defaultSection)
{
    TsCommonData* link = item->SkinData.get();
    return CreateAdapter<T>(control->Handle(), link, link->GetSkinManager(), section.empty() ? defaultSection : section,
                            true);
}

} // namespace

// Scans the lists in kind order, and each list's lines in order, so the lowest kind that names the
// class wins. For example, with "TMyGrid" in lists 5 and 7 the result is 5. Matching uses plain
// string equality of whole lines.
int ThirdPartyKindOf(const TsSkinManager& manager, const std::string& className)
{
    for (int kind = 0; kind < ThirdPartyList::KindCount; ++kind) {
        const TStringList& lines = manager.ThirdLists(kind);
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i] == className) return kind;
    }
    // No list names the class. DoHook's switch sends this to its default branch, and
    // IsControlSupported treats it as unlisted.
    return -1;
}

// ---- TvxAdapterItem

TvxAdapterItem::TvxAdapterItem(TvxCtrlAdapter* adapter)
    : SkinData(std::make_unique<TsCommonData>(this, true)), Adapter(adapter)
{
    SkinData->COC = AdapterItemKind;
}

TvxAdapterItem::~TvxAdapterItem()
{
    // The window adapter was created with this item's link, so the adapter is freed before the
    // link is reset.
    FreeWindowAdapter();
    SkinData.reset();
}

void TvxAdapterItem::FreeWindowAdapter()
{
    // Deleting a null pointer does nothing, so this also works when no adapter was attached. The
    // pointer is cleared so that CleanItems and BroadcastMessage see no adapter.
    delete ScrollWnd;
    ScrollWnd = nullptr;
}

void TvxAdapterItem::DoHook(TWinControl* control)
{
    // The same checks guard the re-hook from AddNewItem. Any failure leaves ScrollWnd empty, and
    // AddNewItem then drops a fresh item.
    if (control->Tag() == OwnWindowTag || !control->HandleAllocated() || !control->Parent() || SkinsItself(control))
        return;
    // Ctrl and the link's owners are set before the manager check, so the item is bound to its
    // control even when no adapter results.
    Ctrl = control;
    SkinData->FOwnerControl = control;
    SkinData->FOwnerObject = control;
    const TsSkinManager* manager = SkinData->GetSkinManager();
    if (!manager) return;
    const std::string section = SkinData->SkinSection();
    // The kind decides the adapter class and its default section. Kind 17 and -1 reach the default
    // branch and attach nothing.
    switch (ThirdPartyKindOf(*manager, control->ClassName())) {
    case 0:
        ScrollWnd = Adapt<TvxEditWnd>(control, this, section, "EDIT");
        break;
    case 1:
        ScrollWnd = Adapt<TvxBtnWnd>(control, this, section, "BUTTON");
        break;
    case 2:
        ScrollWnd = Adapt<TvxBitBtnWnd>(control, this, section, "BUTTON");
        break;
    case 3:
        ScrollWnd = Adapt<TvxCheckBoxWnd>(control, this, section, "CHECKBOX");
        break;
    case 4:
        ScrollWnd = Adapt<TvxComboBoxWnd>(control, this, section, "EDIT");
        break;
    case 6:
        ScrollWnd = Adapt<TvxGroupBoxWnd>(control, this, section, "GROUPBOX");
        break;
    case 10:
        ScrollWnd = Adapt<TvxWWComboBoxWnd>(control, this, section, "EDIT");
        break;
    case 5:
        ScrollWnd = Adapt<TvxGridWnd>(control, this, section, "EDIT");
        break;
    case 7:
        ScrollWnd = Adapt<TvxListViewWnd>(control, this, section, "EDIT");
        break;
    case 8: // the panel takes its section from its bevels when the item names none
        ScrollWnd = Adapt<TvxPanelWnd>(control, this, section, "");
        break;
    case 9:
        ScrollWnd = Adapt<TvxTreeViewWnd>(control, this, section, "EDIT");
        break;
    case 11:
        ScrollWnd = Adapt<TvxGridEhWnd>(control, this, section, "EDIT");
        break;
    case 12:
        ScrollWnd = Adapt<TvxVirtualTreeViewWnd>(control, this, section, "EDIT");
        break;
    case 13:
        ScrollWnd = Adapt<TvxPageControlWnd>(control, this, section, "PAGECONTROL");
        break;
    case 14:
        ScrollWnd = Adapt<TvxTabControlWnd>(control, this, section, "PAGECONTROL");
        break;
    case 15: // only a tool bar of the class library gets one
        ScrollWnd = Adapt<TvxToolBarVCLWnd>(control, this, section, "");
        break;
    case 16:
        ScrollWnd = Adapt<TvxStatusBarWnd>(control, this, section, "STATUSBAR");
        break;
    default: // 17 speed buttons (they have no window) and -1 none
        break;
    }
}

// ---- TvxGraphItem

TvxGraphItem::TvxGraphItem(TvxCtrlAdapter* adapter)
    : SkinData(std::make_unique<TsCommonData>(this, true)), Adapter(adapter)
{
    SkinData->COC = AdapterItemKind;
}

TvxGraphItem::~TvxGraphItem()
{
    // As with the windowed item, the handler was given this link, so the handler is freed before
    // the link.
    FreeHandler();
    SkinData.reset();
}

void TvxGraphItem::FreeHandler()
{
    delete Handler;
    Handler = nullptr;
}

void TvxGraphItem::DoHook(TSpeedButton* button)
{
    // Only the -98 tag is checked here. AddGraphControl has already checked the parent and the
    // skin reply before calling.
    if (button->Tag() == OwnWindowTag) return;
    Ctrl = button;
    SkinData->FOwnerControl = button;
    SkinData->FOwnerObject = button;
    // The handler reads the section that AddGraphControl set from Flat just before this call.
    Handler =
        new TvxSpeedButtonHandler(button, false, SkinData->SkinSection(), SkinData->GetSkinManager(), SkinData.get());
}

// ---- TvxCtrlAdapter

TvxCtrlAdapter::TvxCtrlAdapter(TsSkinProvider* provider) : provider_(provider) {}

TvxCtrlAdapter::~TvxCtrlAdapter()
{
    // CleanItems first drops dead items, then RemoveAllItems frees the remaining ones, last first.
    CleanItems();
    RemoveAllItems();
}

// Uses the provider's manager, or the default manager when the adapter has no provider.
TsSkinManager* TvxCtrlAdapter::Manager() const { return provider_ ? provider_->SkinManager() : DefaultManager(); }

bool TvxCtrlAdapter::AskOnSkinItem(TComponent* component, std::string& section) const
{
    bool canBeAdded = true;
    // Without a provider or a handler the answer is true and the section stays as passed in. A
    // handler may set canBeAdded to false to veto, or rewrite the section.
    if (provider_ && provider_->OnSkinItem) provider_->OnSkinItem(component, canBeAdded, section);
    return canBeAdded;
}

bool TvxCtrlAdapter::IsControlSupported(TComponent* component)
{
    if (!component || component->Tag() == OwnWindowTag) return false;
    auto* windowed = dynamic_cast<TWinControl*>(component);
    // A windowed control is rejected before the list check when its window is not created yet or
    // when it answers the skin query itself.
    if (windowed && (!windowed->HandleAllocated() || SkinsItself(windowed))) return false;
    const TsSkinManager* manager = Manager();
    const bool listed = manager && ThirdPartyKindOf(*manager, component->ClassName()) >= 0;
    // A non-graphic control is decided by the lists alone, and OnSkinItem is not asked.
    if (!dynamic_cast<TGraphicControl*>(component)) return listed;
    std::string section;
    // A label needs no list entry; only OnSkinItem can refuse it. The section the handler writes
    // is discarded.
    if (dynamic_cast<TLabel*>(component)) return AskOnSkinItem(component, section);
    if (dynamic_cast<TSpeedButton*>(component)) return listed && AskOnSkinItem(component, section);
    return false;
}

TvxAdapterItem* TvxCtrlAdapter::GetItem(int index) const
{
    // Bounds-checked: for example, -1 or an index equal to Count gives null.
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

TvxGraphItem* TvxCtrlAdapter::GetGraphItem(int index) const
{
    return index >= 0 && index < GraphCount() ? graphItems_[static_cast<size_t>(index)].get() : nullptr;
}

void TvxCtrlAdapter::AddNewItem(TWinControl* control, const std::string& section)
{
    if (!control || control->Tag() == OwnWindowTag || !control->Parent() || SkinsItself(control)) return;
    std::string skinSection = section;
    // OnSkinItem sees the section passed in (empty from AddItem and from the walk) and may veto
    // before any item exists.
    if (!AskOnSkinItem(control, skinSection)) return;
    // A linear search by control pointer, so each control has at most one item in items_.
    auto found = std::find_if(items_.begin(), items_.end(), [control](const auto& i) { return i->Ctrl == control; });
    const bool fresh = found == items_.end();
    TvxAdapterItem* item = nullptr;
    if (fresh) {
        items_.push_back(std::make_unique<TvxAdapterItem>(this));
        item = items_.back().get();
        item->Ctrl = control;
    } else {
        item = found->get();
    }
    // An empty section leaves a fresh link without one and clears an item's earlier section.
    item->SkinData->SetSkinSection(skinSection);
    if (!fresh) {
        // A known control whose adapter is live, or which has none, is left as it is; only a dead
        // adapter is freed and replaced.
        if (item->ScrollWnd && item->ScrollWnd->Destroyed) {
            item->FreeWindowAdapter();
            if (control->Parent()) item->DoHook(control);
        }
        return;
    }
    if (control->Parent()) item->DoHook(control);
    // A fresh item whose control got no adapter (kind 17, no list, no manager, or a failed DoHook
    // check) is destroyed at once, so it leaves nothing behind.
    if (!item->ScrollWnd) items_.pop_back();
}

void TvxCtrlAdapter::AddGraphControl(TSpeedButton* button)
{
    // Unlike SkinsItself, this compares the whole reply with 1 rather than its low byte.
    if (!button || button->Tag() == OwnWindowTag || !button->Parent() ||
        button->Perform(SM_VELOCONCMD, SkinCommandWParam(cmdIsSkinned), 0) == 1)
        return;
    // OnSkinItem is offered "SPEEDBUTTON" and may veto the button, but the section it returns is
    // replaced below.
    std::string skinSection = "SPEEDBUTTON";
    if (!AskOnSkinItem(button, skinSection)) return;
    auto found =
        std::find_if(graphItems_.begin(), graphItems_.end(), [button](const auto& i) { return i->Ctrl == button; });
    const bool fresh = found == graphItems_.end();
    TvxGraphItem* item = nullptr;
    if (fresh) {
        graphItems_.push_back(std::make_unique<TvxGraphItem>(this));
        item = graphItems_.back().get();
        item->Ctrl = button;
    } else {
        item = found->get();
    }
    // The section follows the button's look, whatever OnSkinItem proposed.
    item->SkinData->SetSkinSection(button->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON");
    if (!fresh) {
        if (item->Handler && item->Handler->Destroyed) {
            item->FreeHandler();
            // The re-hook checks only the tag; the parent was checked on entry.
            item->DoHook(button);
        }
        return;
    }
    if (button->Parent()) item->DoHook(button);
    // A fresh item is dropped when DoHook made no handler.
    if (!item->Handler) graphItems_.pop_back();
}

void TvxCtrlAdapter::RemoveItem(int index)
{
    if (index < 0 || index >= Count()) return;
    // Swapping with the last item and popping takes constant time but changes indexes. For
    // example, removing item 0 of 3 moves item 2 into place 0.
    std::swap(items_[static_cast<size_t>(index)], items_.back());
    items_.pop_back();
}

void TvxCtrlAdapter::BroadcastMessage(const TMessage& message)
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const TvxAdapterItem* item = items_[i].get();
        // Only items whose adapter is live and whose control still has a parent receive the
        // message. SendMessageA waits for each window in turn.
        if (item->ScrollWnd && !item->ScrollWnd->Destroyed && item->Ctrl && item->Ctrl->Parent())
            SendMessageA(item->ScrollWnd->CtrlHandle, message.Msg, message.WParam, message.LParam);
    }
}

void TvxCtrlAdapter::CleanItems()
{
    // erase_if keeps the order of the survivors. A null item, or one without an adapter or
    // handler, counts as dead.
    std::erase_if(items_, [](const auto& i) { return !i || !i->ScrollWnd || i->ScrollWnd->Destroyed; });
    std::erase_if(graphItems_, [](const auto& i) { return !i || !i->Handler || i->Handler->Destroyed; });
}

void TvxCtrlAdapter::FreeItems()
{
    // Popping from the back frees items in reverse order of creation. Each pop runs the item's
    // destructor, which frees its adapter or handler.
    while (!items_.empty())
        items_.pop_back();
    while (!graphItems_.empty())
        graphItems_.pop_back();
}

void TvxCtrlAdapter::RemoveAllItems()
{
    // While the flag is set, any call that arrives returns at once without freeing anything.
    if (CtrlAdapterFreeingAll) return;
    CtrlAdapterFreeingAll = true;
    FreeItems();
    CtrlAdapterFreeingAll = false;
}

// Frees the same way FreeItems does, without setting CtrlAdapterFreeingAll.
void TvxCtrlAdapter::ReleaseAll() { FreeItems(); }

void TvxCtrlAdapter::ControlGone(TComponent* component)
{
    // Items stay in the lists; only their pointers are cleared and their adapters flagged dead.
    // The next CleanItems, at a walk or at destruction, drops them.
    for (const auto& item : items_) {
        if (static_cast<TComponent*>(item->Ctrl) != component) continue;
        item->Ctrl = nullptr;
        item->SkinData->FOwnerControl = nullptr;
        item->SkinData->FOwnerObject = nullptr;
        if (item->ScrollWnd) {
            // The control's hooks went with it.
            item->ScrollWnd->OldProc = 0;
            // Flagged dead, the adapter is skipped by BroadcastMessage and removed by CleanItems,
            // and AddNewItem replaces it if the control comes back.
            item->ScrollWnd->Destroyed = true;
        }
    }
    for (const auto& item : graphItems_) {
        if (static_cast<TComponent*>(item->Ctrl) != component) continue;
        item->Ctrl = nullptr;
        item->SkinData->FOwnerControl = nullptr;
        item->SkinData->FOwnerObject = nullptr;
        if (item->Handler) item->Handler->Destroyed = true;
    }
}

void TvxCtrlAdapter::AdjustLabel(TControl* label) const
{
    auto* l = dynamic_cast<TLabel*>(label);
    if (!l) return;
    l->SetTransparent(true);
    // The colour comes from the default manager, not from Manager(). Without a default manager,
    // only the transparency is set.
    if (const TsSkinManager* manager = DefaultManager()) l->Font().SetColor(manager->GetGlobalFontColor());
}

void TvxCtrlAdapter::AddAllItems(TWinControl* parent)
{
    // Guards against a walk started while another one runs, for example from an OnSkinItem
    // handler.
    if (walking) return;
    const TsSkinManager* manager = Manager();
    // Nothing is walked without a manager or when its SkinningRules lack srThirdParty.
    if (!manager || !(manager->SkinningRules() & srThirdParty)) return;
    walking = true;
    // Cleared at the end, also when a handler of OnSkinItem throws.
    struct TWalkEnd {
        ~TWalkEnd() { walking = false; }
    } end;
    // With no parent passed, the provider's form is the root; with neither, the walk stops and the
    // guard resets the flag.
    TWinControl* root = parent ? parent : (provider_ ? provider_->Form() : nullptr);
    if (!root) return;
    // Dead items are dropped first, so a control whose adapter died gets a new item instead of
    // being skipped.
    CleanItems();
    // The descent into a windowed control that has its window and a parent.
    const auto descend = [this](TComponent* component) {
        auto* windowed = dynamic_cast<TWinControl*>(component);
        if (!windowed || !windowed->HandleAllocated() || !windowed->Parent()) return;
        // The flag is cleared so the nested call is not refused. The nested call's guard clears it
        // again when it ends.
        walking = false;
        AddAllItems(windowed);
    };
    // Owned components come first. KeepLabelTag spares a label only in this loop; in the
    // child-control loop every plain label is recoloured.
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* component = root->Components(i);
        if (IsControlSupported(component)) {
            if (auto* windowed = dynamic_cast<TWinControl*>(component)) AddNewItem(windowed, "");
            else if (PlainLabel(component) && component->Tag() != KeepLabelTag)
                AdjustLabel(static_cast<TControl*>(component));
        }
        // The descent happens whether or not the component is supported, so an unlisted container
        // still has its children walked.
        descend(component);
    }
    // A control that is both owned and a child is visited twice. On the second visit AddNewItem
    // finds its item and leaves it unless its adapter died.
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* control = root->Controls(i);
        if (IsControlSupported(control)) {
            if (auto* windowed = dynamic_cast<TWinControl*>(control)) AddNewItem(windowed, "");
            else if (PlainLabel(control)) AdjustLabel(control);
            else if (auto* button = dynamic_cast<TSpeedButton*>(control)) AddGraphControl(button);
        }
        descend(control);
    }
}
