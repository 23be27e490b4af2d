// Product-list files on disk: the bytes the writer puts there, loading them back, the file the
// register keeps open, the shipped "Standard.xml" and files that are no product lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/base/Streams.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"
#include "register/core/UProdList_Export.h"
#include "register/core/URegisterCore.h"
#include "register/core/UXML_Import.h"
#include "tests/support/UnixShell.h"

namespace {

// This is the exact prefix the writer emits before the first item; the expected texts below are
// built as Head + items + Tail.
const std::string Head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><vantra><document-information>"
                         "<version>1.0</version></document-information><itemList>";
const std::string Tail = "</itemList></vantra>";

std::string ReadAll(const std::string& name)
{
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    std::string s(static_cast<size_t>(f.Size()), '\0');
    f.ReadBuffer(s.data(), s.size());
    return s;
}

// The file is loaded through the module routines and all its products are drained from the first
// item on. The file stays loaded afterwards.
std::vector<std::unique_ptr<TProd>> Loaded(const std::string& name)
{
    UXML_Import::LoadXmlFile(name);
    std::vector<std::unique_ptr<TProd>> out;
    UXML_Import::ResetItemCursor();
    while (auto p = UXML_Import::NextProduct())
        out.push_back(std::move(p));
    return out;
}

class ProductFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // Each process gets its own folder, so test processes running side by side do not share
        // files.
        dir = std::string(tmp) + "prodlist_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        // This runs before the deletions, so no file under dir is still held open by the loaded
        // list while it is removed.
        core.reset(); // closes the loaded file
        for (const std::string& f : made) {
            // Read-only attributes are cleared first, since DeleteFileA does not remove a
            // read-only file.
            SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(f.c_str());
        }
        // The loop runs in reverse so a folder recorded before its contents comes after them.
        // Calls on entries that are files or already gone simply fail.
        for (auto f = made.rbegin(); f != made.rend(); ++f)
            RemoveDirectoryA(f->c_str());
        RemoveDirectoryA(dir.c_str());
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        // The path is recorded before writing, so TearDown removes it even if the write throws.
        made.push_back(dir + name);
        TFileStream(dir + name, fmCreate).WriteString(bytes);
        return dir + name;
    }
    // A list entry as the register window keeps it: the name and the product.
    TProd& Add(const std::string& name, const std::string& unit = "")
    {
        // owned keeps each product alive, because entries holds only raw pointers to them.
        owned.push_back(std::make_unique<TProd>());
        owned.back()->Name = name;
        owned.back()->Unit = unit;
        entries.AddObject(name, owned.back().get());
        return *owned.back();
    }
    std::string Saved()
    {
        // The same name may be recorded several times. The extra deletions fail quietly.
        made.push_back(dir + "Liste.xml");
        UProdList_Export::SaveProductList(dir + "Liste.xml", entries);
        return ReadAll(dir + "Liste.xml");
    }

    std::string dir;
    std::vector<std::string> made;
    // A fresh core per test, which the module routines need. Freeing it in TearDown drops whatever
    // file a test left loaded.
    std::unique_ptr<TRegisterCore> core = std::make_unique<TRegisterCore>();
    std::vector<std::unique_ptr<TProd>> owned;
    TStringList entries;
};

} // namespace

