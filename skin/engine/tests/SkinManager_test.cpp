// The skin manager's settings from a form description, the default-manager rule, the skin
// folder and the list of available skins.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/FormReader.h"
#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStart.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/tests/SkinFolders.h"
#include "skin/engine/tools/VtzWriter.h"

namespace {

// Fixture that starts the skin engine once before the suite's first test and ends it after the
// last. Every test therefore shares one engine, including its single default manager, so each test
// deletes the managers and forms it creates.
class SkinManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SkinEngineStart(); }
    static void TearDownTestSuite() { SkinEngineEnd(); }
};

// Joins the entries with a ";" after each one. For example, {"Blue","Green"} gives "Blue;Green;"
// and an empty list gives "". A single string comparison then checks both the count and the order.
std::string Lines(const TStrings& list)
{
    std::string s;
    for (int i = 0; i < list.Count(); ++i)
        s += list[i] + ";";
    return s;
}

} // namespace

// Only a manager's own SetIsDefault(true) or its deletion moves the default; clearing the flag on
// the default does not.
TEST_F(SkinManager, FirstManagerIsTheDefaultUntilItGoes)
{
    // Precondition: no manager may be left over from an earlier test, or "first" would not become
    // the default.
    ASSERT_EQ(DefaultManager(), nullptr);
    auto* first = new TsSkinManager(nullptr);
    auto* second = new TsSkinManager(nullptr);
    EXPECT_EQ(DefaultManager(), first);
    EXPECT_TRUE(first->IsDefault());
    EXPECT_FALSE(second->IsDefault());
    first->SetIsDefault(false); // the default stays the default
    EXPECT_EQ(DefaultManager(), first);
    // Clearing the flag on a manager that is not the default changes nothing.
    second->SetIsDefault(false);
    EXPECT_EQ(DefaultManager(), first);
    second->SetIsDefault(true);
    EXPECT_EQ(DefaultManager(), second);
    // Deleting the current default leaves no default at all. It does not fall back to the older
    // manager that is still alive.
    delete second;
    EXPECT_EQ(DefaultManager(), nullptr);
    delete first;
    EXPECT_EQ(DefaultManager(), nullptr);
}

// The values a bare manager has, and what Loaded() fills in or restores.
TEST_F(SkinManager, DefaultsAfterConstructionAndLoad)
{
    TsSkinManager m(nullptr);
    EXPECT_TRUE(m.Active());
    EXPECT_FALSE(m.ExtendedBorders());
    EXPECT_EQ(m.SkinDirectory(), "c:\\Skins");
    EXPECT_EQ(m.SkinName(), "");
    // Lists[1] holds the button class names and Lists[0] holds a single blank. ThirdLists(1)
    // splits that text into separate entries, here just one.
    EXPECT_EQ(m.ThirdParty().Lists[1], "TButton");
    EXPECT_EQ(m.ThirdParty().Lists[0], " ");
    EXPECT_EQ(m.ThirdLists(1).Count(), 1);
    EXPECT_EQ(m.ThirdLists(1)[0], "TButton");
    EXPECT_TRUE(m.AnimEffects().SkinChanging.Active);
    EXPECT_EQ(m.AnimEffects().SkinChanging.Time, 100);
    EXPECT_FALSE(m.AnimEffects().SkinChanging.Flag);
    EXPECT_TRUE(m.AnimEffects().FormShow.Flag);
    EXPECT_TRUE(m.AnimEffects().PageChange.Flag);
    EXPECT_EQ(m.AnimEffects().Manager, &m);
    EXPECT_EQ(m.AnimEffects().Buttons.Manager, &m);
    EXPECT_EQ(m.MenuSupport().IcoLineSkin, "");
    // An empty folder set before Loaded() is replaced by the default folder. Loaded() also fills
    // the menu's IcoLineSkin and its extra line width.
    m.SetSkinDirectory("");
    m.Loaded();
    EXPECT_EQ(m.MenuSupport().IcoLineSkin, "ICOLINE");
    EXPECT_EQ(m.SkinDirectory(), "c:\\Skins");
    EXPECT_EQ(m.MenuSupport().ExtraLineWidth, 32);
}

