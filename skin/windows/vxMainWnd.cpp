/*
 * Adapts existing windows to the skin: an adapter takes over one window, either by subclassing its
 * handle with one shared window procedure or by hooking a class-library control's WindowProc
 * chain, and is found again through a window property. Messages reach WndProc, which handles
 * destruction, text, size, mouse and skin commands and hands the rest to CallPrevWndProc, the only
 * route back to what the adapter replaced. Start must follow construction (CreateAdapter does
 * both) because it reads the caption and hooks; Shutdown and DetachAdapter undo the hook, leaving
 * a pass-through procedure when a later subclass covers it. Free helpers build the link's
 * background cache and paint border strips over the parent's background.
 */
#include "skin/windows/vxMainWnd.h"

#include <algorithm>
#include <vector>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxGlow.h"

namespace {

// Where a subclass that a later one covered keeps the procedure it passes messages on to.
constexpr const char* PassOnProperty = "VXSBSCPREV";
// Command 35: the window is told that its disabled look is about to be painted.
constexpr WORD cmdBeforeDisabledLook = 35;

// The procedure that Unhook stored when it could not take the adapter's procedure out of the
// chain; null when none was kept.
WNDPROC PassOnProc(HWND wnd)
{
    return reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropA(wnd, PassOnProperty)));
}

// The one window procedure of every subclassed window: the adapter is found by its property.
// Without one (its adapter let go while a later subclass still covered it) the procedure only
// passes messages on, to the procedure kept under PassOnProperty, until the window goes. An
// exception of the adapter goes to the application here: none may leave through the system's
// frames, which the 32-bit build's exceptions cannot pass.
LRESULT CALLBACK AdapterWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // An adapter handles a message only while it still covers a procedure, is not Destroyed and
    // was hooked on this very handle; a property naming an adapter of another handle falls through
    // to the pass-on path.
    TvxMainWnd* adapter = GetAdapterOfWindow(wnd);
    if (adapter && adapter->OldWndProc && !adapter->Destroyed && adapter->CtrlHandle == wnd) {
        // Result starts at 0, so a WndProc that sets nothing answers 0; after an exception the
        // answer is whatever was stored before it.
        TMessage m{msg, wParam, lParam, 0};
        try {
            adapter->WndProc(m);
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
        return m.Result;
    }
    const WNDPROC next = PassOnProc(wnd);
    // next is read before the property goes, so the last message still reaches the covered
    // procedure.
    if (msg == WM_NCDESTROY) RemovePropA(wnd, PassOnProperty);
    return next ? CallWindowProcA(next, wnd, msg, wParam, lParam) : DefWindowProcA(wnd, msg, wParam, lParam);
}

// EnumChildWindows callback: lParam points at the caller's TMessage, each descendant gets it
// synchronously, the replies are dropped and TRUE keeps the enumeration going.
BOOL CALLBACK SendToChild(HWND child, LPARAM p)
{
    const TMessage& msg = *reinterpret_cast<const TMessage*>(p);
    SendMessageA(child, msg.Msg, msg.WParam, msg.LParam);
    return TRUE;
}

// Removes every occurrence of the adapter; an adapter not in the list leaves it unchanged, so
// Shutdown and Unhook may both call it.
void LeaveHookedList(TvxMainWnd* adapter)
{
    auto& list = HookedWindowList();
    list.erase(std::remove(list.begin(), list.end(), adapter), list.end());
}

} // namespace

uint8_t NextDlgMode = 0;
bool CtrlAdapterFreeingAll = false;

// The `inherited` step of the WindowProc hook the message came through, while it runs.
namespace {
thread_local const TWndMethod* currentInherited = nullptr;
}

// With a given link the adapter borrows it and, without a manager, takes the link's; otherwise it
// creates a link without owner object, owns it, and keeps the given manager even when that is
// null.
TvxMainWnd::TvxMainWnd(HWND handle, TsCommonData* skinData, TsSkinManager* manager)
    : CtrlHandle(handle), SkinManager(manager)
{
    if (skinData) {
        SkinData = skinData;
        if (!SkinManager) SkinManager = SkinData->GetSkinManager();
    } else {
        OwnSkinData = true;
        SkinData = new TsCommonData(nullptr, true);
        SkinData->FSkinManager = manager;
    }
}

