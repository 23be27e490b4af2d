// TsCommonData: creation, manager and section, the state queries, repainting and re-indexing.
#include "skin/engine/sCommonData.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/StdCtrls.h"
#include "gui/base/Exceptions.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sSkinManager.h"

namespace {

using TKindSet = std::bitset<256>;

// Builds a 256-bit set from inclusive ranges, so {51, 52} sets bits 51 and 52. A pair whose start
// is above its end adds nothing, and a value outside 0..255 makes bitset::set throw
// std::out_of_range.
TKindSet MakeSet(std::initializer_list<std::pair<int, int>> ranges)
{
    TKindSet s;
    for (auto [from, to] : ranges)
        for (int k = from; k <= to; ++k)
            s.set(static_cast<size_t>(k));
    return s;
}

// The range check runs first, so negative kinds and kinds of 256 or more count as outside the set
// and never reach bitset::test, which would throw.
bool InSet(const TKindSet& set, int kind) { return kind >= 0 && kind < 256 && set.test(static_cast<size_t>(kind)); }

// Sends the command through the window skinning hook when one is installed. With no hook the
// answer is 0, which callers read as "no": no changed background and no container flags.
LRESULT SendToControl(TControl* control, WORD command, LPARAM lParam)
{
    if (auto f = WindowSkinningHooks().SendSkinCommandToControl) return f(control, command, lParam);
    return 0;
}

// The owner control's message through its own dispatch.
LRESULT Dispatch(TControl* control, WORD command, LPARAM lParam, WORD argument = 0)
{
    // SkinCommandWParam packs the command and argument into wParam. Perform is called on the
    // control without a check, so callers pass a non-null control.
    return control->Perform(SM_VELOCONCMD, SkinCommandWParam(command, argument), lParam);
}

} // namespace

// ControlIsActive uses this set so that hovering alone never makes a control of these kinds
// active. Each set is a function-local static, built once on the first call.
bool IsNoHotKind(int kind)
{
    static const TKindSet s = MakeSet({{19, 19}, {51, 74}, {110, 110}, {141, 161}});
    return InSet(s, kind);
}

// True for the listed kinds. The ranges are inclusive, so {56, 60} covers five kinds.
bool IsNoGlowKind(int kind)
{
    static const TKindSet s = MakeSet({{51, 52},
                                       {54, 54},
                                       {56, 60},
                                       {68, 68},
                                       {73, 74},
                                       {110, 110},
                                       {141, 141},
                                       {143, 143},
                                       {151, 151},
                                       {161, 161},
                                       {226, 226}});
    return InSet(s, kind);
}

// The same inclusive ranges: {2, 18} alone covers seventeen kinds.
bool IsRepaintOnHoverKind(int kind)
{
    static const TKindSet s = MakeSet({{2, 18}, {41, 41}, {76, 84}, {96, 97}, {131, 140}});
    return InSet(s, kind);
}

// Searches the groups in table order and returns the first one that contains the kind; kind 81,
// for example, gives "COMBOBOX". An unknown kind gives an empty string, which UpdateDefaultSection
// replaces with the owner's class name.
std::string DefaultSectionOfKind(int kind)
{
    static const std::pair<std::vector<int>, const char*> table[] = {
        {{2, 3, 4, 5, 6, 7, 8, 10, 41, 76, 78, 83, 84, 96, 97, 131, 140, 227}, "EDIT"},
        {{11, 12, 13, 14, 15, 16, 17, 18, 81, 82}, "COMBOBOX"},
        {{19}, "BAR"},
        {{20}, "BARTITLE"},
        {{32, 152}, "CHECKBOX"},
        {{33}, "RADIOBUTTON"},
        {{51, 59, 68, 73}, "PANEL"},
        {{52, 58}, "PANEL_LOW"},
        {{53, 54, 60}, "TOOLBAR"},
        {{56}, "DRAGBAR"},
        {{57}, "TABSHEET"},
        {{74, 226}, "GROUPBOX"},
        {{75}, "SPLITTER"},
        {{92, 95}, "SPEEDBUTTON"},
        {{93, 94}, "BUTTON"},
        {{98}, "TOOLBUTTON"},
        {{141, 143}, "PAGECONTROL"},
        {{151}, "STATUSBAR"},
        {{161}, "GAUGE"},
        {{165}, "TRACKBAR"},
    };
    for (const auto& [kinds, section] : table)
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return section;
    return "";
}

