// The card monitor window in the library's own process: its handlers bound by name from a
// form description.
#include <gtest/gtest.h>

#include "card/MonForm.h"
#include "gui/FormReader.h"

namespace {

// The monitor's components, with a second menu item that empties the log through ClearClick.
const char* const kDescription = R"(object MonForm: TMonForm
  Caption = 'Cardmonitor'
  Menu = MainMenu1
  Visible = False
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  object Mess: TRichEdit
    Align = alClient
  end
  object MainMenu1: TMainMenu
    object ClearMess: TMenuItem
      Caption = '&Clear'
      OnClick = ClearMessClick
    end
    object ClearAll: TMenuItem
      Caption = 'Leeren'
      OnClick = ClearClick
    end
  end
  object prellTimer: TTimer
    Interval = 500
    Enabled = False
    OnTimer = prellTimerTimer
  end
end
)";

TEST(MonForm, ClearClickAndTheClearMenuEachEmptyTheLog)
{
    auto* mon = new TMonForm(Application);
    mon->SetState(csLoading | csReading);
    ASSERT_NO_THROW(ReadFormDescription(*mon, kDescription, "Probe"));
    mon->InitializeForm();
    mon->SetLogging(true);
    for (const char* item : {"ClearAll", "ClearMess"}) {
        mon->AddLine("Karte gesteckt");
        ASSERT_EQ(mon->LogText(), "Karte gesteckt") << item;
        static_cast<TMenuItem*>(mon->FindComponent(item))->Click();
        EXPECT_EQ(mon->LogText(), "") << item;
    }
    mon->Free();
}

} // namespace
