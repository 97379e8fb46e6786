// SPDX-License-Identifier: GPL-3.0-or-later
// A small screen reader's client of Microsoft Active Accessibility, which the
// Windows tests run under Wine beside Orvenna: it reads the window's tree as
// a reader does, presses its default action, and hears the events the
// window raises for each new page through an out-of-context WinEvent hook.
//
//   orvenna_reader TITLE SECONDS
//
// It prints, one line each ("name value ...", names and texts in UTF-8 and
// last on their line, a notice's line breaks as " | "):
//   root ROLE NAME                  the client object of window TITLE
//   child N ROLE LEFT TOP WIDTH HEIGHT NAME   each child, in order
//   hit N ID                        what accHitTest says at child N's centre
//   action NAME                     the client's default action
//   pressed STATUS MS               accDoDefaultAction's result and its time
//   heard MS EVENT ID NAME          each event, MS after the press, ID the child
//   after N ROLE LEFT TOP WIDTH HEIGHT NAME   the children once SECONDS are over
// Exit status 1 when the window or its object is never found.
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

namespace {

LARGE_INTEGER Frequency, Pressed;

double MsSincePress()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * double(now.QuadPart - Pressed.QuadPart) / double(Frequency.QuadPart);
}

std::string Utf8(const wchar_t *text, int length = -1)
{
    if (!text)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back();
    std::string said;
    for (char c : out)
        said += c == '\n' ? std::string(" | ") : std::string(1, c);
    return said;
}

VARIANT Child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string NameOf(IAccessible *object, long id)
{
    BSTR name = nullptr;
    if (object->get_accName(Child(id), &name) != S_OK || !name)
        return "(none)";
    std::string said = Utf8(name, int(SysStringLen(name)));
    SysFreeString(name);
    return said;
}

long RoleOf(IAccessible *object, long id)
{
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(Child(id), &role) != S_OK || role.vt != VT_I4)
        return -1;
    return role.lVal;
}

void PrintChildren(IAccessible *object, const char *what)
{
    long count = 0;
    object->get_accChildCount(&count);
    for (long i = 1; i <= count; ++i) {
        long left = 0, top = 0, width = 0, height = 0;
        object->accLocation(&left, &top, &width, &height, Child(i));
        std::printf("%s %ld %ld %ld %ld %ld %ld %s\n", what, i, RoleOf(object, i), left, top, width, height,
                    NameOf(object, i).c_str());
    }
    std::fflush(stdout);
}

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD)
{
    const double at = MsSincePress();
    IAccessible *object = nullptr;
    VARIANT child;
    VariantInit(&child);
    std::string name = "(none)";
    if (AccessibleObjectFromEvent(window, DWORD(objectId), DWORD(childId), &object, &child) == S_OK && object) {
        BSTR said = nullptr;
        if (object->get_accName(child, &said) == S_OK && said) {
            name = Utf8(said, int(SysStringLen(said)));
            SysFreeString(said);
        }
        object->Release();
    }
    std::printf("heard %.3f 0x%04lx %ld %s\n", at, static_cast<unsigned long>(event), static_cast<long>(childId),
                name.c_str());
    std::fflush(stdout);
}

std::wstring Wide(const char *text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? size_t(n) : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    if (!out.empty())
        out.pop_back();
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: orvenna_reader TITLE SECONDS\n", stderr);
        return 2;
    }
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    QueryPerformanceFrequency(&Frequency);
    const std::wstring title = Wide(argv[1]);
    const double seconds = std::atof(argv[2]);

    HWND window = nullptr;
    for (int i = 0; i < 600 && !(window = FindWindowW(nullptr, title.c_str())); ++i)
        Sleep(50);
    if (!window) {
        std::printf("no-window\n");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWINEVENTHOOK names = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, Heard, process,
                                          0, WINEVENT_OUTOFCONTEXT);
    HWINEVENTHOOK live = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         Heard, process, 0, WINEVENT_OUTOFCONTEXT);

    IAccessible *root = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void **>(&root));
    if (found != S_OK || !root) {
        std::printf("no-object 0x%08lx\n", static_cast<unsigned long>(found));
        return 1;
    }
    std::printf("root %ld %s\n", RoleOf(root, CHILDID_SELF), NameOf(root, CHILDID_SELF).c_str());
    PrintChildren(root, "child");
    long count = 0;
    root->get_accChildCount(&count);
    for (long i = 1; i <= count; ++i) {
        long left = 0, top = 0, width = 0, height = 0;
        root->accLocation(&left, &top, &width, &height, Child(i));
        VARIANT hit;
        VariantInit(&hit);
        root->accHitTest(left + width / 2, top + height / 2, &hit);
        std::printf("hit %ld %ld\n", i, hit.vt == VT_I4 ? hit.lVal : -1L);
    }
    BSTR action = nullptr;
    if (root->get_accDefaultAction(Child(CHILDID_SELF), &action) == S_OK && action) {
        std::printf("action %s\n", Utf8(action, int(SysStringLen(action))).c_str());
        SysFreeString(action);
    }
    std::fflush(stdout);

    QueryPerformanceCounter(&Pressed);
    const HRESULT done = root->accDoDefaultAction(Child(CHILDID_SELF));
    std::printf("pressed 0x%08lx %.3f\n", static_cast<unsigned long>(done), MsSincePress());
    std::fflush(stdout);

    // The events come as messages to this thread.
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000);
    MSG message;
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - GetTickCount64()), QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    PrintChildren(root, "after");
    root->Release();
    UnhookWinEvent(names);
    UnhookWinEvent(live);
    CoUninitialize();
    return 0;
}
