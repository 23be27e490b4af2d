// TStatusBar: the class library's status bar ("msctls_statusbar32") with panels: each panel a
// text, a width and an alignment; or, with SimplePanel, one simple text over the whole bar. Each
// panel starts where the one before it ends; the last one takes the rest of the bar, whatever
// its width.
//
//   auto* bar = new TStatusBar(form);
//   bar->AddPanel("Bereit", 120);                 // 0 to 120
//   bar->AddPanel("12:00", 80, taRightJustify);   // the last: 120 to the right edge
//   bar->SetPanelText(0, "Gedruckt");
//   bar->SetSimplePanel(true); bar->SetSimpleText("Bitte warten");
#pragma once

#include <string>
#include <vector>

#include "gui/Controls.h"

struct TStatusPanel {
    std::string Text;
    int Width = 50; // -1: to the bar's right edge (the last panel always reaches it)
    TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public TWinControl {
    GUI_CLASS(TStatusBar, TWinControl)
    explicit TStatusBar(TComponent* owner);

    const std::vector<TStatusPanel>& Panels() const { return panels_; }
    // A panel at the end; its index.
    int AddPanel(const std::string& text, int width, TAlignment alignment = taLeftJustify);
    void SetPanelText(int index, const std::string& text);
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool simple);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    // The parts and texts given to the window.
    void UpdateWindow();
    std::vector<TStatusPanel> panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
};
