#pragma once

#include <glib-object.h>

#include <utility>

namespace lumeno::gtk {

// Owns one reference to a GObject (or any type unreffed with g_object_unref). Move-only.
// Adopt() takes a reference the caller already owns ("transfer full"); Ref() adds one.
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  static GObjectPtr Adopt(T* object) { return GObjectPtr(object); }
  static GObjectPtr Ref(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GObjectPtr(object);
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { Reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// Owns a boxed or plain GLib allocation released by `Free`.
template <typename T, void (*Free)(T*)>
class GOwned {
 public:
  explicit GOwned(T* value = nullptr) : value_(value) {}
  GOwned(const GOwned&) = delete;
  GOwned& operator=(const GOwned&) = delete;
  ~GOwned() {
    if (value_ != nullptr) Free(value_);
  }
  T* get() const { return value_; }
  T* release() { return std::exchange(value_, nullptr); }

 private:
  T* value_;
};

inline void FreeChars(char* text) { g_free(text); }
inline void FreeError(GError* error) { g_error_free(error); }
using GChars = GOwned<char, FreeChars>;
using GErrorPtr = GOwned<GError, FreeError>;

}  // namespace lumeno::gtk
