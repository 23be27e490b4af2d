// The export pair's file steps on files in memory: where pending text goes, what the scan finds,
// which card parameter blocks are added, and the names of the pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "register/core/UTempExport.h"

using namespace UTempExport;

namespace {

const std::string Header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><vantra><document-information>"
                           "<version>1.0</version></document-information>";

std::string Params(const std::string& cert)
{
    return "<qsmParams><qsmVersion>V1</qsmVersion><tpId>T</tpId><tpIdNo>7</tpIdNo><itemProfile>1</itemProfile>"
           "<certificate>" +
           cert + "</certificate></qsmParams>";
}

} // namespace

TEST(ExportPair, TheScanFindsTheFirstWholeRootCloseTagAndTheCertificates)
{
    TMemoryFile f(Header + "<certificateId>A</certificateId><x>a</vantra b></VANTRA>" + Params("C1") +
                  "<certificateId>B</certificateId>" + Params("") + "</vantra>" + Params("C9") + "</vantra>");
    const TRootScan scan = FindRootEnd(f);
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.rootEnd, static_cast<std::int64_t>(f.Bytes().find("</vantra>")));
    EXPECT_EQ(scan.certificateIds, ";A;B;");
    EXPECT_EQ(scan.certificates, (std::vector<std::string>{"C1", ""}));

    TMemoryFile none(Header + "<a>");
    const TRootScan open = FindRootEnd(none);
    EXPECT_FALSE(open.found);
    EXPECT_EQ(open.rootEnd, static_cast<std::int64_t>(none.Bytes().size()));
    EXPECT_EQ(open.certificateIds, ";");
}

TEST(ExportPair, TagsAcrossTheScansReadBlocksAreFound)
{
    // The file is read in blocks of 64 KiB. Each case puts this many bytes of the tail before the
    // first block's end: the certificate's close tag straddles it, then the root close tag split
    // after its first character, in its middle and before its last character.
    const std::string tail = "<certificate>AB</certificate></vantra>";
    for (const std::size_t before : {20u, 30u, 33u, 37u}) {
        SCOPED_TRACE(before);
        const std::string head = "<vantra>" + std::string(65536 - 8 - before, 'x');
        TMemoryFile f(head + tail);
        const TRootScan scan = FindRootEnd(f);
        EXPECT_TRUE(scan.found);
        EXPECT_EQ(scan.rootEnd, static_cast<std::int64_t>(head.size() + 29));
        EXPECT_EQ(scan.certificates, std::vector<std::string>{"AB"});
    }
}

TEST(ExportPair, AnUndoCopyTooLargeForTheProcessIsRefusedBeforeAnythingIsWritten)
{
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "a 64-bit process can hold the copy";
    // 4 GiB and 200 bytes, its root close tag at its start.
    struct THugeFile : TByteFile {
        const std::string start = "<vantra></vantra>";
        int writes = 0;
        std::int64_t Size() override { return (std::int64_t{1} << 32) + 200; }
        std::size_t ReadAt(std::int64_t pos, char* buffer, std::size_t count) override
        {
            if (pos >= static_cast<std::int64_t>(start.size())) return 0;
            const std::size_t n = std::min(count, start.size() - static_cast<std::size_t>(pos));
            start.copy(buffer, n, static_cast<std::size_t>(pos));
            return n;
        }
        void WriteAt(std::int64_t, std::string_view) override { ++writes; }
        void Truncate(std::int64_t) override { ++writes; }
    } huge;
    TUndoFile undo(huge);
    TRootScan scan;
    EXPECT_THROW(AppendPending(undo, "<r/>", scan), std::length_error);
    EXPECT_EQ(huge.writes, 0);
}

TEST(ExportPair, PendingTextGoesBeforeTheCloseTagWithoutTruncating)
{
    TMemoryFile f(Header + "<t>1</t></vantra>\r\n");
    TRootScan scan;
    // An empty pending text rewrites the close tag; the line break stays after it.
    EXPECT_EQ(AppendPendingS(f, "", scan), static_cast<std::int64_t>(Header.size() + 8));
    EXPECT_EQ(f.Bytes(), Header + "<t>1</t></vantra>\r\n");
    // A longer insertion overwrites it.
    EXPECT_EQ(AppendPendingL(f, "<t>2</t>", scan), static_cast<std::int64_t>(Header.size() + 16));
    EXPECT_EQ(f.Bytes(), Header + "<t>1</t><t>2</t></vantra>");
    EXPECT_EQ(AppendPendingL(f, "<u/>", scan), static_cast<std::int64_t>(Header.size() + 20));
    EXPECT_EQ(f.Bytes(), Header + "<t>1</t><t>2</t><u/></vantra>");
}