void TvxMainWnd::Start(const std::string& section, bool repaint)
{
    // Every section but DIALOG, compared by SameText, gets blank theme names, which switches the
    // visual theme off for the window.
    if (!SameText(section, DialogSection)) CallSetWindowTheme(CtrlHandle, L" ", L" ");
    // A link that already names a section keeps it.
    if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(section);
    SkinData->UpdateIndexes();
    // Any nonzero NextDlgMode gives true; e.g. 2 gives true, 0 false.
    DlgMode = NextDlgMode != 0;
    // AfterCreation runs before Attach, so a subclass reads the window's own state before the
    // adapter receives any message; the caption is read before hooking as well.
    AfterCreation();
    SkinParamsSet = false;
    ReadCaption();
    Attach(repaint);
    // csOpaque tells the class library that the control fills its area, so the parent is not
    // painted behind it.
    if (TControl* owner = OwnerControl()) owner->SetControlStyle(owner->ControlStyle() | csOpaque);
}

TvxMainWnd::~TvxMainWnd()
{
    // A second Shutdown finds Destroyed set and only leaves the list again.
    Shutdown();
    if (OwnSkinData) delete SkinData;
    SkinData = nullptr;
    SkinManager = nullptr;
}

void TvxMainWnd::Shutdown()
{
    if (!Destroyed) {
        if (CtrlAdapterFreeingAll && !SkinManagerFlags().Removing) {
            // The windows go with their form: nothing is given back, the hook only goes quiet.
            Unhook(true);
        } else {
            // Null theme names give back the default theme; skipped when the window is gone or no
            // theme procedure is loaded.
            if (SetWindowThemeProc && IsWindow(CtrlHandle)) CallSetWindowTheme(CtrlHandle, nullptr, nullptr);
            Unhook();
            // BeforeRemove comes after Unhook, so whatever it sends to the window no longer
            // reaches this adapter.
            BeforeRemove();
        }
    }
    // Set in every branch, which makes AdapterWndProc and the WindowProc hook pass every later
    // message straight on.
    Destroyed = true;
    LeaveHookedList(this);
}

void TvxMainWnd::Hook()
{
    Busy = false;
    // The property is set for both ways of hooking.
    SetPropA(CtrlHandle, AdapterProperty, this);
    TWinControl* control = HookedControl();
    // Only a control whose allocated handle is this window is hooked through its WindowProc chain;
    // any other case falls back to subclassing by handle.
    if (control && control->HandleAllocated() && control->Handle() == CtrlHandle) {
        // OldProc keeps the hook's identifier for UnhookWindowProc; control adapters stay out of
        // HookedWindowList.
        OldProc = control->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
            // The outer step is saved and restored, so a message sent while another is handled
            // sees its own inherited step, and the value is null again after the outermost one.
            const TWndMethod* outer = currentInherited;
            currentInherited = &inherited;
            // A Destroyed adapter passes messages on unchanged until the hook is removed.
            if (Destroyed) inherited(m);
            else WndProc(m);
            currentInherited = outer;
        });
        return;
    }
    if (const WNDPROC kept = PassOnProc(CtrlHandle)) {
        // An earlier adapter's procedure still sits in the chain under a later subclass: this
        // adapter takes that place instead of stacking a second one on top.
        OldWndProc = kept;
        // The adapter now covers that procedure itself; Unhook may store it again.
        RemovePropA(CtrlHandle, PassOnProperty);
    } else {
        // SetWindowLongPtrA returns the procedure installed so far, which becomes the covered one.
        OldWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(CtrlHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AdapterWndProc)));
    }
    HookedWindowList().push_back(this);
}

