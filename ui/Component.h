#pragma once
// Components: objects with an owner that frees them, a name, a loading
// state, and notifications when a component they care about goes away.

#include <cstdint>
#include <string>
#include <vector>

#include "base/FlagSet.h"
#include "ui/Persistent.h"

namespace foliant::ui {

enum class TOperation { opInsert, opRemove };

enum class TComponentState : uint8_t {
  None = 0,
  csLoading = 0x01,     // properties are being set up; Loaded ends it
  csDesigning = 0x02,   // never set at run time; kept for the checks that ask
  csDestroying = 0x04,
};
FOLIANT_FLAG_SET(TComponentState)

class TComponent : public TPersistent {
 public:
  // The owner frees this component with itself; none means the creator does.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  const std::vector<TComponent*>& Components() const { return FComponents; }

  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& NewName);

  TComponentState ComponentState() const { return FState; }
  bool IsLoading() const { return Has(FState, TComponentState::csLoading); }
  bool IsDesigning() const { return Has(FState, TComponentState::csDesigning); }
  bool IsDestroying() const { return Has(FState, TComponentState::csDestroying); }

  // Frees every owned component, last-made first.
  void DestroyComponents();

  // Marks this component and everything it owns as being loaded; EndLoading
  // calls Loaded on each of them, owned ones first.
  void BeginLoading();
  void EndLoading();

  // Asks to be told (Notification with opRemove) when AComponent is freed,
  // whoever owns it. The request is mutual, as either may go first.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  // Told when a component owned by the same owner is inserted or removed,
  // and when a component named in FreeNotification is freed.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called once the component's properties have been set up.
  virtual void Loaded();

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void NotifyOwned(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  TComponentState FState = TComponentState::None;
};

}  // namespace foliant::ui