namespace {

// The links that belong to a control, in the order they were made.
std::vector<TsCommonData*>& ControlLinks()
{
    // The vector is never deleted, so links destroyed during program shutdown still find it.
    static auto* links = new std::vector<TsCommonData*>;
    return *links;
}

} // namespace

// FOwnerControl is set only when the owner is a TControl, and only then is the link registered.
// OfControl therefore finds links of controls, never of form providers. The cache bitmap starts at
// 0 x 0; InitCacheBmp gives it the control's size.
TsCommonData::TsCommonData(TObject* owner, bool createCacheBmp)
    : FOwnerControl(dynamic_cast<TControl*>(owner)), FOwnerObject(owner)
{
    if (createCacheBmp) FCacheBmp = CreateBmp24(0, 0);
    if (FOwnerControl) ControlLinks().push_back(this);
}

// A linear search in registration order, so the first link made for a control wins. A null control
// gives null.
TsCommonData* TsCommonData::OfControl(const TControl* control)
{
    if (!control) return nullptr;
    for (TsCommonData* link : ControlLinks())
        if (link->FOwnerControl == control) return link;
    return nullptr;
}

TsCommonData::~TsCommonData()
{
    // Every entry of this link is removed before the fields are cleared, so OfControl cannot
    // return a link that is being destroyed.
    std::vector<TsCommonData*>& links = ControlLinks();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    SkinIndex = BorderIndex = Texture = HotTexture = -1;
    RemoveGlow(this);
    FOwnerControl = nullptr;
    FOwnerObject = nullptr;
    FSkinManager = nullptr;
}

// A null FSkinManager means the default manager. SetSkinManager stores null for the default one,
// so each call returns whichever manager is default at that moment.
TsSkinManager* TsCommonData::GetSkinManager() const { return FSkinManager ? FSkinManager : DefaultManager(); }

TsFormProviderState* TsCommonData::Provider() const { return dynamic_cast<TsFormProviderState*>(FOwnerObject); }

// Owners that are not TComponents are never reported busy.
bool TsCommonData::OwnerBusy(unsigned flags) const
{
    const auto* c = dynamic_cast<const TComponent*>(FOwnerObject);
    return c && c->InState(flags);
}

// Asks the owner to refresh when the manager has skin data and SkinIndex is valid; otherwise it
// asks the owner to remove its skin. The manager pointer, possibly null, travels in lParam.
void TsCommonData::TellOwner(TsSkinManager* manager)
{
    const bool valid = manager && !manager->GeneralData.empty() && manager->IsValidSkinIndex(SkinIndex);
    Dispatch(FOwnerControl, valid ? cmdRefresh : cmdRemoveSkin, reinterpret_cast<LPARAM>(manager));
}

// The steps run in order: store the manager, stop while the owner loads (Loaded recomputes later
// through UpdateDefaultSection), recompute the indexes, then tell a parented control that is not
// being destroyed. A null manager leaves SkinIndex at -1.
void TsCommonData::SetSkinManager(TsSkinManager* manager)
{
    if (manager == FSkinManager) return;
    FSkinManager = manager && manager->IsDefault() ? nullptr : manager;
    if (OwnerBusy(csLoading)) return;
    if (!manager || manager->GeneralData.empty()) SkinIndex = -1;
    else UpdateIndexes();
    if (Provider()) return; // the provider's own entry for it does nothing
    if (FOwnerControl && FOwnerControl->Parent() && !FOwnerControl->InState(csDestroying)) TellOwner(manager);
}

// The name is cleared before the lookup, so a second call does nothing even if the first one
// threw. The manager is looked for among the components of the owner's owner, and EComponentError
// is thrown when none of that name is a TsSkinManager.
void TsCommonData::ResolveSkinManager()
{
    if (skinManagerName_.empty()) return;
    const std::string name = std::exchange(skinManagerName_, std::string());
    const auto* owner = dynamic_cast<const TComponent*>(FOwnerObject);
    TComponent* form = owner ? owner->Owner() : nullptr;
    auto* manager = dynamic_cast<TsSkinManager*>(form ? form->FindComponent(name) : nullptr);
    if (!manager) throw EComponentError("Skin-Manager " + name + " nicht gefunden");
    SetSkinManager(manager);
}