bool TvxMainWnd::Unhook(bool keepSubclass)
{
    bool undone = false;
    if (OldProc) {
        // The control may be gone already when the adapter outlives it.
        if (TWinControl* control = HookedControl()) control->UnhookWindowProc(OldProc);
        OldProc = 0;
        undone = true;
    } else if (OldWndProc) {
        // Restored only while this procedure is the window's; under a later subclass it stays
        // in the chain and passes on to the procedure it covered.
        if (IsWindow(CtrlHandle)) {
            // keepSubclass keeps the adapter's procedure in place even when it is still the
            // window's, storing the covered one for the pass-through path.
            if (!keepSubclass &&
                reinterpret_cast<WNDPROC>(GetWindowLongPtrA(CtrlHandle, GWLP_WNDPROC)) == &AdapterWndProc)
                SetWindowLongPtrA(CtrlHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
            else SetPropA(CtrlHandle, PassOnProperty, reinterpret_cast<HANDLE>(OldWndProc));
        }
        OldWndProc = nullptr;
        undone = true;
    }
    // Removed only while it still names this adapter, so a newer adapter's property survives.
    if (CtrlHandle && GetPropA(CtrlHandle, AdapterProperty) == this) RemovePropA(CtrlHandle, AdapterProperty);
    LeaveHookedList(this);
    return undone;
}

TWinControl* TvxMainWnd::HookedControl() const
{
    if (!SkinData) return nullptr;
    // A windowed owner control comes first, then the form of a form provider that owns the link.
    if (auto* control = dynamic_cast<TWinControl*>(SkinData->FOwnerControl)) return control;
    if (auto* provider = dynamic_cast<TsFormProviderState*>(SkinData->FOwnerObject)) return provider->ProviderForm();
    return nullptr;
}

void TvxMainWnd::CallPrevWndProc(TMessage& m)
{
    // Inside a WindowProc hook the saved inherited step runs; a chain-hooked adapter called
    // outside one has no OldWndProc and answers 0.
    if (OldProc && currentInherited) (*currentInherited)(m);
    else if (OldWndProc) m.Result = CallWindowProcA(OldWndProc, CtrlHandle, m.Msg, m.WParam, m.LParam);
    else m.Result = 0;
}

void TvxMainWnd::ReadCaption()
{
    constexpr int BufferLength = 1000;
    // On NT the text is read as UTF-16 and converted to the ANSI code page into a buffer twice as
    // long, room for double-byte characters and the closing zero; titles beyond 999 characters are
    // cut on both paths.
    if (IsNTPlatform()) {
        wchar_t wide[BufferLength] = {};
        const int n = GetWindowTextW(CtrlHandle, wide, BufferLength);
        char text[BufferLength * 2] = {};
        if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide, n, text, static_cast<int>(sizeof text) - 1, nullptr, nullptr);
        Caption = text;
        return;
    }
    char text[BufferLength] = {};
    SendMessageA(CtrlHandle, WM_GETTEXT, BufferLength, reinterpret_cast<LPARAM>(text));
    Caption = text;
}

TsSkinManager* TvxMainWnd::Manager() const
{
    // Null without a link even when SkinManager is set.
    if (!SkinData) return nullptr;
    return SkinManager ? SkinManager : SkinData->GetSkinManager();
}

bool TvxMainWnd::ManagerActive() const
{
    TsSkinManager* manager = Manager();
    return manager && manager->Active();
}

void TvxMainWnd::TakeNewSkin(const TMessage& m)
{
    SkinData->UpdateIndexes();
    // The children get a copy with Result 0, since m is const and PassSkinMessage writes results
    // into the message.
    TMessage down{m.Msg, m.WParam, m.LParam, 0};
    PassSkinMessage(OwnerControl(), CtrlHandle, down);
}

void TvxMainWnd::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY: {
        // The previous procedure gets the destroy message before the adapter detaches without
        // freeing itself; self is a local because DetachAdapter takes a reference it may clear.
        if (SkinData && SkinData->GlowID >= 0) HideGlow(SkinData->GlowID);
        CallPrevWndProc(m);
        TvxMainWnd* self = this;
        // Detaching clears both hook fields, so of WM_DESTROY and WM_NCDESTROY only the first one
        // detaches.
        if (OldWndProc || OldProc) DetachAdapter(CtrlHandle, false, false, self);
        return;
    }
    case WM_UPDATEUISTATE:
        // UI state changes stop here and never reach the covered procedure.
        return;
    case WM_PRINT:
        // The print request is answered by the window's own WM_PAINT with the same parameters.
        m.Result = SendMessageA(CtrlHandle, WM_PAINT, m.WParam, m.LParam);
        return;
    case WM_SETTEXT:
        CallPrevWndProc(m);
        // Read back after the text is set, so Caption matches what the window kept.
        ReadCaption();
        return;
    case WM_SIZE:
        // A new size invalidates the cache; the message still goes on.
        if (SkinData) SkinData->BGChanged = true;
        break;
    case WM_MOUSEMOVE:
        // An enabled window under the mouse becomes the default manager's active control, set only
        // when it changes.
        if (TsSkinManager* manager = DefaultManager();
            manager && IsWindowEnabled(CtrlHandle) && manager->ActiveControl() != CtrlHandle)
            manager->SetActiveControl(CtrlHandle);
        break;
    default:
        break;
    }
    // Skin commands are handled only while the manager is active; otherwise they go on like any
    // other message.
    if (m.Msg == SM_VELOCONCMD && ManagerActive()) {
        HandleSkinCommand(m);
        return;
    }
    CallPrevWndProc(m);
}

