/*
 * Keeps actions, action lists and bound controls linked in both directions. An action holds its
 * controls and a list holds its actions, and each side is changed only through the owning setter
 * (SetAction, SetActionList), which updates both vectors. Property setters and rebinding push the
 * action's state to its controls through ActionChange. Destructors unlink one entry at a time from
 * the back, because each unlink shrinks the vector being emptied.
 */
#include "gui/ActnList.h"

#include <algorithm>

#include "gui/ImgList.h"
#include "gui/base/SysUtils.h"

// ---- TBasicAction

TBasicAction::~TBasicAction()
{
    SetState(csDestroying);
    // Each SetAction(nullptr) calls UnRegisterClient, which removes that control from clients_, so
    // the loop ends when every control is unbound.
    while (!clients_.empty())
        clients_.back()->SetAction(nullptr);
}

bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    // Records whether a handler exists before it runs, so the result does not depend on what the
    // handler does.
    const bool handled = static_cast<bool>(OnUpdate);
    if (OnUpdate) OnUpdate(this);
    // A client may unbind itself while it handles the message.
    const std::vector<TControl*> clients = clients_;
    // The membership check also skips a control that an earlier control's handler unbound.
    for (TControl* c : clients)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end())
            c->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(this));
    return handled;
}

void TBasicAction::Change()
{
    // Same copy-then-check pattern as Update, since ActionChange may rebind controls.
    const std::vector<TControl*> clients = clients_;
    for (TControl* c : clients)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->ActionChange(this, false);
}

void TBasicAction::RegisterClient(TControl* c)
{
    // A control bound twice is kept once, so it is told once per change.
    if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) clients_.push_back(c);
}

// A control that was never registered is ignored.
void TBasicAction::UnRegisterClient(TControl* c) { std::erase(clients_, c); }

void TBasicAction::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    // Any other event name goes to TComponent.
    if (SameText(event, "OnExecute")) OnExecute = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnUpdate")) OnUpdate = h.As<TNotifyEvent>(event);
    else TComponent::SetEventHandler(event, h);
}

void TBasicAction::SetParentComponent(TComponent* parent)
{
    // Only a TCustomAction under a TActionList joins the list; any other parent or action type
    // changes nothing.
    if (auto* list = dynamic_cast<TActionList*>(parent))
        if (auto* action = dynamic_cast<TCustomAction*>(this)) action->SetActionList(list);
}

// ---- TCustomAction

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

void TCustomAction::SetCaption(const std::string& caption) { Store(caption_, caption); }
void TCustomAction::SetEnabled(bool enabled) { Store(enabled_, enabled); }
void TCustomAction::SetChecked(bool checked) { Store(checked_, checked); }
void TCustomAction::SetVisible(bool visible) { Store(visible_, visible); }
void TCustomAction::SetHint(const std::string& hint) { Store(hint_, hint); }
void TCustomAction::SetImageIndex(int index) { Store(imageIndex_, index); }

void TCustomAction::SetActionList(TActionList* list)
{
    // Without this check, setting the same list again would move the action to the end of actions_
    // and send a needless Change.
    if (list == actionList_) return;
    if (actionList_) std::erase(actionList_->actions_, this);
    actionList_ = list;
    if (list) list->actions_.push_back(this);
    if (!InState(csDestroying)) Change();
}

void TCustomAction::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Caption")) SetCaption(v.AsString());
    else if (SameText(name, "Enabled")) SetEnabled(v.AsBool());
    else if (SameText(name, "Checked")) SetChecked(v.AsBool());
    else if (SameText(name, "Visible")) SetVisible(v.AsBool());
    else if (SameText(name, "Hint")) SetHint(v.AsString());
    else if (SameText(name, "ImageIndex")) SetImageIndex(v.AsInt());
    else TBasicAction::SetProperty(name, v);
}

// ---- TActionList

TActionList::~TActionList()
{
    SetState(csDestroying);
    while (!actions_.empty())
        actions_.back()->SetActionList(nullptr);
}

void TActionList::SetProperty(const std::string& name, const TPropValue& v)
{
    // Only the name is kept here; Loaded looks it up among the owner's components.
    if (SameText(name, "Images")) imagesName_ = v.AsIdent();
    else TComponent::SetProperty(name, v);
}

void TActionList::Loaded()
{
    TComponent::Loaded();
    // Without an Images property, images_ stays as SetImages left it.
    if (imagesName_.empty()) return;
    images_ = dynamic_cast<TCustomImageList*>(Owner() ? Owner()->FindComponent(imagesName_) : nullptr);
    // Throws when there is no owner, no component of that name, or one that is not an image list.
    if (!images_) throw EComponentError("Bilderliste " + imagesName_ + " nicht gefunden");
}

void TActionList::Notification(TComponent* c)
{
    // Drops the pointer only for its own image list; other components are ignored.
    if (c == images_) images_ = nullptr;
}

// ---- the action link of TControl

void TControl::SetAction(TBasicAction* action)
{
    if (action == action_) return;
    // The old action forgets this control before the new one registers it.
    if (action_) action_->UnRegisterClient(this);
    action_ = action;
    if (!action) return;
    action->RegisterClient(this);
    // While loading, checkDefaults is true, so values already given in the form description are
    // kept.
    if (!InState(csDestroying)) ActionChange(action, InState(csLoading));
}

void TControl::ActionChange(TObject* sender, bool checkDefaults)
{
    auto* a = dynamic_cast<TCustomAction*>(sender);
    if (!a) return;
    // With checkDefaults, a loaded Enabled = False or Visible = False stays, while true takes the
    // action's value; a non-empty caption or hint stays.
    if (!checkDefaults || Caption().empty()) SetCaption(a->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(a->Enabled());
    if (!checkDefaults || hint_.empty()) SetHint(a->Hint());
    if (!checkDefaults || Visible()) SetVisible(a->Visible());
}
