// The skinned controls' answers that stand on the class library's actions, hint display, drag
// and bevels, under the probe skin: an action bound to a push button, a bitmap button and a
// check box; what the push button and the bitmap button do on a press, a release, a focus move
// and command 11; a glow id that outlived ClearGlows; the check box's drag and focus; the
// panel's ParentBackground; the edit's bevels; the list box's own border image and disabled
// look, its font, 3D switch and drag; the owner-drawn combo's edit text.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "gui/ActnList.h"
#include "gui/Automation.h"
#include "gui/ImgList.h"
#include "gui/StdCtrls.h"
#include "skin/controls/sAlphaListBox.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/tests/ProbeSkinForm.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/windows/vxGlow.h"
#include "tests/support/GlowingPlatform.h"

using namespace probeform;

namespace {

class SkinControlRules : public ProbeSkinned {
protected:
    template <class C> C* Skinned(const char* section, int left, int top, int width, int height)
    {
        C* c = Place<C>(left, top, width, height);
        c->SkinData().SetSkinSection(section);
        return c;
    }
    // Sends a press and a release at (x, y) of the window, as the mouse does.
    static void Press(HWND wnd, UINT msg, int x = 10, int y = 10)
    {
        SendMessageA(wnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // The messages a control's dispatch sees, in order, from now on.
    static void Record(TControl* c, std::vector<TMessage>& seen)
    {
        c->HookWindowProc([&seen](TMessage& m, const TWndMethod& inherited) {
            seen.push_back(m);
            inherited(m);
        });
    }
};

TEST_F(SkinControlRules, AnActionGivesCaptionEnabledAndCheckedToTheSkinnedControlsAndTheirClicksRunIt)
{
    UseSkin("Probe");
    auto* action = new TAction(form);
    action->SetCaption("Kassieren");
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    auto* button = Skinned<TsButton>("BUTTON", 10, 10, 90, 26);
    auto* bit = Skinned<TsBitBtn>("BUTTON", 10, 50, 90, 26);
    auto* box = Skinned<TsCheckBox>("CHECKBOX", 10, 90, 120, 20);
    for (TControl* c : std::vector<TControl*>{button, bit, box})
        c->SetAction(action);
    Settle();
    for (TWinControl* c : std::vector<TWinControl*>{button, bit, box})
        EXPECT_EQ(WindowText(c->Handle()), "Kassieren") << c->ClassName();

    action->SetChecked(true);
    EXPECT_EQ(box->State(), cbChecked);
    action->SetEnabled(false);
    for (TWinControl* c : std::vector<TWinControl*>{button, bit, box})
        EXPECT_FALSE(c->Enabled()) << c->ClassName();
    action->SetEnabled(true);
    button->SetEnabled(false);
    action->Update(); // the action's state wins again (CM_ACTIONUPDATE)
    EXPECT_TRUE(button->Enabled());

    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    SendMessageA(bit->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(executed, 2);
    Press(box->Handle(), WM_LBUTTONDOWN);
    Press(box->Handle(), WM_LBUTTONUP);
    EXPECT_EQ(executed, 3);
    EXPECT_EQ(box->State(), cbUnchecked); // toggled by the release
}

// On the screen: a push button and a bit button bound to an enabled action look normal, to a
// disabled one disabled (the normal look tinted towards the host's colour), and follow each
// change of the action's Enabled; the bit button shows the picture of the action's ImageIndex
// from its list's Images, and the picture of a new index.
TEST_F(SkinControlRules, TheButtonsOfAnActionShowItsEnabledStateAndItsPicture)
{
    UseSkin("Probe");
    auto* images = new TCustomImageList(form);
    images->SetSize(16, 16);
    const COLORREF pictures[2] = {RGB(1, 2, 3), RGB(250, 40, 5)};
    for (COLORREF c : pictures) {
        TBitmap pic;
        pic.SetSize(16, 16);
        FillDC(pic.Canvas().Handle(), TRect{0, 0, 16, 16}, static_cast<TColor>(c));
        images->Add(&pic, nullptr);
    }
    auto* list = new TActionList(form);
    list->SetImages(images);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetImageIndex(0);
    // The focus rests on a plain button: both skinned buttons are in state 0.
    auto* holder = Place<TButton>(300, 200, 40, 20);
    holder->SetFocus();
    auto* button = Skinned<TsButton>("BUTTON", 10, 10, 90, 26);
    auto* bit = Skinned<TsBitBtn>("BUTTON", 10, 50, 80, 40);
    bit->SetLayout(blGlyphTop); // no caption: the glyph at (33, 12) to (48, 27)
    button->SetAction(action);
    bit->SetAction(action);
    Settle();

    const auto normal =
        static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage("Probe", "BUTTON", "BORDERSMASK"), 0, 1));
    TBitmap tinted;
    tinted.SetPixelFormat(pf24bit);
    tinted.SetSize(1, 1);
    SetPixel(tinted.Canvas().Handle(), 0, 0, normal);
    TsCacheInfo host;
    host.FillColor = RGBOf(HostColor);
    ApplyDisabledKind(&tinted, dkBlended, TPoint{}, host, HostColor);
    const COLORREF disabled = GetPixel(tinted.Canvas().Handle(), 0, 0);
    ASSERT_NE(disabled, normal);
    auto top = [](TWinControl* c) {
        UpdateWindow(c->Handle());
        return ClientPixel(c->Handle(), c->Width() / 2, 1);
    };
    for (const bool enabled : {true, false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        action->SetEnabled(enabled);
        Application->ProcessMessages();
        EXPECT_EQ(top(button), enabled ? normal : disabled);
        EXPECT_EQ(top(bit), enabled ? normal : disabled);
    }

    auto glyph = [&] {
        UpdateWindow(bit->Handle());
        return ClientPixel(bit->Handle(), 40, 20);
    };
    EXPECT_EQ(glyph(), pictures[0]);
    action->SetImageIndex(1);
    Application->ProcessMessages();
    EXPECT_EQ(glyph(), pictures[1]);
}

TEST_F(SkinControlRules, APressSwitchesTheHintDisplayOffForItsTimeAndAFocusMoveFramesTheStyleChange)
{
    UseSkin("Probe");
    auto* button = Skinned<TsButton>("BUTTON", 10, 10, 90, 26);
    auto* other = Skinned<TsButton>("BUTTON", 10, 50, 90, 26);
    Settle();
    bool hintDuringPress = true;
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        hintDuringPress = Application->ShowHint();
    };
    ASSERT_TRUE(Application->ShowHint());
    Press(button->Handle(), WM_LBUTTONDOWN);
    EXPECT_FALSE(hintDuringPress);
    EXPECT_TRUE(Application->ShowHint());
    Press(button->Handle(), WM_LBUTTONUP);
    EXPECT_TRUE(Application->ShowHint());

    // The focus moves to the other button: each button hears of it with the window's redraw
    // off around the style change.
    std::vector<TMessage> seen;
    Record(button, seen);
    other->SetFocus();
    Application->ProcessMessages();
    std::vector<UINT> order;
    bool inFocusChange = false;
    for (const TMessage& m : seen) {
        if (m.Msg == CM_FOCUSCHANGED) inFocusChange = true;
        else if (inFocusChange && m.Msg == WM_SETREDRAW) order.push_back(static_cast<UINT>(m.WParam));
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 0u);
    EXPECT_EQ(order[1], 1u);
}

TEST_F(SkinControlRules, ABackgroundChangeTheParentReportsRebuildsTheButtonsCache)
{
    UseSkin("Probe");
    auto* button = Skinned<TsButton>("BUTTON", 10, 10, 90, 26);
    Settle();
    bool changed = false;
    host->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdGetPartlyHidden) {
            m.Result = changed ? 1 : 0;
            return;
        }
        inherited(m);
    });
    const COLORREF look = ClientPixel(button->Handle(), 45, 13);
    const auto repaintWithMark = [&] {
        TBitmap* cache = button->SkinData().FCacheBmp.get();
        SetPixel(cache->Canvas().Handle(), 45, 13, RGB(1, 2, 3)); // a mark only a rebuild removes
        InvalidateRect(button->Handle(), nullptr, FALSE);
        UpdateWindow(button->Handle());
        return ClientPixel(button->Handle(), 45, 13);
    };
    EXPECT_EQ(repaintWithMark(), RGB(1, 2, 3)); // the cache as it was
    changed = true;
    EXPECT_EQ(repaintWithMark(), look);
}

