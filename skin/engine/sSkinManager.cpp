/*
 * Implements the skin manager component. The first manager constructed becomes the default, which
 * is kept in a file-level pointer and released by the destructor. Property values from a form
 * description arrive by name in SetProperty and go to setters that reload or broadcast the skin.
 * GetFullSkinDirectory resolves the skin folder against the application path, and GetSkinNames
 * lists internal skins together with those found in that folder. The colour getters read entries
 * of GeneralData and fall back to system colours when a section is missing.
 */
#include "skin/engine/sSkinManager.h"

#include <windows.h>

#include <cstdio>

#include "gui/Dialogs.h"
#include "gui/base/MemIniFile.h"
#include "gui/base/SysUtils.h"
#include "gui/Forms.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sSkinFiles.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/sUtils.h"
#include "skin/engine/vxSkinConvertor.h"

namespace {

// Set by the first manager constructed or by SetIsDefault, and cleared only by the destructor of
// that same manager.
TsSkinManager* defaultManager = nullptr;

const char* DefaultSkinDirectory = "c:\\Skins";

// rfind at position 0 matches only at the start; the comparison is case-sensitive, unlike
// StartsWithText.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool StartsWithText(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

TColor ToRGB(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// The newest skin format the engine supports fully.
constexpr double SupportedSkinVersion = 6.99;

} // namespace

TsSkinManager* DefaultManager() { return defaultManager; }

TsManagerFlags& SkinManagerFlags()
{
    static TsManagerFlags flags;
    return flags;
}

// KindNames and PropertyNames are parallel: the same index names the same kind.
const std::array<const char*, ThirdPartyList::KindCount> ThirdPartyList::KindNames = {
    "Edit",     "Button", "BitBtn", "CheckBox",    "ComboBox",    "Grid",       "GroupBox", "ListView",  "Panel",
    "TreeView", "wwEdit", "GridEh", "VirtualTree", "PageControl", "TabControl", "ToolBar",  "StatusBar", "SpeedButton"};

const std::array<const char*, ThirdPartyList::KindCount> ThirdPartyList::PropertyNames = {
    "ThirdEdits",   "ThirdButtons",    "ThirdBitBtns",      "ThirdCheckBoxes",  "ThirdComboBoxes",
    "ThirdGrids",   "ThirdGroupBoxes", "ThirdListViews",    "ThirdPanels",      "ThirdTreeViews",
    "ThirdWWEdits", "ThirdGridEh",     "ThirdVirtualTrees", "ThirdPageControl", "ThirdTabControl",
    "ThirdToolBar", "ThirdStatusBar",  "ThirdSpeedButton"};

// Matches case-insensitively and returns -1 for a name that is no property; SetProperty calls this
// after stripping "ThirdParty.".
int ThirdPartyList::KindOfProperty(const std::string& name)
{
    for (int k = 0; k < KindCount; ++k)
        if (SameText(name, PropertyNames[static_cast<size_t>(k)])) return k;
    return -1;
}

// Menus are created only when the hooks provide a factory, and only the default manager hooks the
// application's main window on NT.
TsSkinManager::TsSkinManager(TComponent* owner) : TComponent(owner)
{
    Manager = this;
    if (auto make = WindowSkinningHooks().CreateSkinMenus) menus_.reset(make(this));
    if (!defaultManager) {
        defaultManager = this;
        if (IsNTPlatform() && Application)
            mainHookId_ = Application->HookMainWindow([this](TMessage& m) { return MainWindowHook(m); });
    }
    // The end of construction: the defaults of what is still empty.
    FillThirdLists();
    skinDirectory_ = DefaultSkinDirectory;
}

// SetActive(false) comes first so that the removal is broadcast while the shadows, menus and skin
// tables still exist.
TsSkinManager::~TsSkinManager()
{
    SetActive(false);
    extendedBorders_ = false;
    shadowActive_.reset();
    shadowInactive_.reset();
    menus_.reset();
    ClearSkinTables();
    // Only the default manager uninstalls the hook and clears the pointer, so a second manager
    // leaves both in place.
    if (defaultManager == this) {
        UninstallHook();
        defaultManager = nullptr;
    }
    if (mainHookId_ && Application) Application->UnhookMainWindow(mainHookId_);
    // Writes the edited lists back into their property strings.
    for (int k = 0; k < ThirdPartyList::KindCount; ++k)
        thirdParty_.Lists[static_cast<size_t>(k)] = thirdLists_[static_cast<size_t>(k)].Text();
}

// True makes this manager the default; false returns at once while any default exists. Afterwards
// forms receive either the current skin or its removal.
void TsSkinManager::SetIsDefault(bool value)
{
    if (!value && defaultManager) return;
    defaultManager = this;
    if (active_) {
        SendNewSkin(true);
        RepaintForms();
    } else SendRemoveSkin();
}

// Repeating the same value does nothing; while a description is being read, deactivation sends no
// removal, and activation reloads the skin through SetSkinName.
void TsSkinManager::SetActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    if (!active) {
        if (!Reading()) SendRemoveSkin();
        UpdateCommonIndexes();
    } else SetSkinName(skinName_);
}

