// Signing, verification, hashing, certificate, keys and the KORVA list, through the real
// QsmTool.dll against the simulated card; what reached the card is read from its command log.
#include <gtest/gtest.h>

#include <gcrypt.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MessageHost.h"
#include "tests/support/QsmToolDll.h"
#include "tests/support/ScriptedCard.h"
#include "tests/support/SimCard.h"

namespace {

using Cmds = std::vector<std::string>;

// Hex and Bytes convert between raw bytes and the space-separated hex text the card log uses; the
// expected commands below are built from them.
std::string Hex(const std::string& bytes) { return ScriptedCard::Hex(bytes); }
std::string Bytes(const std::string& hex) { return ScriptedCard::Bytes(hex); }
// The pointer is valid only while the string lives, so each call passes a string that outlives the
// export call.
const std::uint8_t* U8(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Deterministic bytes that vary with index and seed; for example i=0 with seed 1 gives 101, and
// i=8 with seed 1 gives (296+101+1)&0xFF = 142. Different seeds give different data, so a
// signature made over one pattern does not verify another.
std::string Pattern(std::size_t n, unsigned seed)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char>((i * 37 + seed * 101 + (i >> 3)) & 0xFF);
    return out;
}

// The host's own SHA-1, used as the reference for HASH_DATA; gcry_md_hash_buffer writes the
// 20-byte digest into the preallocated string.
std::string Sha1(const std::string& data)
{
    std::string digest(20, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest.data(), data.data(), data.size());
    return digest;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// export reads it; trunc makes a shorter write replace a longer old file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One simulated card and one loaded library serve every test in the suite; SetUp clears the card's
// log, so Sent() holds only the current test's commands.
class CardCrypto : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libgcrypt is initialised here, before any test calls Sha1.
        gcry_check_version(nullptr);
        const int port = SimCard::FreePort();
        SimCard::UseReaders({{"Tillora Test Reader", port}});
        card_ = std::make_unique<SimCard>(port);
        card_->Insert();
        qsm_ = std::make_unique<QsmToolDll>();
        // Logging on and the monitor hidden; the argument order is (logging, visible). Logging
        // must be on for the monitor text checked in the key test.
        qsm_->SET_DEBUGWINDOW(1, 0);
        // Hang guard only: the card process needs a moment to plug into the reader.
        started_ = MessageHost::PumpUntil([] { return qsm_->START_CARD() == 0; }, 30000);
        // The connector probes the card it sees arrive (GSM class A0) when its status event is
        // handled; let that happen now rather than between the chained blocks of a test.
        card_->ClearLog();
        // This only waits, up to 5000 ms, and asserts nothing: if the probe never comes, the tests
        // still run.
        MessageHost::PumpUntil([] { return !Sent("A0 ").empty(); }, 5000);
    }
    static void TearDownTestSuite()
    {
        // The card goes first: the reader must not see it leave after its library is gone, and
        // the program ends once the reader has taken it out.
        card_.reset();
        EXPECT_TRUE(SimCard::WaitReadersEmpty());
        qsm_.reset();
    }
    void SetUp() override
    {
        // A failed start stops each test here with one clear message instead of many mismatched
        // command lists.
        ASSERT_TRUE(started_) << "the simulated card did not start";
        card_->ClearLog();
    }
    static Cmds Sent() { return card_->Commands(); }
    static Cmds Sent(const std::string& prefix)
    {
        // rfind(prefix, 0) == 0 is a starts-with test.
        Cmds out;
        for (const auto& c : card_->Commands())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // The card's answer to the first command with the prefix, status word removed.
    static std::string AnswerTo(const std::string& prefix)
    {
        const auto lines = card_->LogLines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind("APDU " + prefix, 0) == 0 && lines[i + 1].rfind("RESP ", 0) == 0) {
                const std::string r = lines[i + 1].substr(5);
                return r.size() >= 6 ? r.substr(0, r.size() - 6) : "";
            }
        return "<none>";
    }
    static QsmToolDll& Qsm() { return *qsm_; }
    static SimCard& Card() { return *card_; }