TEST_F(SkinControlRules, AShrunkButtonHasItsParentRepaintWhereItsOldCornersWere)
{
    UseSkin("Probe");
    auto* button = Skinned<TsButton>("BUTTON", 20, 30, 80, 28);
    Settle();
    // Shrunk while the parent draws nothing, so that the window system marks nothing of it for
    // repainting: the button's next paint has the plain parent repaint its old corners. Marks
    // there show what was not repainted.
    SendMessageA(host->Handle(), WM_SETREDRAW, FALSE, 0);
    button->SetBounds(20, 30, 60, 20);
    SendMessageA(host->Handle(), WM_SETREDRAW, TRUE, 0);
    ValidateRect(host->Handle(), nullptr);
    const POINT corners[] = {{98, 31}, {98, 56}, {21, 56}}; // top-right, bottom-right, bottom-left
    {
        const TWindowDC dc(host->Handle());
        for (const POINT& p : corners)
            SetPixel(dc.get(), p.x, p.y, RGB(1, 2, 3));
    }
    InvalidateRect(button->Handle(), nullptr, FALSE);
    UpdateWindow(button->Handle());
    UpdateWindow(host->Handle());
    for (const POINT& p : corners)
        EXPECT_EQ(ClientPixel(host->Handle(), p.x, p.y), RGBOf(HostColor)) << p.x << "," << p.y;
}

