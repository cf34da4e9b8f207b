// Ownership, free notification and the loading state of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Component.h"

namespace foliant::ui {
namespace {

// Writes what happens to it into a shared journal.
class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* AOwner, std::string Tag, std::vector<std::string>& Journal)
      : TComponent(AOwner), FTag(std::move(Tag)), FJournal(Journal) {}
  // Runs before ~TComponent frees the owned components, so an owner's entry comes ahead of those
  // of its children.
  ~TWatcher() override { FJournal.push_back("free " + FTag); }
  // Kept for comparing addresses; it is not to be dereferenced, as the component is on its way out
  // when this is set.
  TComponent* Removed = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) Removed = AComponent;
  }
  void Loaded() override {
    // Written before the base call, which clears csLoading; the other way round the suffix would
    // not appear.
    FJournal.push_back("loaded " + FTag + (IsLoading() ? " while loading" : ""));
    TComponent::Loaded();
  }

 private:
  std::string FTag;
  std::vector<std::string>& FJournal;
};

TEST(Component, OwnerFreesWhatItOwnsLastMadeFirst) {
  std::vector<std::string> journal;
  auto* owner = new TWatcher(nullptr, "owner", journal);
  new TWatcher(owner, "a", journal);
  auto* b = new TWatcher(owner, "b", journal);
  new TWatcher(b, "b1", journal);
  // b1 belongs to b, so the owner counts just a and b.
  ASSERT_EQ(owner->Components().size(), 2u);
  delete owner;
  // The owner writes its entry, then deletes from the back: b, which frees b1 before a has its
  // turn.
  EXPECT_EQ(journal, (std::vector<std::string>{"free owner", "free b", "free b1", "free a"}));
}

TEST(Component, FreeingAnOwnedComponentTakesItOutOfItsOwner) {
  // Declared ahead of the watchers, since their destructors still write to it when the scope ends.
  std::vector<std::string> journal;
  TWatcher owner(nullptr, "owner", journal);
  auto* a = new TWatcher(&owner, "a", journal);
  auto* b = new TWatcher(&owner, "b", journal);
  delete a;
  EXPECT_EQ(owner.Components(), std::vector<TComponent*>{b});
  EXPECT_EQ(owner.Removed, a) << "the owner is told of the removal";
  EXPECT_EQ(b->Removed, a) << "and so is every other component it owns";
}

TEST(Component, FreeNotificationReachesAComponentOfAnotherOwner) {
  std::vector<std::string> journal;
  TWatcher ownerA(nullptr, "A", journal), ownerB(nullptr, "B", journal);
  auto* list = new TWatcher(&ownerA, "list", journal);
  auto* user = new TWatcher(&ownerB, "user", journal);
  // Only user asks, yet the link is stored on both sides, which is how list finds user in its
  // destructor.
  user->FreeNotification(list);
  delete list;
  EXPECT_EQ(user->Removed, list);

  // Once the watched one is gone, freeing the watcher later touches nothing.
  auto* list2 = new TWatcher(&ownerA, "list2", journal);
  user->FreeNotification(list2);
  delete user;
  delete list2;  // would use a freed watcher if the request were one-sided
  SUCCEED();
}

TEST(Component, ComponentsMadeWhileTheOwnerLoadsAreLoadedWithIt) {
  std::vector<std::string> journal;
  TWatcher form(nullptr, "form", journal);
  form.BeginLoading();
  // BeginLoading has already run, so panel can get its mark only from the constructor, which sets
  // it when the owner is loading.
  auto* panel = new TWatcher(&form, "panel", journal);
  EXPECT_TRUE(panel->IsLoading());
  form.EndLoading();
  EXPECT_EQ(journal, (std::vector<std::string>{"loaded panel while loading", "loaded form while loading"}));
  EXPECT_FALSE(panel->IsLoading());
  EXPECT_FALSE(form.IsLoading());
}

}  // namespace
}  // namespace foliant::ui
