/*
 * Finds the first "</vantra>" of an export journal file by reading it in blocks through a small
 * tag state machine, collecting certificateId values and certificate texts up to that point.
 * AppendPending rescans and writes pending text plus a new close tag there. MergeCertificates then
 * writes parameter blocks whose certificate a file lacks at each target's insertion point and
 * moves that point past them. TUndoFile wraps a file and keeps the original bytes before any write
 * or cut reaches them, so Restore can put the file back. ExportPairNames derives the S and L names
 * of the pair from one chosen name.
 */
#include "register/core/UTempExport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace UTempExport {

namespace {

// Tags longer than this are none of the ones looked for; only the first bytes are kept.
constexpr std::size_t MaxTag = 24;
// The largest read buffer FindRootEnd uses.
constexpr std::size_t ReadBlock = 64 * 1024;

constexpr std::string_view ParamsOpen = "<qsmParams>";
constexpr std::string_view ParamsClose = "</qsmParams>";
constexpr std::string_view CertOpen = "<certificate>";
constexpr std::string_view CertClose = "</certificate>";

// An exact, case-sensitive comparison against every certificate found so far.
bool Holds(const TRootScan& scan, const std::string& certificate)
{
    return std::find(scan.certificates.begin(), scan.certificates.end(), certificate) != scan.certificates.end();
}

// Gives the text between the block's first "<certificate>" and the next "</certificate>": ""
// without an open tag, the rest of the block without a close tag.
std::string CertificateOf(std::string_view block)
{
    const std::size_t open = block.find(CertOpen);
    if (open == std::string_view::npos) return {};
    const std::size_t from = open + CertOpen.size();
    const std::size_t close = block.find(CertClose, from);
    return std::string(block.substr(from, close == std::string_view::npos ? std::string_view::npos : close - from));
}

} // namespace

std::size_t TMemoryFile::ReadAt(std::int64_t pos, char* buffer, std::size_t count)
{
    // A position before the start or at or past the end reads nothing; otherwise the count is
    // capped at the bytes that remain.
    if (pos < 0 || static_cast<std::uint64_t>(pos) >= bytes_.size()) return 0;
    const std::size_t n = std::min(count, bytes_.size() - static_cast<std::size_t>(pos));
    std::memcpy(buffer, bytes_.data() + pos, n);
    return n;
}

void TMemoryFile::WriteAt(std::int64_t pos, std::string_view bytes)
{
    const std::size_t at = static_cast<std::size_t>(pos);
    // Writing past the end first grows the string; a gap between the old end and pos is filled
    // with zero bytes.
    if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size());
    std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
}

// Keeps the invariant that kept_ holds the original bytes from keptFrom_ up to the old size. Only
// the stretch below keptFrom_ that is reached for the first time is read, so earlier writes, which
// all lay at or above keptFrom_, never pollute the copy. Example: size 100, a write at 80 keeps
// 80..99; a later write at 50 keeps 50..79 in front of it.
void TUndoFile::Keep(std::int64_t pos)
{
    pos = std::max<std::int64_t>(pos, 0);
    // Positions at or above keptFrom_ are either kept already or lie beyond the old size
    // (keptFrom_ starts at that size), so nothing is copied.
    if (pos >= keptFrom_) return;
    // A copy the process cannot hold (4 GiB or more in the 32-bit build) is refused before
    // anything is written: a shortened copy would restore the file wrongly.
    if (static_cast<std::uint64_t>(keptFrom_ - pos) > std::numeric_limits<std::size_t>::max())
        throw std::length_error("export file: the bytes behind its close tag are too many to keep");
    std::string old(static_cast<std::size_t>(keptFrom_ - pos), '\0');
    std::size_t got = 0;
    // ReadAt may return fewer bytes than asked for, so reading repeats until the stretch is full
    // or a read returns nothing.
    while (got < old.size()) {
        const std::size_t n = file_.ReadAt(pos + static_cast<std::int64_t>(got), old.data() + got, old.size() - got);
        if (n == 0) break;
        got += n;
    }
    old.resize(got);
    // The older, lower bytes go in front so kept_ stays in file order.
    kept_ = old + kept_;
    keptFrom_ = pos;
}

void TUndoFile::WriteAt(std::int64_t pos, std::string_view bytes)
{
    // The original bytes are kept before the write can change them.
    Keep(pos);
    file_.WriteAt(pos, bytes);
}

void TUndoFile::Truncate(std::int64_t size)
{
    Keep(size);
    file_.Truncate(size);
}

void TUndoFile::Restore()
{
    // Cutting to the old size first means the kept bytes are written only inside the old extent.
    if (file_.Size() > size_) file_.Truncate(size_);
    if (!kept_.empty()) file_.WriteAt(keptFrom_, kept_);
    kept_.clear();
    // Resetting keptFrom_ lets the same object track later writes against the original size again.
    keptFrom_ = size_;
}