// The early return compares against the stored, upper-cased value. Passing "edit" while the
// section is "EDIT" therefore still recomputes, and an empty name is stored as "UNKNOWN". Without
// a usable owner control nothing is sent; a form provider instead drops its form cache.
void TsCommonData::SetSkinSection(const std::string& name)
{
    if (name == skinSection_) return;
    skinSection_ = name.empty() ? "UNKNOWN" : UpperCase(name);
    TsSkinManager* manager = GetSkinManager();
    if (!manager || manager->GeneralData.empty()) SkinIndex = -1;
    else UpdateIndexes();
    if (!FOwnerControl || FOwnerControl->InState(csLoading | csReading | csDestroying) || !FOwnerControl->Parent()) {
        if (TsFormProviderState* p = Provider()) {
            CacheDirty = true;
            p->FreeFormCache();
        }
        return;
    }
    TellOwner(manager);
}

// Colours are reapplied only for skinned edit owners that are not loading. Because
// UpdateControlColors skips the colour while customColor_ is on, turning the flag off restores the
// skin's colour.
void TsCommonData::SetCustomColor(bool on)
{
    if (on == customColor_) return;
    customColor_ = on;
    if (Skinned() && dynamic_cast<TCustomEdit*>(FOwnerObject) && !OwnerBusy(csLoading)) {
        UpdateControlColors();
        Invalidate();
    }
}

// Only repaints. The font colour is reapplied later by UpdateControlColors, which respects
// customFont_.
void TsCommonData::SetCustomFont(bool on)
{
    if (on == customFont_) return;
    customFont_ = on;
    Invalidate();
}

// A manager that is being destroyed, an invalid SkinIndex or a destroying owner each give false.
// With checkSkinActive, a skin must also be loaded.
bool TsCommonData::Skinned(bool checkSkinActive) const
{
    TsSkinManager* m = GetSkinManager();
    if (!m || m->InState(csDestroying) || !m->IsValidSkinIndex(SkinIndex)) return false;
    if (OwnerBusy(csDestroying)) return false;
    return !checkSkinActive || m->SkinData.SkinLoaded;
}

// A disabled control is never active. After the focus flags, real window focus is checked only on
// an allocated handle. Hovering counts unless the kind is in the no-hot set.
bool TsCommonData::ControlIsActive() const
{
    if (!FOwnerControl || FOwnerControl->InState(csDestroying) || !FOwnerControl->Enabled()) return false;
    if (Focused || FActive) return true;
    if (auto* w = dynamic_cast<TWinControl*>(FOwnerControl); w && w->HandleAllocated() && w->Focused()) return true;
    return MouseAbove && !IsNoHotKind(COC);
}

bool TsCommonData::RedrawAllowed() const
{
    // Window skinning's flag of frozen forms; the engine's own flags mark the same while a skin
    // changes without an animation, when that flag stays clear.
    if (HookSkinChangingFlagOn() || SkinChanging || RepaintLocked || (CtrlFlags & cfPlainContainer) == 0) return true;
    // Only plain containers reach this line while no skin change or lock is on, and they redraw
    // only while active.
    return ControlIsActive();
}

// The checks run in order: no manager gives false; a blocked redraw or a destroying owner gives
// the own flag; a parentless control counts as changed; otherwise the parent's nonzero answer
// means changed.
bool TsCommonData::GetBGChanged() const
{
    if (!GetSkinManager()) return false;
    if (!RedrawAllowed()) return BGChanged;
    if (!FOwnerControl || FOwnerControl->InState(csDestroying)) return BGChanged;
    if (BGChanged) return true;
    if (!FOwnerControl->Parent()) return true;
    return SendToControl(FOwnerControl->Parent(), cmdGetBGChanged, 0) != 0;
}

// True on the own flag; otherwise only when a visible, parented control's parent answers exactly
// 1.
bool TsCommonData::GetUpdating() const
{
    TsSkinManager* m = GetSkinManager();
    if (!m || m->InState(csDestroying)) return false;
    if (Updating) return true;
    if (FOwnerControl && FOwnerControl->Visible() && FOwnerControl->Parent())
        return SendToControl(FOwnerControl->Parent(), cmdGetBGChanged, 0) == 1;
    return false;
}

