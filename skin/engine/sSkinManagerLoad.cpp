// TsSkinManager: loading a skin by its name (packed file, folder, internal skins), the reloads
// after a change of colours or borders, and the extended-border shadows.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "gui/Dialogs.h"
#include "gui/base/MemIniFile.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sPictureFrame.h"
#include "skin/engine/sSkinFiles.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinRecolor.h"
#include "skin/engine/sUtils.h"
#include "skin/engine/vxPNG.h"
#include "skin/engine/vxSkinConvertor.h"

namespace {

// Handed to the general-data loaders as their colour converter, so every colour read from the skin
// text is stored as plain RGB, with system colour constants resolved to their current values.
TColor ToRGB(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// The newest skin format the engine supports fully.
constexpr double SupportedSkinVersion = 6.99;

// Clears the loading flag (and restores the package's changing flag) however the load ends.
class TLoadingFlag {
public:
    // Saves the package's SkinChanging so that a load running inside another change restores the
    // outer value on exit. Loading is simply set here and cleared in the destructor, whatever it
    // was before.
    TLoadingFlag() : changing_(SkinChanging)
    {
        SkinManagerFlags().Loading = true;
        SkinChanging = true;
    }
    ~TLoadingFlag()
    {
        SkinManagerFlags().Loading = false;
        SkinChanging = changing_;
    }
    TLoadingFlag(const TLoadingFlag&) = delete;
    TLoadingFlag& operator=(const TLoadingFlag&) = delete;

private:
    bool changing_;
};

// A frame of a picture as a new 32-bit bitmap: each pixel read at the picture's own depth (an
// own texture image keeps the depth of its file), alpha 255 but from a 32-bit picture.
std::unique_ptr<TBitmap> CopyFrame(TBitmap& source, const TRect& r)
{
    // The size is clamped at zero, so a rectangle with Right below Left gives an empty bitmap and
    // the pixel copy is skipped. For example, {10, 0, 4, 8} gives width max(0, -6) = 0.
    auto frame = std::make_unique<TPNGGraphic>();
    frame->SetPixelFormat(pf32bit);
    frame->SetSize(std::max(0, r.Right - r.Left), std::max(0, r.Bottom - r.Top));
    if (!frame->Empty()) CopyPictureFrame32(PictureRowsOf(source), r, ScanLinesOf(frame.get()));
    return frame;
}

std::unique_ptr<TBitmap> CopyOf(TBitmap& source)
{
    return CopyFrame(source, TRect{0, 0, source.Width(), source.Height()});
}

} // namespace

std::string TsSkinManager::PackedSkinFile(const std::string& name) const
{
    const std::string folder = GetFullSkinDirectory();
    // With no folder the result is the bare "Blue.vtz", resolved against the current directory.
    // With "C:\App\Skins" it becomes "C:\App\Skins\Blue.vtz".
    return (folder.empty() ? folder : IncludeTrailingSlash(folder)) + name + ".vtz";
}

void TsSkinManager::SetSkinName(const std::string& name)
{
    // Kept so a failed load can put the old name back.
    const std::string previous = skinName_;
    skinName_ = name;
    // While inactive the name is only stored; SetActive(true) loads it later.
    if (!active_) return;
    if (OnBeforeChange) OnBeforeChange(this);
    {
        TLoadingFlag loading;
        // SkinLoaded stays false through the load. CompleteLoad copies that false into the fresh
        // tables, and SendNewSkin sets it true after the broadcast.
        const bool loaded = std::exchange(SkinData.SkinLoaded, false);
        try {
            // Cleared first, because LoadCurrentSkin sets it again when a description names a skin
            // that is not available yet.
            loadPending_ = false;
            LoadCurrentSkin();
        } catch (...) {
            // The skin loaded before stays, under its name and as loaded as it was.
            skinName_ = previous;
            SkinData.SkinLoaded = loaded;
            throw;
        }
        // LoadFolderOrInternalSkin turns active_ off when there is no skin at all to load, so the
        // remove broadcast runs instead of the new-skin one.
        if (!active_) SendRemoveSkin();
        else SendNewSkin(true);
    }
    if (OnAfterChange) OnAfterChange(this);
}

void TsSkinManager::LoadPendingSkin()
{
    // Runs once for each waiting name, and only while active. The flag is cleared even when
    // inactive, so the name does not wait again.
    if (!std::exchange(loadPending_, false) || !active_) return;
    const TLoadingFlag loading;
    LoadCurrentSkin();
}

void TsSkinManager::LoadCurrentSkin()
{
    // A packed file wins over a folder or internal skin of the same name.
    const bool packed = FileExists(PackedSkinFile(skinName_));
    if (packed) LoadPackedSkin();
    else LoadFolderOrInternalSkin();
}

void TsSkinManager::LoadPackedSkin()
{
    if (!active_) return;
    std::unique_ptr<TvxSkinConvertor> convertor;
    LoadSkinFile(PackedSkinFile(skinName_), convertor, true);
    // With no container read, this exception leaves the current tables in place.
    if (!convertor) throw EvxNotPacked();
    // The skin path is the skins folder itself, with its trailing slash, not a folder of this
    // skin.
    LoadSkinFromContainer(*convertor, IncludeTrailingSlash(GetFullSkinDirectory()));
    packed_ = true;
}

void TsSkinManager::LoadFolderOrInternalSkin()
{
    if (!active_) return;
    // For example, the folder "C:\App\Skins" and the name "Blue" give "C:\App\Skins\Blue\". An
    // empty name never loads a folder.
    const std::string folder = IncludeTrailingSlash(GetFullSkinDirectory()) + skinName_ + "\\";
    if (!skinName_.empty() && FileExists(folder + "Options.dat")) {
        LoadSkinFromFolder(folder);
        packed_ = false;
        return;
    }
    // The first internal skin whose name matches exactly, case included.
    int found = -1;
    for (int i = 0; i < internalSkins_.Count() && found < 0; ++i)
        if (internalSkins_.Items(i).Name == skinName_) found = i;
    // Reached only when no folder and no internal skin matched.
    if (found < 0 && Reading()) {
        // A description may give the name before the internal skins or the folder it names:
        // nothing is taken in its place before the description is read.
        loadPending_ = true;
        return;
    }
    if (found < 0) {
        // With no internal skins there is nothing to fall back on: the manager turns inactive and
        // the tables are left as they were.
        if (internalSkins_.Count() == 0) {
            active_ = false;
            return;
        }
        found = 0;
    }
    TsStoredSkin& skin = internalSkins_.Items(found);
    // A non-empty Data is a container and is read from its start. Otherwise the stored collections
    // are used.
    if (skin.Data.Size() > 0) {
        skin.Data.SetPosition(0);
        LoadSkinFromData(skin.Data);
        packed_ = true;
    } else {
        LoadSkinFromStoredSkin(skin);
        packed_ = false;
    }
    // After a fallback to the first internal skin, SkinName now reads back that skin's name.
    skinName_ = skin.Name;
}

void TsSkinManager::ReloadForChange()
{
    // Only a loaded skin is reloaded; otherwise the new value simply applies at the next load.
    if (!SkinData.SkinLoaded) return;
    {
        TLoadingFlag loading;
        LoadCurrentSkin();
    }
    // While a description is read, forms are not repainted.
    if (!Reading()) RepaintForms();
}

void TsSkinManager::SetHueOffset(int offset)
{
    if (offset == hueOffset_) return;
    hueOffset_ = offset;
    ReloadForChange();
}

void TsSkinManager::SetSaturation(int amount)
{
    if (amount == saturation_) return;
    saturation_ = amount;
    ReloadForChange();
}

void TsSkinManager::SetExtendedBorders(bool on)
{
    if (on == extendedBorders_) return;
    extendedBorders_ = on;
    if (!SkinData.SkinLoaded) return;
    // Rebuilds the shadows from the current tables. CompleteLoad rebuilds them again after the
    // reload.
    PrepareShadows();
    ReloadForChange();
}

void TsSkinManager::LoadSkinTables(const TMemIniFile& ini, TsImageSource& images, const std::string& skinPath)
{
    // Everything goes into fresh tables first: a load that fails leaves the current skin.
    TsSkinTables fresh;
    fresh.Manager = this;
    fresh.LoadAllMasks(ini, images);
    fresh.LoadAllPatterns(ini, images);
    // CommonSections are merged over the skin text at this step.
    fresh.LoadAllGeneralData(ini, commonSections_, ToRGB);
    CompleteLoad(fresh, skinPath);
}

void TsSkinManager::LoadSkinFromStoredSkin(const TsStoredSkin& skin)
{
    TsSkinTables fresh;
    fresh.Manager = this;
    LoadStoredSkin(fresh, skin, commonSections_, ToRGB);
    CompleteLoad(fresh, "");
}

void TsSkinManager::CompleteLoad(TsSkinTables& fresh, const std::string& skinPath)
{
    // For example, VERSION 7.0 shows the message, and the load continues.
    if (fresh.SkinData.Version > SupportedSkinVersion)
        ShowMessage("This version of the skin have not complete support by used Velocon package release.\r\n"
                    "Components must be updated up to latest version for using this skin.");
    ChangeSkinHue(fresh, hueOffset_);
    ChangeSkinSaturation(fresh, saturation_);
    fresh.SkinData.SkinPath = skinPath;
    // Carries over the current loaded state, so that replacing the tables does not change it.
    fresh.SkinData.SkinLoaded = SkinData.SkinLoaded;
    // Replaces only the table part; the manager's own settings stay. The fixed indexes are then
    // recomputed for the new tables, and the shadows are built last because they read ExBorder
    // from those indexes.
    static_cast<TsSkinTables&>(*this) = std::move(fresh);
    UpdateCommonIndexes();
    PrepareShadows();
}

bool TsSkinManager::LoadSkinFromFolder(const std::string& folder)
{
    const std::string path = IncludeTrailingSlash(folder);
    // Returns before anything is read or replaced.
    if (!FileExists(path + "Options.dat")) return false;
    TStringList lines;
    lines.LoadFromFile(path + "Options.dat");
    const TMemIniFile ini(lines);
    TsFolderImages images(path);
    LoadSkinTables(ini, images, path);
    return true;
}

void TsSkinManager::LoadSkinFromContainer(const TvxSkinConvertor& convertor, const std::string& skinPath)
{
    TStringList lines;
    // A container with no options entry loads with empty skin text.
    if (convertor.Options) lines.SetText(convertor.Options->DataString());
    const TMemIniFile ini(lines);
    TsContainerImages images(convertor);
    LoadSkinTables(ini, images, skinPath);
}

void TsSkinManager::LoadSkinFromData(TStream& data)
{
    TvxSkinConvertor convertor;
    convertor.LendPackedData(&data);
    convertor.Extract();
    LoadSkinFromContainer(convertor, "");
}

void TsSkinManager::UnloadSkinTables()
{
    ClearSkinTables();
    UpdateCommonIndexes();
}

void TsSkinManager::PrepareShadows()
{
    // While inactive or without extended borders, the shadows built before are kept.
    if (!active_ || !ExtendedBorders()) return;
    shadowActive_.reset();
    shadowInactive_.reset();
    shadowMargins_ = {0, 0, 0, 0};
    if (IsValidImgIndex(CommonIndexes.ExBorder)) {
        const TsMaskData& m = MaskData[static_cast<size_t>(CommonIndexes.ExBorder)];
        const int offset = SkinData.FormOffset;
        // A non-zero BorderMode gives the same margin, FormOffset, on every side. Otherwise each
        // mask width is reduced by it: a WL of 20 with an offset of 6 gives 14.
        if (SkinData.BorderMode != 0) shadowMargins_ = {offset, offset, offset, offset};
        else shadowMargins_ = {m.WL - offset, m.WT - offset, m.WR - offset, m.WB - offset};
        // The mask's own bitmap if it has one, else the master bitmap.
        TBitmap* source = m.Bmp ? m.Bmp.get() : MasterBitmap.get();
        if (source && !source->Empty()) {
            const int w = MaskFrameWidth(m), h = MaskFrameHeight(m);
            shadowActive_ = CopyFrame(*source, TRect{m.R.Left, m.R.Top, m.R.Left + w, m.R.Top + h});
            // The inactive frame sits just right of the active one. With w = 30, the active frame
            // covers columns 0 to 30 and the inactive 30 to 60 from R.Left. A single-image mask
            // gives no inactive shadow.
            if (m.ImageCount != 1)
                shadowInactive_ = CopyFrame(*source, TRect{m.R.Left + w, m.R.Top, m.R.Left + 2 * w, m.R.Top + h});
        }
    } else if (BuiltInShadow(true) && BuiltInShadow(false)) {
        const int wider = HookDwmCompositionEnabled() ? 1 : 0;
        // Used only when both built-in images exist. With desktop composition the margins are 12,
        // 8, 12, 12; without it, 11, 7, 11, 11.
        shadowMargins_ = {11 + wider, 7 + wider, 11 + wider, 11 + wider};
        shadowActive_ = CopyOf(*BuiltInShadow(true));
        shadowInactive_ = CopyOf(*BuiltInShadow(false));
    }
    if (shadowActive_) PrepareForAlpha(*shadowActive_);
    if (shadowInactive_) PrepareForAlpha(*shadowInactive_);
}