TEST_F(SkinControlRules, TheBitmapButtonsUnmatchedReleaseReachesOnMouseUpAndDownRepaintsAtOnce)
{
    UseSkin("Probe");
    auto* bit = Skinned<TsBitBtn>("BUTTON", 10, 10, 90, 26);
    auto* button = Skinned<TsButton>("BUTTON", 10, 50, 90, 26);
    Settle();
    int ups = 0, clicks = 0;
    for (TControl* c : std::vector<TControl*>{bit, button}) {
        c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
        c->OnClick = [&](TObject*) { ++clicks; };
    }
    Press(bit->Handle(), WM_LBUTTONUP);
    EXPECT_EQ(ups, 1);
    Press(button->Handle(), WM_LBUTTONUP); // the push button's stays without OnMouseUp
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);

    const COLORREF up = ClientPixel(bit->Handle(), 45, 1);
    bit->SetDown(true); // no message handled between: drawn at once
    const COLORREF down = ClientPixel(bit->Handle(), 45, 1);
    EXPECT_NE(down, up);
    button->SetDown(true);
    Settle();
    EXPECT_EQ(ClientPixel(button->Handle(), 45, 1), down);
}

TEST_F(SkinControlRules, AGlowIdFreedByAButtonsResizeNoLongerHidesAnotherControlsGlow)
{
    const testrig::TGlowingPlatform platform;
    UseSkin("ProbeGlow");
    ASSERT_TRUE(manager->AllowGlowing());
    auto* a = Skinned<TsButton>("BUTTON", 10, 10, 60, 24);
    auto* b = Skinned<TsButton>("BUTTON", 10, 50, 60, 24);
    auto* c = Skinned<TsButton>("BUTTON", 10, 90, 60, 24);
    Settle();
    const auto glowOf = [&](TsButton* button) {
        RECT r{};
        GetWindowRect(button->Handle(), &r);
        const TRect rect{r.left, r.top, r.right, r.bottom};
        button->SkinData().GlowID = ShowGlow(rect, rect, "BUTTON", manager, form->Handle(), 255, 2, "GLOW");
        return button->SkinData().GlowID;
    };
    ASSERT_GE(glowOf(a), 0);
    b->SetBounds(10, 50, 70, 24); // WM_SIZE of a skinned button clears every glow
    EXPECT_EQ(GlowEffect(a->SkinData().GlowID), nullptr);
    const int fresh = glowOf(c);
    ASSERT_GE(fresh, 0);
    HideGlow(a->SkinData().GlowID); // a's id from before the clearing
    ASSERT_NE(GlowEffect(fresh), nullptr);
    EXPECT_TRUE(IsWindowVisible(GlowEffect(fresh)->Form()->Handle()));
    ClearGlows();
}

