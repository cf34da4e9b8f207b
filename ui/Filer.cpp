/*
 * Stores a component's properties in a compact tagged form and restores them under strict checks.
 * An object describes itself once, in DefineProperties, and the same description serves both ways:
 * the writer calls the getters as they come and emits the values, while the reader first gathers
 * the setters in a table and then lets the order of the stream decide which to call. Collections
 * recurse through both paths, one run of properties per item. Reading builds up a dotted path as
 * it descends, so that an error names the spot.
 */
#include "ui/Filer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "ui/Collection.h"
#include "ui/Component.h"

namespace foliant::ui {

void TPersistent::DefineProperties(TFiler&) {}

namespace {

constexpr char kSignature[4] = {'F', 'L', 'C', 'S'};
constexpr uint8_t kVersion = 1;
// Shares its value with a zero name length, which is how ReadProperties tells the end from another
// property.
constexpr uint8_t kEndMarker = 0x00;
constexpr uint8_t kItemMarker = 0x01;
constexpr int kMaxDepth = 16;

// These numbers go into the stream, so changing one would make data already stored unreadable.
enum : uint8_t { vaInteger = 1, vaString = 2, vaBinary = 3, vaCollection = 4 };

const char* TypeName(uint8_t Type) {
  switch (Type) {
    case vaInteger: return "an integer";
    case vaString: return "a string";
    case vaBinary: return "a binary value";
    case vaCollection: return "a collection";
  }
  return "an unknown type";
}

void WriteByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

void WriteInteger(TStream& Stream, int32_t Value) {
  uint8_t bytes[4];
  StoreLe32(bytes, static_cast<uint32_t>(Value));
  Stream.WriteBuffer(bytes, sizeof bytes);
}

void WriteSized(TStream& Stream, const void* Data, size_t Size, const std::string& What) {
  // The length field is a signed 32-bit integer, so 2147483647 bytes is the most it can state;
  // "abc" becomes 03 00 00 00 61 62 63.
  if (Size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EFilerError(What + " is too long to store (" + std::to_string(Size) + " bytes)");
  WriteInteger(Stream, static_cast<int32_t>(Size));
  Stream.WriteBuffer(Data, Size);
}

// What one object defines, gathered before its stored properties are read.
struct TDefinition {
  std::string Name;
  // Says which of the members below is filled; the others stay empty, and calling an empty
  // std::function throws, so the type must be compared before use.
  uint8_t Type = 0;
  std::function<void(int32_t)> SetInteger;
  std::function<void(const std::string&)> SetString;
  std::function<void(TStream&)> ReadData;
  TCollection* Collection = nullptr;
};

class TDefinitions final : public TFiler {
 public:
  const TDefinition* Find(const std::string& Name) const {
    for (const TDefinition& d : FList)
      if (d.Name == Name) return &d;
    return nullptr;
  }

  void DefineInteger(const std::string& Name, std::function<int32_t()>, std::function<void(int32_t)> Set) override {
    FList.push_back({Name, vaInteger, std::move(Set), {}, {}, nullptr});
  }
  void DefineString(const std::string& Name, std::function<std::string()>,
                    std::function<void(const std::string&)> Set) override {
    FList.push_back({Name, vaString, {}, std::move(Set), {}, nullptr});
  }
  void DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)> ReadData,
                            std::function<void(TStream&)>, bool) override {
    FList.push_back({Name, vaBinary, {}, {}, std::move(ReadData), nullptr});
  }
  void DefineCollection(const std::string& Name, TCollection& Collection) override {
    FList.push_back({Name, vaCollection, {}, {}, {}, &Collection});
  }

 private:
  std::vector<TDefinition> FList;
};

}  // namespace

// --- writing ---

void TWriter::WriteComponent(TComponent& Component) {
  FStream.WriteBuffer(kSignature, sizeof kSignature);
  WriteByte(FStream, kVersion);
  const std::string className = Component.ClassName();
  WriteSized(FStream, className.data(), className.size(), "The class name");
  WriteSized(FStream, Component.Name().data(), Component.Name().size(), "The component name");
  WriteProperties(Component);
}

void TWriter::WriteProperties(TPersistent& Instance) {
  // The Define calls made in here come back to this writer and write straight to the stream, in
  // the order the object makes them.
  Instance.DefineProperties(*this);
  WriteByte(FStream, kEndMarker);
}

// A property Left with the integer value 10 is stored as 04 4C 65 66 74 for the name, 01 for the
// type and 0A 00 00 00 for the value. An empty name would start with 0 and read as the end marker,
// and 255 is all that one length byte can hold.
void TWriter::WritePropertyHead(const std::string& Name, uint8_t Type) {
  if (Name.empty() || Name.size() > 255)
    throw EFilerError("The property name \"" + Name + "\" cannot be stored: 1 to 255 characters");
  WriteByte(FStream, static_cast<uint8_t>(Name.size()));
  FStream.WriteBuffer(Name.data(), Name.size());
  WriteByte(FStream, Type);
}

void TWriter::DefineInteger(const std::string& Name, std::function<int32_t()> Get, std::function<void(int32_t)>) {
  WritePropertyHead(Name, vaInteger);
  WriteInteger(FStream, Get());
}

void TWriter::DefineString(const std::string& Name, std::function<std::string()> Get,
                           std::function<void(const std::string&)>) {
  WritePropertyHead(Name, vaString);
  const std::string value = Get();
  WriteSized(FStream, value.data(), value.size(), "The property " + Name);
}

