#pragma once
// The book's icon as Explorer will show it, drawn 48 pixels square in the
// middle of the control: the icon file chosen, else the player's own; an
// empty frame when there is none or it does not read as an icon.

#include <filesystem>

#include "ui/GraphicControl.h"

namespace foliant::pack::builder {

class TIconPreview : public ui::TGraphicControl {
 public:
  explicit TIconPreview(TComponent* AOwner) : TGraphicControl(AOwner) {}
  ~TIconPreview() override;

  // Loads the icon file; an empty path shows none.
  void SetIcon(const std::filesystem::path& File);
  // Shows the program's own icon (its first), which a book built on it
  // carries when it is given none; none when it has none or is missing.
  void SetProgramIcon(const std::filesystem::path& Program);
  bool HasIcon() const { return FIcon != nullptr; }

 protected:
  void Paint() override;

 private:
  HICON FIcon = nullptr;
};

}  // namespace foliant::pack::builder
