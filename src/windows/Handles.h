// SPDX-License-Identifier: GPL-3.0-or-later
// Owners of the Win32 handles and COM references the front end holds: each
// is released once, when its owner goes.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <memory>
#include <utility>

namespace Handles {

struct TCloseHandle
{
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};
// A kernel object's handle (a waitable timer).
using TKernel = std::unique_ptr<void, TCloseHandle>;

struct TDestroyWindow
{
    void operator()(HWND window) const { DestroyWindow(window); }
};
// A window this thread made: destroyed with its owner unless it went first.
using TWindow = std::unique_ptr<std::remove_pointer_t<HWND>, TDestroyWindow>;

// A registered window class, unregistered when its owner goes.
class TWindowClass
{
public:
    TWindowClass() = default;
    TWindowClass(HINSTANCE instance, const wchar_t *name) : Instance(instance), Name(name) {}
    TWindowClass(TWindowClass &&other) noexcept
        : Instance(other.Instance)
        , Name(std::exchange(other.Name, nullptr))
    {
    }
    TWindowClass &operator=(TWindowClass &&other) noexcept
    {
        std::swap(Instance, other.Instance);
        std::swap(Name, other.Name);
        return *this;
    }
    ~TWindowClass()
    {
        if (Name)
            UnregisterClassW(Name, Instance);
    }

private:
    HINSTANCE Instance = nullptr;
    const wchar_t *Name = nullptr;
};

// A paint of a window between BeginPaint and EndPaint.
class TPaint
{
public:
    explicit TPaint(HWND window) : Window(window) { Dc = BeginPaint(window, &Info); }
    ~TPaint() { EndPaint(Window, &Info); }
    TPaint(const TPaint &) = delete;
    TPaint &operator=(const TPaint &) = delete;
    HDC Dc = nullptr;
    PAINTSTRUCT Info{};

private:
    HWND Window;
};

// One reference to a COM object, released when its owner goes.
template <typename T>
class TComRef
{
public:
    TComRef() = default;
    // Takes over a reference the caller already holds.
    explicit TComRef(T *object) : Object(object) {}
    TComRef(TComRef &&other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
    TComRef &operator=(TComRef &&other) noexcept
    {
        std::swap(Object, other.Object);
        return *this;
    }
    TComRef(const TComRef &) = delete;
    TComRef &operator=(const TComRef &) = delete;
    ~TComRef()
    {
        if (Object)
            Object->Release();
    }
    T *get() const { return Object; }
    T *operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }

private:
    T *Object = nullptr;
};

// COM on this thread, from the first time it is needed to the end.
class TComApartment
{
public:
    TComApartment() : Started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComApartment()
    {
        if (Started)
            CoUninitialize();
    }
    TComApartment(const TComApartment &) = delete;
    TComApartment &operator=(const TComApartment &) = delete;

private:
    bool Started;
};

} // namespace Handles
