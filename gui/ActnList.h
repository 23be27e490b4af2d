// Actions: one command (a caption, its enabled, checked and visible state, a hint, an image and
// what it does) that several controls follow, so that a change reaches all of them at once.
//
//   auto* list = new TActionList(form);            // optional: gives the actions its Images
//   auto* save = new TAction(form);
//   save->SetActionList(list);
//   save->SetCaption("Speichern");
//   save->OnExecute = [&](TObject*) { ... };
//   button->SetAction(save);      // the button shows "Speichern"; a click runs OnExecute
//   save->SetEnabled(false);      // the button is disabled with it (ActionChange)
//   save->Update();               // OnUpdate, then CM_ACTIONUPDATE to every control bound to it
//   save->Free();                 // the button keeps its look and follows no action
//
// A control is bound through TControl::SetAction (or "Action = Save" in a form description).
// On binding it takes the action's properties that it has not set itself (an empty caption or
// hint; enabled, visible and a check box's check state always); later changes of the action
// reach it through its ActionChange with CheckDefaults false.
#pragma once

#include <string>
#include <vector>

#include "gui/Controls.h"

class TCustomImageList;
class TActionList;

class TBasicAction : public TComponent {
    GUI_CLASS(TBasicAction, TComponent)
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    // Every bound control is unbound first.
    ~TBasicAction() override;

    // Runs OnExecute (the sender is the action); false when it has none.
    virtual bool Execute();
    // Runs OnUpdate, then sends CM_ACTIONUPDATE (lParam the action) to each bound control;
    // false when it has no OnUpdate.
    virtual bool Update();
    // The controls bound to the action, in binding order.
    const std::vector<TControl*>& Clients() const { return clients_; }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    void SetEventHandler(const std::string& event, const TBoundHandler& handler) override;
    void SetParentComponent(TComponent* parent) override;

protected:
    // Tells every bound control that the action changed.
    void Change();

private:
    friend class TControl;
    void RegisterClient(TControl* c);
    void UnRegisterClient(TControl* c);
    std::vector<TControl*> clients_;
};

// An action with the properties controls show. Each setter changes the bound controls only when
// the value changes.
class TCustomAction : public TBasicAction {
    GUI_CLASS(TCustomAction, TBasicAction)
    explicit TCustomAction(TComponent* owner) : TBasicAction(owner) {}
    ~TCustomAction() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // The action's picture in its list's Images; -1 none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    // The list the action belongs to (none by default).
    TActionList* ActionList() const { return actionList_; }
    void SetActionList(TActionList* list);

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    // A changed value is kept and the bound controls are told.
    template <class T> void Store(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        Change();
    }
    std::string caption_, hint_;
    bool enabled_ = true, checked_ = false, visible_ = true;
    int imageIndex_ = -1;
    TActionList* actionList_ = nullptr;
};

class TAction : public TCustomAction {
    GUI_CLASS(TAction, TCustomAction)
    explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

// A set of actions sharing one image list. In a form description the actions are its children.
class TActionList : public TComponent {
    GUI_CLASS(TActionList, TComponent)
    explicit TActionList(TComponent* owner) : TComponent(owner) {}
    ~TActionList() override;

    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* images) { images_ = images; }
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TCustomAction* Actions(int index) const { return actions_.at(static_cast<size_t>(index)); }

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;
    void Notification(TComponent* component) override;

private:
    friend class TCustomAction;
    std::vector<TCustomAction*> actions_;
    TCustomImageList* images_ = nullptr;
    std::string imagesName_;
};