    // Static inline members, created once in SetUpTestSuite and destroyed in TearDownTestSuite.
    static inline std::unique_ptr<SimCard> card_;
    static inline std::unique_ptr<QsmToolDll> qsm_;
    static inline bool started_ = false;
};

// One block of a chain of commands as the card saw it.
struct TBlock {
    // True when the command's class byte is 10, meaning more blocks follow.
    bool chained;
    std::string data;
    // The defaulted comparison lets EXPECT_EQ compare whole block lists; operator<< prints only
    // the first four bytes so that failure messages stay short.
    bool operator==(const TBlock&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TBlock& b)
{
    return out << (b.chained ? "chained " : "last ") << b.data.size() << " bytes: " << Hex(b.data.substr(0, 4))
               << "...";
}

// Select 3F00, select EC01, then the command that carries the key name "21" as its fourth byte;
// every signature with key 21 begins this way.
const Cmds kSignSetup21 = {"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 EC 01", "00 22 43 21 00 00"};

TEST_F(CardCrypto, SignChainsLongDataAndItsSignatureVerifies)
{
    const std::string d150 = Pattern(150, 1);
    const char* signature = nullptr;
    ASSERT_EQ(Qsm().SIGN(U8(d150), 150, "21", &signature), 0);
    Cmds expected = kSignSetup21;
    // 150 bytes: more than 128 remain, so 64 (Lc 40) go chained, and the remaining 86 (Lc 56) go
    // last.
    expected.push_back("10 2A 9E 9A 40 " + Hex(d150.substr(0, 64)) + " 00");
    expected.push_back("00 2A 9E 9A 56 " + Hex(d150.substr(64)) + " 00");
    EXPECT_EQ(Sent(), expected);

    // 96 digits of r and s, a line break after the first 48.
    ASSERT_NE(signature, nullptr);
    const std::string sig150 = signature;
    // 98 = 96 hex digits for 48 bytes, plus CR LF.
    ASSERT_EQ(sig150.size(), 98u);
    EXPECT_EQ(sig150.substr(48, 2), "\r\n");
    EXPECT_EQ(sig150.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
    // Without the line break, the digits are exactly the card's answer to the last signing
    // command.
    EXPECT_EQ(Hex(Bytes(sig150.substr(0, 48) + sig150.substr(50))), AnswerTo("00 2A 9E 9A"));

    card_->ClearLog();
    const std::string d300 = Pattern(300, 2);
    ASSERT_EQ(Qsm().SIGN(U8(d300), 300, "21", &signature), 0);
    const std::string sig300 = signature;
    // 300 bytes: more than 192 remain, so 192 (Lc C0) go chained, and the remaining 108 (Lc 6C) go
    // last.
    EXPECT_EQ(Sent("10 2A 9E 9A"), Cmds{"10 2A 9E 9A C0 " + Hex(d300.substr(0, 192)) + " 00"});
    EXPECT_EQ(Sent("00 2A 9E 9A"), Cmds{"00 2A 9E 9A 6C " + Hex(d300.substr(192)) + " 00"});

    card_->ClearLog();
    EXPECT_EQ(Qsm().VERIFY(U8(d300), 300, "21", sig300.c_str()), 0);
    const std::string sigBytes = Hex(Bytes(sig300.substr(0, 48) + sig300.substr(50)));
    // A verification block carries the data itself under 9A and has no Le; the last one adds 9E 30
    // and the 48 signature bytes: 2+108+2+48 = 160 = A0.
    EXPECT_EQ(Sent("10 2A 00 A8"), Cmds{"10 2A 00 A8 C2 9A C0 " + Hex(d300.substr(0, 192))});
    EXPECT_EQ(Sent("00 2A 00 A8"), Cmds{"00 2A 00 A8 A0 9A 6C " + Hex(d300.substr(192)) + " 9E 30 " + sigBytes});

    // The same signature against other data is refused.
    EXPECT_EQ(Qsm().VERIFY(U8(d150), 150, "21", sig300.c_str()), -1);
    // One line without a break is the second half; the first half becomes 24 zero bytes.
    card_->ClearLog();
    const std::string oneLine = sig300.substr(0, 48) + sig300.substr(50);
    EXPECT_EQ(Qsm().VERIFY(U8(d300), 300, "21", oneLine.c_str()), -1);
    // Lc B8 = 184 = 2+108+2+72, with 9E 48 announcing 24 zero bytes plus 48 signature bytes.
    EXPECT_EQ(Sent("00 2A 00 A8"), Cmds{"00 2A 00 A8 B8 9A 6C " + Hex(d300.substr(192)) + " 9E 48 " +
                                        Hex(std::string(24, '\0')) + " " + sigBytes});
}

// Data that fills its blocks exactly goes in that many commands, with no empty last one; one
// byte more opens the next block. Signing and verifying chain 192 bytes while more than 192
// remain, else 64, while more than 128 remain; hashing chains 128 while more than 128 remain.
TEST_F(CardCrypto, DataAtTheBlockBoundariesGoesInWholeBlocksAndNoEmptyLastOne)
{
    // The blocks the card saw, in order, from the commands "10 ins..." (chained) and "00 ins...";
    // after Lc, a verification block starts with 9A and its length, the others with the data.
    auto blocks = [](const std::string& ins) {
        // Only verification blocks start with 9A and a length of their own; the others hold bare
        // data followed by Le.
        const bool verify = ins == "2A 00 A8 ";
        std::vector<TBlock> out;
        for (const std::string& c : Sent()) {
            // Offset 3 skips the class byte and its space, so chained and last commands both
            // match.
            if (c.size() < 3 + ins.size() || c.compare(3, ins.size(), ins) != 0) continue;
            const std::string field = Bytes(c.substr(3 + ins.size()));
            const std::size_t lc = static_cast<unsigned char>(field[0]);
            if (verify) {
                // Lc covers the whole field; no Le.
                EXPECT_EQ(lc, field.size() - 1) << c;
                EXPECT_EQ(field[1], '\x9A') << c;
                // field[2] is the length that follows 9A; the data after it is what the block
                // carries.
                out.push_back({c[0] == '1', field.substr(3, static_cast<unsigned char>(field[2]))});
            } else {
                // Lc, the data and a trailing Le 00 make lc + 2 bytes.
                EXPECT_EQ(field.size(), lc + 2) << c; // the data and Le 00
                out.push_back({c[0] == '1', field.substr(1, lc)});
            }
            EXPECT_EQ(c.substr(0, 3), out.back().chained ? "10 " : "00 ") << c;
        }
        return out;
    };
    // The data cut into the lengths given; all but the last chained.
    auto cut = [](const std::string& data, std::initializer_list<std::size_t> lengths) {
        std::vector<TBlock> out;
        std::size_t at = 0;
        for (std::size_t n : lengths) {
            // A block is chained exactly when data remains after it.
            out.push_back({at + n < data.size(), data.substr(at, n)});
            at += n;
        }
        return out;
    };
    const struct {
        std::size_t size;
        std::initializer_list<std::size_t> signBlocks, hashBlocks;
    } rows[] = {
        {128, {128}, {128}},
        {129, {64, 65}, {128, 1}},
        {256, {192, 64}, {128, 128}},
        {384, {192, 64, 128}, {128, 128, 128}},
    };
    // For 384 bytes: 192 go chained since more than 192 remain, then 64 since 192 > 128 remain,
    // then the final 128; hashing simply takes 128 three times.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const std::string data = Pattern(row.size, static_cast<unsigned>(row.size));
        const auto n = static_cast<std::int32_t>(row.size);
        card_->ClearLog();
        const char* signature = nullptr;
        ASSERT_EQ(Qsm().SIGN(U8(data), n, "21", &signature), 0);
        EXPECT_EQ(blocks("2A 9E 9A "), cut(data, row.signBlocks));
        const std::string sig = signature;

        card_->ClearLog();
        EXPECT_EQ(Qsm().VERIFY(U8(data), n, "21", sig.c_str()), 0);
        EXPECT_EQ(blocks("2A 00 A8 "), cut(data, row.signBlocks));

        card_->ClearLog();
        std::uint8_t hash[20] = {};
        std::int32_t count = n;
        ASSERT_EQ(Qsm().HASH_DATA(U8(data), hash, &count), 0);
        EXPECT_EQ(blocks("2A 90 80 "), cut(data, row.hashBlocks));
        // Whatever the blocking, the hash must equal the host's SHA-1 of all the data.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(hash), 20), Sha1(data));
    }
}

// Twenty hex digits become 10 bytes, led by 14 zero bytes to make 24 (Lc 18); no chained command
// follows.
TEST_F(CardCrypto, SignWithKey11TakesTheDataAsDigitsPaddedTo48)
{
    const std::string digits = "0123456789ABCDEF0123";
    const char* signature = nullptr;
    ASSERT_EQ(Qsm().SIGN(U8(digits), 20, "11", &signature), 0);
    EXPECT_EQ(Sent("00 2A 9E 9A"),
              Cmds{"00 2A 9E 9A 18 " + Hex(std::string(14, '\0')) + " 01 23 45 67 89 AB CD EF 01 23 00"});
    EXPECT_TRUE(Sent("10 2A").empty());
}

TEST_F(CardCrypto, AGuardedExportCalledBetweenChainedBlocksIsRefused)
{
    // The message is posted before SIGN, so it is handled while SIGN waits between its chained
    // blocks; 99 stays if it is never handled, and the test then fails.
    MessageHost host;
    int duringSign = 99;
    host.OnMessage = [&](UINT) {
        std::int32_t count = 3;
        std::uint8_t hash[20];
        duringSign = Qsm().HASH_DATA(U8("abc"), hash, &count);
    };
    PostMessageA(host.Handle(), WM_USER + 7, 0, 0);
    const std::string data = Pattern(300, 3);
    const char* signature = nullptr;
    ASSERT_EQ(Qsm().SIGN(U8(data), 300, "21", &signature), 0);
    EXPECT_EQ(duringSign, 1);
    // No select of 1110 reaches the card, so the refused hash sent nothing.
    EXPECT_TRUE(Sent("00 A4 00 0C 02 11 10").empty());
}

TEST_F(CardCrypto, SignedFileVerifiesUntilOneByteChanges)
{
    const std::string file = Card().Folder() + "\\receipt.bin";
    std::string data = Pattern(500, 4);
    WriteFile(file, data);
    ASSERT_EQ(Qsm().SIGN_FILE(file.c_str(), "21"), 0);
    const std::string sig = ReadFile(file + ".sig");
    ASSERT_EQ(sig.size(), 98u);
    EXPECT_EQ(sig.substr(48, 2), "\r\n");
    // 500 bytes: 192 and 192 chained, then the last 116 (Lc 74).
    EXPECT_EQ(Sent("10 2A 9E 9A C0 ").size(), 2u); // 192 + 192 bytes, then the last 116
    EXPECT_EQ(Sent("00 2A 9E 9A 74 ").size(), 1u);

    EXPECT_EQ(Qsm().VERIFY_FILE(file.c_str(), (file + ".sig").c_str(), "21"), 0);
    // This flips one bit in the second 192-byte block; the signature file stays unchanged.
    data[321] ^= 0x01;
    WriteFile(file, data);
    EXPECT_EQ(Qsm().VERIFY_FILE(file.c_str(), (file + ".sig").c_str(), "21"), -1);

    card_->ClearLog();
    const std::string missing = Card().Folder() + "\\missing.bin";
    EXPECT_EQ(Qsm().SIGN_FILE(missing.c_str(), "21"), -1);
    EXPECT_EQ(Qsm().VERIFY_FILE(missing.c_str(), (file + ".sig").c_str(), "21"), -1);
    // A missing file is refused before any command goes to the card.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CardCrypto, HashIsTheHostsSha1SentInBlocksOf128Bytes)
{
    const std::string data = Pattern(300, 5);
    std::uint8_t hash[20] = {};
    std::int32_t count = 300;
    ASSERT_EQ(Qsm().HASH_DATA(U8(data), hash, &count), 0);
    // count is in and out: the data length going in, the digest length coming back.
    EXPECT_EQ(count, 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hash), 20), Sha1(data));
    // 300 bytes hash as 128, 128 and a last 44 (Lc 2C), after selecting 1110.
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 11 10", "10 2A 90 80 80 " + Hex(data.substr(0, 128)) + " 00",
                            "10 2A 90 80 80 " + Hex(data.substr(128, 128)) + " 00",
                            "00 2A 90 80 2C " + Hex(data.substr(256)) + " 00"}));

    const std::string small = Pattern(20, 6);
    count = 20;
    ASSERT_EQ(Qsm().HASH_DATA(U8(small), hash, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hash), 20), Sha1(small));
}

