// INI files, string lists and file streams on disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/base/FileSearch.h"
#include "gui/base/IniFiles.h"
#include "gui/base/Streams.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"

namespace {

// The fixture works in a temporary folder named after the process id, so separate test processes
// use separate folders. TearDown deletes only the listed file names, then Sub, then the folder.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // GetTempPathA returns the path with a trailing backslash, so the name is appended
        // directly and dir ends in a backslash too.
        dir = std::string(tmp) + "gui_files_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const char* f : {"start.ini", "list.txt", "lf.txt", "hand.ini", "leer.txt", "hidden.txt"})
            DeleteFileA((dir + f).c_str());
        // Sub is removed before the temp folder, because a folder can be removed only when empty.
        RemoveDirectoryA((dir + "Sub").c_str());
        RemoveDirectoryA(dir.c_str());
    }
    // Reads a whole file into a string byte for byte, so tests can compare exact contents
    // including line ends.
    std::string Bytes(const std::string& name)
    {
        TFileStream f(dir + name, fmOpenRead);
        std::string s(static_cast<size_t>(f.Size()), '\0');
        f.ReadBuffer(s.data(), s.size());
        return s;
    }
    std::string dir;
};

TEST_F(FilesTest, IniFileRoundTripKeepsUmlautsInCodePage1252)
{
    std::string name = dir + "start.ini";
    {
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("CFG", "operator", "ich"), "ich");
        EXPECT_FALSE(FileExists(name)); // reading creates nothing
        ini.WriteString("CFG", "operator", "Jürgen Größe");
        ini.WriteString("Tax", "container2", "0700");
        ini.WriteBool("Windows", "Card", true);
        ini.WriteBool("Windows", "Func", false);
        ini.WriteInteger("Zahlen", "Minus", -42);
    }
    // The raw bytes hold the umlauts as single bytes and the Booleans as 1 and 0, each line ending
    // in CR LF.
    std::string raw = Bytes("start.ini");
    EXPECT_NE(raw.find("operator=J\xFCrgen Gr\xF6\xDF"
                       "e\r\n"),
              std::string::npos)
        << raw;
    EXPECT_NE(raw.find("[Windows]\r\nCard=1\r\nFunc=0\r\n"), std::string::npos) << raw;

    TIniFile again(name);
    // Section and key names are matched without regard to case.
    EXPECT_EQ(again.ReadString("cfg", "OPERATOR", ""), "Jürgen Größe");
    EXPECT_EQ(again.ReadString("Tax", "container2", ""), "0700");
    EXPECT_TRUE(again.ReadBool("WINDOWS", "card", false));
    EXPECT_FALSE(again.ReadBool("Windows", "Func", true));
    EXPECT_TRUE(again.ReadBool("Windows", "Time", true)); // missing: the default
    EXPECT_EQ(again.ReadInteger("Zahlen", "Minus", 0), -42);
    // The stored 0700 reads as 700, so a leading zero does not make it octal, which would give
    // 448.
    EXPECT_EQ(again.ReadInteger("Tax", "container2", 0), 700);
    EXPECT_EQ(again.ReadInteger("CFG", "operator", 5), 5); // not a number: the default
    // Any non-zero number reads as true.
    again.WriteString("Windows", "Time", "2");
    EXPECT_TRUE(TIniFile(name).ReadBool("Windows", "Time", false));
    again.WriteString("CFG", "Operator", "ein anderer"); // same key, other case: replaced
    TStringList keys;
    TIniFile(name).ReadSection("CFG", keys);
    // CFG holds one key only: the differently cased write replaced operator instead of adding a
    // second key.
    EXPECT_EQ(keys.Count(), 1);
    EXPECT_EQ(TIniFile(name).ReadString("CFG", "operator", ""), "ein anderer");
}