// Destroying or loading controls are left untouched, without even the dirty mark. Otherwise the
// cache is marked dirty first, so the next paint rebuilds it even when the ready hook forbids an
// immediate repaint. Forms without a handle get only the mark.
void TsCommonData::Invalidate()
{
    if (FOwnerControl) {
        if (FOwnerControl->InState(csDestroying | csLoading)) return;
        CacheDirty = true;
        auto ready = WindowSkinningHooks().ControlIsReady;
        if (ready && ready(FOwnerControl)) FOwnerControl->Repaint();
    } else if (TsFormProviderState* p = Provider()) {
        CacheDirty = true;
        if (TForm* form = p->ProviderForm(); form && form->HandleAllocated())
            RedrawWindow(form->Handle(), nullptr, nullptr, 0x585);
    }
}

// The calls are not counted, so one EndUpdate undoes any number of BeginUpdate calls.
void TsCommonData::BeginUpdate()
{
    BGChanged = true;
    Updating = true;
    CtrlFlags |= cfInUpdate;
    if (FOwnerControl) Dispatch(FOwnerControl, cmdBeginUpdate, 0);
    else if (TsFormProviderState* p = Provider())
        if (TForm* form = p->ProviderForm(); form && form->HandleAllocated())
            SendMessageA(form->Handle(), SM_VELOCONCMD, SkinCommandWParam(cmdBeginUpdate), 0);
}

// The flags are cleared before the owner is told, and the optional repaint comes last, when the
// owner has already left its update state.
void TsCommonData::EndUpdate(bool repaint)
{
    BGChanged = false;
    Updating = false;
    CtrlFlags &= static_cast<uint16_t>(~cfInUpdate);
    if (FOwnerControl) Dispatch(FOwnerControl, cmdEndUpdate, 0);
    else if (TsFormProviderState* p = Provider())
        if (TForm* form = p->ProviderForm(); form && form->HandleAllocated())
            SendMessageA(form->Handle(), SM_VELOCONCMD, SkinCommandWParam(cmdEndUpdate), 0);
    if (repaint) Invalidate();
}

// Resetting CtrlFlags also drops cfInUpdate set by BeginUpdate. GradFlags gets 4 for an image
// percent, plus 2, 1 or 3 for the first gradient's mode 0, 1 or 2; mode 2 with an image gives 7.
// The container flag is recomputed only for a valid index.
void TsCommonData::UpdateIndexes()
{
    CacheDirty = true;
    TsSkinManager* m = GetSkinManager();
    SkinIndex = m ? m->GetSkinIndex(skinSection_) : -1;
    GradFlags = 0;
    CtrlFlags = 0;
    if (m && m->IsValidSkinIndex(SkinIndex)) {
        const TsGeneralData& g = m->GeneralData[static_cast<size_t>(SkinIndex)];
        if (g.ImagePercent > 0) GradFlags |= 4;
        if (!g.GradientArray.empty()) {
            const int mode = g.GradientArray.front().Mode;
            GradFlags |= mode == 0 ? 2 : mode == 1 ? 1 : mode == 2 ? 3 : 0;
        }
        BorderIndex = g.BorderIndex;
        Texture = m->GetTextureIndex(SkinIndex, skinSection_, "PATTERN");
        HotTexture = m->GetTextureIndex(SkinIndex, skinSection_, "HOTPATTERN");
        UpdateContainerFlag(false);
    } else {
        BorderIndex = -1;
        Texture = HotTexture = -1;
    }
}

// A section already set is kept and only re-indexed. Otherwise the kind's default section is used,
// or the owner's class name when the kind has none.
void TsCommonData::UpdateDefaultSection()
{
    if (!skinSection_.empty()) {
        UpdateIndexes();
        return;
    }
    std::string section = DefaultSectionOfKind(COC);
    if (section.empty() && FOwnerObject) section = FOwnerObject->ClassName();
    SetSkinSection(section);
}

// Runs after loading. Notification and colour updates happen only for skinned, parented controls
// that are no longer loading.
void TsCommonData::Loaded()
{
    UpdateDefaultSection();
    if (!Skinned() || !FOwnerControl || !FOwnerControl->Parent() || FOwnerControl->InState(csLoading)) return;
    if (dynamic_cast<TWinControl*>(FOwnerControl))
        if (auto notify = WindowSkinningHooks().NotifyParentForm) notify(FOwnerControl);
    if (dynamic_cast<TCustomEdit*>(FOwnerControl) || COC == 97) UpdateControlColors();
}