TEST_F(CardCrypto, CertificateWrittenReadsBackAndATooSmallBufferIsRefused)
{
    // The header's length C4 = 196 matches the 196 pattern bytes, giving 200 bytes in all.
    std::string cert = Bytes("30 82 00 C4") + Pattern(196, 7);
    ASSERT_EQ(Qsm().WRITE_CERT(U8(cert), 200), 0);
    // 128 bytes at 0000, then 72 bytes and one zero byte at 0080.
    EXPECT_EQ(Sent("00 D6"), (Cmds{"00 D6 00 00 80 " + Hex(cert.substr(0, 128)) + " 00",
                                   "00 D6 00 80 49 " + Hex(cert.substr(128)) + " 00"}));

    std::vector<std::uint8_t> buffer(2051, 0);
    std::int32_t count = 2051;
    ASSERT_EQ(Qsm().READ_CERT(buffer.data(), &count), 0);
    ASSERT_EQ(count, 200);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 200), cert);

    // A buffer of exactly the certificate's size takes it.
    std::vector<std::uint8_t> exact(200, 0);
    count = 200;
    ASSERT_EQ(Qsm().READ_CERT(exact.data(), &count), 0);
    EXPECT_EQ(count, 200);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(exact.data()), 200), cert);

    // Filling with 5A shows that a refused read writes nothing into the buffer, and count keeps
    // its value.
    std::vector<std::uint8_t> small(199, 0x5A);
    count = 199;
    EXPECT_EQ(Qsm().READ_CERT(small.data(), &count), -1);
    EXPECT_EQ(count, 199);
    EXPECT_EQ(small, std::vector<std::uint8_t>(199, 0x5A));
}