TEST_F(FilesTest, StringListsSaveWithCrLfAndReadAnyLineEnd)
{
    TStringList list;
    list.Add("Brot");
    list.Add("Käse");
    list.Add("");
    list.SaveToFile(dir + "list.txt");
    // An empty string still gets its CR LF, so three entries give three line breaks.
    EXPECT_EQ(Bytes("list.txt"), "Brot\r\nK\xE4se\r\n\r\n");

    {
        TFileStream f(dir + "lf.txt", fmCreate);
        // Mixed LF and CR LF line ends, with the last line having none.
        f.WriteString("a\nb\r\nc");
    }
    TStringList read;
    read.LoadFromFile(dir + "lf.txt");
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read[0], "a");
    EXPECT_EQ(read[2], "c");
    // Text rebuilds every line with CR LF, the last line too.
    EXPECT_EQ(read.Text(), "a\r\nb\r\nc\r\n");
    // IndexOf matches regardless of case: B finds b at index 1.
    EXPECT_EQ(read.IndexOf("B"), 1);
    EXPECT_THROW(read.Get(3), EStringListError);
}

TEST_F(FilesTest, StringListsKeepObjectsAndNameValuePairs)
{
    TStringList items, marker;
    items.AddObject("Milch", &marker);
    items.Add("Zucker");
    // Insert at 0 shifts Milch to index 1, and its object moves with it. Apfel has no object and
    // reads as nullptr.
    items.Insert(0, "Apfel");
    EXPECT_EQ(items.Objects(1), &marker);
    EXPECT_EQ(items.Objects(0), nullptr);
    items.Delete(0);
    EXPECT_EQ(items.IndexOfObject(&marker), 0);
    // Once the list is sorted, Add puts Butter in its sorted place before Milch.
    items.SetSorted(true);
    items.Add("Butter");
    EXPECT_EQ(items.Text(), "Butter\r\nMilch\r\nZucker\r\n");
    TStringList pairs;
    // SetValue finds names regardless of case, so the second call replaces the first pair instead
    // of adding another.
    pairs.SetValue("act", "Deutsch");
    pairs.SetValue("ACT", "English");
    EXPECT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs.Values("Act"), "English");
}

