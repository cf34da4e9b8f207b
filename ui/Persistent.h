#pragma once
// The roots of the form layer's objects: every object, and the objects whose
// properties are stored (Filer.h says how).

namespace foliant::ui {

class TFiler;

class TObject {
 public:
  virtual ~TObject() = default;
};

class TPersistent : public TObject {
 public:
  // The type's name, as a stored component records it.
  virtual const char* ClassName() const { return "TPersistent"; }
  // Declares each stored property to the filer, with how to get and set it.
  // Nothing by default.
  virtual void DefineProperties(TFiler& Filer);
};

}  // namespace foliant::ui