void TvxMainWnd::HandleSkinCommand(TMessage& m)
{
    // A refused command is answered 0 and not passed on.
    if (!AcceptSkinCommand(m)) {
        m.Result = 0;
        return;
    }
    // Several commands act only when they come from this adapter's own manager.
    const bool ownManager = FromManager(m.LParam);
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        if (ownManager) {
            TakeNewSkin(m);
            // Set after TakeNewSkin so the next paint rebuilds the cache.
            SkinData->BGChanged = true;
        }
        break;
    case cmdRemoveSkin:
        if (ownManager) BeforeRemove();
        break;
    case cmdRefresh:
        // A refresh from another manager goes on to the previous procedure; from the own one
        // indexes, cache flag and updating state are reset and the window repaints at once,
        // without passing the command on.
        if (!ownManager) break;
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
        SkinData->Updating = false;
        SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
        return;
    case cmdUpdateEnded:
        // Only a link that was updating asks GetUpdating again; the full redraw with children and
        // frame follows once updating has ended.
        if (!SkinData->Updating) break;
        SkinData->Updating = SkinData->GetUpdating();
        if (!SkinData->Updating)
            RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return;
    case cmdGetBGChanged:
        m.Result = SkinData->Updating ? 1 : 0;
        return;
    case cmdHasComplexBG:
        // Without an owner control the query goes on to the previous procedure.
        if (!OwnerControl()) break;
        ::HandleSkinCommand(m, *SkinData);
        return;
    case cmdRefreshCache:
        ::RefreshCache(SkinData, CtrlHandle, false);
        break;
    case cmdGetBGInfo:
        // lParam points at the caller's TsBackgroundInfo, which GetBGInfo fills.
        GetBGInfo(SkinData, *reinterpret_cast<TsBackgroundInfo*>(m.LParam), 0, CtrlHandle);
        return;
    default:
        // Commands answered nowhere here go to the previous procedure.
        if (AnswerQuery(m)) return;
        break;
    }
    CallPrevWndProc(m);
}

bool TvxMainWnd::AnswerQuery(TMessage& m)
{
    switch (HIWORD(m.WParam)) {
    case cmdIsSkinned:
        m.Result = 1;
        return true;
    case cmdGetBGColor:
        CallPrevWndProc(m);
        // The previous procedure's colour wins; only an answer of 0 is replaced by the link's
        // control colour.
        if (m.Result == 0) m.Result = static_cast<LRESULT>(GetControlColor(SkinData, 0, CtrlHandle));
        return true;
    case cmdGetApplication:
        m.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    default:
        return false;
    }
}

TvxMainWnd* GetAdapterOfWindow(HWND handle)
{
    // A null handle gives null without asking for the property.
    return handle ? static_cast<TvxMainWnd*>(GetPropA(handle, AdapterProperty)) : nullptr;
}

void DetachAdapter(HWND handle, bool freeIt, bool repaint, TvxMainWnd*& adapter)
{
    if (!adapter) return;
    // The work is done once; a Destroyed adapter is only freed when asked.
    if (!adapter->Destroyed) {
        adapter->Unhook();
        adapter->BeforeRemove();
        // Only a visible window gets its frame repainted; repaint chooses the frame change over a
        // plain WM_NCPAINT.
        if (handle && IsWindowVisible(handle)) RefreshFrame(handle, repaint);
        adapter->Destroyed = true;
    }
    if (freeIt) {
        adapter->OldWndProc = nullptr;
        adapter->OldProc = 0;
        delete adapter;
        // The caller's variable is cleared so it holds no freed adapter.
        adapter = nullptr;
    }
}

void RefreshFrame(HWND handle, bool full)
{
    if (!handle) return;
    if (full)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else SendMessageA(handle, WM_NCPAINT, 1, 0);
}

void ReadWindowGeometry(HWND handle, HWND& parentWnd, RECT& wndRect, POINT& wndPos, SIZE& wndSize, RECT& parentRect)
{
    GetWindowRect(handle, &wndRect);
    parentWnd = GetParent(handle);
    parentRect = RECT{};
    if (parentWnd) GetWindowRect(parentWnd, &parentRect);
    // An inverted rectangle gives size 0; without a parent the parent rectangle stays empty and
    // wndPos in screen coordinates.
    wndSize = SIZE{std::max<LONG>(0, wndRect.right - wndRect.left), std::max<LONG>(0, wndRect.bottom - wndRect.top)};
    wndPos = POINT{wndRect.left, wndRect.top};
    if (parentWnd) ScreenToClient(parentWnd, &wndPos);
}

