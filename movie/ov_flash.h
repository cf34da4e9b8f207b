#pragma once
// The player component of the main window.
//
// Until the control host exists this is a plain graphic control with the
// player's interface: it takes a movie by layer and name (and only keeps the
// name), accepts the key messages the main window forwards, and raises
// OnHandleFSCommand when a command is delivered to it. It plays nothing.

#include <functional>
#include <string>

#include "ui/GraphicControl.h"

namespace foliant {

enum class TovFLVSkins : uint8_t { flvclearskin, flvsteelskin, flvmojaveskin };

using TovFlashPlayerFSCommand =
    std::function<void(ui::TObject* ASender, const std::wstring& command, const std::wstring& args)>;

class TovFlashPlayer : public ui::TGraphicControl {
 public:
  explicit TovFlashPlayer(ui::TComponent* AOwner);

  void LoadMovie(int Layer, const std::wstring& Name);
  const std::wstring& Movie() const { return movieName_; }

  bool DisableFlashPopup() const { return disableFlashPopup_; }
  void SetDisableFlashPopup(bool Value) { disableFlashPopup_ = Value; }
  int Volume() const { return volume_; }
  void SetVolume(int Value) { volume_ = Value; }
  bool VolumeControl() const { return volumeControl_; }
  void SetVolumeControl(bool Value) { volumeControl_ = Value; }
  TovFLVSkins FLVPlaybackSkin() const { return skin_; }
  void SetFLVPlaybackSkin(TovFLVSkins Value) { skin_ = Value; }

  TovFlashPlayerFSCommand OnHandleFSCommand;

  // Delivers a movie command to OnHandleFSCommand, as the control's command
  // event will once the control is hosted.
  void DeliverFSCommand(const std::wstring& Command, const std::wstring& Args);

 protected:
  void Paint() override;

 private:
  std::wstring movieName_;
  bool disableFlashPopup_ = false;
  int volume_ = 100;
  bool volumeControl_ = false;
  TovFLVSkins skin_ = TovFLVSkins::flvclearskin;
};

}  // namespace foliant
