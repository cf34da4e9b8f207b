#include "ui/Component.h"

#include <algorithm>

namespace foliant::ui {

namespace {
void Erase(std::vector<TComponent*>& list, TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) {
    // A component made while its owner is being loaded is part of that load.
    if (AOwner->IsLoading()) state_ |= csLoading;
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Those who asked to be told learn it first, while this object is whole
  // enough to be compared against.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();
}

void TComponent::SetName(const std::string& NewName) { name_ = NewName; }

void TComponent::BeginLoading() {
  state_ |= csLoading;
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
  // Copy: Loaded may create or free components.
  const std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned) c->EndLoading();
  if (state_ & csLoading) Loaded();
}

void TComponent::Loaded() { state_ &= ~csLoading; }

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
    freeNotifies_.push_back(AComponent);
    AComponent->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(freeNotifies_, AComponent);
  Erase(AComponent->freeNotifies_, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) Erase(freeNotifies_, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  NotifyOwned(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  NotifyOwned(AComponent, TOperation::opRemove);
  Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
}

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
  Notification(AComponent, Operation);
  const std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (c != AComponent) c->Notification(AComponent, Operation);
}

}  // namespace foliant::ui