void RefreshCache(TsCommonData* skinData, HWND handle, bool useGlobalColor)
{
    // Nothing happens unless the cache is marked changed, so repeated calls cost little.
    if (!skinData || !skinData->BGChanged || !handle) return;
    // A skinned control whose link the adapter paints with may build the image itself.
    if (skinData->OwnCachePainter) {
        skinData->OwnCachePainter();
        return;
    }
    RECT wr{};
    GetWindowRect(handle, &wr);
    const int w = std::max<int>(0, wr.right - wr.left), h = std::max<int>(0, wr.bottom - wr.top);
    skinData->InitCacheBmp();
    TBitmap* cache = skinData->FCacheBmp.get();
    cache->SetPixelFormat(pf24bit);
    // e.g. a window from (100,50) to (220,74) gives a 120 x 24 cache.
    cache->SetSize(w, h);
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(handle, parent);
    TsSkinManager* global = DefaultManager();
    // clFuchsia stands for no global colour, also when there is no default manager.
    const TColor globalColor = global ? global->GetGlobalColor() : clFuchsia;
    // The parent's background is read where the window lies in the parent.
    POINT pos{wr.left, wr.top};
    const HWND parentWnd = GetParent(handle);
    const bool placed = parentWnd && ScreenToClient(parentWnd, &pos);
    if (!useGlobalColor || globalColor == clFuchsia) {
        // Without a known place in a parent the function returns here, leaving BGChanged set.
        if (!placed) return;
        if (skinData->SkinIndex >= 0) {
            // State 1 when focused or under the mouse, otherwise 0.
            const int state = skinData->Focused || skinData->MouseAbove ? 1 : 0;
            PaintItem(skinData->Fields(), parent, true, state, cache, TPoint{pos.x, pos.y}, TRect{0, 0, w, h});
        }
    } else {
        FillDC(cache->Canvas().Handle(), TRect{0, 0, w, h}, clWindow);
        FillDC(cache->Canvas().Handle(), TRect{0, 0, w, h}, globalColor);
    }
    if (TControl* owner = skinData->FOwnerControl; owner && !owner->Enabled()) {
        SendSkinCommand(handle, cmdBeforeDisabledLook, 0);
        // Without a known place the blend reads the parent at the origin.
        ApplyDisabledKind(cache, dkBlended, placed ? TPoint{pos.x, pos.y} : TPoint{}, parent,
                          AskWindowColor(GetParent(handle)));
    }
    skinData->BGChanged = false;
}

