/*
 * Keeps a tree of owned objects and a web of mutual free notifications consistent while objects
 * come and go. A constructor registers with its owner, and the destructor undoes both kinds of
 * link: notification partners first, then the owned components, then the place in the owner's
 * list. Loading marks travel down the tree, while Loaded runs from the leaves up.
 */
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
    if (AOwner->IsLoading()) FState |= TComponentState::csLoading;
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  FState |= TComponentState::csDestroying;
  // Those who asked to be told learn it first, while this object is whole
  // enough to be compared against.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Both ends of the link go before the call, so the loop shrinks on each pass and the partner
    // no longer lists a dying object.
    FFreeNotifies.pop_back();
    Erase(other->FFreeNotifies, this);
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

// Each deleted component takes itself out of FComponents through RemoveComponent in its
// destructor; without that the loop would delete the same pointer again.
void TComponent::DestroyComponents() {
  while (!FComponents.empty()) delete FComponents.back();
}

void TComponent::SetName(const std::string& NewName) { FName = NewName; }

void TComponent::BeginLoading() {
  FState |= TComponentState::csLoading;
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  // Copy: Loaded may create or free components.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) c->EndLoading();
  if (Has(FState, TComponentState::csLoading)) Loaded();
}

// This base version is what clears csLoading, so an override must call it or the component stays
// in the loading state.
void TComponent::Loaded() { FState &= ~TComponentState::csLoading; }

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(FFreeNotifies, AComponent);
  Erase(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) Erase(FFreeNotifies, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  NotifyOwned(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  NotifyOwned(AComponent, TOperation::opRemove);
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
  Notification(AComponent, Operation);
  // A handler may add components; the copy keeps the iteration valid, and the newcomers miss this
  // round.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (c != AComponent) c->Notification(AComponent, Operation);
}

}  // namespace foliant::ui
