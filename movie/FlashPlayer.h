#pragma once
// TovFlashPlayer: the movie control hosted windowless (TovOleControl) and
// turned into a player. It loads movies by name under the virtual base, so
// that every file a movie asks for comes back to the program; it relays the
// control's events; and it hands the movie's FSCommand to the application
// later, from the message loop.

#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flashhost/OleControl.h"
#include "base/Stream.h"
#include "movie/CommandHandler.h"
#include "movie/FlashIds.h"
#include "movie/FlvPlayback.h"
#include "movie/binding/MovieBinder.h"
#include "movie/binding/PublishedStreams.h"
#include "movie/binding/VirtualBase.h"

namespace foliant::movie {

using Microsoft::WRL::ComPtr;

using TovFlashPlayerOnReadyStateChange = std::function<void(ui::TObject* ASender, int newState)>;
using TovFlashPlayerOnProgress = std::function<void(ui::TObject* ASender, int percentDone)>;
using TovFlashPlayerFSCommand =
    std::function<void(ui::TObject* ASender, const std::wstring& command, const std::wstring& args)>;
using TovFlashFlashCall = std::function<void(ui::TObject* ASender, const std::wstring& request)>;

namespace binding {
class TBindHostFacet;
}
namespace list {
class TovFlashList;
}

class TovFlashPlayer : public flashhost::TovOleControl {
 public:
  // Creates the control, sets its window mode to "Transparent" and
  // activates it in place. A control that cannot be created leaves a player
  // that loads nothing; one that will not activate raises.
  explicit TovFlashPlayer(ui::TComponent* AOwner);
  ~TovFlashPlayer() override;

  // A name holding ".flv" loads the FLV playback movie into the layer and
  // hands it the video, with "/" for every "\" (which Movie then reads).
  void LoadMovie(int Layer, const std::wstring& Name);
  // Publishes a private copy of the stream's bytes for the layer and loads
  // it under the virtual base as "<stream>" + identifier + ".swf"; the
  // caller may free its stream at once. A stream that begins with "FLV" is
  // handed, as "<stream>" + identifier + ".flv", to the playback movie.
  void LoadMovieFromStream(int Layer, TStream& Stream);
  void SetVariable(const std::wstring& Name, const std::wstring& Value);
  // The control's IShockwaveFlash, fetched on first use and then held.
  IDispatch* ControlInterface();
  // The major version the control reports.
  int MajorVersion();

  const std::wstring& Movie() const { return FMovieName; }
  // Another name: the list's choice is dropped (FlashIndex -1) and the name
  // is loaded into layer 0, unless the player is being loaded.
  void SetMovie(const std::wstring& Value);

  // The stored movie list whose entries FlashIndex plays and whose items the
  // binding serves. The player is told when the list is freed.
  list::TovFlashList* FlashList() const { return FFlashList; }
  void SetFlashList(list::TovFlashList* Value);
  // The entry of FlashList last chosen; -1 for none.
  int FlashIndex() const { return FFlashIndex; }
  void SetFlashIndex(int Value);

  // The sound level, 0 to 100. Another level within that range is applied
  // at once; anything else is ignored.
  int Volume() const { return FVolume; }
  void SetVolume(int Value);
  // Writing true applies Volume at once (not while designing).
  bool VolumeControl() const { return FVolumeControl; }
  void SetVolumeControl(bool Value);
  // Another skin is handed to the playback movie at once, whatever plays.
  TovFLVSkins FLVPlaybackSkin() const { return FFLVPlaybackSkin; }
  void SetFLVPlaybackSkin(TovFLVSkins Value);
  // A video plays: the playback movie gets Volume. Otherwise the volume
  // movie, patched with the level, replaces whatever layer 1 held. A program
  // without the volume movie raises EResNotFound.
  void ApplyVolume(int Level);