// Reading a description sets the nested published properties, the internal skins collection and
// the third-party lists.
TEST_F(SkinManager, FormDescriptionSetsThePublishedProperties)
{
    TForm* form = TForm::Create<TForm>(Application);
    ReadFormDescription(*form,
                        "object Splash: TForm\n"
                        "  object sSkinManager1: TsSkinManager\n"
                        "    Active = False\n"
                        "    ExtendedBorders = True\n"
                        "    InternalSkins = <\n"
                        "      item\n"
                        "        Name = 'Tillora (internal)'\n"
                        "        Data = {\n"
                        "          56547A66 00\n"
                        "          0000 00}\n"
                        "      end\n"
                        "      item\n"
                        "        Name = 'Zweite'\n"
                        "      end>\n"
                        "    MenuSupport.IcoLineSkin = 'ICOLINE'\n"
                        "    SkinDirectory = 'Skins\\'\n"
                        "    SkinName = 'Tillora (internal)'\n"
                        "    ThirdParty.ThirdButtons = 'TButton'#13#10'TBitBtn'\n"
                        "    ThirdParty.ThirdEdits = 'TEdit'\n"
                        "    AnimEffects.SkinChanging.Active = False\n"
                        "    AnimEffects.SkinChanging.Time = 250\n"
                        "  end\n"
                        "end\n",
                        "SkinManager_test");
    // FindComponent finds the manager by the name the description gave it; the check stops the
    // test if the lookup fails.
    auto* m = As<TsSkinManager>(form->FindComponent("sSkinManager1"));
    ASSERT_NE(m, nullptr);
    m->Loaded(); // as the form's creation does after reading its description
    EXPECT_FALSE(m->Active());
    EXPECT_TRUE(m->ExtendedBorders());
    EXPECT_EQ(m->SkinDirectory(), "Skins\\");
    EXPECT_EQ(m->SkinName(), "Tillora (internal)"); // stored only: no skin is loaded
    EXPECT_EQ(m->MenuSupport().IcoLineSkin, "ICOLINE");
    EXPECT_FALSE(m->AnimEffects().SkinChanging.Active);
    EXPECT_EQ(m->AnimEffects().SkinChanging.Time, 250);
    ASSERT_EQ(m->InternalSkins().Count(), 2);
    EXPECT_EQ(m->InternalSkins().Items(0).Name, "Tillora (internal)");
    // The Data block comes back as the bytes that were written. An item with no Data has an empty
    // stream.
    EXPECT_EQ(m->InternalSkins().Items(0).Data.DataString(), std::string("VTzf\0\0\0\0", 8));
    EXPECT_EQ(m->InternalSkins().Items(1).Data.Size(), 0);
    // '#13#10' splits ThirdButtons into two lines under index 1. ThirdEdits lands under index 0.
    EXPECT_EQ(m->ThirdLists(1).Count(), 2);
    EXPECT_EQ(m->ThirdLists(1)[1], "TBitBtn");
    EXPECT_EQ(m->ThirdLists(0)[0], "TEdit");
    // A manager created while reading becomes the default. It is owned by the form, so deleting
    // the form deletes it and clears the default.
    EXPECT_EQ(DefaultManager(), m);
    delete form;
    EXPECT_EQ(DefaultManager(), nullptr);

    // An item field the stored skin does not have, and a Data block written as {ABC}, each make
    // reading throw EComponentError.
    TForm* bad = TForm::Create<TForm>(Application);
    EXPECT_THROW(ReadFormDescription(*bad,
                                     "object Splash: TForm\n  object m: TsSkinManager\n"
                                     "    InternalSkins = < item Colour = 1 end >\n  end\nend\n",
                                     "SkinManager_test"),
                 EComponentError);
    EXPECT_THROW(ReadFormDescription(*bad,
                                     "object Splash: TForm\n  object m2: TsSkinManager\n"
                                     "    InternalSkins = < item Data = {ABC} end >\n  end\nend\n",
                                     "SkinManager_test"),
                 EComponentError);
    delete bad;
}

