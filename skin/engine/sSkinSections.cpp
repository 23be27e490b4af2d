// Loading the section records and the GLOBALINFO values of a skin text, and merging the
// manager's CommonSections over them.
#include <algorithm>
#include <string_view>
#include <vector>

#include "gui/base/MemIniFile.h"
#include "gui/base/NumberFormat.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sSkinTables.h"

namespace {

// How a key's value is taken: kInteger and kRgb read a number and fill the field through SetInt,
// kRgb passing the number through the colour resolver first; kBoolean and kText read a text and
// fill it through SetText.
enum TKind { kInteger, kRgb, kBoolean, kText };

// One key of a section record: how it is read, its default, the field it fills and the name
// of that field as a property of a stored section (TsSkinGeneral).
struct TKeyDef {
    const char* Key;
    const char* Property;
    TKind Kind;
    int IntDefault;
    const char* TextDefault;
    // Exactly one of SetInt and SetText is set in each entry, and it must match Kind: Apply calls
    // SetInt for the integer kinds and SetText for the others.
    void (*SetInt)(TsGeneralData&, int);
    void (*SetText)(TsGeneralData&, const std::string&);
};

// An EConvertError from ParseGradArray is caught here, so a gradient with a bad word leaves the
// record with no steps instead of stopping the whole load, unlike the strict GLOBALINFO keys.
TsGradArray ParsedGradient(const std::string& text)
{
    TsGradArray steps;
    try {
        ParseGradArray(text, steps);
    } catch (const EConvertError&) {
        steps.clear(); // a bad word: no gradient, the section stays
    }
    return steps;
}

// Each macro builds one table entry; the lambdas capture nothing, so they convert to TKeyDef's
// plain function pointers. RGB_KEY differs from INT_KEY only by kRgb, which makes Apply resolve
// the number through toRGB.
#define INT_KEY(key, property, def, field)                                                                             \
    {                                                                                                                  \
        key, property, kInteger, def, nullptr, [](TsGeneralData& g, int v) { g.field = v; }, nullptr                   \
    }
#define RGB_KEY(key, property, def, field)                                                                             \
    {                                                                                                                  \
        key, property, kRgb, def, nullptr, [](TsGeneralData& g, int v) { g.field = v; }, nullptr                       \
    }
// True only for the text "TRUE" in any case; any other text, such as "yes", gives false, and so
// does the default "FALSE".
#define BOOL_KEY(key, property, field)                                                                                 \
    {                                                                                                                  \
        key, property, kBoolean, 0, "FALSE", nullptr,                                                                  \
            [](TsGeneralData& g, const std::string& v) { g.field = UpperCase(v) == "TRUE"; }                           \
    }

// The section keys in the order they are read.
const TKeyDef KeyDefs[] = {
    {"PARENTCLASS", "ParentClass", kText, 0, "", nullptr,
     [](TsGeneralData& g, const std::string& v) { g.ParentClass = v; }},
    RGB_KEY("COLOR", "Color", 0xFFFFFF, Color),
    BOOL_KEY("RESERVEDBOOLEAN", "ReservedBoolean", ReservedBoolean),
    BOOL_KEY("GIVEOWNFONT", "GiveOwnFont", GiveOwnFont),
    INT_KEY("GLOW", "GlowCount", 0, GlowCount),
    INT_KEY("GLOWMARGIN", "GlowMargin", 0, GlowMargin),
    INT_KEY("FONTCOLOR", "FontColor.Color", 0, FontColor[1]),
    INT_KEY("TCLEFT", "FontColor.Left", -1, FontColor[2]),
    INT_KEY("TCTOP", "FontColor.Top", -1, FontColor[3]),
    INT_KEY("TCRIGHT", "FontColor.Right", -1, FontColor[4]),
    INT_KEY("TCBOTTOM", "FontColor.Bottom", -1, FontColor[5]),
    INT_KEY("HOTFONTCOLOR", "HotFontColor.Color", 0, HotFontColor[1]),
    INT_KEY("HOTTCLEFT", "HotFontColor.Left", -1, HotFontColor[2]),
    INT_KEY("HOTTCTOP", "HotFontColor.Top", -1, HotFontColor[3]),
    INT_KEY("HOTTCRIGHT", "HotFontColor.Right", -1, HotFontColor[4]),
    INT_KEY("HOTTCBOTTOM", "HotFontColor.Bottom", -1, HotFontColor[5]),
    INT_KEY("TRANSPARENCY", "Transparency", 0, Transparency),
    INT_KEY("GRADIENTPERCENT", "GradientPercent", 0, GradientPercent),
    INT_KEY("IMAGEPERCENT", "ImagePercent", 0, ImagePercent),
    {"GRADIENTDATA", "GradientData", kText, 0, " ", nullptr,
     [](TsGeneralData& g, const std::string& v) {
         // A single space is GRADIENTDATA's default and stands for no gradient, so it is stored
         // without being parsed.
         g.GradientData = v;
         g.GradientArray = v == " " ? TsGradArray{} : ParsedGradient(v);
     }},
    BOOL_KEY("SHOWFOCUS", "ShowFocus", ShowFocus),
    BOOL_KEY("FADINGENABLED", "FadingEnabled", FadingEnabled),
    INT_KEY("FADINGITERATIONS", "FadingIterations", 5, FadingIterations),
    INT_KEY("HOTCOLOR", "HotColor", 0xFFFFFF, HotColor),
    INT_KEY("HOTTRANSPARENCY", "HotTransparency", 0, HotTransparency),
    INT_KEY("HOTGRADIENTPERCENT", "HotGradientPercent", 0, HotGradientPercent),
    {"HOTGRADIENTDATA", "HotGradientData", kText, 0, "", nullptr,
     [](TsGeneralData& g, const std::string& v) {
         // This key's default is the empty text rather than " ", so a missing key does not match
         // the check below and goes through ParsedGradient.
         g.HotGradientData = v;
         g.HotGradientArray = v == " " ? TsGradArray{} : ParsedGradient(v);
     }},
    INT_KEY("HOTIMAGEPERCENT", "HotImagePercent", 0, HotImagePercent),
    RGB_KEY("HGCOL", "HotGlowColor", 0xFFFFFF, HotGlowColor),
    {"HGSIZE", "HotGlowSize", kInteger, 0, nullptr,
     [](TsGeneralData& g, int v) { g.HotGlowSize = static_cast<uint8_t>(v); }, nullptr},
    RGB_KEY("GCOL", "GlowColor", 0xFFFFFF, GlowColor),
    {"GSIZE", "GlowSize", kInteger, 0, nullptr, [](TsGeneralData& g, int v) { g.GlowSize = static_cast<uint8_t>(v); },
     nullptr},
};

#undef INT_KEY
#undef RGB_KEY
#undef BOOL_KEY

TColor Resolve(TsColorToRGB toRGB, int v) { return toRGB ? toRGB(v) : v; }

// Sets the field of one key from a number (integer kinds) or a text.
void Apply(const TKeyDef& def, TsGeneralData& g, int number, const std::string& text, TsColorToRGB toRGB)
{
    // The integer kinds use only number and the text kinds only text, so callers pass 0 or "" for
    // the side that does not apply.
    switch (def.Kind) {
    case kInteger:
        def.SetInt(g, number);
        break;
    case kRgb:
        def.SetInt(g, Resolve(toRGB, number));
        break;
    case kBoolean:
    case kText:
        def.SetText(g, text);
        break;
    }
}

// Each key's default is applied in table order, as a section with no keys and no parent would get
// it; COLOR's 0xFFFFFF passes through toRGB like a value that was read. MergeCommonSections starts
// a new record from this when no parent record is found.
TsGeneralData DefaultRecord(TsColorToRGB toRGB)
{
    TsGeneralData g;
    for (const TKeyDef& def : KeyDefs)
        Apply(def, g, def.IntDefault, def.TextDefault ? def.TextDefault : "", toRGB);
    return g;
}

// Reads section keys along PARENTCLASS: the section itself, then the section its PARENTCLASS
// names, and so on; a parent that is the section itself, that has been passed before, that is
// missing, or "?" (no PARENTCLASS) ends the chain, and so does its length limit.
class TInheritedReader {
public:
    // The chain starts with the section itself and grows by one parent per step, up to
    // MaxParentChain (32) entries. Example: CYCLEA names CYCLEB, CYCLEB names CYCLEC and CYCLEC
    // names CYCLEA; CYCLEA is already in the chain, so it ends as A, B, C. A section that names
    // itself stops at once for the same reason.
    TInheritedReader(const TsSectionSource& source, int section) : source_(source)
    {
        chain_.push_back(section);
        while (chain_.size() < static_cast<size_t>(TsSkinTables::MaxParentChain)) {
            const std::string parentName = source_.Text(chain_.back(), "PARENTCLASS");
            if (parentName == "?") break;
            const int parent = source_.Find(parentName);
            if (parent < 0) break;
            if (std::find(chain_.begin(), chain_.end(), parent) != chain_.end()) break;
            chain_.push_back(parent);
        }
    }
    // The first value along the chain that is not -1 (missing, written as -1, or no number).
    int Integer(const char* key, int fallback) const
    {
        // Because -1 also means missing, a key written as -1 is passed over: BUTTON_BIG's
        // TRANSPARENCY=-1 takes BUTTON's 40.
        for (const int s : chain_) {
            const int v = source_.Integer(s, key);
            if (v != -1) return v;
        }
        return fallback;
    }
    // The first value along the chain that is not "?" (missing or written as "?").
    std::string Text(const char* key, const std::string& fallback) const
    {
        // FADINGENABLED=? in BUTTON_BIG is passed over in the same way, and BUTTON's TRUE is
        // taken.
        for (const int s : chain_) {
            std::string v = source_.Text(s, key);
            if (v != "?") return v;
        }
        return fallback;
    }

private:
    // Held by reference, so a reader must not outlive its source; ReadRecord keeps it local to one
    // record.
    const TsSectionSource& source_;
    std::vector<int> chain_;
};

// The sections of a skin text.
class TIniSections : public TsSectionSource {
public:
    // Section names are read once here, so section indexes stay fixed for the life of this object.
    explicit TIniSections(const TMemIniFile& ini) : ini_(ini) { ini_.ReadSections(sections_); }
    int Count() const override { return sections_.Count(); }
    std::string Name(int section) const override { return sections_[section]; }
    // A linear search comparing without regard to case; when names repeat, the first match wins.
    int Find(const std::string& name) const override
    {
        for (int s = 0; s < sections_.Count(); ++s)
            if (SameText(sections_[s], name)) return s;
        return -1;
    }
    // The defaults -1 and "?" are the sentinels TInheritedReader checks, so a missing key falls
    // through to the parent.
    int Integer(int section, const char* key) const override { return ini_.ReadInteger(sections_[section], key, -1); }
    std::string Text(int section, const char* key) const override
    {
        return ini_.ReadString(sections_[section], key, "?");
    }

private:
    // This object must not outlive the caller's ini; LoadAllGeneralData uses it only as a
    // temporary for one call.
    const TMemIniFile& ini_;
    TStringList sections_;
};

// A strictly converted key: read as text (the default written as text when the key is
// missing), then converted; a text that is no number raises the conversion error, which stops
// the load of the skin.
int StrictInteger(const TMemIniFile& ini, const char* key, int fallback)
{
    // The fallback is written as text so that a missing key converts back to it; a value that is
    // present but empty, such as "SHADOW1BLUR=", is converted as "" and raises.
    return StrToInt(ini.ReadString("GLOBALINFO", key, IntToStr(fallback)));
}

void ReadGlobalInfo(const TMemIniFile& ini, TsSkinData& d)
{
    const char* G = "GLOBALINFO";
    // The cast keeps 16 bits: 70000 becomes 4464, and a -1 becomes 65535. ReadInteger's default
    // covers missing or non-numeric text, so these keys do not stop the load.
    auto word = [&](const char* key, int fallback) { return static_cast<uint16_t>(ini.ReadInteger(G, key, fallback)); };
    auto strict = [&](const char* key, int fallback) {
        return static_cast<uint16_t>(StrictInteger(ini, key, fallback));
    };
    // Only '.' is taken as the decimal separator: "6,5" is not a number and gives 0.
    d.Version = StrToFloatDef(ini.ReadString(G, "VERSION", "0"), 0, '.');
    d.Author = ini.ReadString(G, "AUTHOR", "");
    d.Description = ini.ReadString(G, "DESCRIPTION", "");
    d.BorderWidth = word("BORDERWIDTH", 4);
    d.TitleHeight = word("TITLEHEIGHT", 30);
    d.MaxHeight = word("MAXHEIGHT", 0);
    // A missing, zero or non-numeric MAXHEIGHT takes the title height: TITLEHEIGHT=24 with
    // MAXHEIGHT=0 gives 24.
    if (d.MaxHeight == 0) d.MaxHeight = d.TitleHeight;
    d.FormOffset = word("FORMOFFSET", 8);
    d.CenterOffset = word("CENTEROFFSET", 0);
    d.BorderMode = word("BORDERMODE", 0);
    // The two colours keep their full 32-bit value, not cut to 16 bits.
    d.Shadow1Color = ini.ReadInteger(G, "SHADOW1COLOR", 0);
    d.Shadow1Offset = strict("SHADOW1OFFSET", 0);
    d.Shadow1Blur = strict("SHADOW1BLUR", -1);
    d.Shadow1Transparency = strict("SHADOW1TRANSPARENCY", 0);
    d.BISpace = word("BISPACE", 0);
    d.BIVAlign = word("BIVALIGN", 0);
    d.BIRight = word("BIRIGHT", 0);
    d.BILeft = word("BILEFT", 0);
    d.BITop = word("BITOP", 0);
    d.BorderColor = ini.ReadInteger(G, "BORDERCOLOR", 0);
    d.BIKeepHue = word("BIKEEPHUE", 0);
    d.BICloseGlow = strict("BICONCLOSEGLOW", 0);
    d.BICloseGlowMargin = strict("BICONCLOSEGLOWMARGIN", 0);
    d.BIMaxGlow = strict("BICONMAXGLOW", 0);
    d.BIMaxGlowMargin = strict("BICONMAXGLOWMARGIN", 0);
    d.BIMinGlow = strict("BICONMINGLOW", 0);
    d.BIMinGlowMargin = strict("BICONMINGLOWMARGIN", 0);
    d.MasterBitmap = ini.ReadString(G, "MASTERBITMAP", "");
}

TsGeneralData ReadRecord(const TsSectionSource& source, int section, TsColorToRGB toRGB)
{
    TsGeneralData g;
    g.Name = source.Name(section);
    const TInheritedReader reader(source, section);
    for (const TKeyDef& def : KeyDefs) {
        // PARENTCLASS is read from the section itself and not along the chain; "?" (not given) is
        // stored as empty.
        if (std::string_view(def.Key) == "PARENTCLASS") { // not inherited
            const std::string parent = source.Text(section, "PARENTCLASS");
            g.ParentClass = parent == "?" ? std::string() : parent;
            continue;
        }
        // Text and boolean keys fall back to TextDefault, the integer kinds to IntDefault; for the
        // integer kinds TextDefault is null and is not used.
        if (def.Kind == kText || def.Kind == kBoolean) Apply(def, g, 0, reader.Text(def.Key, def.TextDefault), toRGB);
        else Apply(def, g, reader.Integer(def.Key, def.IntDefault), "", toRGB);
    }
    return g;
}

// CommonSections: a section of an existing name (exact) changes that record; a new name adds
// a record that starts as a copy of the record its PARENTCLASS names (without regard to case),
// else with the defaults. Only the keys given change.
void MergeCommonSections(std::vector<TsGeneralData>& records, const TStrings& lines, TsColorToRGB toRGB)
{
    // With no CommonSections lines, the records stay as they were read.
    if (lines.Count() == 0) return;
    const TMemIniFile common(lines);
    TStringList sections, values;
    common.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const std::string name = sections[s];
        size_t at = 0;
        // Existing records match by exact name, so "EDIT" does not change a record named "Edit"
        // and is added as a new one.
        while (at < records.size() && records[at].Name != name)
            ++at;
        if (at == records.size()) {
            const std::string parentName = common.ReadString(name, "PARENTCLASS", "");
            const TsGeneralData* parent = nullptr;
            // The parent is found without regard to case among all records, those added earlier in
            // this merge included; the first match wins.
            for (const TsGeneralData& r : records)
                if (!parent && SameText(r.Name, parentName)) parent = &r;
            // The copy is made before push_back, which may reallocate and leave parent dangling.
            TsGeneralData fresh = parent ? *parent : DefaultRecord(toRGB);
            fresh.Name = name;
            // The image indexes copied from the parent belong to the parent's name; they are reset
            // here, and LoadSections computes them for every record afterwards.
            fresh.BorderIndex = fresh.ImgTopLeft = fresh.ImgTopRight = fresh.ImgBottomLeft = fresh.ImgBottomRight = -1;
            records.push_back(std::move(fresh));
        }
        // After a push_back, at equals the old size, so it is the index of the new record.
        TsGeneralData& g = records[at];
        for (const TKeyDef& def : KeyDefs) {
            if (!common.ValueExists(name, def.Key)) continue;
            const std::string text = common.ReadString(name, def.Key, "");
            int number = 0;
            // An integer key whose text is no number is skipped and keeps its value
            // (FADINGITERATIONS=x keeps 5); boolean and text keys, PARENTCLASS among them, take
            // the text as written.
            if ((def.Kind == kInteger || def.Kind == kRgb) && !TryStrToInt(text, number)) continue;
            Apply(def, g, number, text, toRGB);
        }
    }
}

} // namespace