TEST_F(SkinControlRules, TheCheckBoxDragsWithDmAutomaticAndTakesTheFocusWithoutAClick)
{
    UseSkin("Probe");
    auto* box = new TsCheckBox(form);
    EXPECT_EQ(box->SkinData().FCacheBmp, nullptr); // made when it first paints
    box->SkinData().SetSkinSection("CHECKBOX");
    box->SetParent(host);
    box->SetBounds(10, 10, 120, 20);
    Settle();
    EXPECT_NE(box->SkinData().FCacheBmp, nullptr);
    auto* other = Skinned<TsButton>("BUTTON", 10, 50, 90, 26);
    other->SetFocus();
    bool clicksOffWhileFocusing = false;
    box->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SETFOCUS) clicksOffWhileFocusing = box->ClicksDisabled();
        inherited(m);
    });
    Press(box->Handle(), WM_LBUTTONDOWN);
    EXPECT_TRUE(box->Focused());
    EXPECT_TRUE(clicksOffWhileFocusing);
    EXPECT_FALSE(box->ClicksDisabled());
    Press(box->Handle(), WM_LBUTTONUP);
    EXPECT_EQ(box->State(), cbChecked);

    box->SetDragMode(dmAutomatic); // the press is the class library's: a drag begins, no toggle
    Press(box->Handle(), WM_LBUTTONDOWN);
    EXPECT_TRUE(box->Dragging());
    Press(box->Handle(), WM_LBUTTONUP);
    EXPECT_FALSE(box->Dragging());
    EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(SkinControlRules, APanelOnItsParentsBackgroundLeavesItsWindowToTheParentWhenPaintingWithoutCache)
{
    UseSkin("Probe");
    auto* panel = Skinned<TsPanel>("PANEL", 10, 10, 120, 60);
    panel->SkinData().SetCustomColor(true); // painted directly, without the cache
    panel->SetColor(RGB(0, 90, 0));
    Settle();
    const auto paintOverMark = [&] {
        UpdateWindow(panel->Handle()); // what is pending first
        {
            const TWindowDC dc(panel->Handle());
            SetPixel(dc.get(), 60, 30, RGB(1, 2, 3));
        }
        InvalidateRect(panel->Handle(), nullptr, FALSE); // WM_PAINT alone, no erasing
        UpdateWindow(panel->Handle());
        return ClientPixel(panel->Handle(), 60, 30);
    };
    EXPECT_EQ(paintOverMark(), RGB(0, 90, 0));
    panel->SetParentBackground(true);
    EXPECT_EQ(paintOverMark(), RGB(1, 2, 3));
}