void TWriter::DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)>,
                                   std::function<void(TStream&)> WriteData, bool HasData) {
  if (!HasData) return;
  // Gathered in memory first, as the length has to go ahead of the bytes.
  TMemoryStream value;
  WriteData(value);
  WritePropertyHead(Name, vaBinary);
  WriteSized(FStream, value.Memory(), static_cast<size_t>(value.Size()), "The property " + Name);
}

// Two items without properties give 01 00 01 00 00 after the head: a marker and an empty property
// list for each, then the end.
void TWriter::DefineCollection(const std::string& Name, TCollection& Collection) {
  WritePropertyHead(Name, vaCollection);
  for (int32_t i = 0; i < Collection.Count(); ++i) {
    WriteByte(FStream, kItemMarker);
    WriteProperties(*Collection.Item(i));
  }
  WriteByte(FStream, kEndMarker);
}

// --- reading ---

void TReader::ReadComponent(TComponent& Component) {
  const std::string expected = Component.ClassName();
  char signature[sizeof kSignature] = {};
  if (FStream.Read(signature, sizeof signature) != sizeof signature ||
      std::memcmp(signature, kSignature, sizeof kSignature) != 0)
    throw EFilerError("Not a stored component: the signature is missing");
  if (const uint8_t version = ReadByte("The stored component"); version != kVersion)
    throw EFilerError("The stored component is of version " + std::to_string(version) + ", not " +
                      std::to_string(kVersion));
  const std::string className = ReadSized("The class name");
  if (className != expected)
    throw EFilerError("The stream holds a " + className + ", not a " + expected);
  const std::string name = ReadSized("The component name");
  // The component is changed only from here on, after signature, version and class have been
  // accepted.
  Component.SetName(name);
  Component.BeginLoading();
  ReadProperties(Component, name.empty() ? expected : name, 0);
  Component.EndLoading();
}

void TReader::ReadProperties(TPersistent& Instance, const std::string& Path, int Depth) {
  TDefinitions definitions;
  // Gathered once per object, before the loop. A property absent from the stream is not set at
  // all, and one stored twice is set twice.
  Instance.DefineProperties(definitions);
  for (;;) {
    const uint8_t nameLength = ReadByte(Path);
    if (nameLength == kEndMarker) return;
    std::string name(nameLength, '\0');
    if (FStream.Read(name.data(), name.size()) != name.size())
      throw EFilerError(Path + ": the stream ends inside a property name");
    const std::string where = Path + "." + name;
    const uint8_t type = ReadByte(where);
    const TDefinition* definition = definitions.Find(name);
    if (!definition) throw EFilerError(where + ": " + Instance.ClassName() + " has no such property");
    // Past this check the callback or collection used below is sure to be the one that was filled.
    if (definition->Type != type)
      throw EFilerError(where + ": stored as " + TypeName(type) + ", but it is " + TypeName(definition->Type));
    switch (type) {
      case vaInteger:
        definition->SetInteger(ReadInteger(where));
        break;
      case vaString:
        definition->SetString(ReadSized(where));
        break;
      case vaBinary: {
        const int32_t length = ReadLength(where);
        // A separate stream keeps the callback inside its own value: however much of it is read,
        // the outer stream already stands at the next property.
        TMemoryStream value;
        value.SetSize(length);
        FStream.ReadBuffer(value.Memory(), static_cast<size_t>(length));
        value.SetPosition(0);
        definition->ReadData(value);
        break;
      }
      case vaCollection:
        ReadCollection(*definition->Collection, where, Depth + 1);
        break;
    }
  }
}

void TReader::ReadCollection(TCollection& Collection, const std::string& Path, int Depth) {
  // A collection of the component itself has depth 1 and its items pass their depth on unchanged,
  // so 16 levels are read and the 17th is refused.
  if (Depth > kMaxDepth)
    throw EFilerError(Path + ": collections nested more than " + std::to_string(kMaxDepth) + " deep");
  Collection.Clear();
  for (;;) {
    const uint8_t marker = ReadByte(Path);
    if (marker == kEndMarker) return;
    if (marker != kItemMarker)
      throw EFilerError(Path + ": " + std::to_string(marker) + " where an item or the end should be");
    // Built before Add, so Count is the index of the item to come and the first one is [0].
    const std::string where = Path + "[" + std::to_string(Collection.Count()) + "]";
    ReadProperties(*Collection.Add(), where, Depth);
  }
}

uint8_t TReader::ReadByte(const std::string& Path) {
  uint8_t value = 0;
  if (FStream.Read(&value, 1) != 1) throw EFilerError(Path + ": the stream ends early");
  return value;
}

int32_t TReader::ReadInteger(const std::string& Path) {
  uint8_t b[4] = {};
  if (FStream.Read(b, sizeof b) != sizeof b) throw EFilerError(Path + ": the stream ends early");
  return static_cast<int32_t>(LoadLe32(b));
}

// Callers size their buffers by this result, so it is checked first: a length of 100 with 40 bytes
// left throws here.
int32_t TReader::ReadLength(const std::string& Path) {
  const int32_t length = ReadInteger(Path);
  if (length < 0) throw EFilerError(Path + ": the length " + std::to_string(length) + " is negative");
  if (const int64_t left = BytesLeft(); length > left)
    throw EFilerError(Path + ": the length " + std::to_string(length) + " runs past the end (" +
                      std::to_string(left) + " bytes left)");
  return length;
}

std::string TReader::ReadSized(const std::string& Path) {
  std::string value(static_cast<size_t>(ReadLength(Path)), '\0');
  FStream.ReadBuffer(value.data(), value.size());
  return value;
}

// A position beyond the end counts as nothing left rather than a negative number.
int64_t TReader::BytesLeft() { return std::max<int64_t>(FStream.Size() - FStream.Position(), 0); }

}  // namespace foliant::ui
