#pragma once
// The assignment protocol between picture objects, and the two kinds of
// system picture a bitmap takes part in it with: a bitmap handle and an
// enhanced metafile.

#include <windows.h>

#include <string>

namespace foliant::bitmap {

class TovPersistent {
 public:
  virtual ~TovPersistent() = default;
  virtual const char* ClassName() const = 0;

  // Makes this object a copy of source. The base hands the work to
  // source->AssignTo(*this); a null source is refused.
  virtual void Assign(const TovPersistent* source);
  // Makes dest a copy of this object. The base refuses.
  virtual void AssignTo(TovPersistent& dest) const;

 protected:
  // "Cannot assign a <source class> to a <this class>".
  [[noreturn]] void AssignError(const TovPersistent* source) const;
};

// Anything that can draw itself, stretched, into a rectangle of a device context.
class TovGraphic : public TovPersistent {
 public:
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void Draw(HDC dc, const RECT& r) const = 0;
};

// A bitmap handle of any format, owned and deleted with the object.
class TovGdiBitmap : public TovGraphic {
 public:
  TovGdiBitmap() = default;
  explicit TovGdiBitmap(HBITMAP handle) : FHandle(handle) {}
  ~TovGdiBitmap() override;
  TovGdiBitmap(const TovGdiBitmap&) = delete;
  TovGdiBitmap& operator=(const TovGdiBitmap&) = delete;

  const char* ClassName() const override { return "TovGdiBitmap"; }
  int32_t Width() const override;
  int32_t Height() const override;
  void Draw(HDC dc, const RECT& r) const override;

  HBITMAP Handle() const { return FHandle; }
  // Deletes the current handle and takes ownership of the new one.
  void Reset(HBITMAP handle);
  HBITMAP Release();

 private:
  HBITMAP FHandle = nullptr;
};

// An enhanced metafile, owned and deleted with the object. Its size is its
// bounds in device units.
class TovMetafile : public TovGraphic {
 public:
  explicit TovMetafile(HENHMETAFILE handle) : FHandle(handle) {}
  ~TovMetafile() override;
  TovMetafile(const TovMetafile&) = delete;
  TovMetafile& operator=(const TovMetafile&) = delete;

  const char* ClassName() const override { return "TovMetafile"; }
  int32_t Width() const override;
  int32_t Height() const override;
  void Draw(HDC dc, const RECT& r) const override;

  HENHMETAFILE Handle() const { return FHandle; }

 private:
  HENHMETAFILE FHandle;
};

}  // namespace foliant::bitmap