TEST(ExportPair, AFileWithoutCloseTagGetsTheTextAndANewCloseTagAtItsEnd)
{
    TMemoryFile f(Header + "<t>1</t>");
    TRootScan scan;
    EXPECT_EQ(AppendPending(f, "<t>2</t>", scan), static_cast<std::int64_t>(Header.size() + 16));
    EXPECT_FALSE(scan.found);
    EXPECT_EQ(f.Bytes(), Header + "<t>1</t><t>2</t></vantra>");

    TMemoryFile empty;
    EXPECT_EQ(AppendPending(empty, "<t/>", scan), 4);
    EXPECT_EQ(empty.Bytes(), "<t/></vantra>");
}

TEST(ExportPair, EachDistinctParameterBlockIsWrittenOncePerFile)
{
    // The S file already holds the block of certificate C1, the L file holds none.
    TMemoryFile s(Header + Params("C1") + "<a/></vantra>");
    TMemoryFile l(Header + "<b/></vantra>");
    TRootScan scanS, scanL;
    TMergeTarget ts{s, scanS, AppendPendingS(s, "<a2/>", scanS)};
    TMergeTarget tl{l, scanL, AppendPendingL(l, "", scanL)};
    std::string pending = "junk" + Params("C1") + Params("C2") + Params("C1") + Params("C2") + "<qsmParams><cert";
    MergeCertificates(pending, ts, tl);
    EXPECT_EQ(pending, "");
    EXPECT_EQ(s.Bytes(), Header + Params("C1") + "<a/><a2/>" + Params("C2") + "</vantra>");
    EXPECT_EQ(l.Bytes(), Header + "<b/>" + Params("C1") + Params("C2") + "</vantra>");
    EXPECT_EQ(ts.insertAt, static_cast<std::int64_t>(s.Bytes().size() - 9));
    EXPECT_EQ(tl.insertAt, static_cast<std::int64_t>(l.Bytes().size() - 9));

    // A later flush with the same blocks writes nothing new; a block without a certificate
    // text is one block of its own.
    TRootScan again;
    TMergeTarget ts2{s, again, AppendPending(s, "", again)};
    TRootScan againL;
    TMergeTarget tl2{l, againL, AppendPending(l, "", againL)};
    pending = Params("C2") + Params("") + Params("") + "no block";
    MergeCertificates(pending, ts2, tl2);
    EXPECT_EQ(pending, "");
    EXPECT_EQ(s.Bytes(), Header + Params("C1") + "<a/><a2/>" + Params("C2") + Params("") + "</vantra>");
    EXPECT_EQ(l.Bytes(), Header + "<b/>" + Params("C1") + Params("C2") + Params("") + "</vantra>");
}

TEST(ExportPair, ThePairIsNamedFromTheFirstDotOfTheFileName)
{
    // The chosen file, then the S and L names.
    const char* const cases[][3] = {
        {"C:\\Export\\Kasse01L.xml", "C:\\Export\\Kasse01S.xml", "C:\\Export\\Kasse01L.xml"},
        {"C:\\Export\\Kasse01S.xml", "C:\\Export\\Kasse01S.xml", "C:\\Export\\Kasse01L.xml"},
        {"C:\\Export\\Kasse01.xml", "C:\\Export\\Kasse01S.xml", "C:\\Export\\Kasse01L.xml"},
        // Two dots in the name: the first; a dot in a folder name does not count.
        {"C:\\Kasse.v2\\Tag.1L.xml", "C:\\Kasse.v2\\TagS.1L.xml", "C:\\Kasse.v2\\TagL.1L.xml"},
        {"C:\\Export\\TagL.1.xml", "C:\\Export\\TagS.1.xml", "C:\\Export\\TagL.1.xml"},
        // No dot in the name: the letter goes at its end.
        {"C:\\Kasse.v2\\Journal", "C:\\Kasse.v2\\JournalS", "C:\\Kasse.v2\\JournalL"},
        // A lower-case letter is part of the name.
        {"C:\\Export\\Kassel.xml", "C:\\Export\\KasselS.xml", "C:\\Export\\KasselL.xml"},
    };
    for (const auto& [chosen, sName, lName] : cases) {
        std::string s, l;
        ExportPairNames(chosen, s, l);
        EXPECT_EQ(s, sName) << chosen;
        EXPECT_EQ(l, lName) << chosen;
    }
}