TEST_F(ProductFile, TheWriterPutsOneLineWithPricesOneToSixThatAreSet)
{
    TProd& brot = Add("Brot", "Stk.");
    brot.Price(1) = 199;
    brot.ThirdParty = true;
    EXPECT_EQ(Saved(),
              Head + "<item><name>Brot</name><unit>Stk.</unit><price1>199</price1><thirtparty /></item>" + Tail);

    TProd& all = Add("Größe & Co <1>", "kg");
    for (int n = 1; n <= 8; ++n)
        all.Price(n) = n == 4 ? 0 : n * 100;
    // This overrides the 500 from the loop. A negative price is still written, as
    // <price5>-5</price5>.
    all.Price(5) = -5;
    all.DiscountSurcharge = all.Voucher = all.DeliveryNote = true;
    all.Quantity = 2.5;
    // An entry with no unit and no prices writes only its name.
    Add("Leer");
    const std::string written = Saved();
    EXPECT_EQ(written, Head +
                           "<item><name>Brot</name><unit>Stk.</unit><price1>199</price1><thirtparty /></item>"
                           "<item><name>Größe &amp; Co &lt;1&gt;</name><unit>kg</unit><price1>100</price1>"
                           "<price2>200</price2><price3>300</price3><price5>-5</price5><price6>600</price6></item>"
                           "<item><name>Leer</name></item>" +
                           Tail);

    // Loaded back: names, units, prices 1 to 6 and the agency flag; nothing else.
    auto products = Loaded(dir + "Liste.xml");
    ASSERT_EQ(products.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(products[i]->Name + "|" + products[i]->Unit, owned[i]->Name + "|" + owned[i]->Unit);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(products[i]->Price(n), n <= 6 ? owned[i]->Price(n) : 0) << i << " " << n;
        EXPECT_EQ(products[i]->ThirdParty, owned[i]->ThirdParty);
        EXPECT_FALSE(products[i]->Voucher || products[i]->DeliveryNote || products[i]->DiscountSurcharge);
        // Quantity 2.5 is not written, so every product reads back with 1.0.
        EXPECT_EQ(products[i]->Quantity, 1.0);
    }

    // This entry has no product object behind it, and the save is expected to throw
    // EInvalidOperation.
    entries.Add("ohne Produkt");
    // While the file is loaded, writers are shut out (see the fmCreate check below), so it is
    // closed to let the writer reach its own check. The file keeps its previous bytes.
    UXML_Import::CloseXmlFile();
    EXPECT_THROW(Saved(), EInvalidOperation);
    EXPECT_EQ(ReadAll(dir + "Liste.xml"), written);
}

TEST_F(ProductFile, TheShippedStandardListHasEveryKindOfProductAndRoundTripsByteForByte)
{
    // The shipped list is read from the source tree, not from a copy next to the test program.
    const std::string shipped = TILLORA_SOURCE_DIR "/data/Produkte/Standard.xml";
    auto products = Loaded(shipped);
    EXPECT_EQ(UXML_Import::LoadedFileName(), shipped);
    ASSERT_GE(products.size(), 40u);
    std::set<int> classes;
    std::set<std::string> names;
    int agency = 0, ampersand = 0;
    TStringList shown;
    for (const auto& p : products) {
        for (int n = 1; n <= 6; ++n)
            if (p->Price(n) > 0) classes.insert(n);
        names.insert(p->Name);
        agency += p->ThirdParty;
        ampersand += p->Name.find('&') != std::string::npos;
        shown.AddObject(p->Name, p.get());
    }
    EXPECT_EQ(classes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // All names are distinct, so no product of the shipped list is lost to duplicate removal.
    EXPECT_EQ(names.size(), products.size());
    EXPECT_GE(agency, 2);
    EXPECT_EQ(ampersand, 1);
    // Writing the loaded products again gives the file's own bytes, so a load followed by a save
    // changes nothing.
    EXPECT_EQ(UProdList_Export::ProductListText(shown), ReadAll(shipped));
}

TEST_F(ProductFile, FilesThatCannotBeOpenedForWritingTooAreNotLoaded)
{
    // This mirrors the layout of Produkte\Standard.xml. The folder is recorded before its file, so
    // TearDown removes it last.
    CreateDirectoryA((dir + "Produkte").c_str(), nullptr);
    made.push_back(dir + "Produkte");
    const std::string name = File("Produkte\\Standard.xml", Head + "<item><name>Brot</name></item>" + Tail);
    // Each refusal must be an EFOpenError naming the file, and either way no name and no product
    // may remain afterwards.
    auto refused = [&](const char* why) {
        try {
            UXML_Import::LoadXmlFile(name);
            ADD_FAILURE() << why << " loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Datei \"" + name + "\" kann nicht geöffnet werden") << why;
        }
        EXPECT_EQ(UXML_Import::LoadedFileName(), "") << why;
        EXPECT_EQ(UXML_Import::NextProduct(), nullptr) << why;
    };
    {
        // Another program reads the file and lets nobody write it.
        TFileStream other(name, fmOpenRead | fmShareDenyWrite);
        // The other stream shares only reading, while Load asks for write access too, so the open
        // is refused.
        refused("a file kept from writers");
    }
    // A read-only folder, as on a read-only medium. (The read-only attribute alone does not
    // keep the super-user from writing under Wine.)
    TUnixFolderFault fault;
    // Skipped where the folder cannot be made read-only.
    if (!fault.ReadOnly(dir + "Produkte")) GTEST_SKIP() << fault.Failure();
    // This probe checks whether a writer can still open the file. If one can, the read-only case
    // cannot be shown here and the test is skipped.
    HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        GTEST_SKIP() << "the file in the read-only folder can still be written here";
    }
    refused("a file in a read-only folder");
    // With the folder writable again, the same file loads its one item. That shows the refusals
    // came from the conditions and not from the content.
    ASSERT_TRUE(fault.Undo());
    EXPECT_EQ(Loaded(name).size(), 1u);
}