TEST_F(SkinControlRules, PaintSkinPanelDrawsTheBorderAndGivesTheInnerRectangle)
{
    UseSkin("Probe");
    auto* panel = Skinned<TsPanel>("PANEL", 10, 10, 120, 60);
    Settle();
    TsCommonData& link = panel->SkinData();
    const TsSkinManager* m = link.GetSkinManager();
    ASSERT_TRUE(m->IsValidImgIndex(link.BorderIndex));
    const int wl = m->GetMaskLeftWidth(link.BorderIndex), wt = m->GetMaskTopWidth(link.BorderIndex);
    const int wr = m->GetMaskRightWidth(link.BorderIndex), wb = m->GetMaskBottomWidth(link.BorderIndex);
    auto bmp = CreateBmp24(120, 60);
    FillDC(bmp->Canvas().Handle(), TRect{0, 0, 120, 60}, static_cast<TColor>(RGB(1, 2, 3)));
    TRect client{};
    // The border image goes into the panel's cache; the DC gets nothing without a panel border.
    TBitmap* cache = link.FCacheBmp.get();
    FillDC(cache->Canvas().Handle(), TRect{0, 0, 120, 60}, static_cast<TColor>(RGB(1, 2, 3)));
    PaintSkinPanel(bmp->Canvas().Handle(), TRect{0, 0, 120, 60}, 0, client, 0, link);
    EXPECT_EQ(client, (TRect{wl, wt, 120 - wr, 60 - wb}));
    EXPECT_NE(cache->Canvas().Pixel(60, 0), RGB(1, 2, 3));
    EXPECT_EQ(bmp->Canvas().Pixel(60, 0), RGB(1, 2, 3));

    // A panel border of 5 inside the image's border: the inner rectangle shrinks by 5, and its
    // strips reach the DC.
    PaintSkinPanel(bmp->Canvas().Handle(), TRect{0, 0, 120, 60}, 5, client, 0, link);
    EXPECT_EQ(client, (TRect{5, 5, 115, 55}));
    EXPECT_EQ(bmp->Canvas().Pixel(60, 0), cache->Canvas().Pixel(60, 0));
}

TEST_F(SkinControlRules, TheEditsTextStartsInsideItsBevels)
{
    UseSkin("Probe");
    // Disabled (without a disabled look), the whole edit is its cache image: where its first
    // text column lies.
    const COLORREF font = RGBOf(Colors("EDIT").FontColor);
    const auto firstTextColumn = [&](TBevelKind kind) {
        auto* edit = Skinned<TsEdit>("EDIT", 10, 10, 120, 30);
        edit->SetBevelKind(kind);
        edit->SetDisabledKind(0);
        edit->SetText("|||");
        edit->SetEnabled(false);
        Settle();
        TBitmap* cache = edit->SkinData().FCacheBmp.get();
        int first = -1;
        for (int x = 0; x < 60 && first < 0; ++x)
            for (int y = 0; y < 30 && first < 0; ++y)
                if (cache->Canvas().Pixel(x, y) == font) first = x;
        edit->Free();
        return first;
    };
    const int plain = firstTextColumn(bkNone), bevelled = firstTextColumn(bkFlat);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(bevelled - plain, 2); // one pixel for each of the two bevels
}

TEST_F(SkinControlRules, TheListBoxBorderShowsItsOwnDisabledKind)
{
    auto* list = Place<TsListBox>(10, 10, 180, 80);
    for (const char* s : {"Apfel", "Brot"})
        list->Items().Add(s);
    list->Loaded();
    UseSkin("Probe");
    ASSERT_NE(list->ScrollAdapter(), nullptr);
    const auto border = [&] { return testrig::WindowPixel(list->Handle(), 60, 0); };
    const COLORREF enabled = border();
    list->SetDisabledKind(dkGrayed);
    list->SetEnabled(false); // painted at once, client area and frame
    const COLORREF grayed = border();
    EXPECT_NE(grayed, enabled);
    EXPECT_EQ(GetRValue(grayed), GetGValue(grayed));
    EXPECT_EQ(GetGValue(grayed), GetBValue(grayed));
    list->SetDisabledKind(dkBlended);
    Settle();
    const COLORREF blended = border();
    EXPECT_NE(blended, grayed);
    EXPECT_NE(blended, enabled);
}