// Common sections (blanks removed but in comments), the skin information and the version (whose
// setters do nothing) and the menus' extra-line font in a description that names a skin after
// them: the skin loads with the common sections merged.
TEST_F(SkinManager, ADescriptionWithCommonSectionsSkinInfoAndTheExtraLineFontLoads)
{
    // The folder skin's BUTTON colour is 255, so the 65280 seen later can only come from the
    // common sections.
    TSkinFolders dir;
    dir.Folder("Plain");
    dir.File("Plain\\Options.dat", "[GLOBALINFO]\r\nVERSION=6.50\r\n[BUTTON]\r\nCOLOR=255\r\n");
    TForm* form = TForm::Create<TForm>(Application);
    ReadFormDescription(*form,
                        "object Splash: TForm\n"
                        "  object sSkinManager1: TsSkinManager\n"
                        "    CommonSections.Strings = (\n"
                        "      '[BUTTON]'\n"
                        "      'COLOR = 65280'\n"
                        "      '; a note = kept')\n"
                        "    MenuSupport.ExtraLineFont.Name = 'Tahoma'\n"
                        "    MenuSupport.ExtraLineFont.Height = -13\n"
                        "    SkinDirectory = '" +
                            dir.Path() +
                            "'\n"
                            "    SkinInfo = '7.1'\n"
                            "    SkinName = 'Plain'\n"
                            "    Version = '9.99'\n"
                            "  end\n"
                            "end\n",
                        "SkinManager_test");
    auto* m = As<TsSkinManager>(form->FindComponent("sSkinManager1"));
    ASSERT_NE(m, nullptr);
    m->Loaded();
    EXPECT_TRUE(m->Active());
    EXPECT_EQ(m->SkinName(), "Plain");
    EXPECT_TRUE(m->SkinData.SkinLoaded);
    EXPECT_EQ(Lines(m->CommonSections()), "[BUTTON];COLOR=65280;; a note = kept;");
    ASSERT_GE(m->GetSkinIndex("BUTTON"), 0);
    // The merged common section wins over the folder skin's own COLOR=255.
    EXPECT_EQ(m->GeneralData[static_cast<size_t>(m->GetSkinIndex("BUTTON"))].Color, 65280);
    // SkinInfo reports the loaded skin's VERSION=6.50 as "6.5", not the '7.1' from the
    // description.
    EXPECT_EQ(m->SkinInfo(), "6.5");
    EXPECT_EQ(m->Version(), "6.61");
    EXPECT_EQ(m->MenuSupport().ExtraLineFont.Name(), "Tahoma");
    EXPECT_EQ(m->MenuSupport().ExtraLineFont.Height(), -13);
    delete form;
}

// A description may give the skin's name before or after the common sections and the internal
// skins it names: in every order the internal skin is loaded once the description is read, with
// the common sections merged over it. Common sections set later reload the skin at once.
TEST_F(SkinManager, ADescriptionsSkinLoadsWhateverTheOrderOfNameCommonSectionsAndInternalSkins)
{
    TSkinFolders dir; // no skin of that name in the folder
    std::string data;
    // Packs one Options.dat into a container and writes each byte as two upper-case hex digits,
    // high half first. For example, byte 0x4F becomes "4F", the form a description's {…} block
    // takes.
    for (unsigned char c : vtz::Pack({{"Options.dat", "[GLOBALINFO]\r\nVERSION=6.50\r\n[BUTTON]\r\nCOLOR=255\r\n"
                                                      "[EDIT]\r\nCOLOR=16711680\r\n"}})) {
        static const char digits[] = "0123456789ABCDEF";
        data += digits[c >> 4];
        data += digits[c & 15];
    }
    // The three property blocks whose order is varied. Each block ends in a newline, so any
    // concatenation of them is a valid description.
    std::vector<std::string> parts = {
        "    CommonSections.Strings = (\n      '[BUTTON]'\n      'COLOR = 65280')\n",
        "    SkinName = 'Innen (internal)'\n",
        "    InternalSkins = <\n      item\n        Name = 'Innen (internal)'\n        Data = {" + data +
            "}\n"
            "      end>\n",
    };
    // next_permutation visits every order only when it starts from the lowest one. After sorting,
    // the loop runs all 3! = 6 orders.
    std::sort(parts.begin(), parts.end());
    // Returns -1 for a section the skin lacks. A missing section then fails the comparison instead
    // of indexing GeneralData out of range.
    auto color = [](const TsSkinManager& m, const char* section) {
        const int i = m.GetSkinIndex(section);
        return i < 0 ? -1 : m.GeneralData[static_cast<size_t>(i)].Color;
    };
    do {
        // Labels every failure with the order the description used.
        SCOPED_TRACE(parts[0] + parts[1] + parts[2]);
        TForm* form = TForm::Create<TForm>(Application);
        ReadFormDescription(*form,
                            "object Splash: TForm\n  object sSkinManager1: TsSkinManager\n    SkinDirectory = '" +
                                dir.Path() + "'\n" + parts[0] + parts[1] + parts[2] + "  end\nend\n",
                            "SkinManager_test");
        auto* m = As<TsSkinManager>(form->FindComponent("sSkinManager1"));
        ASSERT_NE(m, nullptr);
        m->Loaded();
        EXPECT_TRUE(m->Active());
        EXPECT_EQ(m->SkinName(), "Innen (internal)");
        EXPECT_TRUE(m->SkinData.SkinLoaded);
        // EDIT comes untouched from the internal skin; BUTTON shows the common sections merged
        // over the skin's 255.
        EXPECT_EQ(color(*m, "EDIT"), 16711680);
        EXPECT_EQ(color(*m, "BUTTON"), 65280);

        // Setting common sections on a loaded manager reloads the skin at once. 128 replaces
        // BUTTON's colour, and an empty list brings back the internal skin's own 255.
        TStringList lines;
        lines.SetText("[BUTTON]\nCOLOR = 128\n");
        m->SetCommonSections(lines);
        EXPECT_EQ(color(*m, "BUTTON"), 128);
        EXPECT_TRUE(m->SkinData.SkinLoaded);
        m->SetCommonSections(TStringList());
        EXPECT_EQ(color(*m, "BUTTON"), 255);
        delete form;
    } while (std::next_permutation(parts.begin(), parts.end()));
}

