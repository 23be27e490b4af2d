/*
 * Starts the skinned controls once. It installs the panel painting hook for window skinning,
 * registers each skinned control class with the form reader, then registers the published
 * properties that form descriptions set on them. Each property is built by a small template that
 * wraps a getter and a setter as functions on TObject, casts the object to the concrete class, and
 * registers them under that class's StaticClassName with a value kind. Enumerations and sets also
 * carry their value names. Calls after the first do nothing.
 */
#include "skin/controls/sStart.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/FormReader.h"
#include "gui/Published.h"
#include "skin/controls/sAlphaListBox.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/windows/sControlHooks.h"

namespace {

// Set by the first SkinControlsStart; later calls return at once.
bool started = false;

// An ordinal property of class C read and written through its accessors.
template <class C>
void Ordinal(const std::string& name, std::function<long long(C&)> get, std::function<void(C&, long long)> set)
{
    // Value kind Ordinal with no value names. The lambdas cast the object to C, so a property must
    // be registered under the class whose members it uses.
    RegisterPublishedProperty(C::StaticClassName, name,
                              {TPublishedValue::Ordinal,
                               [get](TObject& o) { return TPublishedValue::OfOrdinal(get(static_cast<C&>(o))); },
                               [set](TObject& o, const TPublishedValue& v) { set(static_cast<C&>(o), v.ordinal); },
                               {}});
}

// Narrows the published ordinal to the int the setters take.
int AsInt(long long v) { return static_cast<int>(v); }

// A Boolean property of class C.
template <class C> void Flag(const std::string& name, std::function<bool(C&)> get, std::function<void(C&, bool)> set)
{
    // Read as 0 or 1; any non-zero value written counts as true.
    Ordinal<C>(
        name, [get](C& c) { return get(c) ? 1 : 0; }, [set](C& c, long long v) { set(c, v != 0); });
}

// An enumeration property of class C: its value names, value i first; unknown values are
// refused.
template <class C>
void Enumeration(const std::string& name, std::vector<std::string> names, std::function<int(C&)> get,
                 std::function<void(C&, int)> set)
{
    // The count is taken before names is moved into the registration.
    const auto count = static_cast<long long>(names.size());
    RegisterPublishedProperty(C::StaticClassName, name,
                              {TPublishedValue::Ordinal,
                               [get](TObject& o) { return TPublishedValue::OfOrdinal(get(static_cast<C&>(o))); },
                               [set, count](TObject& o, const TPublishedValue& v) {
                                   // A value outside the names, such as 3 for a list of three, is
                                   // ignored without a change.
                                   if (v.ordinal >= 0 && v.ordinal < count) set(static_cast<C&>(o), AsInt(v.ordinal));
                               },
                               std::move(names)});
}

// A set property of class C held as bits (element i is bit i).
template <class C>
void SetOf(const std::string& name, std::vector<std::string> elements, std::function<unsigned(C&)> get,
           std::function<void(C&, unsigned)> set)
{
    // The element names are copied into both lambdas and the registration; name i stands for bit
    // i.
    RegisterPublishedProperty(
        C::StaticClassName, name,
        {TPublishedValue::Set, [get, elements](TObject& o) { return SetOfBits(get(static_cast<C&>(o)), elements); },
         [set, elements](TObject& o, const TPublishedValue& v) { set(static_cast<C&>(o), BitsOfSet(v, elements)); },
         elements});
}

// An object property of class C (read-only: the object it holds).
template <class C> void Object(const std::string& name, std::function<TObject*(C&)> get)
{
    // A null setter: the object is only read through this property.
    RegisterPublishedProperty(C::StaticClassName, name,
                              {TPublishedValue::Object,
                               [get](TObject& o) { return TPublishedValue::OfObject(get(static_cast<C&>(o))); },
                               nullptr,
                               {}});
}

// Value names shared by the set properties of the buttons and the check box; a name's position is
// its bit number.
const std::vector<std::string> DisabledKinds{"dkBlended", "dkGrayed"};
const std::vector<std::string> AnimatEventNames{"aeMouseEnter", "aeMouseLeave", "aeMouseDown", "aeMouseUp",
                                                "aeGlobalDef"};
// Value i is TAlignment i; the check box registers only the first two.
const std::vector<std::string> Alignments{"taLeftJustify", "taRightJustify", "taCenter"};

// What the push button and the bitmap button share.
template <class C> void ButtonProperties()
{
    // Each C must provide every member used here; SkinData is published as the link's data object.
    Object<C>("SkinData", [](C& b) { return &b.SkinData(); });
    Flag<C>(
        "Down", [](C& b) { return b.Down(); }, [](C& b, bool v) { b.SetDown(v); });
    Ordinal<C>(
        "FocusMargin", [](C& b) { return b.FocusMargin; }, [](C& b, long long v) { b.FocusMargin = AsInt(v); });
    SetOf<C>(
        "DisabledKind", DisabledKinds, [](C& b) { return b.DisabledKind(); },
        [](C& b, unsigned v) { b.SetDisabledKind(v); });
    SetOf<C>(
        "AnimatEvents", AnimatEventNames, [](C& b) { return b.AnimatEvents; },
        [](C& b, unsigned v) { b.AnimatEvents = v; });
    Flag<C>(
        "ShowFocus", [](C& b) { return b.ShowFocus(); }, [](C& b, bool v) { b.SetShowFocus(v); });
    Flag<C>(
        "WordWrap", [](C& b) { return b.WordWrap; },
        [](C& b, bool v) {
            // Setting WordWrap repaints the button at once.
            b.WordWrap = v;
            b.Invalidate();
        });
}

void BitBtnProperties()
{
    using B = TsBitBtn;
    Object<B>("Glyph", [](B& b) { return &b.Glyph(); });
    Ordinal<B>(
        "NumGlyphs", [](B& b) { return b.NumGlyphs(); }, [](B& b, long long v) { b.SetNumGlyphs(AsInt(v)); });
    // The layout names map by position to TButtonLayout values 0 to 3.
    Enumeration<B>(
        "Layout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"},
        [](B& b) { return static_cast<int>(b.Layout()); },
        [](B& b, int v) { b.SetLayout(static_cast<TButtonLayout>(v)); });
    Ordinal<B>(
        "Margin", [](B& b) { return b.Margin(); }, [](B& b, long long v) { b.SetMargin(AsInt(v)); });
    Ordinal<B>(
        "Spacing", [](B& b) { return b.Spacing(); }, [](B& b, long long v) { b.SetSpacing(AsInt(v)); });
    Object<B>("Images", [](B& b) { return b.Images(); });
    Ordinal<B>(
        "ImageIndex", [](B& b) { return b.ImageIndex(); }, [](B& b, long long v) { b.SetImageIndex(AsInt(v)); });
    Ordinal<B>(
        "Blend", [](B& b) { return b.Blend(); }, [](B& b, long long v) { b.SetBlend(AsInt(v)); });
    Ordinal<B>(
        "TextOffset", [](B& b) { return b.TextOffset(); }, [](B& b, long long v) { b.SetTextOffset(AsInt(v)); });
    Flag<B>(
        "Grayed", [](B& b) { return b.Grayed(); }, [](B& b, bool v) { b.SetGrayed(v); });
    Flag<B>(
        "DrawOverBorder", [](B& b) { return b.DrawOverBorder(); }, [](B& b, bool v) { b.SetDrawOverBorder(v); });
    Flag<B>(
        "Reflected", [](B& b) { return b.Reflected; },
        [](B& b, bool v) {
            // Reflected is a plain field, so its setter invalidates through the skin link itself.
            b.Reflected = v;
            b.SkinData().Invalidate();
        });
    SetOf<B>(
        "DisabledGlyphKind", {"dgBlended", "dgGrayed"}, [](B& b) { return b.DisabledGlyphKind; },
        [](B& b, unsigned v) {
            // The same holds for DisabledGlyphKind: the field is stored, then the link
            // invalidates.
            b.DisabledGlyphKind = v;
            b.SkinData().Invalidate();
        });
    Flag<B>(
        "ShowCaption", [](B& b) { return b.ShowCaption(); }, [](B& b, bool v) { b.SetShowCaption(v); });
    Enumeration<B>(
        "Alignment", Alignments, [](B& b) { return static_cast<int>(b.Alignment()); },
        [](B& b, int v) { b.SetAlignment(static_cast<TAlignment>(v)); });
    Enumeration<B>(
        "TextAlignment", Alignments, [](B& b) { return static_cast<int>(b.TextAlignment()); },
        [](B& b, int v) { b.SetTextAlignment(static_cast<TAlignment>(v)); });
}