void TsSkinManager::SetSkinDirectory(const std::string& directory)
{
    if (directory == skinDirectory_) return;
    skinDirectory_ = directory;
    // SkinPath follows the directory at once, without waiting for a reload.
    SkinData.SkinPath = GetFullSkinDirectory();
}

// UpdateLayeredWindow is looked up in user32 on every call, so the result stays false on systems
// that lack it.
bool TsSkinManager::ExtendedBorders() const
{
    return extendedBorders_ && GetProcAddress(GetModuleHandleA("user32.dll"), "UpdateLayeredWindow") != nullptr;
}

// Also false when Win64NoComposition is set.
bool TsSkinManager::AllowGlowing() const
{
    return allowGlowing_ && GetProcAddress(GetModuleHandleA("user32.dll"), "UpdateLayeredWindow") != nullptr &&
           !Win64NoComposition;
}

void TsSkinManager::SetSkinnedPopups(bool on)
{
    if (on == skinnedPopups_) return;
    skinnedPopups_ = on;
    // The menus are synchronised only when popups are turned on and this is the default manager.
    if (on && IsDefault() && menus_) menus_->SyncActive(SkinData.SkinLoaded);
}

// "%g" gives the shortest form, so version 6.5 reads "6.5"; before a skin is loaded the result is
// "N/A".
std::string TsSkinManager::SkinInfo() const
{
    if (!SkinData.SkinLoaded) return "N/A";
    char text[32];
    std::snprintf(text, sizeof text, "%g", SkinData.Version);
    return text;
}

// Runs both in the constructor and in Loaded, so lists read from a description keep their values
// and only empty ones get defaults.
void TsSkinManager::FillThirdLists()
{
    for (int k = 0; k < ThirdPartyList::KindCount; ++k) {
        std::string& list = thirdParty_.Lists[static_cast<size_t>(k)];
        if (list.empty()) list = ThirdPartyList::DefaultOf(k);
        thirdLists_[static_cast<size_t>(k)].SetText(list);
    }
}

void TsSkinManager::Loaded()
{
    TComponent::Loaded();
    if (skinDirectory_.empty()) skinDirectory_ = DefaultSkinDirectory;
    if (menuSupport_.IcoLineSkin.empty()) menuSupport_.IcoLineSkin = "ICOLINE";
    FillThirdLists();
    // Nothing is loaded unless the manager is active and a skin is named.
    if (!active_ || skinName_.empty()) return;
    LoadPendingSkin();
    // LoadPendingSkin can leave the manager inactive, and in that case forms receive a removal
    // instead of the skin.
    if (!active_) SendRemoveSkin();
    else SendNewSkin(false);
}

// The name arrives without "AnimEffects."; false for an unknown kind or field lets SetProperty
// pass it on to TComponent.
bool TsSkinManager::SetAnimationProperty(const std::string& name, const TPropValue& value)
{
    if (SameText(name, "Buttons.Events")) {
        // Each event named in the set adds its flag; an empty set gives 0.
        animEffects_.Buttons.Events = (value.Has("beMouseEnter") ? TvxBtnEffects::beMouseEnter : 0u) |
                                      (value.Has("beMouseLeave") ? TvxBtnEffects::beMouseLeave : 0u) |
                                      (value.Has("beMouseDown") ? TvxBtnEffects::beMouseDown : 0u) |
                                      (value.Has("beMouseUp") ? TvxBtnEffects::beMouseUp : 0u);
        return true;
    }
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::string kind = name.substr(0, dot), field = name.substr(dot + 1);
    TvxFormAnimation* a = SameText(kind, "DialogShow")     ? &animEffects_.DialogShow
                          : SameText(kind, "FormShow")     ? &animEffects_.FormShow
                          : SameText(kind, "FormHide")     ? &animEffects_.FormHide
                          : SameText(kind, "DialogHide")   ? &animEffects_.DialogHide
                          : SameText(kind, "PageChange")   ? &animEffects_.PageChange
                          : SameText(kind, "SkinChanging") ? &animEffects_.SkinChanging
                                                           : nullptr;
    if (!a) return false;
    if (SameText(field, "Active")) a->Active = value.AsBool();
    else if (SameText(field, "Time")) a->Time = static_cast<int>(static_cast<unsigned short>(value.AsInt()));
    else if (SameText(field, "Mode")) a->Mode = SameText(value.AsIdent(), "atAero") ? 1 : 0;
    else return false;
    return true;
}

