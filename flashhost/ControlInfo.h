#pragma once
// The static description of a hosted control class, filled by the derived
// component and shared by all its instances.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "flashhost/EventArguments.h"

#include "base/FlagSet.h"

namespace foliant::flashhost {

class TovOleControl;

// A handler slot: called with the sender, then the event's arguments in
// declaration order. An empty slot drops the event.
using TovEventHandler = std::function<void(TovOleControl* Sender, const std::vector<TEventArgument>& Args)>;

enum class TStockFlags : uint32_t {
  None = 0,
  // mirror a stock property once when the control is connected...
  csBackColor = 0x01,
  csForeColor = 0x02,
  csFont = 0x04,
  csEnabled = 0x08,
  // ...or keep it equal to the component's name.
  csCaption = 0x10,
  csText = 0x20,
};

FOLIANT_FLAG_SET(TStockFlags)

enum class TSiteOptions : uint32_t {
  None = 0,
  soSiteAtCreation = 0x01,
  soSiteAtConnection = 0x02,
};
FOLIANT_FLAG_SET(TSiteOptions)

struct TovControlInfo {
  GUID ClassId{};
  GUID EventInterfaceId{};
  std::vector<DISPID> EventIds;   // position i is handler slot i
  TStockFlags StockFlags = TStockFlags::None;
  int32_t Version = 0;            // the version the description was written for
  std::vector<DISPID> FontIds;
  std::vector<DISPID> PictureIds;
  TSiteOptions SiteOptions = TSiteOptions::None;
  int32_t Instances = 0;          // live hosts using this descriptor
  // The handler table itself is the derived host's EventSlots(): a shared
  // descriptor cannot hold the address of one instance's table.
};

}  // namespace foliant::flashhost