TEST_F(CardCrypto, KeyExportedToAFileImportsIntoItsKeyFile)
{
    ASSERT_EQ(Qsm().GENERATE_KEY(1), 0);
    // Key 1 is generated into 20D1 and 20E1 under EC01.
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 EC 01", "80 46 00 00 04 20 D1 20 E1"}));

    card_->ClearLog();
    const std::string file = Card().Folder() + "\\key1.txt";
    ASSERT_EQ(Qsm().EXPORT_KEY_TOFILE(1, file.c_str()), 0);
    // The export reads the first record of 20E1 from under 1000, not from EC01.
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 10 00", "00 A4 00 0C 02 20 E1", "00 B2 86 00 00"}));
    const std::string record = Bytes(AnswerTo("00 B2"));
    ASSERT_EQ(record.size(), 54u); // 86 34, 19 00 X, 19 00 Y
    auto plain = [](const std::string& b) {
        std::string h = Hex(b);
        h.erase(std::remove(h.begin(), h.end(), ' '), h.end());
        return h;
    };
    // Offsets 0-3 are 86 34 19 00, X is 4..27, the second 19 00 sits at 28-29, and Y is 30..53;
    // each half is written without spaces, separated by CR LF.
    EXPECT_EQ(ReadFile(file), plain(record.substr(4, 24)) + "\r\n" + plain(record.substr(30, 24)));

    card_->ClearLog();
    ASSERT_EQ(Qsm().IMPORT_KEY_FROMFILE(1, file.c_str()), 0);
    // The import writes the whole 54-byte record (Lc 36) into 20E5 under EC01.
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 EC 01", "00 A4 00 0C 02 20 E5",
                            "00 DC 86 00 36 " + Hex(record)}));

    card_->ClearLog();
    ASSERT_EQ(Qsm().IMPORT_KEY(12, "01 02\r\n0304"), 0);
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 EC 01", "00 A4 00 0C 02 20 F0",
                            "00 DC 86 00 0A 86 08 03 00 01 02 03 00 03 04"}));
    const char* key = nullptr;
    // Key 12 reads 20EC and key 15 reads 20F5; both fail, and the output stays nullptr.
    EXPECT_EQ(Qsm().EXPORT_KEY(12, &key), -1); // nothing generated there
    EXPECT_EQ(Qsm().EXPORT_KEY(15, &key), -1);
    EXPECT_EQ(Sent("00 A4 00 0C 02 20 EC").size(), 1u);
    EXPECT_EQ(Sent("00 A4 00 0C 02 20 F5").size(), 1u);
    EXPECT_EQ(key, nullptr);

    const std::string missing = Card().Folder() + "\\none.txt";
    EXPECT_EQ(Qsm().IMPORT_KEY_FROMFILE(1, missing.c_str()), -1);
    // The message only appears because the suite turned logging on in SetUpTestSuite.
    EXPECT_NE(QsmToolDll::MonitorText().find("Datei " + missing + " nicht vorhanden! "), std::string::npos);

    card_->ClearLog();
    // Type 5 reports success yet sends nothing to the card.
    EXPECT_EQ(Qsm().GENERATE_KEY(5), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CardCrypto, EachKeyTypeOfAVersion22CardHasItsOwnCommand)
{
    const char* const commands[] = {"80 46 00 00 04 20 D2 20 E2", "80 46 00 00 04 20 A1 20 E3",
                                    "80 46 00 00 04 20 A2 20 E4"};
    for (int type = 2; type <= 4; ++type) {
        card_->ClearLog();
        ASSERT_EQ(Qsm().GENERATE_KEY(type), 0) << type;
        EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "00 A4 00 0C 02 EC 01", commands[type - 2]})) << type;
    }
}