void CheckBoxProperties()
{
    using C = TsCheckBox;
    Object<C>("SkinData", [](C& c) { return &c.SkinData(); });
    SetOf<C>(
        "DisabledKind", DisabledKinds, [](C& c) { return c.DisabledKind(); },
        [](C& c, unsigned v) { c.SetDisabledKind(v); });
    Object<C>("GlyphUnChecked", [](C& c) { return &c.GlyphUnChecked(); });
    Object<C>("GlyphChecked", [](C& c) { return &c.GlyphChecked(); });
    Ordinal<C>(
        "TextIndent", [](C& c) { return c.TextIndent(); }, [](C& c, long long v) { c.SetTextIndent(AsInt(v)); });
    Flag<C>(
        "ShowFocus", [](C& c) { return c.ShowFocus(); }, [](C& c, bool v) { c.SetShowFocus(v); });
    Ordinal<C>(
        "Margin", [](C& c) { return c.Margin(); }, [](C& c, long long v) { c.SetMargin(AsInt(v)); });
    Object<C>("Images", [](C& c) { return c.Images(); });
    Ordinal<C>(
        "ImgChecked", [](C& c) { return c.ImgChecked(); }, [](C& c, long long v) { c.SetImgChecked(AsInt(v)); });
    Ordinal<C>(
        "ImgUnchecked", [](C& c) { return c.ImgUnchecked(); }, [](C& c, long long v) { c.SetImgUnchecked(AsInt(v)); });
    SetOf<C>(
        "AnimatEvents", AnimatEventNames, [](C& c) { return c.AnimatEvents; },
        [](C& c, unsigned v) { c.AnimatEvents = v; });
    Flag<C>(
        "ReadOnly", [](C& c) { return c.ReadOnly; }, [](C& c, bool v) { c.ReadOnly = v; });
    Flag<C>(
        "WordWrap", [](C& c) { return c.WordWrap(); }, [](C& c, bool v) { c.SetWordWrap(v); });
    Flag<C>(
        "AutoSize", [](C& c) { return c.AutoSize(); }, [](C& c, bool v) { c.SetAutoSize(v); });
    // The check box accepts only left and right justify; 2 is refused.
    Enumeration<C>(
        "Alignment", {"taLeftJustify", "taRightJustify"}, [](C& c) { return static_cast<int>(c.Alignment()); },
        [](C& c, int v) { c.SetAlignment(static_cast<TAlignment>(v)); });
    Flag<C>(
        "AllowGrayed", [](C& c) { return c.AllowGrayed; }, [](C& c, bool v) { c.AllowGrayed = v; });
    // State accepts 0 to 2 as TCheckBoxState and ignores other values.
    Enumeration<C>(
        "State", {"cbUnchecked", "cbChecked", "cbGrayed"}, [](C& c) { return static_cast<int>(c.State()); },
        [](C& c, int v) { c.SetState(static_cast<TCheckBoxState>(v)); });
}

