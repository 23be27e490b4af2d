/*
 * Publishes a title button's properties for streaming, sizes caption buttons from the skin's mask
 * images, and manages the lifetime and copying of user title buttons. The property table is
 * registered once, on the first button made. A button owns its fade animation and its hint window,
 * and frees both on destruction. When a collection is assigned, the provider's hot user button is
 * cleared, each item is copied, and then the provider picks the button images again and repaints.
 */
#include "skin/windows/sTitleButtons.h"

#include <utility>

#include "gui/HintWindow.h"
#include "gui/Published.h"
#include "gui/base/Exceptions.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/vxSBAnimation.h"

namespace {

using V = TPublishedValue;

// Registers Enabled, Glyph, Hint, Name, UseSkinData and Visible under the class name. Glyph has no
// setter.
void RegisterTitleButtonProperties()
{
    const char* cls = TsTitleButton::StaticClassName;
    // A member pointer lets a single getter/setter pair serve every bool field; any non-zero
    // ordinal stores true.
    const auto flag = [cls](const char* name, bool TsTitleButton::*member) {
        RegisterPublishedProperty(
            cls, name,
            {V::Ordinal,
             [=](TObject& o) { return V::OfOrdinal(static_cast<TsTitleButton&>(o).*member); },
             [=](TObject& o, const V& v) { static_cast<TsTitleButton&>(o).*member = v.ordinal != 0; },
             {}});
    };
    const auto text = [cls](const char* name, std::string TsTitleButton::*member) {
        RegisterPublishedProperty(cls, name,
                                  {V::Text,
                                   [=](TObject& o) { return V::OfText(static_cast<TsTitleButton&>(o).*member); },
                                   [=](TObject& o, const V& v) { static_cast<TsTitleButton&>(o).*member = v.text; },
                                   {}});
    };
    flag("Enabled", &TsTitleButton::Enabled);
    RegisterPublishedProperty(
        cls, "Glyph",
        {V::Object, [](TObject& o) { return V::OfObject(&static_cast<TsTitleButton&>(o).Glyph()); }, nullptr, {}});
    text("Hint", &TsTitleButton::Hint);
    text("Name", &TsTitleButton::Name);
    flag("UseSkinData", &TsTitleButton::UseSkinData);
    // Visible goes through SetVisible, so a streamed change also repaints the provider's title.
    RegisterPublishedProperty(
        cls, "Visible",
        {V::Ordinal,
         [](TObject& o) { return V::OfOrdinal(static_cast<TsTitleButton&>(o).Visible()); },
         [](TObject& o, const V& v) { static_cast<TsTitleButton&>(o).SetVisible(v.ordinal != 0); },
         {}});
}

} // namespace

int CaptionButtonWidth(const TsSkinManager* m, int index)
{
    if (!m || !m->IsValidImgIndex(index)) return 21;
    const TsMaskData& md = m->MaskData[static_cast<size_t>(index)];
    // A bitmap 84 wide with 4 images gives 21. Without a bitmap, the mask frame decides the size.
    if (md.Bmp && md.ImageCount > 0) return md.Bmp->Width() / md.ImageCount;
    return MaskFrameWidth(md);
}

int CaptionButtonHeight(const TsSkinManager* m, int index)
{
    if (!m || !m->IsValidImgIndex(index)) return 21;
    const TsMaskData& md = m->MaskData[static_cast<size_t>(index)];
    // A bitmap 42 high gives 21.
    if (md.Bmp) return md.Bmp->Height() / 2;
    return MaskFrameHeight(md);
}

// The boundaries are 8 giving 1, 16 giving 8 and 17 giving 16.
int IconSizeFor(int captionHeight) { return captionHeight < 9 ? 1 : captionHeight <= 16 ? 8 : 16; }

// The hint window starts empty; its deleter releases it through Free. The static local runs
// registration exactly once, on the first construction.
TsTitleButton::TsTitleButton() : HintWindow(nullptr, [](THintWindow* h) { h->Free(); })
{
    static const bool registered = (RegisterTitleButtonProperties(), true);
    (void)registered;
}

TsTitleButton::~TsTitleButton()
{
    // A fade still running would go on painting a button that is gone, its window left on
    // screen.
    delete std::exchange(Button.Animation, nullptr);
    HintWindow.reset();
}

void TsTitleButton::AssignTo(TObject& dest) const
{
    // Visible and the Button record are not copied, so a destination keeps its own state; for an
    // item fresh from Add, that means visible.
    auto* to = dynamic_cast<TsTitleButton*>(&dest);
    if (!to)
        throw EConvertError(std::string(ClassName()) + " kann nicht zu " + dest.ClassName() + " zugewiesen werden");
    to->Enabled = Enabled;
    to->glyph_.Assign(glyph_);
    to->Hint = Hint;
    to->Name = Name;
    to->UseSkinData = UseSkinData;
    to->OnMouseDown = OnMouseDown;
    to->OnMouseUp = OnMouseUp;
}

void TsTitleButton::SetVisible(bool v)
{
    // Setting the current value again does nothing and does not repaint.
    if (v == visible_) return;
    visible_ = v;
    // The repaint happens only for a button inside a TsTitleButtons collection that has a
    // provider.
    if (auto* buttons = dynamic_cast<TsTitleButtons*>(Collection()))
        if (TsSkinProvider* p = buttons->Provider()) p->RefreshNonClient();
}

void TsTitleButton::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TsTitleButton::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

TsTitleButtons::TsTitleButtons(TsSkinProvider* provider) : provider_(provider) {}

void TsTitleButtons::Assign(const TCollection& source)
{
    // Without this guard, Clear would empty the source before it is read.
    if (&source == this) return;
    // A user button hot or pressed now is gone with the old items.
    if (provider_ && provider_->CurrentButton() >= htUserButton) provider_->SetHotButton(0, false);
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        if (auto* from = dynamic_cast<const TsTitleButton*>(&source.Items(i))) from->AssignTo(Add());
        else AssignPublished(Add(), source.Items(i));
    // A collection without a provider only holds its items; nothing is re-initialised or
    // repainted.
    if (!provider_) return;
    provider_->InitTitleButtons();
    provider_->RefreshNonClient();
}