TEST_F(FilesTest, IniFileReadsHandWrittenFilesAndEmptyValues)
{
    std::string name = dir + "hand.ini";
    {
        // On a file that does not exist, every read reports nothing, the lists lose their old
        // entries, and no file is created.
        TIniFile missing(name);
        TStringList list;
        list.Add("alt");
        missing.ReadSections(list);
        EXPECT_EQ(list.Count(), 0);
        list.Add("alt");
        missing.ReadSection("CFG", list);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(missing.SectionExists("CFG"));
        EXPECT_FALSE(missing.ValueExists("CFG", "act"));
        EXPECT_FALSE(FileExists(name));
    }
    {
        TFileStream f(name, fmCreate);
        // The hand-written file has a comment, a section name padded with blanks, values with
        // blanks around them, empty values, a value containing = and &, and CFG repeated in lower
        // case.
        f.WriteString("; Kommentar\n[ CFG ]\nact = Deutsch \nleer=\nurl=https://v.example/q?a=1&b=2\n"
                      "[Tax]\nzahl=\n[cfg]\nact=zweiter Abschnitt\nneu=1\n[Leer]\n");
    }
    TIniFile ini(name);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Text(), "CFG\r\nTax\r\nLeer\r\n"); // in file order, the same name once
    EXPECT_TRUE(ini.SectionExists("leer"));
    TStringList keys;
    ini.ReadSection("Cfg", keys);
    EXPECT_EQ(keys.Text(), "act\r\nleer\r\nurl\r\n");       // the first section of the name counts
    EXPECT_EQ(ini.ReadString("CFG", "act", ""), "Deutsch"); // blanks trimmed
    // neu exists only in the second, lower-case cfg section, which is not read, so the default
    // comes back.
    EXPECT_EQ(ini.ReadString("CFG", "neu", "keiner"), "keiner");
    EXPECT_EQ(ini.ReadString("CFG", "url", ""), "https://v.example/q?a=1&b=2");
    // An empty value is a value: the text is empty, numbers and Booleans take the default.
    EXPECT_TRUE(ini.ValueExists("CFG", "leer"));
    EXPECT_EQ(ini.ReadString("CFG", "leer", "vorgabe"), "");
    EXPECT_EQ(ini.ReadInteger("Tax", "zahl", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Tax", "zahl", true));
    // Writing an empty string keeps the key, so a fresh object reads an empty value instead of the
    // default x.
    ini.WriteString("Tax", "zahl", "");
    EXPECT_EQ(TIniFile(name).ReadString("Tax", "zahl", "x"), "");
    ini.DeleteKey("CFG", "url");
    ini.EraseSection("Leer");
    // A fresh object confirms that DeleteKey and EraseSection reached the file.
    TIniFile again(name);
    EXPECT_FALSE(again.ValueExists("CFG", "url"));
    EXPECT_FALSE(again.SectionExists("Leer"));
    EXPECT_EQ(again.ReadString("Tax", "zahl", "x"), "");
}

// The system's profile reader and the class library read one file alike.
TEST_F(FilesTest, IniFileReadsValuesAsTheSystemsProfileReader)
{
    std::string name = dir + "hand.ini";
    {
        TFileStream f(name, fmCreate);
        // Values in double or single quotes, unbalanced quotes, blanks and tabs around key and
        // value, a value containing =, and a second section whose name differs only in case.
        f.WriteString("[Deutsch]\r\n1txt=\"Kasse\"\r\n2txt='Netto'\r\n3txt=\"halb'\r\n4txt=\"\r\n5txt=\"\"\r\n"
                      "6txt= \" innen \" \r\n7txt=a=b\r\n 8txt\t=\tTab\t\r\n[deutsch]\r\n9txt=zweiter\r\n");
    }
    TIniFile ini(name);
    // For every key, including the absent 10txt, ReadString with default - must equal what
    // GetPrivateProfileStringA returns, using the character count that call reports.
    for (const char* key : {"1txt", "2txt", "3txt", "4txt", "5txt", "6txt", "7txt", "8txt", "9txt", "10txt"}) {
        char buf[256];
        DWORD n = GetPrivateProfileStringA("Deutsch", key, "-", buf, sizeof buf, name.c_str());
        EXPECT_EQ(ini.ReadString("Deutsch", key, "-"), std::string(buf, n)) << key;
    }
    // Matching quotes are removed and the blanks inside them are kept.
    EXPECT_EQ(ini.ReadString("Deutsch", "1txt", ""), "Kasse");
    EXPECT_EQ(ini.ReadString("Deutsch", "6txt", ""), " innen ");
}

// Writing changes one line: comments, blank lines and the order of the keys stay.
TEST_F(FilesTest, IniFileWritesKeepCommentsAndTheOrderOfKeys)
{
    std::string name = dir + "start.ini";
    {
        TFileStream f(name, fmCreate);
        // The file has a leading comment, a comment inside CFG, a blank line closing CFG, and a
        // second section.
        f.WriteString("; Einstellungen\r\n[CFG]\r\n; Bediener\r\nOperator=ich\r\noperator2=du\r\n\r\n"
                      "[Tax]\r\ncontainer1=1900\r\n");
    }
    TIniFile ini(name);
    // Traced result: operator2 changes in place; neu goes after the last key of CFG, before its
    // blank line; Operator keeps its spelling while its value changes; Windows is appended as a
    // new section after a blank line.
    ini.WriteString("cfg", "operator2", "ein anderer");
    ini.WriteString("CFG", "neu", "1");
    ini.WriteString("CFG", "operator", "Jürgen");
    ini.WriteString("Windows", "Card", "0");
    EXPECT_EQ(Bytes("start.ini"), "; Einstellungen\r\n[CFG]\r\n; Bediener\r\nOperator=J\xFCrgen\r\n"
                                  "operator2=ein anderer\r\nneu=1\r\n\r\n[Tax]\r\ncontainer1=1900\r\n\r\n"
                                  "[Windows]\r\nCard=0\r\n");
    // Deleting neu removes only its line. Erasing Tax removes its header, its key and the blank
    // line after it, leaving one blank line before Windows.
    ini.DeleteKey("CFG", "neu");
    ini.EraseSection("Tax");
    EXPECT_EQ(Bytes("start.ini"), "; Einstellungen\r\n[CFG]\r\n; Bediener\r\nOperator=J\xFCrgen\r\n"
                                  "operator2=ein anderer\r\n\r\n[Windows]\r\nCard=0\r\n");
}

TEST_F(FilesTest, TwoIniFileObjectsOnOneFileKeepEachOthersChanges)
{
    std::string name = dir + "start.ini";
    // Two objects write to one file. Each write must start from the file as it is now, or a's
    // second write would undo b's change.
    TIniFile a(name), b(name);
    a.WriteString("CFG", "act", "English");
    b.WriteBool("Windows", "Card", true);
    EXPECT_EQ(b.ReadString("CFG", "act", ""), "English"); // b sees what a wrote
    a.WriteInteger("Tax", "n", 3);
    TIniFile c(name);
    EXPECT_EQ(c.ReadString("CFG", "act", ""), "English");
    EXPECT_TRUE(c.ReadBool("Windows", "Card", false));
    EXPECT_EQ(c.ReadInteger("Tax", "n", 0), 3);
    // Writing into a folder that is not there fails loudly.
    TIniFile nowhere(dir + "fehlt\\start.ini");
    EXPECT_THROW(nowhere.WriteString("CFG", "act", "x"), EFCreateError);
}

TEST_F(FilesTest, StringListEdgesOfTextFilesAndNameValuePairs)
{
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(dir + "fehlt.txt"), EFOpenError);
    // Saving an empty list still creates the file, with no bytes in it.
    list.SaveToFile(dir + "leer.txt");
    EXPECT_TRUE(FileExists(dir + "leer.txt"));
    EXPECT_EQ(Bytes("leer.txt"), "");
    EXPECT_EQ(list.Text(), "");
    list.SetText("eins\r\n");
    EXPECT_EQ(list.Count(), 1); // a final line break opens no line
    // A blank line before the final break does count, giving two lines.
    list.SetText("eins\r\n\r\n");
    EXPECT_EQ(list.Count(), 2);
    // A lone CR, a lone LF and CR LF all end lines; the two LFs in a row give an empty third line.
    list.SetText("a\rb\n\nc");
    EXPECT_EQ(list.Text(), "a\r\nb\r\n\r\nc\r\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);

    TStringList pairs, marker;
    // Name-value lines: a value containing =, an empty value, a line without =, and a line with an
    // empty name.
    pairs.SetText("url=https://x/?a=b\nleer=\nohne Zeichen\n=nur Wert");
    EXPECT_EQ(pairs.Values("URL"), "https://x/?a=b");
    EXPECT_EQ(pairs.Values("leer"), "");
    EXPECT_EQ(pairs.IndexOfName("leer"), 1);
    // A line without = has no name, so Values finds nothing and IndexOfName gives -1.
    EXPECT_EQ(pairs.Values("ohne Zeichen"), "");
    EXPECT_EQ(pairs.IndexOfName("ohne Zeichen"), -1);
    EXPECT_EQ(pairs.Names(2), "");
    EXPECT_EQ(pairs.Values("fehlt"), "");
    pairs.SetObject(1, &marker);
    pairs.Put(1, "leer=voll");
    EXPECT_EQ(pairs.Objects(1), &marker); // replacing the text keeps the object
    TStringList copy;
    // Assign copies the texts and the objects.
    copy.Assign(pairs);
    EXPECT_EQ(copy.Objects(1), &marker);
    EXPECT_EQ(copy.Text(), pairs.Text());
    try {
        copy.Delete(9);
        FAIL() << "deleting past the end was accepted";
    } catch (const EStringListError& e) {
        // The message carries the index that was asked for, 9.
        EXPECT_STREQ(e.what(), "Listenindex überschreitet das Maximum (9)");
    }
}

TEST_F(FilesTest, FileStreamsRaiseFileErrors)
{
    EXPECT_THROW(TFileStream(dir + "fehlt.txt", fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(dir + "kein\\ordner\\x.txt", fmCreate), EFCreateError);
    {
        TFileStream f(dir + "list.txt", fmCreate);
        f.WriteString("0123456789");
        EXPECT_EQ(f.Size(), 10);
        // Seeking to 4 and reading 2 bytes gives the characters 4 and 5.
        f.Seek(4, soBeginning);
        char c[3] = {};
        f.ReadBuffer(c, 2);
        EXPECT_EQ(std::string(c), "45");
        // From position 6 only 4 bytes remain, so reading 10 throws EStreamError.
        EXPECT_THROW(f.ReadBuffer(c, 10), EStreamError);
        // Grown to 4 GiB and 10 bytes (sparse: it takes no room on the disk).
        ASSERT_TRUE(f.Truncate((std::int64_t{1} << 32) + 10));
    }
    // Too large for one read, the file is refused by the whole-file reads, which never take its
    // first 10 bytes for the file.
    TStringList list;
    // Both whole-file loads throw EStreamError and leave their targets empty.
    EXPECT_THROW(list.LoadFromFile(dir + "list.txt"), EStreamError);
    EXPECT_EQ(list.Count(), 0);
    TMemoryStream memory;
    EXPECT_THROW(memory.LoadFromFile(dir + "list.txt"), EStreamError);
    EXPECT_EQ(memory.Size(), 0);
}

} // namespace

TEST_F(FilesTest, FileSearchFindsFilesAndTheFoldersAndHiddenEntriesAskedFor)
{
    TStringList none;
    none.SaveToFile(dir + "list.txt");
    none.SaveToFile(dir + "hidden.txt");
    // hidden.txt is made hidden, so the searches that do not ask for hidden entries leave it out.
    SetFileAttributesA((dir + "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryA((dir + "Sub").c_str(), nullptr);
    // Collects the names FindFirst and FindNext return for an attribute mask, marking folders with
    // a trailing backslash, and sorts them. The loop must end with ERROR_NO_MORE_FILES, and
    // FindClose runs either way.
    auto found = [this](int attr) {
        std::vector<std::string> names;
        TSearchRec r;
        int rc = FindFirst(dir + "*.*", attr, r);
        for (; rc == 0; rc = FindNext(r))
            names.push_back(r.Name + ((r.Attr & faDirectory) ? "\\" : ""));
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        FindClose(r);
        std::sort(names.begin(), names.end());
        return names;
    };
    // Attribute 0 returns plain files only: no folders and no hidden file.
    EXPECT_EQ(found(0), std::vector<std::string>{"list.txt"});
    // faDirectory adds the folders, . and .. included, but still no hidden file.
    EXPECT_EQ(found(faDirectory), (std::vector<std::string>{"..\\", ".\\", "Sub\\", "list.txt"}));
    EXPECT_EQ(found(faHidden), (std::vector<std::string>{"hidden.txt", "list.txt"}));
    // faAnyFile returns all five entries: the two dot entries, Sub and both files.
    EXPECT_EQ(found(faAnyFile).size(), 5u);
    SetFileAttributesA((dir + "hidden.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

    TSearchRec r;
    // A pattern with no match makes FindFirst fail, and FindNext on the same record fails as well;
    // FindClose is still called.
    EXPECT_NE(FindFirst(dir + "none*.txt", faAnyFile, r), 0);
    EXPECT_NE(FindNext(r), 0);
    FindClose(r);
}