// The values are set only when they differ, so unchanged colours cause no set calls. The font
// colour comes from FontColor[1].
void TsCommonData::UpdateControlColors()
{
    TsSkinManager* m = GetSkinManager();
    if (!FOwnerControl || !m || !m->IsValidSkinIndex(SkinIndex)) return;
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(SkinIndex)];
    if (!customColor_ && FOwnerControl->Color() != g.Color) FOwnerControl->SetColor(g.Color);
    if (!customFont_ && FOwnerControl->Font().Color() != g.FontColor[1]) {
        FOwnerControl->Font().SetColor(g.FontColor[1]);
    }
}

// Panels, forms and frames without a look of their own are plain containers. With withChildren,
// each child control is sent cmdContainerFlags with 1.
void TsCommonData::UpdateContainerFlag(bool withChildren)
{
    CtrlFlags &= static_cast<uint16_t>(~cfPlainContainer);
    auto isFrame = WindowSkinningHooks().IsFrame;
    if (FOwnerControl) {
        if (dynamic_cast<TPanel*>(FOwnerControl) || dynamic_cast<TForm*>(FOwnerControl) ||
            (isFrame && isFrame(FOwnerControl)))
            if (!HasOwnLook()) CtrlFlags |= cfPlainContainer;
        if (auto* w = dynamic_cast<TWinControl*>(FOwnerControl); withChildren && w)
            for (int i = 0; i < w->ControlCount(); ++i)
                SendToControl(w->Controls(i), cmdContainerFlags, 1);
    } else if (TsFormProviderState* provider = Provider()) {
        // An MDI main form's image holds its MDI area: it is never a plain container.
        const TForm* form = provider->ProviderForm();
        if (!HasOwnLook() && !(form && form->FormStyle() == fsMDIForm)) CtrlFlags |= cfPlainContainer;
    }
}

// A look of its own means one of these: borders whose two sides exceed 30 in total, partial
// transparency, an image or a gradient. Full transparency counts only when the parent is not a
// plain container, and a parentless control always counts.
bool TsCommonData::HasOwnLook() const
{
    TsSkinManager* m = GetSkinManager();
    if (!m || !m->IsValidSkinIndex(SkinIndex)) return false;
    if (m->IsValidImgIndex(BorderIndex) && (m->GetMaskLeftWidth(BorderIndex) + m->GetMaskRightWidth(BorderIndex) > 30 ||
                                            m->GetMaskTopWidth(BorderIndex) + m->GetMaskBottomWidth(BorderIndex) > 30))
        return true;
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(SkinIndex)];
    if (g.Transparency == 100) {
        if (!FOwnerControl || !FOwnerControl->Parent()) return true;
        return (SendToControl(FOwnerControl->Parent(), cmdContainerFlags, 0) & cfPlainContainer) == 0;
    }
    if (g.Transparency > 0) return true;
    return g.ImagePercent > 0 || g.GradientPercent > 0;
}

// Negative control sizes are clamped to 0, so the bitmap is never given a negative size.
void TsCommonData::InitCacheBmp()
{
    if (!FCacheBmp) FCacheBmp = CreateBmp24(0, 0);
    if (FCacheBmp->PixelFormat() == pfDevice) FCacheBmp->SetPixelFormat(pf24bit);
    if (FOwnerControl) FCacheBmp->SetSize(std::max(0, FOwnerControl->Width()), std::max(0, FOwnerControl->Height()));
}

// Unlike InitCacheBmp, this forces 24 bits for every format, not only the device one.
void TsCommonData::PrepareCacheBmp()
{
    InitCacheBmp();
    if (FCacheBmp->PixelFormat() != pf24bit) FCacheBmp->SetPixelFormat(pf24bit);
}

// A snapshot of the link. The cache bitmap stays owned by the link, State is 1 while the control
// is active, and ParentColor is filled only when there is a parent and a colour hook.
TsLinkFields TsCommonData::Fields() const
{
    TsLinkFields f;
    f.Manager = GetSkinManager();
    f.SkinIndex = SkinIndex;
    f.BorderIndex = BorderIndex;
    f.Texture = Texture;
    f.HotTexture = HotTexture;
    f.CacheBmp = FCacheBmp.get();
    f.State = ControlIsActive() ? 1 : 0;
    f.ControlKind = COC;
    f.CustomFont = customFont_;
    if (FOwnerControl) {
        f.Parent = FOwnerControl->Parent();
        f.Position = TPoint{FOwnerControl->Left(), FOwnerControl->Top()};
        f.Font = &FOwnerControl->Font();
        if (f.Parent)
            if (auto color = WindowSkinningHooks().ControlColor) f.ParentColor = color(f.Parent);
    }
    return f;
}