TEST_F(CardCrypto, AVerificationWhoseLastCommandWouldPass255BytesSendsNoVerify)
{
    // A signature of 75 + 76 bytes; with 100 data bytes the last command holds 255 bytes.
    const std::string signature = std::string(150, 'A') + "\r\n" + std::string(152, 'B');
    const std::string data = Pattern(101, 9);
    EXPECT_EQ(Qsm().VERIFY(U8(data), 100, "21", signature.c_str()), -1); // not genuine
    const Cmds sent = Sent("00 2A 00 A8");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 21), "00 2A 00 A8 FF 9A 64 ");
    // One data byte more: nothing of the verification goes to the card.
    card_->ClearLog();
    // With 101 bytes the command would reach 256, so nothing of the verification is sent.
    EXPECT_EQ(Qsm().VERIFY(U8(data), 101, "21", signature.c_str()), -1);
    EXPECT_TRUE(Sent("00 2A 00 A8").empty());
    EXPECT_TRUE(Sent("10 2A 00 A8").empty());
}

TEST_F(CardCrypto, AFailedExportKeepsTheExistingKeyFile)
{
    const std::string file = Card().Folder() + "\\key5.txt";
    WriteFile(file, "AABB\r\nCCDD");
    // Nothing sits in 20E5 under 1000 for this key, so the export fails without touching the file.
    EXPECT_EQ(Qsm().EXPORT_KEY_TOFILE(5, file.c_str()), -1); // no record in 20E5 of 1000
    EXPECT_EQ(ReadFile(file), "AABB\r\nCCDD");
}

TEST_F(CardCrypto, KorvaListingNamesTheFilesOfEC01)
{
    const char* list = nullptr;
    ASSERT_EQ(Qsm().LIST_KORVA_FILES(&list), 0);
    std::string expected;
    for (int n = 0; n <= 14; ++n)
        expected += Hex(std::string{'\x20', static_cast<char>(0xE4 + n)}).erase(2, 1) + " ";
    for (int n = 15; n <= 21; ++n)
        expected += Hex(std::string{'\x20', static_cast<char>(0xF0 + n - 6)}).erase(2, 1) + " ";
    expected += "20D1 20D2 20A1 20A2 ";
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list), expected);
    // The root is listed first, then EC01 is selected and listed.
    EXPECT_EQ(Sent(), (Cmds{"00 A4 00 0C 02 3F 00", "80 16 02 00 00 00", "00 A4 00 0C 02 EC 01", "80 16 02 00 00 00"}));
}

} // namespace