TRootScan FindRootEnd(TByteFile& file)
{
    TRootScan scan;
    const std::int64_t size = file.Size();
    std::string tag; // the tag being read ("<" ... ), its first MaxTag bytes
    std::size_t tagLength = 0;
    enum { None, InId, InCertificate } inText = None;
    std::string text; // the character data after <certificateId> or <certificate>
    // Blocks of at most ReadBlock bytes; a small file takes a small buffer.
    std::vector<char> block(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 1, ReadBlock)));
    std::int64_t pos = 0;
    while (pos < size) {
        const std::size_t n = file.ReadAt(pos, block.data(), block.size());
        if (n == 0) break;
        for (std::size_t k = 0; k < n; ++k) {
            const char c = block[k];
            // A "<" ends any running text: text after <certificateId> is added to the ids with a
            // ";" ("A" makes ";A;"), and text after <certificate> joins the list.
            if (c == '<') {
                if (inText == InId) scan.certificateIds += text + ";";
                else if (inText == InCertificate) scan.certificates.push_back(text);
                inText = None;
                text.clear();
                tag = "<";
                tagLength = 1;
                continue;
            }
            // Outside a tag, characters are kept only while an id or certificate text is open.
            if (tagLength == 0) {
                if (inText != None) text += c;
                continue;
            }
            // tagLength counts every byte while tag keeps only the first MaxTag. A longer tag
            // therefore never compares equal, because its length then differs from tag.size().
            ++tagLength;
            if (tag.size() < MaxTag) tag += c;
            if (c != '>') continue;
            if (tagLength == tag.size()) {
                if (tag == RootCloseTag) {
                    // The tag may have begun in the block before: count back in signed numbers.
                    scan.rootEnd = pos + static_cast<std::int64_t>(k + 1) - static_cast<std::int64_t>(tag.size());
                    scan.found = true;
                    return scan;
                }
                // Only these two tags open text; any other whole tag leaves inText at None,
                // because the "<" already reset it.
                if (tag == "<certificateId>") inText = InId;
                else if (tag == CertOpen) inText = InCertificate;
            }
            tag.clear();
            tagLength = 0;
        }
        pos += static_cast<std::int64_t>(n);
    }
    // Without a close tag, the position is the number of bytes read, and found stays false.
    scan.rootEnd = pos;
    return scan;
}

std::int64_t AppendPending(TByteFile& file, std::string_view pending, TRootScan& scan)
{
    // The scan is made before writing, so it describes the file as it was. The new text overwrites
    // the old close tag and whatever follows it, as far as it reaches.
    scan = FindRootEnd(file);
    std::string text(pending);
    text += RootCloseTag;
    file.WriteAt(scan.rootEnd, text);
    return scan.rootEnd + static_cast<std::int64_t>(pending.size());
}

void MergeCertificates(std::string& pendingParams, TMergeTarget& s, TMergeTarget& l)
{
    while (!pendingParams.empty()) {
        const std::size_t open = pendingParams.find(ParamsOpen);
        // The close tag is searched only after the open tag, so a "</qsmParams>" before it does
        // not count.
        const std::size_t close = open == std::string::npos ? open : pendingParams.find(ParamsClose, open);
        if (close == std::string::npos) {
            pendingParams.clear();
            return;
        }
        const std::size_t end = close + ParamsClose.size();
        const std::string block = pendingParams.substr(open, end - open);
        // Everything up to the block's end, including any text before "<qsmParams>", leaves the
        // pending text.
        pendingParams.erase(0, end);
        const std::string certificate = CertificateOf(block);
        for (TMergeTarget* t : {&s, &l}) {
            if (Holds(t->scan, certificate)) continue;
            // The close tag is written behind every block, but insertAt advances only past the
            // block. The next block therefore overwrites it, and the last one written remains the
            // root close.
            t->file.WriteAt(t->insertAt, block + std::string(RootCloseTag));
            t->insertAt += static_cast<std::int64_t>(block.size());
            // Recording the certificate makes a later block with the same certificate skip this
            // target.
            t->scan.certificates.push_back(certificate);
        }
    }
}

void ExportPairNames(std::string_view chosen, std::string& sName, std::string& lName)
{
    // Both "\\" and "/" end a folder part.
    const std::size_t slash = chosen.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    // The first "." of the file's own name: one in a folder name is not the extension's.
    std::size_t dot = chosen.find('.', nameStart);
    if (dot == std::string_view::npos) dot = chosen.size();
    std::size_t stemEnd = dot;
    // Only one upper-case L or S is removed, and only from the file-name part. Example:
    // "Kasse01L.xml" has its dot at 8, so the stem becomes "Kasse01".
    if (stemEnd > nameStart && (chosen[stemEnd - 1] == 'L' || chosen[stemEnd - 1] == 'S')) --stemEnd;
    const std::string stem(chosen.substr(0, stemEnd));
    // Without a dot the extension is empty, and "S" and "L" are appended to the whole name.
    const std::string extension(chosen.substr(dot));
    sName = stem + "S" + extension;
    lName = stem + "L" + extension;
}

} // namespace UTempExport