// One entry per KeyDefs entry in the same order; kInteger and kRgb both map to Number.
std::vector<TsSectionKey> SectionKeys()
{
    std::vector<TsSectionKey> keys;
    for (const TKeyDef& def : KeyDefs)
        keys.push_back({def.Key, def.Property,
                        def.Kind == kText      ? TsSectionKey::Text
                        : def.Kind == kBoolean ? TsSectionKey::Boolean
                                               : TsSectionKey::Number});
    return keys;
}

// GLOBALINFO is read first; the TIniSections temporary lives until LoadSections returns, which its
// reference to ini requires.
void TsSkinTables::LoadAllGeneralData(const TMemIniFile& ini, const TStrings& common, TsColorToRGB toRGB)
{
    ReadGlobalInfo(ini, SkinData);
    LoadSections(TIniSections(ini), common, toRGB);
}

void TsSkinTables::LoadSections(const TsSectionSource& source, const TStrings& common, TsColorToRGB toRGB)
{
    // Every section becomes a record, GLOBALINFO included, in source order, so a record's index
    // equals its section's index until the merge appends.
    GeneralData.clear();
    for (int s = 0; s < source.Count(); ++s)
        GeneralData.push_back(ReadRecord(source, s, toRGB));
    MergeCommonSections(GeneralData, common, toRGB);
    // Image indexes are computed after the merge, so added records and changed ParentClass values
    // count; GetMaskIndex needs the image table to be loaded already.
    for (size_t i = 0; i < GeneralData.size(); ++i) {
        TsGeneralData& g = GeneralData[i];
        // The GLOBALINFO record gets no border or corner indexes here.
        if (g.Name == "GLOBALINFO") continue;
        const int index = static_cast<int>(i);
        g.BorderIndex = GetMaskIndex(index, g.Name, "BORDERSMASK");
        g.ImgTopLeft = GetMaskIndex(index, g.Name, "IMGTOPLEFT");
        g.ImgTopRight = GetMaskIndex(index, g.Name, "IMGTOPRIGHT");
        g.ImgBottomLeft = GetMaskIndex(index, g.Name, "IMGBTMLEFT");
        g.ImgBottomRight = GetMaskIndex(index, g.Name, "IMGBTMRIGHT");
    }
}
