// SPDX-License-Identifier: GPL-3.0-or-later
// The window's objects for Microsoft Active Accessibility, over the page's
// words.
#include "windows/Accessible.h"

#include "trick/ProgramUnit.h"
#include "trick/Words.h"
#include "windows/FormWindow.h"
#include "windows/Text.h"

#include <string>
#include <vector>

namespace {

// A screen reader's name for the press, as the other platforms name it.
constexpr wchar_t PressAction[] = L"Press";

// Allocates a BSTR that the caller must free. An empty text still gives a string, not null, so
// null here means only that memory ran out.
HRESULT Give(const std::wstring &text, BSTR *out)
{
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT *out, long child)
{
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = child;
}

} // namespace

// The window is pointed to, not owned. Window can be null, so each method that uses it first tests
// it, directly or through Which, and then answers with an error.
TAccessible::TAccessible(TFormWindow &window) : Window(&window) {}

// Turns a caller's child id into one the other methods can use: CHILDID_SELF (0) for the page,
// NoticeChild for the notice, or 1 to count for an item, whose index is one less. With 5 items, id
// 5 is Items()[4]. An id outside these, a variant that is not VT_I4, or a null Window gives -1.
long TAccessible::Which(const VARIANT &child) const
{
    if (!Window || child.vt != VT_I4)
        return -1;
    if (child.lVal == CHILDID_SELF || child.lVal == NoticeChild)
        return child.lVal;
    const long count = long(Window->Items().size());
    return child.lVal >= 1 && child.lVal <= count ? child.lVal : -1;
}

