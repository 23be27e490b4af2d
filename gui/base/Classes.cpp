/*
 * Keeps components in an ownership tree: the constructor enters a component in its owner's list,
 * and the destructor frees the owned ones newest first, leaves its owner and tells that owner and
 * its other components. Free runs BeforeDestruction before delete, so that step still sees the
 * whole derived object. Form descriptions reach a component through SetProperty and
 * SetEventHandler, whose base versions raise EComponentError for names they do not handle.
 */
#include "gui/base/Classes.h"

#include <algorithm>

#include "gui/base/SysUtils.h"

void TBoundHandler::WrongKind(const std::string& event) const
{
    throw EComponentError("Handler '" + name_ + "' passt nicht zu " + event);
}

TComponent::TComponent(TComponent* owner)
{
    // Only the list entry is made here; no InsertNotification is sent, unlike InsertComponent.
    if (owner) owner->Insert(this);
}

TComponent::~TComponent()
{
    state_ |= csDestroying;
    // Each owned component's destructor removes itself from this list, so the loop ends; taking
    // back() frees them in reverse creation order.
    while (!components_.empty())
        components_.back()->Free();
    // Copied first because Remove clears owner_.
    if (TComponent* owner = owner_) {
        owner->Remove(this);
        // Components of the same owner may refer to this one (menus, focus controls).
        owner->NotifyAll(this);
    }
}

void TComponent::Free()
{
    BeforeDestruction();
    delete this;
}

void TComponent::BeforeDestruction()
{
    destructionPrepared_ = true;
    state_ |= csDestroying;
}

void TComponent::Insert(TComponent* c)
{
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::Remove(TComponent* c)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    c->owner_ = nullptr;
}

void TComponent::NotifyAll(TComponent* gone)
{
    // An owner that is itself being destroyed, such as one whose destructor is freeing this child,
    // is not told.
    if (InState(csDestroying)) return;
    Notification(gone);
    for (TComponent* c : components_)
        c->Notification(gone);
}

void TComponent::SetName(const std::string& name) { name_ = name; }

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (TComponent* c : components_)
        if (SameText(c->name_, std::string(name))) return c;
    return nullptr;
}

int TComponent::ComponentIndex() const
{
    if (!owner_) return -1;
    auto& v = owner_->components_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TComponent::Loaded() { state_ &= ~(csLoading | csReading); }

void TComponent::SetProperty(const std::string& name, const TPropValue& value)
{
    if (SameText(name, "Tag")) SetTag(value.AsInt());
    else if (SameText(name, "Name")) SetName(value.AsString());
    else UnknownProperty(name);
}

void TComponent::SetEventHandler(const std::string& event, const TBoundHandler&)
{
    throw EComponentError(std::string(ClassName()) + " " + name_ + " kennt das Ereignis " + event + " nicht");
}

void TComponent::Notification(TComponent*) {}

void TComponent::InsertNotification(TComponent*) {}

void TComponent::InsertComponent(TComponent* component)
{
    // Null or an already-owned component changes nothing, so there is never a duplicate entry or
    // notification.
    if (!component || component->owner_ == this) return;
    if (TComponent* old = component->owner_) old->Remove(component);
    Insert(component);
    AnnounceInserted(component);
}

void TComponent::AnnounceInserted(TComponent* component)
{
    if (!component) return;
    InsertNotification(component);
    // Walks a copy of the list, so a handler that adds or frees components does not disturb the
    // loop.
    for (TComponent* c : std::vector<TComponent*>(components_))
        if (c != component) c->InsertNotification(component);
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::UnknownProperty(const std::string& name) const
{
    throw EComponentError(std::string(ClassName()) + " " + name_ + " kennt die Eigenschaft " + name + " nicht");
}