// Relative folders resolve against the program's folder; UNC and drive paths stay as given.
TEST_F(SkinManager, SkinFolderSettingsRelativeToTheProgram)
{
    TsSkinManager m(nullptr);
    const std::string app = AppPath(); // ends in a backslash
    // Drops the trailing separator, then keeps everything up to and including the last separator.
    // For example, "C:\a\b\" becomes "C:\a\b" and then "C:\a\".
    std::string parent = app.substr(0, app.size() - 1);
    parent = parent.substr(0, parent.find_last_of("\\/") + 1);
    m.SetSkinDirectory(".\\Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), app + "Skins");
    m.SetSkinDirectory("./Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), app + "Skins");
    // "..\" climbs one level from the program's folder.
    m.SetSkinDirectory("..\\Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), parent + "Skins");
    m.SetSkinDirectory("Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), app + "Skins");
    m.SetSkinDirectory("\\\\server\\Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), "\\\\server\\Skins");
    m.SetSkinDirectory("D:\\Skins");
    EXPECT_EQ(m.GetFullSkinDirectory(), "D:\\Skins");
}

TEST_F(SkinManager, SkinNamesFromFoldersPackedFilesAndInternalSkins)
{
    // Blue counts because it holds Options.dat. Empty has none, and .Hidden starts with a dot;
    // neither is listed. Of the files, Red.VTZ, the loose Options.dat and .dot.vtz are not listed
    // either. Two.Parts.vtz is listed as "Two", cut at its first dot.
    TSkinFolders dir;
    dir.Folder("Blue");
    dir.File("Blue\\Options.dat");
    dir.Folder("Empty");
    dir.Folder(".Hidden");
    dir.File(".Hidden\\Options.dat");
    dir.File("Green.vtz");
    dir.File("Red.VTZ");
    dir.File("Two.Parts.vtz");
    dir.File("Options.dat");
    dir.File(".dot.vtz");

    TsSkinManager m(nullptr);
    m.SetSkinDirectory(dir.Path());
    TStringList list;
    // The stale entry shows that GetSkinNames clears the list before filling it.
    list.Add("old entry");
    // Kind 2 lists folders and packed files together, 0 lists folders only and 1 lists packed
    // files only.
    m.GetSkinNames(list, 2);
    EXPECT_EQ(Lines(list), "Blue;Green;Two;");
    m.GetSkinNames(list, 0);
    EXPECT_EQ(Lines(list), "Blue;");
    m.GetSkinNames(list, 1);
    EXPECT_EQ(Lines(list), "Green;Two;");

    m.InternalSkins().Add().Name = "zeta (internal)";
    m.InternalSkins().Add().Name = "Alpha (internal)";
    // Internal skins join the list, which comes back in sorted order. The returned "zeta
    // (internal)" is here both the first internal skin added and the last sorted entry.
    EXPECT_EQ(m.GetSkinNames(list, 1), "zeta (internal)");
    EXPECT_EQ(Lines(list), "Alpha (internal);Green;Two;zeta (internal);");

    // With a missing folder and no internal skins, the list ends up empty and the returned name is
    // "".
    m.SetSkinDirectory(dir.Path() + "\\missing");
    m.InternalSkins().Clear();
    EXPECT_EQ(m.GetSkinNames(list, 2), "");
    EXPECT_EQ(list.Count(), 0);
}