TEST_F(ProductFile, TheLoadedFileStaysOpenForReadersOnlyUntilItIsClosed)
{
    const std::string name = File("Liste.xml", Head + "<item><name>Brot</name></item>" + Tail);
    UXML_Import::LoadXmlFile(name);
    // While loaded, others may still read the file but cannot create or write it.
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone));
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);

    // "Speichern": the name, close, write, load again.
    const std::string current = UXML_Import::LoadedFileName();
    // The close has to come before the save, since the writer cannot create the file while the
    // list holds it.
    UXML_Import::CloseXmlFile();
    EXPECT_EQ(UXML_Import::LoadedFileName(), "");
    EXPECT_EQ(UXML_Import::NextProduct(), nullptr);
    Add("Milch");
    UProdList_Export::SaveProductList(current, entries);
    auto products = Loaded(current);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]->Name, "Milch");
}

TEST_F(ProductFile, AFileThatCannotBeOpenedLeavesNoListBehind)
{
    // A good list is loaded first, so the failed load below can be seen to clear it.
    Loaded(File("Liste.xml", Head + "<item><name>Brot</name></item>" + Tail));
    try {
        UXML_Import::LoadXmlFile(dir + "fehlt.xml");
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Datei \"" + dir + "fehlt.xml\" kann nicht geöffnet werden");
    }
    // Load closed the previous file before opening the missing one, so its name is gone as well.
    EXPECT_EQ(UXML_Import::LoadedFileName(), "");
    EXPECT_EQ(UXML_Import::NextProduct(), nullptr);

    // The standard path is worked out independently here, with a fixed MAX_PATH buffer.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string standard = ExtractFilePath(exe) + "Produkte\\Standard.xml";
    EXPECT_EQ(UXML_Import::StandardProductListPath(), standard);
    // If a Standard.xml lies beside the test program, loading it would succeed, so the error half
    // is skipped.
    if (FileExists(standard)) return;
    try {
        UXML_Import::LoadStandardProductList();
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Datei \"" + standard + "\" kann nicht geöffnet werden");
    }
}

TEST_F(ProductFile, BigAndRandomFilesNeitherCrashNorHang)
{
    std::string big = Head; // 50 MB: one item again and again, the duplicates dropped
    // The file grows to at least 50 MiB, which is still below the 64 MiB limit. Hundreds of
    // thousands of identical items collapse to a single product.
    while (big.size() < 50u << 20)
        big += "<item><name>Brot</name><unit>Stk.</unit><price1>199</price1></item>";
    auto products = Loaded(File("gross.xml", big + Tail));
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]->Price(1), 199);

    std::string noise(1 << 20, '\0');
    unsigned seed = 4711;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 134775813u + 1) >> 24);
    EXPECT_EQ(Loaded(File("zufall.xml", noise)).size(), 0u);

    // Too big for a product list: refused with the file's name, and no list stays.
    made.push_back(dir + "riesig.xml");
    {
        TFileStream f(dir + "riesig.xml", fmCreate);
        // Seeking to MaxProductFileSize and writing one byte makes the file exactly one byte over
        // the limit, without building that many bytes in memory.
        f.Seek(UXML_Import::MaxProductFileSize, soBeginning);
        f.WriteString("<");
    }
    try {
        UXML_Import::LoadXmlFile(dir + "riesig.xml");
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Datei \"" + dir + "riesig.xml\" ist zu groß für eine Produktliste");
    }
    // After the size error there is still no product to draw.
    EXPECT_EQ(UXML_Import::NextProduct(), nullptr);
}