void RegisterProperties()
{
    // Both button classes share the common properties; the bitmap button's own properties are
    // added after them.
    ButtonProperties<TsButton>();
    ButtonProperties<TsBitBtn>();
    BitBtnProperties();
    CheckBoxProperties();
    // Checked is published as an ordinal; any non-zero value checks the box.
    Ordinal<TsCheckBox>(
        "Checked", [](TsCheckBox& c) { return c.Checked(); }, [](TsCheckBox& c, long long v) { c.SetChecked(v != 0); });
    // Each gauge value goes straight to its setter without a range check here.
    Ordinal<TsGauge>(
        "MinValue", [](TsGauge& g) { return g.MinValue(); }, [](TsGauge& g, long long v) { g.SetMinValue(AsInt(v)); });
    Ordinal<TsGauge>(
        "MaxValue", [](TsGauge& g) { return g.MaxValue(); }, [](TsGauge& g, long long v) { g.SetMaxValue(AsInt(v)); });
    Ordinal<TsGauge>(
        "Progress", [](TsGauge& g) { return g.Progress(); }, [](TsGauge& g, long long v) { g.SetProgress(AsInt(v)); });
    // Item indexes are ordinals passed on as int; the list controls' setters take them from there.
    Ordinal<TsAlphaListBox>(
        "ItemIndex", [](TsAlphaListBox& l) { return l.GetItemIndex(); },
        [](TsAlphaListBox& l, long long v) { l.SetItemIndex(AsInt(v)); });
    Ordinal<TsComboBox>(
        "ItemIndex", [](TsComboBox& c) { return c.ItemIndex(); },
        [](TsComboBox& c, long long v) { c.SetItemIndex(AsInt(v)); });
    // The label's flags are plain ordinals, so any non-zero value means true.
    Ordinal<TsLabel>(
        "UseSkinColor", [](TsLabel& l) { return l.UseSkinColor(); },
        [](TsLabel& l, long long v) { l.SetUseSkinColor(v != 0); });
    Ordinal<TsLabel>(
        "AutoSize", [](TsLabel& l) { return l.AutoSize(); }, [](TsLabel& l, long long v) { l.SetAutoSize(v != 0); });
    Ordinal<TsLabel>(
        "WordWrap", [](TsLabel& l) { return l.WordWrap(); }, [](TsLabel& l, long long v) { l.SetWordWrap(v != 0); });
    Ordinal<TsLabel>(
        "Alignment", [](TsLabel& l) { return static_cast<long long>(l.Alignment()); },
        [](TsLabel& l, long long v) {
            // An alignment outside taLeftJustify..taCenter is ignored, as the Enumeration form
            // would do.
            if (v >= taLeftJustify && v <= taCenter) l.SetAlignment(static_cast<TAlignment>(v));
        });
}

} // namespace

void SkinControlsStart()
{
    if (started) return;
    // The flag is set before any registration, so a nested call during registration also returns
    // early.
    started = true;
    // The panel painting that window skinning's forms use for their top strip.
    SkinControlsHooks().PaintSkinPanel = &PaintSkinPanel;
    RegisterComponentClass<TsButton>();
    RegisterComponentClass<TsBitBtn>();
    RegisterComponentClass<TsCheckBox>();
    RegisterComponentClass<TsEdit>();
    RegisterComponentClass<TsLabel>();
    RegisterComponentClass<TsLabelFX>();
    // The edit label needs its own factory, because its constructor takes a second argument,
    // passed as null here.
    RegisterComponentClass(TsEditLabel::StaticClassName,
                           [](TComponent* owner) -> TComponent* { return new TsEditLabel(owner, nullptr); });
    RegisterComponentClass<TsPanel>();
    RegisterComponentClass<TsAlphaListBox>();
    RegisterComponentClass<TsListBox>();
    RegisterComponentClass<TsComboBox>();
    RegisterComponentClass<TsGauge>();
    // Properties are registered after every class they belong to.
    RegisterProperties();
}