// Names are compared case-insensitively, and any name not handled here goes to
// TComponent::SetProperty.
void TsSkinManager::SetProperty(const std::string& name, const TPropValue& value)
{
    if (SameText(name, "Active")) SetActive(value.AsBool());
    else if (SameText(name, "SkinDirectory")) SetSkinDirectory(value.AsString());
    else if (SameText(name, "SkinName")) SetSkinName(value.AsString());
    else if (SameText(name, "ExtendedBorders")) SetExtendedBorders(value.AsBool());
    else if (SameText(name, "IsDefault")) SetIsDefault(value.AsBool());
    else if (SameText(name, "HueOffset")) SetHueOffset(static_cast<int>(value.AsInt()));
    else if (SameText(name, "Saturation")) SetSaturation(static_cast<int>(value.AsInt()));
    else if (SameText(name, "SkinnedPopups")) SetSkinnedPopups(value.AsBool());
    else if (SameText(name, "AllowGlowing")) SetAllowGlowing(value.AsBool());
    else if (SameText(name, "MenuSupport.IcoLineSkin")) menuSupport_.IcoLineSkin = value.AsString();
    else if (SameText(name, "MenuSupport.UseExtraLine")) menuSupport_.UseExtraLine = value.AsBool();
    else if (SameText(name, "MenuSupport.ExtraLineWidth")) menuSupport_.ExtraLineWidth = value.AsInt();
    else if (StartsWithText(name, "MenuSupport.ExtraLineFont.")) {
        // 26 is the length of "MenuSupport.ExtraLineFont.", so the font receives its own property
        // name.
        if (!menuSupport_.ExtraLineFont.SetProperty(name.substr(26), value)) TComponent::SetProperty(name, value);
    } else if (SameText(name, "CommonSections") || SameText(name, "CommonSections.Strings")) {
        TStringList lines;
        for (const std::string& line : value.items)
            lines.Add(line);
        // A description may give the lines either as CommonSections or as its Strings.
        SetCommonSections(lines);
    } else if (SameText(name, "SkinInfo") || SameText(name, "Version")) {
        // Read-only in effect: their setters do nothing.
    } else if (StartsWith(name, "AnimEffects.") && SetAnimationProperty(name.substr(12), value)) {
    } else if (SameText(name, "SkinningRules")) {
        // Flags absent from the set are cleared.
        skinningRules_ = (value.Has("srStdForms") ? srStdForms : 0u) | (value.Has("srStdDialogs") ? srStdDialogs : 0u) |
                         (value.Has("srThirdParty") ? srThirdParty : 0u);
    } else if (SameText(name, "InternalSkins")) {
        // The existing internal skins are dropped, then each item's properties are applied in
        // order to a new entry.
        if (value.kind != TPropValue::Collection) throw EComponentError("Sammlung erwartet");
        internalSkins_.Clear();
        for (const auto& item : value.collection) {
            TsStoredSkin& skin = internalSkins_.Add();
            for (const TPropItem& p : item)
                skin.SetProperty(p.name, p.value);
        }
    } else if (StartsWith(name, "ThirdParty.") && ThirdPartyList::KindOfProperty(name.substr(11)) >= 0)
        thirdParty_.Lists[static_cast<size_t>(ThirdPartyList::KindOfProperty(name.substr(11)))] = value.AsString();
    else TComponent::SetProperty(name, value);
}

std::string TsSkinManager::GetFullSkinDirectory() const
{
    const std::string& s = skinDirectory_;
    if (StartsWith(s, "..")) {
        std::string parent = AppPath();
        parent.pop_back();
        while (!parent.empty() && parent.back() != '\\' && parent.back() != '/')
            parent.pop_back();
        return parent + (s.size() > 3 ? s.substr(3) : std::string());
    }
    if (StartsWith(s, ".\\") || StartsWith(s, "./")) return AppPath() + s.substr(2);
    if (s.find(':') == std::string::npos && s.find("\\\\") == std::string::npos) return AppPath() + s;
    return s;
}

