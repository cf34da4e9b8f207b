#pragma once
// The book's icon as Explorer will show it, drawn 48 pixels square in the
// middle of the control; an empty frame when there is none or it does not
// read as an icon.

#include <filesystem>

#include "ui/GraphicControl.h"

namespace foliant::pack::builder {

class TIconPreview : public ui::TGraphicControl {
 public:
  explicit TIconPreview(TComponent* AOwner) : TGraphicControl(AOwner) {}
  ~TIconPreview() override;

  // Loads the icon file; an empty path shows none.
  void SetIcon(const std::filesystem::path& File);
  bool HasIcon() const { return FIcon != nullptr; }

 protected:
  void Paint() override;

 private:
  HICON FIcon = nullptr;
};

}  // namespace foliant::pack::builder