void DrawFrameWithParentBackground(TsCommonData* skinData, HWND handle, int frameWidth)
{
    // An image the control built itself has its border over the parent's background already.
    if (!skinData || !handle || frameWidth <= 0 || skinData->OwnCachePainter) return;
    TsSkinManager* manager = skinData->GetSkinManager();
    TBitmap* cache = skinData->FCacheBmp.get();
    if (!manager || !manager->IsValidImgIndex(skinData->BorderIndex) || !cache || cache->Empty()) return;
    const int w = cache->Width(), h = cache->Height();
    if (w < 2 || h < 2) return;
    const int index = skinData->BorderIndex;
    // A copy, so the changes below leave the manager's table as it is.
    TsMaskData mask = manager->MaskData[static_cast<size_t>(index)];
    // An own picture without a frame count holds 3 frames side by side and 2 rows (the lower
    // one its mask, or unused).
    if (mask.Bmp && mask.ImageCount == 0) {
        mask.ImageCount = 3;
        // Only the upper half holds the picture; e.g. rows 0 to 40 become 0 to 20.
        if (!IsMaskedImage(mask)) mask.R.Bottom = mask.R.Top + (mask.R.Bottom - mask.R.Top) / 2;
    }
    const TsBorderWidths widths{manager->GetMaskLeftWidth(index), manager->GetMaskTopWidth(index),
                                manager->GetMaskRightWidth(index), manager->GetMaskBottomWidth(index)};
    const TBitmap* picture = MaskPicture(mask);
    const bool alpha = picture && picture->PixelFormat() == pf32bit;
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(handle, parent);
    RECT wr{};
    GetWindowRect(handle, &wr);
    POINT pos{wr.left, wr.top};
    // Without a parent, or when conversion fails, the window is taken to lie at the parent's
    // origin.
    if (const HWND parentWnd = GetParent(handle); !parentWnd || !ScreenToClient(parentWnd, &pos)) pos = POINT{};
    TvxFast24 dst, bg;
    if (!dst.Attach(cache)) return;
    // The parent's bitmap is used only when its cache info is ready and the bitmap can be
    // attached.
    const bool fromBitmap = parent.Ready && parent.Bmp && bg.Attach(parent.Bmp);
    // The parent's background at (x, y) of the window: its bitmap, else its colour, else the
    // cache's own pixel.
    const auto under = [&](int x, int y) {
        if (fromBitmap) {
            // e.g. parent offset X 5, window at x 10 and pixel 2 give bx 17; a point outside the
            // bitmap falls back to the cache's pixel.
            const int bx = parent.X + pos.x + x, by = parent.Y + pos.y + y;
            if (bx >= 0 && by >= 0 && bx < bg.Width && by < bg.Height) return bg.GetPixel(bx, by);
        } else if (parent.FillColor != clFuchsia) {
            return static_cast<TColor>(parent.FillColor);
        }
        return dst.GetPixel(x, y);
    };
    // The border image alone: a 24-bit picture over the transparent colour, so that what stays
    // that colour lets the parent's background through; a 32-bit one with its alpha over the
    // parent's background.
    TBitmap frame;
    frame.SetPixelFormat(pf24bit);
    frame.SetSize(w, h);
    TvxFast24 src;
    if (!src.Attach(&frame)) return;
    // Each pixel of the frame strips, frameWidth wide.
    const auto eachInStrips = [&](auto&& visit) {
        for (int y = 0; y < h; ++y) {
            const bool rowInStrip = y < frameWidth || y >= h - frameWidth;
            for (int x = 0; x < w; ++x) {
                // Rows between the top and bottom strips jump from the left strip to the right
                // one; e.g. w 100 and frameWidth 3 visit x 0 to 2, then 97 to 99.
                if (!rowInStrip && x >= frameWidth && x < w - frameWidth) x = w - frameWidth;
                if (x < w) visit(x, y);
            }
        }
    };
    // With alpha the strips start as the parent's background so the picture blends over it;
    // otherwise they start as the transparent colour.
    if (alpha) eachInStrips([&](int x, int y) { src.SetPixel(x, y, under(x, y)); });
    else FillDC(frame.Canvas().Handle(), TRect{0, 0, w, h}, clFuchsia);
    const int state = skinData->Focused || skinData->MouseAbove ? 1 : 0;
    DrawBorderMask(&frame, TRect{0, 0, w, h}, state, mask, widths, true, alpha);
    // Only the strips are copied into the cache; without alpha, pixels still of the transparent
    // colour take the parent's background.
    eachInStrips([&](int x, int y) {
        const TColor c = src.GetPixel(x, y);
        dst.SetPixel(x, y, !alpha && c == clFuchsia ? under(x, y) : c);
    });
}

bool BorderHasStates(const TsCommonData* skinData)
{
    if (!skinData) return false;
    const TsSkinManager* manager = skinData->GetSkinManager();
    if (!manager || skinData->SkinIndex < 0 || skinData->BorderIndex < 0 ||
        !manager->IsValidImgIndex(skinData->BorderIndex))
        return false;
    // More than one image means separate frames for the states.
    return manager->MaskData[static_cast<size_t>(skinData->BorderIndex)].ImageCount > 1;
}

void SetPropIfPresent(TObject* object, const std::string& name, long long value)
{
    if (object && HasProperty(object, name)) SetIntProp(object, name, value);
}

TColor GetColorPropIfPresent(TObject* object, const std::string& name)
{
    if (!object || !HasProperty(object, name)) return clNone;
    // ColorToRGB turns system colour constants into their present RGB values.
    return static_cast<TColor>(ColorToRGB(static_cast<TColor>(GetIntProp(object, name))));
}

void PassSkinMessage(TControl* ownerControl, HWND handle, TMessage& m)
{
    // A windowed owner control takes precedence over the handle, which is used only without one.
    if (auto* control = dynamic_cast<TWinControl*>(ownerControl)) {
        BroadcastToControls(control, m);
        return;
    }
    if (!handle) return;
    EnumChildWindows(handle, &SendToChild, reinterpret_cast<LPARAM>(&m));
}