// kinds 0 lists only folders, 1 lists only .vtz files, and any other value lists both. A folder
// counts only if it contains Options.dat.
std::string TsSkinManager::GetSkinNames(TStrings& list, int kinds) const
{
    list.Clear();
    TStringList found;
    for (int i = 0; i < internalSkins_.Count(); ++i)
        found.Add(internalSkins_.Items(i).Name);
    const std::string folder = GetFullSkinDirectory();
    if (DirectoryExists(folder)) {
        TSearchRec entry;
        for (int rc = FindFirstEntry(folder + "\\*.*", faAnyFile, entry); rc == 0; rc = FindNextEntry(entry)) {
            const std::string name = entry.Name;
            // Skips ".", "..", and any other name that starts with a dot.
            if (name.empty() || name[0] == '.') continue;
            if (entry.Attr & faDirectory) {
                if (kinds != 1 && FileExists(folder + "\\" + name + "\\Options.dat")) found.Add(name);
            } else if (kinds != 0) {
                const size_t dot = name.rfind('.');
                // The suffix is compared case-sensitively, and the name is cut at its first dot:
                // "Blue.Dark.vtz" lists as "Blue".
                if (dot != std::string::npos && name.compare(dot, std::string::npos, ".vtz") == 0)
                    found.Add(name.substr(0, name.find('.')));
            }
        }
        FindCloseEntry(entry);
    }
    // Taken before sorting, so it is the first internal skin when any exist.
    const std::string first = found.Count() > 0 ? found[0] : std::string();
    found.Sort();
    list.Assign(found);
    return first;
}

void TsSkinManager::SetCommonSections(const TStrings& lines)
{
    commonSections_.Assign(lines);
    for (int i = 0; i < commonSections_.Count(); ++i) {
        const std::string line = commonSections_[i];
        // Spaces are removed from every line except those starting with ';'.
        if (!line.empty() && line[0] != ';') commonSections_.Put(i, DelChars(line, ' '));
    }
    // A form description names the skin after its common sections: while it is read, nothing is
    // loaded before a name is there (an empty name would find no skin and switch skinning off).
    if (!Reading() || !skinName_.empty()) SetSkinName(skinName_);
}

namespace {

// A hot colour that means "not set" for the highlight colours.
bool Unset(TColor c) { return c == -1 || c == 0xFF00FF || c == 0xFFFFFF; }

} // namespace

// The GLOBALINFO colour, or the button face colour when that section is missing.
TColor TsSkinManager::GetGlobalColor() const
{
    const int i = GetSkinIndex("GLOBALINFO");
    return ToRGB(i >= 0 ? GeneralData[static_cast<size_t>(i)].Color : clBtnFace);
}

TColor TsSkinManager::GetGlobalFontColor() const
{
    const int i = GetSkinIndex("GLOBALINFO");
    // The fallback clFuchsia is returned without conversion.
    return i >= 0 ? ToRGB(GeneralData[static_cast<size_t>(i)].FontColor[1]) : clFuchsia;
}

TColor TsSkinManager::GetGlobalHotColor() const
{
    const int i = GetSkinIndex("GLOBALINFO");
    return ToRGB(i >= 0 ? GeneralData[static_cast<size_t>(i)].HotColor : clWindow);
}

TColor TsSkinManager::GetActiveEditFontColor() const
{
    const int i = GetSkinIndex("EDIT");
    return i >= 0 ? ToRGB(GeneralData[static_cast<size_t>(i)].HotFontColor[1]) : clFuchsia;
}

TColor TsSkinManager::GetHighLightColor() const
{
    const int i = GetSkinIndex("MENUITEM");
    // A MENUITEM hot colour of -1, 0xFF00FF or 0xFFFFFF counts as not set and gives the system
    // highlight.
    if (i < 0 || Unset(GeneralData[static_cast<size_t>(i)].HotColor)) return ToRGB(clHighlight);
    return ToRGB(GeneralData[static_cast<size_t>(i)].HotColor);
}

TColor TsSkinManager::GetHighLightFontColor() const
{
    const int i = GetSkinIndex("MENUITEM");
    if (i < 0) return ToRGB(clHighlightText);
    const TsGeneralData& g = GeneralData[static_cast<size_t>(i)];
    const TColor font = g.HotFontColor[1];
    // A font colour of 0, or an unset hot colour, also falls back to the system highlight text
    // colour.
    if (Unset(font) || font == 0 || Unset(g.HotColor)) return ToRGB(clHighlightText);
    return ToRGB(font);
}
