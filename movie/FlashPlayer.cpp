#include "movie/FlashPlayer.h"

#include <algorithm>

#include "flashhost/OleErrors.h"
#include "flashhost/PropertyBridge.h"
#include "movie/CommandHandler.h"
#include "movie/binding/BindHostFacet.h"
#include "movie/list/FlashList.h"

namespace foliant::movie {

namespace {

// The player's one descriptor, shared by all players.
flashhost::TovControlInfo& PlayerControlInfo() {
  static flashhost::TovControlInfo info = [] {
    flashhost::TovControlInfo i;
    i.ClassId = flash::kClassId;
    i.EventInterfaceId = flash::kEventInterfaceId;
    i.EventIds = {flash::kReadyStateChange, flash::kProgress, flash::kFSCommand, flash::kFlashCall};
    i.Version = 401;
    return i;
  }();
  return info;
}

std::wstring WideArg(const std::vector<flashhost::TEventArgument>& args, size_t i) {
  if (i >= args.size()) return std::wstring();
  BSTR s = args[i].WideString();
  return std::wstring(s ? s : L"", SysStringLen(s));
}

int IntegerArg(const std::vector<flashhost::TEventArgument>& args, size_t i) { return i < args.size() ? args[i].Integer() : 0; }

// What the control is asked to load for a name: an absolute name goes
// unchanged only to a control older than version 10; everything else goes
// under the virtual base.
std::wstring ControlUrl(const std::wstring& Name, int Major) {
  const bool absolute = Name.find(L":/") != std::wstring::npos;
  return absolute && Major < 10 ? Name : std::wstring(binding::kVirtualBase) + Name;
}

std::wstring StreamUrl(const std::wstring& Id, const wchar_t* Extension) {
  return std::wstring(binding::kVirtualBase) + L"<stream>" + Id + Extension;
}

}  // namespace

TovFlashPlayer::TovFlashPlayer(ui::TComponent* AOwner)
    : flashhost::TovOleControl(AOwner),
      FBinder(std::make_shared<binding::TMovieBinder>(binding::TBinderSources{
          .HasListItem = [this](const std::string& Name) { return FFlashList && FFlashList->FindByName(Name); },
          .ListItem = [this](const std::string& Name) { return ListItemCopy(Name); },
          .PublishedStream = [this](const std::string& Id) { return FPublishedStreams.Find(Id); },
      })),
      FBindHost(std::make_unique<binding::TBindHostFacet>(SiteHost(), FBinder)) {
  // Each slot holds the player's relay to its published event; an event
  // arriving while that is unassigned is dropped there. A relay calls a copy
  // of the handler, which may assign a new handler in its own place.
  FEventSlots[0] = [this](flashhost::TovOleControl* s, const std::vector<flashhost::TEventArgument>& a) {
    if (const auto handler = OnReadyStateChange) handler(s, IntegerArg(a, 0));
  };
  FEventSlots[1] = [this](flashhost::TovOleControl* s, const std::vector<flashhost::TEventArgument>& a) {
    if (const auto handler = OnProgress) handler(s, IntegerArg(a, 0));
  };
  FEventSlots[3] = [this](flashhost::TovOleControl* s, const std::vector<flashhost::TEventArgument>& a) {
    if (const auto handler = OnFlashCall) handler(s, WideArg(a, 0));
  };
  CreateControl();
  // The first property traffic: it connects the control.
  WriteWideStringProperty(flash::kWMode, TWideString(L"Transparent"));
  FEventSlots[2] = [this](flashhost::TovOleControl*, const std::vector<flashhost::TEventArgument>& a) {
    FSCommandHook(WideArg(a, 0), WideArg(a, 1));
  };
  ActivateControl();
  // Only a player that exists is registered: one whose construction failed
  // is never destroyed, and would stay in the live set.
  TovCommandHandler::Instance().PlayerCreated(FCommandSerial, this);
}

TovFlashPlayer::~TovFlashPlayer() {
  TovCommandHandler::Instance().PlayerDestroyed(FCommandSerial);
  // The control may call the bind host and raise events until it has let go
  // of its site, so it is closed while the whole player exists; the events
  // are dropped.
  FClosing = true;
  FControlIntf.Reset();
  CloseControl();
}

HRESULT TovFlashPlayer::QueryExtraInterface(REFIID iid, void** out) {
  if (iid != IID_IBindHost) return flashhost::TovOleControl::QueryExtraInterface(iid, out);
  *out = static_cast<IBindHost*>(FBindHost.get());
  SiteAddRef();
  return S_OK;
}

std::string TovFlashPlayer::MissingControlText() const {
  // The control must be of the program's own bitness: a 32-bit program
  // loads only the 32-bit control, a 64-bit program only the 64-bit one.
  constexpr const char* kBits = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  return std::string("This book needs the Flash Player ActiveX control, which is not installed for ") + kBits +
         " programs on this computer.";
}

flashhost::TovControlInfo& TovFlashPlayer::DescribeControl() { return PlayerControlInfo(); }

void TovFlashPlayer::Notification(ui::TComponent* AComponent, ui::TOperation Operation) {
  flashhost::TovOleControl::Notification(AComponent, Operation);
  // The list is going: the reference goes with it, the chosen index stays.
  if (Operation == ui::TOperation::opRemove && AComponent == FFlashList) FFlashList = nullptr;
}

void TovFlashPlayer::SetMovie(const std::wstring& Value) {
  if (Value == FMovieName) return;
  FFlashIndex = -1;
  FMovieName = Value;
  if (!IsLoading()) LoadMovie(0, FMovieName);
}

void TovFlashPlayer::SetFlashList(list::TovFlashList* Value) {
  if (FFlashList && FFlashList != Value) RemoveFreeNotification(FFlashList);
  FFlashList = Value;
  if (Value) FreeNotification(Value);
  else FFlashIndex = -1;
}

void TovFlashPlayer::SetFlashIndex(int Value) {
  FFlashIndex = Value;
  if (!FFlashList || Value < 0) return;
  const list::TovFlashCollection& entries = *FFlashList->Flashs();
  if (entries.Count() == 0) return;
  if (FFlashIndex >= entries.Count()) FFlashIndex = entries.Count() - 1;
  // An entry without a stored movie loads as an empty movie.
  LoadMovieFromStream(0, entries.Items(FFlashIndex)->MovieStream());
}

std::shared_ptr<const std::string> TovFlashPlayer::ListItemCopy(const std::string& Name) const {
  const list::TovFlashStream* entry = FFlashList ? FFlashList->FindByName(Name) : nullptr;
  if (!entry) return nullptr;
  // The control reads the copy after the bind returns; the list may be gone.
  const TMemoryStream& movie = entry->MovieStream();
  return std::make_shared<const std::string>(reinterpret_cast<const char*>(movie.Memory()),
                                             static_cast<size_t>(movie.Size()));
}

IDispatch* TovFlashPlayer::ControlInterface() {
  if (!FControlIntf) {
    flashhost::TOleVariant automation;
    ControlAutomation(&automation);
    if (V_VT(&automation) == VT_DISPATCH && V_DISPATCH(&automation))
      V_DISPATCH(&automation)->QueryInterface(flash::kMainInterfaceId,
                                              reinterpret_cast<void**>(FControlIntf.ReleaseAndGetAddressOf()));
  }
  return FControlIntf.Get();
}

void TovFlashPlayer::CallMethod(DISPID Id, VARIANT* Args, UINT Count, VARIANT* Result) {
  IDispatch* control = ControlInterface();
  if (!control) throw flashhost::EOleSysError(E_NOINTERFACE);
  // The control takes its arguments last first.
  std::vector<VARIANT> reversed(Args, Args + Count);
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params{reversed.data(), nullptr, Count, 0};
  EXCEPINFO info{};
  const HRESULT hr = control->Invoke(Id, IID_NULL, 0, DISPATCH_METHOD, &params, Result, &info, nullptr);
  if (FAILED(hr)) flashhost::RaiseInvocationError(hr, info);
}

int TovFlashPlayer::MajorVersion() {
  flashhost::TOleVariant version;
  CallMethod(flash::kFlashVersion, nullptr, 0, &version);
  return static_cast<int>((static_cast<uint32_t>(flashhost::HeldInteger(version)) >> 16) & 0xFFFF);
}

void TovFlashPlayer::CallLoadMovie(int Layer, const std::wstring& Url) {
  const TWideString url(Url);
  VARIANT args[2] = {flashhost::IntegerVariant(Layer), flashhost::BorrowedStringVariant(url.Bstr())};
  CallMethod(flash::kLoadMovie, args, 2, nullptr);
}

void TovFlashPlayer::LoadMovie(int Layer, const std::wstring& Name) {
  if (CreateFailed()) return;
  const int major = MajorVersion();
  if (Name.find(L".flv") != std::wstring::npos) {
    const std::wstring video = FLVVideoName(Name);
    CallLoadMovie(Layer, kFLVPlaybackMovie);
    StartVideo(ControlUrl(video, major));
    FMovieName = video;
    FPlayingFLV = true;
  } else {
    CallLoadMovie(Layer, ControlUrl(Name, major));
    FMovieName = Name;
    FPlayingFLV = false;
  }
  SetBounds(Left(), Top(), Width(), Height());
}

std::wstring TovFlashPlayer::PublishStream(int Layer, TStream& Stream) {
  std::string bytes(static_cast<size_t>(Stream.Size()), '\0');
  bytes.resize(Stream.Read(bytes.data(), bytes.size()));
  const std::string id = FPublishedStreams.Publish(Layer, std::move(bytes));
  return std::wstring(id.begin(), id.end());
}

void TovFlashPlayer::LoadMovieFromStream(int Layer, TStream& Stream) {
  if (CreateFailed()) return;
  char head[3] = {};
  Stream.SetPosition(0);
  const size_t got = Stream.Read(head, sizeof head);
  Stream.SetPosition(0);
  if (got == 3 && head[0] == 'F' && head[1] == 'L' && head[2] == 'V') {
    CallLoadMovie(Layer, kFLVPlaybackMovie);
    StartVideo(StreamUrl(PublishStream(Layer, Stream), L".flv"));
    FPlayingFLV = true;
  } else {
    CallLoadMovie(Layer, StreamUrl(PublishStream(Layer, Stream), L".swf"));
    FPlayingFLV = false;
  }
  FMovieName.clear();
}

void TovFlashPlayer::StartVideo(const std::wstring& ContentPath) {
  SetVariable(kFLVContentPath, ContentPath);
  SetVariable(kFLVSkin, FLVSkinFileName(FFLVPlaybackSkin));
  SetVariable(kFLVVolume, std::to_wstring(FVolume));
}

void TovFlashPlayer::SetFLVPlaybackSkin(TovFLVSkins Value) {
  if (Value == FFLVPlaybackSkin) return;
  FFLVPlaybackSkin = Value;
  SetVariable(kFLVSkin, FLVSkinFileName(Value));
}

void TovFlashPlayer::SetVolume(int Value) {
  if (Value < 0 || Value > 100 || Value == FVolume) return;
  FVolume = Value;
  ApplyVolume(Value);
}

void TovFlashPlayer::SetVolumeControl(bool Value) {
  FVolumeControl = Value;
  if (Value && !IsDesigning()) ApplyVolume(FVolume);
}

void TovFlashPlayer::ApplyVolume(int Level) {
  if (FPlayingFLV) {
    SetVariable(kFLVVolume, std::to_wstring(FVolume));
    return;
  }
  // The player publishes its own copy: the stream goes when this returns.
  const std::string movie = VolumeMovieAt(LoadVolumeMovie(), Level);
  TMemoryStream stream;
  stream.WriteBuffer(movie.data(), movie.size());
  LoadMovieFromStream(1, stream);
}

void TovFlashPlayer::SetVariable(const std::wstring& Name, const std::wstring& Value) {
  if (CreateFailed()) return;
  const TWideString name(Name), value(Value);
  VARIANT args[2] = {flashhost::BorrowedStringVariant(name.Bstr()), flashhost::BorrowedStringVariant(value.Bstr())};
  CallMethod(flash::kSetVariable, args, 2, nullptr);
}

void TovFlashPlayer::FSCommandHook(const std::wstring& Command, const std::wstring& Args) {
  // Only one pair waits: a second command before delivery replaces it.
  FCommand = Command;
  FArgs = Args;
  TovCommandHandler::Instance().Post(FCommandSerial);
}

void TovFlashPlayer::DeliverPendingFSCommand() {
  // The fields are emptied whatever the handler does; a copy of the handler
  // runs, as it may assign a new one in its own place.
  const std::wstring command = std::move(FCommand), args = std::move(FArgs);
  FCommand.clear();
  FArgs.clear();
  if (const auto handler = OnHandleFSCommand) handler(this, command, args);
}

}  // namespace foliant::movie
