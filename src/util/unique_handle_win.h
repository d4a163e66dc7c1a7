// One owner for every Win32 handle: a move-only wrapper whose traits name the
// value that means "nothing" and the function that closes it. Modelled on
// WIL's unique_any, kept small because WIL is not tested with MinGW-w64.
#pragma once

#include "util/windows_win.h"

#include <utility>

namespace tastwerk {

template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Handle h) noexcept : handle_(h) {}
  ~UniqueResource() { reset(); }

  UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return !Traits::IsEmpty(handle_); }

  Handle release() noexcept { return std::exchange(handle_, Traits::Empty()); }
  void reset(Handle h = Traits::Empty()) noexcept {
    Handle old = std::exchange(handle_, h);
    if (!Traits::IsEmpty(old)) Traits::Close(old);
  }

 private:
  Handle handle_ = Traits::Empty();
};

// Kernel handles whose "nothing" is null: processes, threads, timers, mutexes.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsEmpty(Handle h) noexcept { return h == nullptr || h == INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// Handles whose "nothing" is INVALID_HANDLE_VALUE: Toolhelp snapshots, files.
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsEmpty(Handle h) noexcept { return h == INVALID_HANDLE_VALUE || h == nullptr; }
  static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using UniqueFileHandle = UniqueResource<FileHandleTraits>;

// Handles whose "nothing" is null and which one function ends.
template <typename H, auto CloseFunction>
struct NullHandleTraits {
  using Handle = H;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsEmpty(Handle h) noexcept { return h == nullptr; }
  static void Close(Handle h) noexcept { CloseFunction(h); }
};
using UniqueHwnd = UniqueResource<NullHandleTraits<HWND, &::DestroyWindow>>;
using UniqueFont = UniqueResource<NullHandleTraits<HFONT, &::DeleteObject>>;
using UniqueIcon = UniqueResource<NullHandleTraits<HICON, &::DestroyIcon>>;
// Memory the system allocated for us with LocalAlloc (FormatMessage,
// CommandLineToArgvW).
template <typename Pointer>
using UniqueLocal = UniqueResource<NullHandleTraits<Pointer, &::LocalFree>>;

// A window's device context (the screen's for no window), released with
// the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

struct SocketTraits {
  using Handle = SOCKET;
  static Handle Empty() noexcept { return INVALID_SOCKET; }
  static bool IsEmpty(Handle h) noexcept { return h == INVALID_SOCKET; }
  static void Close(Handle h) noexcept { ::closesocket(h); }
};
using UniqueSocket = UniqueResource<SocketTraits>;

// WSAStartup and WSACleanup as one scope: Winsock is usable while it lives.
class WinsockScope {
 public:
  WinsockScope() noexcept {
    WSADATA data;
    ok_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockScope() {
    if (ok_) ::WSACleanup();
  }
  WinsockScope(const WinsockScope&) = delete;
  WinsockScope& operator=(const WinsockScope&) = delete;
  bool ok() const noexcept { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace tastwerk