TEST_F(SkinControlRules, TheListBoxFollowsItsFontItsSwitchIts3DLookAndDragsItsSelection)
{
    auto* list = Place<TsListBox>(10, 10, 180, 100);
    list->SetMultiSelect(true);
    for (const char* s : {"Apfel", "Brot", "Butter"})
        list->Items().Add(s);
    list->Loaded();
    // The 3D look: a sunken edge 2 pixels wide; without it a line of 1 pixel in a window made
    // anew, and back. Read on the screen along the top: the border's pixels, then the client's.
    const auto top = [&](int y) {
        Settle();
        RECT w;
        GetWindowRect(list->Handle(), &w);
        return testrig::ScreenPixel(w.left + 60, w.top + y);
    };
    const COLORREF client = RGBOf(list->Color());
    const COLORREF sunkenOuter = GetSysColor(COLOR_BTNSHADOW), sunkenInner = GetSysColor(COLOR_3DDKSHADOW);
    EXPECT_EQ(GetWindowLongA(list->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(top(0), sunkenOuter);
    EXPECT_EQ(top(1), sunkenInner);
    EXPECT_EQ(top(2), client);
    HWND old = list->Handle();
    list->SetCtl3D(false);
    EXPECT_NE(list->Handle(), old);
    EXPECT_EQ(GetWindowLongA(list->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(GetWindowLongA(list->Handle(), GWL_STYLE) & WS_BORDER, WS_BORDER);
    EXPECT_EQ(top(0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(top(1), client);
    old = list->Handle();
    list->SetCtl3D(true);
    EXPECT_NE(list->Handle(), old);
    EXPECT_EQ(top(1), sunkenInner);
    const int before = list->ItemHeight();
    list->Font().SetSize(20); // without a skin
    const int after = list->ItemHeight();
    EXPECT_GT(after, before);
    list->SetSorted(true); // a new window keeps the new height, skinned too
    EXPECT_EQ(list->ItemHeight(), after);
    UseSkin("Probe");
    list->SetSorted(false);
    EXPECT_EQ(list->ItemHeight(), after);

    // Two lines selected: pressing one of them drags both, the selection stays.
    list->SetSelected(0, true);
    list->SetSelected(1, true);
    list->SetDragMode(dmAutomatic);
    const RECT second = list->ItemRect(1);
    Press(list->Handle(), WM_LBUTTONDOWN, 5, second.top + 2);
    EXPECT_TRUE(list->Dragging());
    EXPECT_EQ(list->SelCount(), 2);
    list->EndDrag(false);
    list->SetDragMode(dmManual);
}

TEST_F(SkinControlRules, AnOwnerDrawnComboWithoutDrawingEventShowsItsTextUnfocused)
{
    UseSkin("Probe");
    std::vector<int> texts;
    for (const char* style : {"csDropDownList", "csOwnerDrawFixed"}) {
        auto* combo = new TsComboBox(form);
        combo->SetProperty("Style", TPropValue::OfIdent(style));
        combo->SkinData().SetSkinSection("COMBOBOX");
        combo->SetParent(host);
        combo->SetBounds(10, 10, 216, 21);
        combo->Items().Add("WWWWWWWW");
        combo->Loaded();
        combo->SetItemIndex(0);
        Settle();
        TBitmap bmp(combo->Width(), combo->Height());
        SendMessageA(combo->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(bmp.Canvas().Handle()), PRF_CLIENT);
        int n = 0;
        for (int y = 3; y < combo->Height() - 3; ++y)
            for (int x = 3; x < combo->ButtonRect().left - 1; ++x)
                n += bmp.Canvas().Pixel(x, y) == RGBOf(combo->Font().Color());
        texts.push_back(n);
        combo->Free();
    }
    EXPECT_GT(texts[0], 0);
    EXPECT_EQ(texts[1], texts[0]);
}

} // namespace
