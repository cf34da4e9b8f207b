#pragma once
// Storing a component: its class, its name and its properties written to a
// stream and read back, as a form keeps its components.
//
// The stored form (integers little-endian; "sized" = a 4-byte signed length,
// then that many bytes):
//
//   "FLCS"          4 bytes, the signature
//   version         1 byte, 1
//   class name      sized
//   component name  sized
//   properties
//
//   properties  := { property } 0x00
//   property    := name length (1 byte, 1..255), name, type (1 byte), value
//   type 1, integer     4 bytes, signed
//   type 2, string      sized
//   type 3, binary      sized: the bytes the property's own writer produced
//   type 4, collection  { 0x01 properties } 0x00, one group per item in order
//
// Reading refuses, with EFilerError naming where: another signature or
// version, another class than the component's, a length that is negative or
// runs past the end of the stream, a stream that ends early, a property the
// object does not define or stored with another type, a marker other than
// 0x00 or 0x01 in a collection, and collections nested more than 16 deep.
// Nothing is allocated beyond the bytes that are present.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Stream.h"

namespace foliant::ui {

class TCollection;
class TComponent;
class TPersistent;

// What an object tells about each property it stores. The names are unique
// within one object.
class TFiler {
 public:
  virtual ~TFiler() = default;

  virtual void DefineInteger(const std::string& Name, std::function<int32_t()> Get,
                             std::function<void(int32_t)> Set) = 0;
  virtual void DefineString(const std::string& Name, std::function<std::string()> Get,
                            std::function<void(const std::string&)> Set) = 0;
  // ReadData is given a stream holding exactly the stored bytes, at position
  // 0; WriteData writes them. Nothing is stored while HasData is false.
  virtual void DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)> ReadData,
                                    std::function<void(TStream&)> WriteData, bool HasData) = 0;
  // Stored item by item; reading clears the collection first and adds one
  // item per stored group.
  virtual void DefineCollection(const std::string& Name, TCollection& Collection) = 0;
};

class TWriter final : private TFiler {
 public:
  explicit TWriter(TStream& Stream) : FStream(Stream) {}
  // Writes the component at the stream's position.
  void WriteComponent(TComponent& Component);

 private:
  void WriteProperties(TPersistent& Instance);
  void WritePropertyHead(const std::string& Name, uint8_t Type);
  void DefineInteger(const std::string& Name, std::function<int32_t()> Get,
                     std::function<void(int32_t)> Set) override;
  void DefineString(const std::string& Name, std::function<std::string()> Get,
                    std::function<void(const std::string&)> Set) override;
  void DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)> ReadData,
                            std::function<void(TStream&)> WriteData, bool HasData) override;
  void DefineCollection(const std::string& Name, TCollection& Collection) override;

  TStream& FStream;
};

class TReader final {
 public:
  explicit TReader(TStream& Stream) : FStream(Stream) {}
  // Reads a component of the component's own class from the stream's
  // position into it: its name, then its properties, between BeginLoading
  // and EndLoading. The stream is left behind the component's end marker.
  void ReadComponent(TComponent& Component);

 private:
  void ReadProperties(TPersistent& Instance, const std::string& Path, int Depth);
  void ReadCollection(TCollection& Collection, const std::string& Path, int Depth);
  uint8_t ReadByte(const std::string& Path);
  int32_t ReadInteger(const std::string& Path);
  // A sized value; its length is checked against the bytes left first.
  std::string ReadSized(const std::string& Path);
  int32_t ReadLength(const std::string& Path);
  int64_t BytesLeft();

  TStream& FStream;
};

}  // namespace foliant::ui