  // Read from and written to the live control, never stored.
  int Quality() { return ReadIntegerProperty(flash::kQuality); }
  void SetQuality(int Value) { WriteIntegerProperty(flash::kQuality, Value); }
  bool Loop() { return ReadBoolProperty(flash::kLoop) != 0; }
  void SetLoop(bool Value) { WriteBoolProperty(flash::kLoop, Value); }
  int FrameNum() { return ReadIntegerProperty(flash::kFrameNum); }
  void SetFrameNum(int Value) { WriteIntegerProperty(flash::kFrameNum, Value); }
  int ScaleMode() { return ReadIntegerProperty(flash::kScaleMode); }
  void SetScaleMode(int Value) { WriteIntegerProperty(flash::kScaleMode, Value); }
  int AlignMode() { return ReadIntegerProperty(flash::kAlignMode); }
  void SetAlignMode(int Value) { WriteIntegerProperty(flash::kAlignMode, Value); }
  int BackgroundColor() { return ReadIntegerProperty(flash::kBackgroundColor); }
  void SetBackgroundColor(int Value) { WriteIntegerProperty(flash::kBackgroundColor, Value); }
  bool Playing() { return ReadBoolProperty(flash::kPlaying) != 0; }
  void SetPlaying(bool Value) { WriteBoolProperty(flash::kPlaying, Value); }
  TWideString SAlign() { return ReadWideStringProperty(flash::kSAlign); }
  void SetSAlign(const TWideString& Value) { WriteWideStringProperty(flash::kSAlign, Value); }
  bool Menu() { return ReadBoolProperty(flash::kMenu) != 0; }
  void SetMenu(bool Value) { WriteBoolProperty(flash::kMenu, Value); }
  TWideString Base() { return ReadWideStringProperty(flash::kBase); }
  void SetBase(const TWideString& Value) { WriteWideStringProperty(flash::kBase, Value); }
  TWideString Scale() { return ReadWideStringProperty(flash::kScale); }
  void SetScale(const TWideString& Value) { WriteWideStringProperty(flash::kScale, Value); }
  bool DeviceFont() { return ReadBoolProperty(flash::kDeviceFont) != 0; }
  void SetDeviceFont(bool Value) { WriteBoolProperty(flash::kDeviceFont, Value); }
  bool EmbedMovie() { return ReadBoolProperty(flash::kEmbedMovie) != 0; }
  void SetEmbedMovie(bool Value) { WriteBoolProperty(flash::kEmbedMovie, Value); }
  TWideString BGColor() { return ReadWideStringProperty(flash::kBGColor); }
  void SetBGColor(const TWideString& Value) { WriteWideStringProperty(flash::kBGColor, Value); }
  TWideString Quality2() { return ReadWideStringProperty(flash::kQuality2); }
  void SetQuality2(const TWideString& Value) { WriteWideStringProperty(flash::kQuality2, Value); }
  TWideString SWRemote() { return ReadWideStringProperty(flash::kSWRemote); }
  void SetSWRemote(const TWideString& Value) { WriteWideStringProperty(flash::kSWRemote, Value); }
  TWideString FlashVars() { return ReadWideStringProperty(flash::kFlashVars); }
  void SetFlashVars(const TWideString& Value) { WriteWideStringProperty(flash::kFlashVars, Value); }
  TWideString AllowScriptAccess() { return ReadWideStringProperty(flash::kAllowScriptAccess); }
  void SetAllowScriptAccess(const TWideString& Value) { WriteWideStringProperty(flash::kAllowScriptAccess, Value); }
  TWideString MovieData() { return ReadWideStringProperty(flash::kMovieData); }
  void SetMovieData(const TWideString& Value) { WriteWideStringProperty(flash::kMovieData, Value); }
  bool SeamlessTabbing() { return ReadBoolProperty(flash::kSeamlessTabbing) != 0; }
  void SetSeamlessTabbing(bool Value) { WriteBoolProperty(flash::kSeamlessTabbing, Value); }

  TovFlashPlayerOnReadyStateChange OnReadyStateChange;
  TovFlashPlayerOnProgress OnProgress;
  TovFlashFlashCall OnFlashCall;
  // Called from the message loop after the control raised FSCommand.
  TovFlashPlayerFSCommand OnHandleFSCommand;

  // The last name the bind host resolved, as the debug log shows it but
  // with "/" for every "\".
  const std::wstring& Url() const { return FBinder->Url(); }
  // Which control the book needs, for a program of this build's bitness;
  // the program that shows it adds what the reader can do instead.
  std::string MissingControlText() const override;

 protected:
  flashhost::TovControlInfo& DescribeControl() override;
  void Notification(ui::TComponent* AComponent, ui::TOperation Operation) override;
  HRESULT QueryExtraInterface(REFIID iid, void** out) override;
  // None once the player is being destroyed: its handlers are going.
  flashhost::TovEventHandler* EventSlots() override { return FClosing ? nullptr : FEventSlots; }

 private:
  friend class TovCommandHandler;

  // Stores the pair and posts it to the command window; returns at once.
  void FSCommandHook(const std::wstring& Command, const std::wstring& Args);
  void DeliverPendingFSCommand();
  // A copy of the bytes of the list item of that name; null when none.
  std::shared_ptr<const std::string> ListItemCopy(const std::string& Name) const;
  // A method of the control by dispatch id, arguments in declaration order.
  void CallMethod(DISPID Id, VARIANT* Args, UINT Count, VARIANT* Result);
  void CallLoadMovie(int Layer, const std::wstring& Url);
  // A private copy of the stream's bytes, published for the layer; its
  // identifier.
  std::wstring PublishStream(int Layer, TStream& Stream);
  // The playback movie was just loaded: the video, the skin and the level.
  void StartVideo(const std::wstring& ContentPath);

  // The event table: ready state, progress, FSCommand, flash call.
  flashhost::TovEventHandler FEventSlots[4];
  bool FClosing = false;
  // The player's number with the command handler.
  const TovCommandHandler::TSerial FCommandSerial = TovCommandHandler::Instance().NewSerial();

  list::TovFlashList* FFlashList = nullptr;
  int FFlashIndex = -1;
  int FVolume = 100;
  bool FVolumeControl = false;
  ComPtr<IDispatch> FControlIntf;
  std::wstring FMovieName;
  // The last load went to the FLV playback movie.
  bool FPlayingFLV = false;
  std::wstring FCommand;
  std::wstring FArgs;
  TovFLVSkins FFLVPlaybackSkin = TovFLVSkins::flvclearskin;
  binding::TPublishedStreams FPublishedStreams;
  // Shared with the monikers the bind host hands out, which serve nothing
  // once the player is gone.
  std::shared_ptr<binding::TMovieBinder> FBinder;
  std::unique_ptr<binding::TBindHostFacet> FBindHost;
};

}  // namespace foliant::movie