HRESULT TAccessible::QueryInterface(REFIID id, void **object)
{
    if (!object)
        return E_POINTER;
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
        *object = static_cast<IAccessible *>(this);
        // The reference belongs to the caller, who gives it back with Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TAccessible::AddRef()
{
    return ULONG(InterlockedIncrement(&References));
}

ULONG TAccessible::Release()
{
    // The count is kept in a local because References is gone once the object deletes itself.
    const LONG left = InterlockedDecrement(&References);
    if (left == 0)
        delete this;
    return ULONG(left);
}

HRESULT TAccessible::GetTypeInfoCount(UINT *count)
{
    *count = 0;
    // Zero type infos, S_OK: the IDispatch calls by name or id below are not implemented, and
    // clients must call the IAccessible methods directly.
    return S_OK;
}

HRESULT TAccessible::GetTypeInfo(UINT, LCID, ITypeInfo **info)
{
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TAccessible::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *)
{
    return E_NOTIMPL;
}

HRESULT TAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

HRESULT TAccessible::get_accParent(IDispatch **parent)
{
    *parent = nullptr;
    if (!Window)
        return CO_E_OBJNOTCONNECTED;
    // The window's frame, Windows' own object.
    return CreateStdAccessibleObject(Window->Handle(), OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void **>(parent));
}

// Counts the page's items only. The notice has an id of its own and is left out here, as it is in
// accNavigate and accHitTest.
HRESULT TAccessible::get_accChildCount(long *count)
{
    *count = 0;
    if (!Window)
        return CO_E_OBJNOTCONNECTED;
    *count = long(Window->Items().size());
    return S_OK;
}

HRESULT TAccessible::get_accChild(VARIANT child, IDispatch **object)
{
    *object = nullptr;
    const long which = Which(child);
    if (which < 0)
        return Window ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    // The children are simple elements, answered by this object.
    return which == CHILDID_SELF ? E_INVALIDARG : S_FALSE;
}

// The page is named by the form's caption, the notice by its current text and an item by its
// words. A null Window has already made Which return -1, so Window can be used after that test.
HRESULT TAccessible::get_accName(VARIANT child, BSTR *name)
{
    *name = nullptr;
    const long which = Which(child);
    if (which < 0)
        return E_INVALIDARG;
    if (which == CHILDID_SELF)
        return Give(Wide(TProgramForm::Caption), name);
    if (which == NoticeChild)
        return Give(Window->Notice(), name);
    return Give(Wide(Window->Items()[size_t(which - 1)].Name), name);
}

HRESULT TAccessible::get_accValue(VARIANT child, BSTR *value)
{
    *value = nullptr;
    // The two failures differ: a bad id is the caller's error, while a good one simply has no
    // value to give.
    return Which(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT TAccessible::get_accDescription(VARIANT child, BSTR *description)
{
    *description = nullptr;
    return Which(child) < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT TAccessible::get_accRole(VARIANT child, VARIANT *role)
{
    VariantInit(role);
    const long which = Which(child);
    if (which < 0)
        return E_INVALIDARG;
    long said = ROLE_SYSTEM_CLIENT;
    if (which == NoticeChild)
        said = ROLE_SYSTEM_ALERT;
    else if (which != CHILDID_SELF) {
        const Words::TItem::TKind kind = Window->Items()[size_t(which - 1)].Kind;
        // Cards and the figure are told as graphics, lines and the footer as static text.
        said = kind == Words::TItem::TKind::Card || kind == Words::TItem::TKind::Figure ? ROLE_SYSTEM_GRAPHIC
                                                                                       : ROLE_SYSTEM_STATICTEXT;
    }
    SetChild(role, said);
    return S_OK;
}

HRESULT TAccessible::get_accState(VARIANT child, VARIANT *state)
{
    VariantInit(state);
    const long which = Which(child);
    if (which < 0)
        return E_INVALIDARG;
    // Items keep this state; the page and the notice replace it whole.
    long said = STATE_SYSTEM_READONLY;
    if (which == CHILDID_SELF) {
        said = STATE_SYSTEM_FOCUSABLE;
        // Only the window itself takes the focus, so the page is the one object that can be told
        // as focused.
        if (GetFocus() == Window->Handle())
            said |= STATE_SYSTEM_FOCUSED;
        // While the figure thinks, a press does nothing.
        if (Window->Thinking())
            said |= STATE_SYSTEM_BUSY;
    } else if (which == NoticeChild) {
        // The notice has no place of its own on the page, so it is marked as unseen though it can
        // be asked for by id.
        said = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_READONLY;
    }
    SetChild(state, said);
    return S_OK;
}

HRESULT TAccessible::get_accHelp(VARIANT child, BSTR *help)
{
    *help = nullptr;
    return Which(child) < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT TAccessible::get_accHelpTopic(BSTR *file, VARIANT child, long *topic)
{
    *file = nullptr;
    *topic = 0;
    return Which(child) < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT TAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut)
{
    *shortcut = nullptr;
    return Which(child) < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT TAccessible::get_accFocus(VARIANT *focus)
{
    VariantInit(focus);
    if (!Window)
        return CO_E_OBJNOTCONNECTED;
    // With the focus elsewhere, the answer is S_FALSE and an empty variant.
    if (GetFocus() != Window->Handle())
        return S_FALSE;
    SetChild(focus, CHILDID_SELF);
    return S_OK;
}

HRESULT TAccessible::get_accSelection(VARIANT *selection)
{
    VariantInit(selection);
    // Nothing on the page can be selected, so a connected window answers with an empty variant.
    return Window ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT TAccessible::get_accDefaultAction(VARIANT child, BSTR *action)
{
    *action = nullptr;
    const long which = Which(child);
    if (which < 0)
        return E_INVALIDARG;
    // A click anywhere on the page does the same: so does the press on any
    // of its objects.
    return which == NoticeChild ? S_FALSE : Give(PressAction, action);
}

HRESULT TAccessible::accSelect(long, VARIANT child)
{
    return Which(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT TAccessible::accLocation(long *left, long *top, long *width, long *height, VARIANT child)
{
    *left = *top = *width = *height = 0;
    const long which = Which(child);
    if (which < 0)
        return E_INVALIDARG;
    HWND window = Window->Handle();
    RECT r{};
    // The notice has no rectangle among the items and is given the whole client area, like the
    // page.
    if (which == CHILDID_SELF || which == NoticeChild) {
        GetClientRect(window, &r);
    } else {
        // Page pixels are the client's pixels.
        const TRect &place = Window->Items()[size_t(which - 1)].Rect;
        r = {place.X, place.Y, place.Right(), place.Bottom()};
    }
    // The client's corner in screen pixels shifts the place, while the size stays: an item at X
    // 10, 30 wide, in a client area starting at 100, gives left 110 and width 30.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    *left = r.left + origin.x;
    *top = r.top + origin.y;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

HRESULT TAccessible::accNavigate(long direction, VARIANT start, VARIANT *end)
{
    VariantInit(end);
    const long which = Which(start);
    if (which < 0 || which == NoticeChild)
        return E_INVALIDARG;
    const long count = long(Window->Items().size());
    // 0 stands for nowhere to go. It is also CHILDID_SELF, but no move leads to the page itself,
    // so the two cannot be confused.
    long to = 0;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
        to = which == CHILDID_SELF && count > 0 ? 1 : 0;
        break;
    case NAVDIR_LASTCHILD:
        to = which == CHILDID_SELF ? count : 0;
        break;
    case NAVDIR_NEXT:
    // Down and right both mean the next item in reading order, not the nearest one in that
    // direction. From item 5 of 5, or from the page itself, there is none.
    case NAVDIR_DOWN:
    case NAVDIR_RIGHT:
        to = which != CHILDID_SELF && which < count ? which + 1 : 0;
        break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
    case NAVDIR_LEFT:
        // Item 1 has nothing before it, and the page, being 0, falls under the same test.
        to = which > 1 ? which - 1 : 0;
        break;
    default:
        return E_INVALIDARG;
    }
    if (to == 0)
        return S_FALSE;
    SetChild(end, to);
    return S_OK;
}

// Answers with the first item in reading order that holds the point, with the page where none
// does, and with S_FALSE outside the client area.
HRESULT TAccessible::accHitTest(long left, long top, VARIANT *child)
{
    VariantInit(child);
    if (!Window)
        return CO_E_OBJNOTCONNECTED;
    HWND window = Window->Handle();
    POINT at{left, top};
    // The point comes in screen pixels, while the items' rectangles are in client pixels.
    ScreenToClient(window, &at);
    RECT client;
    GetClientRect(window, &client);
    if (!PtInRect(&client, at))
        return S_FALSE;
    const std::vector<Words::TItem> items = Window->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Rect.Contains(TPoint{at.x, at.y})) {
            // Ids start at 1, since 0 is the page: index 0 is told as child 1, as Which expects it
            // back.
            SetChild(child, long(i + 1));
            return S_OK;
        }
    }
    SetChild(child, CHILDID_SELF);
    return S_OK;
}

// The page and each item give the same press. S_OK says that the press was asked for, not that the
// page has changed yet.
HRESULT TAccessible::accDoDefaultAction(VARIANT child)
{
    const long which = Which(child);
    if (which < 0 || which == NoticeChild)
        return which < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
    // Done once this call has returned: the reader is not kept waiting for
    // the page it starts.
    Window->PressLater();
    return S_OK;
}

// Names and values come from the form's state, so a client cannot set them.
HRESULT TAccessible::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT TAccessible::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
